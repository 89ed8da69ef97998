// The query logs as the dispatcher sees them: see querylogging.h.
#include "rtdomain/querylogging.h"

#include <string>

#include "rtdomain/dispatcher.h"
#include "rtdomain/files/querylog.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

// Built on first use and shared by StartQueryLogs and LogQuery, so the settings opened by one
// govern the other.
QueryLog& Logs() {
  static QueryLog logs;
  return logs;
}

// A line holding a NUL escape decodes to nothing, so it is logged as it stands: a\x20b becomes "a
// b", while a\x00b keeps its escape.
std::string DecodeReplyLine(const std::string& line) {
  bool refused = false;
  const std::string text = UnescapeArgument(line, refused);
  return refused ? line : text;
}

}  // namespace

void StartQueryLogs() {
  SettingSource source = SettingSource::None;
  QueryLogSettings settings;
  // This call also fills source, so it must come before the comparison below.
  settings.userDataFolder = GetUserDataDir(&source);
  settings.folderFromRegistry = source == SettingSource::Registry;
  settings.domainName = kDomainName;
  settings.domainVersion = kDomainVersion;
  Logs().Open(settings);
}

void LogQuery(const QueryRequest& request, const QueryResult& result) {
  if (!Logs().enabled()) return;
  LoggedRequest logged;
  logged.attributeQuery = request.IsAttributeQuery();
  logged.command = request.GetCommand();
  logged.className = request.GetClassName();
  logged.arguments = request.GetArguments();
  logged.line = request.GetText();
  LoggedReply reply;
  // Any status other than kQueryFailed is logged as a success.
  reply.succeeded = result.GetStatus() != kQueryFailed;
  reply.text = result.EnsureNewline();
  Logs().LogRequest(logged, reply, &DecodeReplyLine);
}

}  // namespace vorm::rt
