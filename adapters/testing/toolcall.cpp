// Calls into the test manager by DISPID and the error switch (toolcall.h).
#include "adapters/testing/toolcall.h"

#include <algorithm>
#include <vector>

#include "platform/com/errorinfo.h"
#include "platform/com/interfaces.h"
#include "platform/com/oleauto.h"

namespace wrenmark {
namespace {

thread_local bool t_switch = true;

// HRESULT_FACILITY takes the facility bits out of the code: 0x80040205 gives 4 and matches, E_FAIL
// (0x80004005) gives 0 and does not.
constexpr HRESULT kFacilityItf = 4;

// Error information carrying the tool's text, so that the _com_error says it.
IErrorInfo* MakeErrorInfo(const std::u16string& text) {
  ICreateErrorInfo* create = nullptr;
  // Without an error object the result is null, and the failure is still raised, only without its
  // text.
  if (FAILED(CreateErrorInfo(&create)) || !create) return nullptr;
  BSTR description = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
  create->SetDescription(description);
  SysFreeString(description);
  IErrorInfo* info = nullptr;
  create->QueryInterface(IErrorInfo::iid, reinterpret_cast<void**>(&info));
  create->Release();
  return info;
}

// The length comes from the BSTR itself, so embedded null characters survive; a null BSTR gives an
// empty text.
std::u16string TextOf(BSTR text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text)) : std::u16string();
}

}  // namespace

bool ToolErrorSwitch() { return t_switch; }

// The earlier state is kept rather than assumed to be on, so an inner guard that ends leaves the
// switch off for the outer one.
ToolErrorSwitchGuard::ToolErrorSwitchGuard() : previous_(t_switch) { t_switch = false; }
ToolErrorSwitchGuard::~ToolErrorSwitchGuard() { t_switch = previous_; }

void RaiseWithText(HRESULT hr, const std::u16string& text) {
  // The false hands the reference from MakeErrorInfo over to the _com_error without another
  // AddRef.
  throw _com_error(hr, text.empty() ? nullptr : MakeErrorInfo(text), false);
}

void RaiseToolError(HRESULT hr, const std::u16string& text) {
  // The literal must stay a long, since handlers select it by type with catch (long).
  if (t_switch && HRESULT_FACILITY(hr) == kFacilityItf) throw 0L;
  RaiseWithText(hr, text);
}

_variant_t ToolInvokeRaw(IUnknown* object, DISPID id, WORD kind, VARIANT* args, unsigned count) {
  if (!object) _com_issue_error(E_POINTER);
  IDispatchPtr dispatch;
  const HRESULT queried = object->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&dispatch));
  if (FAILED(queried) || !dispatch) _com_issue_error(FAILED(queried) ? queried : E_NOINTERFACE);
  // DISPPARAMS wants the arguments last first, so {a, b} is passed as {b, a}. The copies are
  // bitwise and never cleared: strings and objects stay the caller's, and VT_BYREF entries still
  // point at the caller's storage.
  std::vector<VARIANT> reversed(args, args + count);
  std::reverse(reversed.begin(), reversed.end());
  // A property put must name its new value with this DISPID. The name belongs to the first
  // reversed entry, so the value has to come last in `args`, after any indexes.
  DISPID named = DISPID_PROPERTYPUT;
  const bool put = kind == DISPATCH_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), put ? &named : nullptr, count, put ? 1u : 0u};
  const WORD flags = (kind == DISPATCH_METHOD || kind == DISPATCH_PROPERTYGET) && count == 0
                         ? static_cast<WORD>(DISPATCH_METHOD | DISPATCH_PROPERTYGET)
                         : kind;
  _variant_t result;
  EXCEPINFO exception{};
  const HRESULT hr = dispatch->Invoke(id, GUID_NULL, 0, flags, &params, put ? nullptr : &result.GetVARIANT(),
                                      &exception, nullptr);
  const std::u16string description = TextOf(exception.bstrDescription);
  // DISP_E_EXCEPTION only says that details are in `exception`. Its scode, say 0x80040205, decides
  // the facility test; if scode is no failure, DISP_E_EXCEPTION stands, so the call cannot pass as
  // successful.
  const HRESULT failure = hr == DISP_E_EXCEPTION && FAILED(exception.scode) ? exception.scode : hr;
  // These strings are the caller's to free, and it must happen before RaiseToolError, which does
  // not return.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  if (FAILED(failure)) RaiseToolError(failure, description);
  return result;
}

_variant_t ToolInvoke(IUnknown* object, DISPID id, WORD kind, ToolArgs args) {
  std::vector<VARIANT> values;
  // Each element borrows the string or object held by `args`, which outlives the call, so nothing
  // is cleared here.
  for (const _variant_t& arg : args) values.push_back(arg);
  return ToolInvokeRaw(object, id, kind, values.data(), static_cast<unsigned>(values.size()));
}

IUnknownPtr ToolObject(IUnknown* object, DISPID id, WORD kind, ToolArgs args) {
  _variant_t answer = ToolInvoke(object, id, kind, args);
  if (answer.vt == VT_DISPATCH) return IUnknownPtr(answer.pdispVal);
  if (answer.vt == VT_UNKNOWN) return IUnknownPtr(answer.punkVal);
  if (answer.vt == VT_EMPTY || answer.vt == VT_NULL) return IUnknownPtr();
  _com_issue_error(DISP_E_TYPEMISMATCH);
}

_bstr_t ToolText(IUnknown* object, DISPID id, WORD kind, ToolArgs args) {
  return ValueText(ToolInvoke(object, id, kind, args));
}

long ToolNumber(IUnknown* object, DISPID id, WORD kind, ToolArgs args) {
  _variant_t answer = ToolInvoke(object, id, kind, args);
  _variant_t number;
  // A failed conversion is raised directly, so the error switch never turns it into the long 0.
  const HRESULT hr = VariantChangeType(&number.GetVARIANT(), &answer.GetVARIANT(), 0, VT_I4);
  if (FAILED(hr)) _com_issue_error(hr);
  return number.lVal;
}

IUnknownPtr QueryTool(IUnknown* object, const IID& iid) {
  if (!object) return IUnknownPtr();
  IUnknown* answer = nullptr;
  const HRESULT hr = object->QueryInterface(iid, reinterpret_cast<void**>(&answer));
  if (hr == E_NOINTERFACE) return IUnknownPtr();
  if (FAILED(hr)) _com_issue_error(hr);
  // QueryInterface has already counted this reference, hence no second AddRef.
  return IUnknownPtr(answer, false);
}

std::u16string WideText(const _bstr_t& text) {
  const OLECHAR* chars = text;
  return chars ? std::u16string(reinterpret_cast<const char16_t*>(chars), text.length()) : std::u16string();
}

_bstr_t ValueText(const VARIANT& value) {
  if (value.vt == VT_BSTR) return _bstr_t(value.bstrVal, true);
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return _bstr_t("");
  _variant_t text;
  const HRESULT hr = VariantChangeType(&text.GetVARIANT(), &value, 0, VT_BSTR);
  if (FAILED(hr)) _com_issue_error(hr);
  // A copy is needed because `text` frees its own string on return.
  return _bstr_t(text.bstrVal, true);
}

}  // namespace wrenmark
