// FRWException's shared text. The narrow form is made at most once even
// when copies on two threads ask at the same time.
#include "adapters/framework/frwexception.h"

#include <mutex>

#include "platform/win/codepage.h"

// Holds an exception's message so that copies of the exception can share it. A Text's wide form is
// not changed once built: new wording replaces the pointer, and other copies keep theirs. The
// narrow members are mutable because the shared Text is const.
struct FRWException::Text {
  explicit Text(std::u16string text) : wide(std::move(text)) {}
  std::u16string wide;
  mutable std::once_flag narrowMade;
  mutable std::string narrow;
};

void FRWException::SetText(std::u16string text) { text_ = std::make_shared<const Text>(std::move(text)); }

FRWException FRWException::FromComError(const _com_error& error) {
  FRWException exception;
  exception.code_ = kFRWMsgComError;
  const _bstr_t description = error.Description();
  exception.SetText(FRWFormatResourceMessage(kFRWMsgComError, static_cast<std::uint32_t>(error.Error()), description));
  return exception;
}

FRWException& FRWException::WithCodeFrom(unsigned long id, FRWInserts inserts) {
  // Only the general COM error code gives way to the caller's id; a more specific code survives
  // further wrapping.
  if (code_ == kFRWMsgComError) code_ = id;
  const std::u16string added = FRWFormatResourceMessageWith(id, inserts);
  // The earlier message becomes the second insert, so repeated calls nest, the latest context
  // outermost.
  SetText(FRWFormatResourceMessage(kFRWMsgWithContext, added, GetMessage()));
  return *this;
}

const char* FRWException::GetMessageText() const {
  // The pointer returned below belongs to the shared Text and lasts only while some exception
  // still holds that Text.
  if (!text_) return nullptr;
  std::call_once(text_->narrowMade, [this] { text_->narrow = vorm::win::FromUtf16(text_->wide); });
  return text_->narrow.c_str();
}

std::u16string FRWException::GetMessage() const { return text_ ? text_->wide : std::u16string(); }
