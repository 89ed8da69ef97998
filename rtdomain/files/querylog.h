// The query logs of the real-time model domain library: when the setting
// EnableLogging of section "Halvern Vorm" is "TRUE", every request and its
// reply go into "<user data>/Logs/<domain>query.htm" (a table per request)
// and "<user data>/Logs/<domain>.htm" (a row per request linking into the
// first). The Logs folder is not made: without it nothing is logged.
//
// Requests and replies carry model texts, so every text taken from them is
// escaped for HTML before it goes into a file a browser shows.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vorm::rt {

struct QueryLogSettings {
  std::string userDataFolder;
  // The folder came from the registry: the setting is read from the
  // settings file in it, else from the one of the registry folder.
  bool folderFromRegistry = false;
  std::string domainName;
  std::string domainVersion;
};

// One request as the library received it.
struct LoggedRequest {
  bool attributeQuery = false;  // argument 0 names the attribute
  std::string command;          // the command word, "#Construct#" and the like
  std::string className;
  std::vector<std::string> arguments;  // decoded
  std::string line;                    // as received
};

struct LoggedReply {
  bool succeeded = false;
  std::string text;
};

// Turns one escaped line of a reply back into its text; null keeps it.
using ReplyLineDecoder = std::string (*)(const std::string&);

class QueryLog {
 public:
  QueryLog();
  // The footers, when the log was open.
  ~QueryLog();
  QueryLog(const QueryLog&) = delete;
  QueryLog& operator=(const QueryLog&) = delete;

  // True when logging is on and both files are open with their headers.
  bool Open(const QueryLogSettings& settings);
  bool enabled() const { return log_ != nullptr; }

  // Appends the request to both files; a failed write loses this entry only.
  void LogRequest(const LoggedRequest& request, const LoggedReply& reply, ReplyLineDecoder decode);

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  using File = std::unique_ptr<std::FILE, FileCloser>;

  void WriteHeaders(const QueryLogSettings& settings);

  File log_;
  File summary_;
  std::string logName_;
  std::string summaryName_;
  int counter_ = 0;
};

// Whether the setting turns logging on.
bool LoggingEnabled(const QueryLogSettings& settings);

// The text with "&", "<", ">", and both quotes as HTML entities.
std::string EscapeHtml(const std::string& text);

}  // namespace vorm::rt
