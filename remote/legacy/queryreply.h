// The client's side of one answer of a legacy domain library: the response
// header ("Success" or "Failure", the reply length in seven columns, a
// newline) and the reply text, turned into a QueryReply and a status.
//
// A library's answer is outside input: the header may be missing or
// garbled, the reply pointer null, the length larger than what the buffer
// holds. Nothing here reads past what the library really returned; a header
// that does not parse fails the request with its text quoted.
#pragma once

#include <cstddef>
#include <string>

#include "base/vormstring.h"

class VormStatus;

namespace vorm::legacy {

// The header buffer the client hands to Query: the library writes at most
// 17 bytes (16 characters and a zero).
inline constexpr std::size_t kHeaderBufferSize = 20;

// One reply: its text (always ending where the library's text ended) and
// whether the header said anything but "Success".
class QueryReply {
 public:
  // Empty text, not failed.
  void reset();
  // On the first call since the reset: empties the text and marks the
  // reply failed. Then appends the text (null appends nothing) and ends it
  // with a newline unless it ends with one already.
  void appendError(const char* text);
  void setText(const std::string& text) { text_ = text; }

  bool failed() const { return failed_; }
  const std::string& text() const { return text_; }
  int length() const { return static_cast<int>(text_.size()); }
  // The text without its final newline (a one-line reply's value).
  VormString firstLine() const;

 private:
  bool failed_ = false;
  std::string text_;
};

// What a header says. `failed` unless its first seven characters are
// exactly "Success"; `length` the decimal number from character 8 on
// (leading white space skipped, reading up to the first non-digit), 0 when
// there is none or the header is shorter.
struct ResponseHeader {
  bool failed = true;
  int length = 0;
};
ResponseHeader ParseResponseHeader(const char* header);

// Status kStatusUnknownClass with that text: a request the library refused.
void SetQueryFailure(VormStatus& status, const VormString& text);

// Turns what Query left behind into `reply` and `status`. `header` is the
// client's buffer of kHeaderBufferSize bytes; `replyText` the library's
// buffer (may be null); `replyLength` the length it reported. At most
// `replyLength` bytes are read and never past the buffer's zero byte, so a
// length larger than the text the library returned counts only the text.
// `domain` and `request` name the request in the failure text and the log.
void ReadQueryAnswer(const char* header, const char* replyText, int replyLength, const VormString& domain,
                     const VormString& request, QueryReply& reply, VormStatus& status);

}  // namespace vorm::legacy
