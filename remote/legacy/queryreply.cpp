// Reading a legacy library's answer: see queryreply.h.
#include "remote/legacy/queryreply.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>

#include "base/messageids.h"
#include "base/status.h"

namespace vorm::legacy {

void QueryReply::reset() {
  failed_ = false;
  text_.clear();
}

void QueryReply::appendError(const char* text) {
  if (!failed_) {
    text_.clear();
    failed_ = true;
  }
  if (text != nullptr) text_ += text;
  if (text_.empty() || text_.back() != '\n') text_ += '\n';
}

VormString QueryReply::firstLine() const {
  if (!text_.empty() && text_.back() == '\n') return VormString(text_.substr(0, text_.size() - 1));
  return VormString(text_);
}

ResponseHeader ParseResponseHeader(const char* header) {
  ResponseHeader result;
  if (header == nullptr) return result;
  const std::size_t size = ::strnlen(header, kHeaderBufferSize);
  result.failed = !(size >= 7 && std::memcmp(header, "Success", 7) == 0);
  std::size_t at = 8;
  while (at < size && std::isspace(static_cast<unsigned char>(header[at]))) ++at;
  long value = 0;
  for (; at < size && std::isdigit(static_cast<unsigned char>(header[at])); ++at) {
    value = value * 10 + (header[at] - '0');
    // Seven columns hold the number; more digits are no header of the protocol.
    if (value > 99999999) return ResponseHeader{result.failed, 0};
  }
  result.length = static_cast<int>(value);
  return result;
}

void SetQueryFailure(VormStatus& status, const VormString& text) {
  status.setCode(kStatusUnknownClass);
  status.setText(text);
}

void ReadQueryAnswer(const char* header, const char* replyText, int replyLength, const VormString& domain,
                     const VormString& request, QueryReply& reply, VormStatus& status) {
  // The library's length is believed only as far as its buffer really
  // reaches: the copy stops at the first zero byte.
  const std::size_t claimed = replyLength > 0 ? static_cast<std::size_t>(replyLength) : 0;
  const std::size_t held = replyText != nullptr ? ::strnlen(replyText, claimed) : 0;
  const std::string copy(replyText != nullptr ? replyText : "", held);
  // The header buffer is the client's own and cleared before the call, so
  // it is always terminated within its size.
  const std::string headerText(header, ::strnlen(header, kHeaderBufferSize));
  const ResponseHeader parsed = ParseResponseHeader(header);
  if (parsed.length == 0) {
    SetQueryFailure(status, VormString("The information source " + domain.str() +
                                       " returned an incorrect response header - \"" + headerText +
                                       "\", check domain executable for extraneous output"));
    std::cerr << "*** VormInformationQuery::makeQuery: Error reading from domain " << domain.c_str()
              << ": query => \"" << request.c_str() << "\", status => " << status.getText().c_str() << std::endl;
    return;
  }
  if (parsed.failed) reply.appendError(nullptr);
  const std::size_t take = std::min(copy.size(), static_cast<std::size_t>(parsed.length));
  reply.setText(copy.substr(0, take));
  if (parsed.failed) SetQueryFailure(status, VormString(reply.text()));
}

}  // namespace vorm::legacy
