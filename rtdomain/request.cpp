// Parsing a request line and collecting its reply: see request.h.
#include "rtdomain/request.h"

#include "platform/win/asciitext.h"
#include "rtdomain/dispatcher.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"

namespace vorm::rt {

namespace {

std::string_view Trim(std::string_view text) { return vorm::win::Trim(text, vorm::win::kWhiteSpace); }

}  // namespace

void QueryResult::Write(int status, std::string_view text) {
  status_ = status;
  text_.append(text);
}

void QueryResult::WriteLine(int status, std::string_view text) {
  Write(status, text);
  text_ += '\n';
}

void QueryResult::Append(std::string_view text) { text_.append(text); }

void QueryResult::AppendLine(std::string_view text) {
  text_.append(text);
  text_ += '\n';
}

std::string QueryResult::GetHeader() const { return FormatResponseHeader(status_ != kQueryFailed, GetReplyLength()); }

std::string QueryResult::EnsureNewline() const {
  if (!text_.empty() && text_.back() == '\n') return text_;
  return text_ + '\n';
}

QueryRequest::QueryRequest(std::string_view line) : text_(line) { valid_ = Parse(line) && CheckArguments(); }

QueryRequest::QueryRequest(std::string command, std::string className, std::vector<std::string> arguments)
    : command_(std::move(command)), className_(std::move(className)), arguments_(std::move(arguments)) {
  valid_ = CheckArguments();
}

// The command word is the first token when it is one of the table's words;
// otherwise the request is the attribute query and the token its first
// argument. The rest is split at every blank: the client writes an empty
// value (a picture's format word "as it is") as nothing between two
// blanks, and the values after it must keep their places. A blank inside
// a value arrives escaped. Each raw token is trimmed of other white space
// before it is decoded; the decoded value is kept exactly.
bool QueryRequest::Parse(std::string_view line) {
  const std::string_view rest = Trim(line);
  if (rest.empty()) return false;
  const std::size_t blank = rest.find(' ');
  const std::string first(rest.substr(0, blank));
  std::string_view arguments = rest;
  command_ = kAttributeQueryCommand;
  if (IsDomainCommand(first)) {
    command_ = first;
    arguments = blank == std::string_view::npos ? std::string_view() : Trim(rest.substr(blank + 1));
  }
  const bool takesClass = CommandTakesClassName(command_);
  bool firstToken = true;
  while (!arguments.empty()) {
    const std::size_t cut = arguments.find(' ');
    const std::string_view token = Trim(arguments.substr(0, cut));
    const bool last = cut == std::string_view::npos;
    arguments = last ? std::string_view() : arguments.substr(cut + 1);
    if (takesClass && firstToken && !last) {
      className_ = std::string(token);
    } else {
      bool refused = false;
      arguments_.push_back(UnescapeArgument(token, refused));
      if (refused) return false;
    }
    firstToken = false;
  }
  return true;
}

bool QueryRequest::CheckArguments() const {
  if (command_.empty()) return false;
  if (GetArgumentCount() < GetCommandArgumentCount(command_)) return false;
  return !(IsConstruct() && className_.empty());
}

bool QueryRequest::GetArgument(int index, std::string& out) const {
  if (index < 0 || index >= GetArgumentCount()) {
    out.clear();
    return false;
  }
  out = arguments_[static_cast<std::size_t>(index)];
  return true;
}

std::string QueryRequest::Argument(int index) const {
  std::string out;
  GetArgument(index, out);
  return out;
}

bool QueryRequest::Execute(QueryResult& result) const {
  const CommandHandler handler = valid_ ? FindCommandHandler(command_) : nullptr;
  if (handler == nullptr) {
    result.Write(kQueryFailed, FormatDomainMessage(kMsgBadRequest));
    return false;
  }
  handler(*this, result);
  return true;
}

}  // namespace vorm::rt
