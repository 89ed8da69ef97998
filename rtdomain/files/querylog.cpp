// The query logs: see querylog.h.
#include "rtdomain/files/querylog.h"

#include <ctime>

#include "platform/win/asciitext.h"
#include "rtdomain/files/fileio.h"
#include "rtdomain/files/settingsfile.h"

namespace vorm::rt {

namespace {

constexpr const char* kLoggingKey = "EnableLogging";

// EscapeHtml matches these against the source text one character at a time, so the "&" of an
// entity already written is not escaped again: "a<b" gives "a&lt;b".
constexpr struct {
  char character;
  const char* entity;
} kEntities[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}};

// Text made only of blanks must leave by the early return: with npos as the start, substr would
// throw.
std::string Trimmed(const std::string& text) {
  constexpr const char* kBlanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Now(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[128] = {};
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// The flush after each piece hands it to the system at once, so entries already logged survive a
// process that ends without running the destructor.
bool WriteAll(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

// "UserQuery : <attribute>", or the command word without its marks, with
// the class name for the commands that build an element.
std::string TypeText(const LoggedRequest& request) {
  // An attribute query without arguments still gets its type, "UserQuery : " with nothing after
  // it.
  if (request.attributeQuery)
    return "UserQuery : " + (request.arguments.empty() ? std::string() : request.arguments.front());
  std::string type = request.command;
  // The first and last characters go whatever they are: "#Construct#" becomes "Construct". A
  // command of fewer than two characters is kept whole, since the length would otherwise wrap
  // below zero.
  if (type.size() >= 2) type = type.substr(1, type.size() - 2);
  type = Trimmed(type);
  // The comparison uses the command as received because the type has lost its marks by now.
  // "#Construct#" with the class name "CModel" gives "Construct : CModel".
  if (request.command == "#Construct#" || request.command == "#Connect#") type += " : " + request.className;
  return type;
}

// Label and cell are inserted as they are, because cells carry markup of their own such as the
// line breaks; a caller must escape model text before passing it.
std::string Row(const std::string& label, const std::string& cell) {
  return "<tr>\n<td VALIGN=\"top\">" + label + " </td>\n<td>\n" + cell + "</td>\n</tr>\n";
}

// Numbers start at 0 and a break stands only between entries: "a" and " b " give "(0) a <BR>",
// then "(1) b". No arguments give an empty cell.
std::string ArgumentsCell(const std::vector<std::string>& arguments) {
  std::string cell;
  for (std::size_t i = 0; i < arguments.size(); ++i)
    cell += "(" + std::to_string(i) + ") " + EscapeHtml(Trimmed(arguments[i])) +
            (i + 1 < arguments.size() ? " <BR>\n" : "\n");
  return cell;
}

// A failed reply is shown as one text, undecoded. A successful one is split into lines, each
// decoded first and escaped afterwards, so that characters the decoder brings back are escaped
// too.
std::string MessageCell(const LoggedReply& reply, ReplyLineDecoder decode) {
  if (!reply.succeeded) return "(0) " + EscapeHtml(reply.text) + " ";
  std::string text = reply.text;
  // The loop relies on this closing newline: without it the last find would return npos, end + 1
  // would wrap to 0 and the loop would start over forever. An empty reply becomes one empty line,
  // numbered 0.
  if (text.empty() || text.back() != '\n') text += '\n';
  std::string cell;
  int number = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    cell += "(" + std::to_string(number++) + ") " + EscapeHtml(decode ? decode(line) : line) + " <BR>\n";
    at = end + 1;
  }
  return cell;
}

}  // namespace

std::string EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const char* entity = nullptr;
    for (const auto& e : kEntities)
      if (e.character == c) entity = e.entity;
    if (entity != nullptr)
      out += entity;
    else
      out += c;
  }
  return out;
}

bool LoggingEnabled(const QueryLogSettings& settings) {
  return IsSettingOn(
      ReadSettingsValue(SettingsFileIn(settings.userDataFolder, settings.folderFromRegistry), kLoggingKey));
}

QueryLog::QueryLog() = default;

// Closes the tags that WriteHeaders left open, the table only in the summary. The files themselves
// are closed afterwards, when the members are destroyed.
QueryLog::~QueryLog() {
  if (!enabled()) return;
  WriteAll(summary_.get(), "</table>\n</body>\n</html>\n");
  WriteAll(log_.get(), "</body>\n</html>\n");
}

bool QueryLog::Open(const QueryLogSettings& settings) {
  // A log already open is kept: the setting is not read again and the files are not truncated.
  if (enabled() || !LoggingEnabled(settings) || settings.domainName.empty() || settings.userDataFolder.empty())
    return enabled();
  const std::string folder = SubfolderPath(settings.userDataFolder, "Logs") + "/";
  // The names are kept without the folder because the two files link to each other relatively. For
  // the domain "ZeltRT" they are "ZeltRTquery.htm" and "ZeltRT.htm".
  logName_ = settings.domainName + "query.htm";
  summaryName_ = settings.domainName + ".htm";
  // Both files are opened into locals and moved into the members only when both succeeded.
  // enabled() looks at log_ alone, so log_ must not be set without summary_. Mode "wb" starts each
  // log afresh.
  File log(std::fopen((folder + logName_).c_str(), "wb"));
  if (!log) return false;
  File summary(std::fopen((folder + summaryName_).c_str(), "wb"));
  if (!summary) return false;
  log_ = std::move(log);
  summary_ = std::move(summary);
  WriteHeaders(settings);
  return true;
}

// Needs both members set. Body and summary table stay open here, so that LogRequest can append to
// them until the destructor writes the footers.
void QueryLog::WriteHeaders(const QueryLogSettings& settings) {
  const std::string common = "</head>\n<body bgcolor=\"#C0C0C0\">\n<dl>\n<h1>Vorm Log</h1>\n"
                             "<dd><h4>Domain Name : " + EscapeHtml(settings.domainName) + " </h4></dd>\n"
                             "<dd><h4>VersionNo. : " + EscapeHtml(settings.domainVersion) + " </h4></dd>\n"
                             "<dd><h4>Date Started : " + Now("%A, %B %d, %Y") + " </h4></dd>\n"
                             "<dd><h4>Time Started : " + Now("%H:%M:%S") + " </h4></dd>\n</dl>\n\n";
  WriteAll(log_.get(), "<html>\n<head>\n<title>Vorm Log Report</title>\n" + common);
  WriteAll(summary_.get(), "<html>\n<head>\n<title>Vorm Summary Report</title>\n" + common +
                               "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" bgcolor=\"#FFFFFF\"><tr>"
                               "<th width=\"33%\">Query No</th>\n<th width=\"33%\">Query Type</th>\n"
                               "<th width=\"34%\">Result</th>\n</tr>\n");
}

void QueryLog::LogRequest(const LoggedRequest& request, const LoggedReply& reply, ReplyLineDecoder decode) {
  if (!enabled()) return;
  // Counted from 1. The number ties the files together: request 3 has the anchor "Query3" in the
  // log and "Row3" in the summary, each the target of the other's link.
  const std::string n = std::to_string(++counter_);
  const std::string colour = reply.succeeded ? "white" : "Red";
  // Escaped once here, since TypeText returns model text unescaped and both files use the result.
  const std::string type = EscapeHtml(TypeText(request));
  const std::string outcome = reply.succeeded ? "Success" : "Failure";

  std::string entry = "<h1><a name=\"Query" + n + "\">QueryNo :" + n + " </a></h1>\n<BR>\n";
  entry += reply.succeeded ? "<table bgcolor=\"#FFFFFF\" width=\"100%\">\n" : "<table bgcolor=\"red\" width=\"100%\">\n";
  entry += "<tr>\n<td width=\"25%\">Type </td>\n<td> " + type + " </td>\n</tr>\n";
  entry += "<tr>\n<td>Status </td>\n<td>" + outcome + "</td>\n</tr>\n";
  entry += "<tr>\n<td>TotalArg </td>\n<td>" + std::to_string(request.arguments.size()) + "</td>\n</tr>\n";
  entry += Row("Arguments", ArgumentsCell(request.arguments));
  entry += Row("Formatted Arguments", EscapeHtml(request.line));
  entry += Row("Message", MessageCell(reply, decode));
  // The reply as received, neither decoded nor split, to compare with the Message row; a failure
  // shows its text only in that row.
  entry += Row("Formatted Message", reply.succeeded ? EscapeHtml(reply.text) : std::string());
  entry += "</table>\n<BR>\n<h4><a href=\"" + EscapeHtml(summaryName_) + "#Row" + n +
           "\">Goto Log Summary</a></h4>\n<BR>\n";

  const std::string row = "<tr>\n<td align=\"Center\" bgColor=\"" + colour + "\"><a href=\"" + EscapeHtml(logName_) +
                          "#Query" + n + "\" name=\"Row" + n + "\">Query " + n + "</a></td>\n" +
                          "<td align=\"Center\" bgColor=\"" + colour + "\">" + type + "</td>\n" +
                          "<td align=\"Center\" bgColor=\"" + colour + "\">" + outcome + "</td>\n</tr>\n";
  WriteAll(log_.get(), entry);
  WriteAll(summary_.get(), row);
}

}  // namespace vorm::rt
