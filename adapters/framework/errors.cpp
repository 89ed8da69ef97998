// The boundary handler and the error reports. A report sets the thread's
// error information and answers the HRESULT; it never throws, so the core
// always gets a result.
#include "adapters/framework/errors.h"

#include <string>

#include "adapters/framework/frwlog.h"
#include "adapters/framework/stringparam.h"
#include "platform/com/atl/error.h"
#include "platform/com/errorinfo.h"
#include "platform/win/codepage.h"

KException::KException(HRESULT code, std::u16string text) : code(code), description(std::move(text)) {
  if (description.empty()) {
    this->code = 0;
    description = FRWFormatResourceMessage(0);
  }
  if (FRWIsLogOpen()) {
    FRWWriteLogEntryText(vorm::win::FromUtf16(FRWFormatMessage(u"Kernel Exception: %1", description)));
  }
}

HRESULT FRWHResultFromMessageId(unsigned long id) {
  const std::uint32_t c = static_cast<std::uint32_t>(id);
  const std::uint32_t high = ((c >> 8) & 0xFF) | 0x80;
  return static_cast<HRESULT>((c & ~0xFF00u) | (high << 8) | 0x80040000u);
}

HRESULT FRWReportError(const std::u16string& description, HRESULT hr) {
  // No source and no interface: the core reads only the description.
  hr = vorm::atl::ReportError(GUID_NULL, vorm::win::FromUtf16(description), GUID_NULL, hr);
  KException logged(hr, description);
  return hr;
}

namespace {

// The description of a failure raised without one because something the
// request needs was missing or could not be converted: what is missing, in
// place of whatever error information the thread still holds from an
// earlier, unrelated call, which would name another failure.
const char* MissingThingText(HRESULT hr) {
  switch (hr) {
    case E_POINTER:
      return "An object or value the request needs is missing.";
    case DISP_E_TYPEMISMATCH:
    case DISP_E_BADVARTYPE:
      return "A value is not of the type the request needs.";
    case DISP_E_OVERFLOW:
      return "A value is too large for the type the request needs.";
    default:
      return nullptr;
  }
}

}  // namespace

// A tool's COM error that no adapter code wrapped keeps its own HRESULT and
// description, not rewritten as message 501: the user reads the tool's own
// words, and 501 stays for where an adapter puts a message of its own in
// front (FromComError, WithCode).
vorm::atl::ErrorAnswer FRWComErrorAnswer(const _com_error& error) {
  _bstr_t description = error.Description();
  if (description.length() == 0)
    if (const char* missing = MissingThingText(error.Error())) return {error.Error(), missing};
  if (description.length() == 0) {
    IErrorInfo* current = nullptr;
    if (GetErrorInfo(0, &current) == S_OK && current) {
      BSTR text = nullptr;
      if (SUCCEEDED(current->GetDescription(&text))) description = _bstr_t(text, false);
      current->Release();
    }
  }
  const OLECHAR* text = description;
  return {error.Error(), text ? vorm::win::FromUtf16(text) : std::string()};
}

vorm::atl::ErrorAnswer FRWExceptionAnswer(const FRWException& error) {
  return {FRWHResultFromMessageId(error.GetCode()), vorm::win::FromUtf16(error.GetMessage())};
}

vorm::atl::ErrorAnswer FRWStringParamErrorAnswer(const CStringParamError& error) {
  return FRWExceptionAnswer(FRWException(static_cast<unsigned long>(error.code)));
}

HRESULT FRWExceptionToHResult(const FRWException& error) {
  return FRWReportError(error.GetMessage(), FRWHResultFromMessageId(error.GetCode()));
}

HRESULT FRWErrors::Report(HRESULT hr, const std::string& text, REFIID) {
  return FRWReportError(vorm::win::ToUtf16(text), hr);
}
