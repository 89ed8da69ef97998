// VormStatus: the add-in's result and error value, passed out through
// reference parameters and thrown by value where a failure must unwind.
// Code 0 is success, every other code an error; the text says what happened.
// Each code also has a standard message (`StatusCodeMessage`).
#pragma once

#include "base/vormstring.h"

class VormStatus {
 public:
  VormStatus() = default;
  VormStatus(int code, const VormString& text);
  // The pieces joined without separators.
  VormStatus(int code, const VormString& a, const VormString& b);
  VormStatus(int code, const VormString& a, const VormString& b, const VormString& c);
  VormStatus(int code, const VormString& a, const VormString& b, const VormString& c, const VormString& d);
  // The text of a message, with "%1" and "%2" replaced by the inserts.
  VormStatus(int code, unsigned messageId);
  VormStatus(int code, unsigned messageId, const VormString& insert1);
  VormStatus(int code, unsigned messageId, const VormString& insert1, const VormString& insert2);
  VormStatus(const VormStatus&) = default;
  VormStatus& operator=(const VormStatus&) = default;
  virtual ~VormStatus();

  // Same code and the same text byte for byte.
  bool operator==(const VormStatus& other) const { return code_ == other.code_ && text_ == other.text_; }

  int getCode() const { return code_; }
  VormString getText() const { return text_; }
  VormString getCodeMessage() const;

  bool setCode(int code);
  bool setText(const VormString& text);
  bool setText(unsigned messageId);
  bool setText(unsigned messageId, const VormString& insert1);
  bool setText(unsigned messageId, const VormString& insert1, const VormString& insert2);
  bool appendText(const VormString& text);
  bool appendText(unsigned messageId);
  bool appendText(unsigned messageId, const VormString& insert1);
  bool appendText(unsigned messageId, const VormString& insert1, const VormString& insert2);

  bool isOk() const { return code_ == 0; }
  // There is no warning state.
  bool isWarning() const { return false; }
  bool isError() const { return !isOk() && !isWarning(); }

  // Shows the text and the code's standard message in a warning box.
  void show() const;

 private:
  int code_ = 0;
  VormString text_;
};

// The standard message of a code; codes without one of their own (and codes
// outside 0 to 66) share kMsgStatusError.
VormString StatusCodeMessage(unsigned code);
// A failed status in one line, as the log writes it: its code's message
// (without its full stop), ": ", its text; the code's message alone when
// the status has no text.
VormString StatusLine(const VormStatus& status);
// The shared success status; callers copy it to reset a status.
const VormStatus& OkStatus();
// The shared status of operations a class does not provide (kStatusNotImplemented).
const VormStatus& NotImplementedStatus();
