// FRWException: the failure a user should read. It carries a message number
// of the adapter's string table and the text already formatted with its
// inserts. Adapter methods catch it at the COM boundary and hand it to the
// core as an HRESULT with error information (errors.h).
//
// Copies share the text (counted atomically, so a copy may go to another
// thread); changing an exception's text gives it a text of its own.
#pragma once

#include <memory>
#include <string>

#include "adapters/framework/messages.h"

class FRWException {
 public:
  template <class... I>
  explicit FRWException(unsigned long id, const I&... inserts) : code_(id) {
    const std::array<FRWInsert, sizeof...(I)> list{FRWInsert(inserts)...};
    SetText(FRWFormatResourceMessageWith(id, list));
  }

  // Message 501 with the error's HRESULT and its description.
  static FRWException FromComError(const _com_error& error);

  // Replaces the text by that of another message; the code stays.
  template <class... I>
  FRWException& Reformat(unsigned long id, const I&... inserts) {
    const std::array<FRWInsert, sizeof...(I)> list{FRWInsert(inserts)...};
    SetText(FRWFormatResourceMessageWith(id, list));
    return *this;
  }

  // Puts a message in front of the text (message 503: the new text, " -",
  // a line break, the earlier text); a code of 501 becomes `id`, any other
  // code stays.
  template <class... I>
  FRWException& WithCode(unsigned long id, const I&... inserts) {
    const std::array<FRWInsert, sizeof...(I)> list{FRWInsert(inserts)...};
    return WithCodeFrom(id, list);
  }
  // The same on a copy of `error`.
  template <class... I>
  static FRWException WithCode(const FRWException& error, unsigned long id, const I&... inserts) {
    FRWException copy(error);
    copy.WithCode(id, inserts...);
    return copy;
  }

  unsigned long GetCode() const { return code_; }
  // The text in the process code page, made once and kept; null when the
  // exception has no text.
  const char* GetMessageText() const;
  // The text as formatted.
  std::u16string GetMessage() const;

 private:
  struct Text;
  FRWException() = default;
  void SetText(std::u16string text);
  FRWException& WithCodeFrom(unsigned long id, FRWInserts inserts);

  unsigned long code_ = 0;
  std::shared_ptr<const Text> text_;
};
