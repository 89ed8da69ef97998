// One request of the Query protocol and the reply it builds: QueryRequest
// parses the request line (command word, class name, decoded arguments),
// QueryResult collects what the handler and the element classes write,
// with the status of the last text written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorm::rt {

// The status of a result: that of the last text written into it.
enum QueryStatus : int {
  kQueryFailed = 0,     // the last text is an error
  kQuerySucceeded = 1,  // the last text is a value (the state of a new result)
};

inline constexpr const char kProtocolVersion[] = "1.0";
// The internal name of the attribute query, the request without command word.
inline constexpr const char kAttributeQueryCommand[] = "-1";

class QueryResult {
 public:
  QueryResult() = default;

  // Sets the status and appends the text.
  void Write(int status, std::string_view text);
  // The same, with a line end after the text.
  void WriteLine(int status, std::string_view text);
  // Append the text (and a line end); the status stays as it is.
  void Append(std::string_view text);
  void AppendLine(std::string_view text);

  int GetStatus() const { return status_; }
  void SetStatus(int status) { status_ = status; }
  // Callers go on with their next step only while this holds.
  bool Ok() const { return status_ == kQuerySucceeded; }

  const std::string& GetText() const { return text_; }
  const std::string& GetProtocolVersion() const { return protocolVersion_; }
  // The length field of the header: the text's length plus one.
  std::size_t GetReplyLength() const { return text_.size() + 1; }
  std::string GetHeader() const;
  // The text as delivered: a line end is added when it has none at its end.
  std::string EnsureNewline() const;

 private:
  int status_ = kQuerySucceeded;
  std::string protocolVersion_ = kProtocolVersion;
  std::string text_;
};

class QueryRequest {
 public:
  // Parses the request line and checks the arguments against the command.
  explicit QueryRequest(std::string_view line);
  // A request made by the library itself (a construction on behalf of
  // another element); the arguments are taken as given.
  QueryRequest(std::string command, std::string className, std::vector<std::string> arguments);

  bool IsValid() const { return valid_; }
  const std::string& GetCommand() const { return command_; }
  const std::string& GetClassName() const { return className_; }
  const std::string& GetText() const { return text_; }

  bool IsConstruct() const { return command_ == "#Construct#"; }
  bool IsConstruct2() const { return command_ == "#Construct2#"; }
  bool IsConnect() const { return command_ == "#Connect#"; }
  bool IsAttributeQuery() const { return command_ == kAttributeQueryCommand; }

  int GetArgumentCount() const { return static_cast<int>(arguments_.size()); }
  // Arguments beyond those a command or attribute reads stay unread: the
  // web-page generator's build adds "wdFormatHTML" to queries of formatted
  // texts, and nothing takes it for another argument.
  //
  // Argument `index` (0 the first) exactly as decoded, and true; an index
  // out of range gives false and an empty text. Arguments are not trimmed:
  // tokens are cut at blanks before decoding, so a blank or line end that
  // an argument holds came escaped and belongs to the value.
  bool GetArgument(int index, std::string& out) const;
  // The same, with an empty text for an index out of range.
  std::string Argument(int index) const;
  const std::vector<std::string>& GetArguments() const { return arguments_; }

  // Runs the command's handler; an invalid request or one whose command has
  // no handler gets the "bad request" failure. True when a handler ran.
  bool Execute(QueryResult& result) const;

 private:
  bool Parse(std::string_view line);
  bool CheckArguments() const;

  std::string text_;
  std::string command_;
  std::string className_;
  std::vector<std::string> arguments_;
  bool valid_ = false;
};

}  // namespace vorm::rt
