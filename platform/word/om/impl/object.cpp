/*
 * Carries failures, texts and arguments between COM and the object model. A member that fails
 * throws, often through Fail; the guard in the header catches it, has one of the Answer functions
 * turn it into a code and a text, and passes both to Report. The text functions go between BSTRs
 * and the model's UTF-8 or UTF-32, and the argument readers unwrap optional VARIANTs and throw on
 * a wrong type. One process-wide flag decides whether AnswerReportStep hands out the report steps.
 */
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/impl/object.h"

#include <atomic>
#include <cmath>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "platform/com/comdef.h"
#include "platform/com/errorinfo.h"
#include "platform/word/docx/error.h"
#include "platform/word/om/application.h"
#include "platform/word/om/reportsteps.h"
#include "platform/win/codepage.h"

namespace vorm::word::om {

void Fail(HRESULT hr, const std::string& what) { throw Failure(hr, what); }

void FailDeleted() { Fail(kErrObjectDeleted, "Object has been deleted."); }

namespace {

// The switch has no default, so a kind outside the listed ones falls through to E_FAIL.
HRESULT CodeOf(const vorm::word::WordError& e) {
  switch (e.kind()) {
    case vorm::word::WordError::Kind::BadFile: return kErrBadFile;
    case vorm::word::WordError::Kind::Io: return kErrCommandFailed;
    case vorm::word::WordError::Kind::OutOfRange: return E_INVALIDARG;
    case vorm::word::WordError::Kind::InvalidOperation: return kErrNotAvailable;
    case vorm::word::WordError::Kind::NotFound: return kErrObjectDeleted;
  }
  return E_FAIL;
}

}  // namespace

// Leaves `utf8` as the thread's error information, with the application as
// its source, and returns hr.
HRESULT WordErrors::Report(HRESULT hr, const std::string& utf8, REFIID iid) {
  // The description is a best effort: when the error object cannot be made, the caller still gets
  // hr, just without a text.
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create)) || !create) return hr;
  std::u16string text = vorm::win::ToUtf16(utf8, CP_UTF8);
  std::u16string source = u"Word.Application";
  create->SetDescription(text.data());
  create->SetSource(source.data());
  create->SetGUID(iid);
  IErrorInfo* info = nullptr;
  // SetErrorInfo wants the reading interface of the object filled in above, hence the query. It
  // takes its own reference, so both held here are released.
  if (SUCCEEDED(create->QueryInterface(IErrorInfo::iid, reinterpret_cast<void**>(&info))) && info) {
    SetErrorInfo(0, info);
    info->Release();
  }
  create->Release();
  return hr;
}

vorm::atl::ErrorAnswer AnswerFailure(const Failure& failure) { return {failure.hr(), failure.what()}; }
vorm::atl::ErrorAnswer AnswerWordError(const vorm::word::WordError& error) { return {CodeOf(error), error.what()}; }
vorm::atl::ErrorAnswer AnswerComError(const _com_error& error) {
  // An error without error information has an empty description; the message for its HRESULT then
  // stands in.
  const _bstr_t d = error.Description();
  std::string text = d.length() ? Utf8(static_cast<BSTR>(const_cast<_bstr_t&>(d))) : std::string(error.ErrorMessage());
  return {error.Error(), text};
}

std::string Utf8(BSTR text) {
  if (!text) return {};
  // The length comes from the BSTR, not from a terminator, so zero characters inside the text are
  // kept.
  return vorm::win::FromUtf16(std::u16string_view(text, SysStringLen(text)), CP_UTF8);
}

std::u32string Chars(BSTR text) {
  if (!text) return {};
  const std::u16string_view units(text, SysStringLen(text));
  // Text without surrogates, the usual case, is widened unit by unit.
  uint32_t surrogates = 0;
  // The mask matches D800 to DFFF, both halves of a pair.
  for (const char16_t u : units) surrogates |= static_cast<uint32_t>((u & 0xF800) == 0xD800);
  if (surrogates == 0) {
    std::u32string out(units.size(), U'\0');
    for (size_t i = 0; i < units.size(); ++i) out[i] = units[i];
    return out;
  }
  constexpr char32_t kReplacement = 0xFFFD;  // a surrogate without its other half
  std::u32string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if ((c & 0xF800) == 0xD800) {
      const bool paired = c <= 0xDBFF && i + 1 < units.size() && (units[i + 1] & 0xFC00) == 0xDC00;
      // For D83D DE00 this is 10000 + (3D << 10) + 200 = 1F600, all hexadecimal. The ++i takes the
      // second half, so the loop does not read it again as a lone surrogate.
      c = paired ? 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00) : kReplacement;
    }
    out.push_back(c);
  }
  return out;
}

void CodePageChars(std::string_view text, std::u32string& out) {
  text = text.substr(0, text.find('\0'));
  // ASCII is widened byte by byte in one pass, in place.
  out.resize(text.size());
  // Gathers the bits of every byte, so one test after the loop tells whether any byte was 80
  // hexadecimal or above. If so, the whole text is converted again and replaces what the loop
  // wrote.
  unsigned char high = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    high |= byte;
    out[i] = byte;
  }
  if (high < 0x80) return;
  // With false the _bstr_t takes over the new BSTR instead of copying it, and frees it on leaving.
  const _bstr_t wide(vorm::com::NarrowToBstr(text), false);
  out = Chars(wide);
}

// The caller owns the BSTR and frees it, unless it hands it on as a result.
BSTR NewBstr(const std::string& utf8) {
  const std::u16string w = vorm::win::ToUtf16(utf8, CP_UTF8);
  BSTR b = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  if (!b) throw std::bad_alloc();
  return b;
}

// An empty VARIANT (VT_EMPTY) is not missing: it goes on to conversion, so LongArg reads it as 0
// and not as the fallback.
bool IsMissing(const VARIANT* v) {
  if (!v) return true;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) return IsMissing(v->pvarVal);
  return v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND;
}

namespace {

// Returns a VARIANT the caller owns, so a VT_BSTR result has to be cleared. The copy moves to
// `value` before the conversion and `out` starts empty again, so each content has one owner and
// nothing is left to free when Fail throws.
VARIANT Converted(const VARIANT* v, VARTYPE vt, const char* name) {
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = VariantCopyInd(&out, v);
  if (SUCCEEDED(hr) && out.vt != vt) {
    VARIANT value = out;
    VariantInit(&out);
    hr = VariantChangeType(&out, &value, 0, vt);
    VariantClear(&value);
  }
  if (FAILED(hr)) Fail(DISP_E_TYPEMISMATCH, std::string("the argument ") + name + " has the wrong type");
  return out;
}

}  // namespace

LONG LongArg(const VARIANT* v, LONG fallback, const char* name) {
  if (IsMissing(v)) return fallback;
  // Whole numbers, the usual arguments, need no conversion.
  const VARIANT* x = v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal ? v->pvarVal : v;
  if (x->vt == VT_I4) return x->lVal;
  if (x->vt == VT_I2) return x->iVal;
  VARIANT c = Converted(v, VT_R8, name);
  const double d = c.dblVal;
  // The range is checked before rounding, so the result fits a LONG. Halves round away from zero:
  // 2.5 becomes 3 and -2.5 becomes -3.
  if (!std::isfinite(d) || d < -2147483648.0 || d > 2147483647.0)
    Fail(E_INVALIDARG, std::string("the argument ") + name + " is out of range");
  return static_cast<LONG>(std::lround(d));
}

bool BoolArg(const VARIANT* v, bool fallback, const char* name) {
  if (IsMissing(v)) return fallback;
  VARIANT c = Converted(v, VT_BOOL, name);
  return c.boolVal != VARIANT_FALSE;
}

std::string TextArg(const VARIANT* v, const std::string& fallback, const char* name) {
  if (IsMissing(v)) return fallback;
  VARIANT c = Converted(v, VT_BSTR, name);
  std::string s = Utf8(c.bstrVal);
  VariantClear(&c);
  return s;
}

// The pointer is borrowed from the VARIANT, without a new reference: the caller must not release
// it, nor keep it longer than the VARIANT holds it.
IUnknown* ObjectArg(const VARIANT* v) {
  if (!v) return nullptr;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) return ObjectArg(v->pvarVal);
  if (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) return v->punkVal;
  if (v->vt == (VT_BYREF | VT_DISPATCH) || v->vt == (VT_BYREF | VT_UNKNOWN)) return v->ppunkVal ? *v->ppunkVal : nullptr;
  return nullptr;
}

// VARIANT_TRUE is -1, so a C++ bool must not be stored as it is.
VARIANT_BOOL Bool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

namespace {

std::atomic<bool> g_reportStepsOffered{true};

}  // namespace

void SetReportStepsOffered(bool offered) { g_reportStepsOffered = offered; }
bool ReportStepsOffered() { return g_reportStepsOffered; }

}  // namespace vorm::word::om
