/*
 * Calls members of automation objects by name at run time, looking up the id, invoking it and
 * raising a failed call as an error with the member's own description where it gave one.
 */
#include "addin/word/latebound.h"

#include <algorithm>
#include <vector>

#include "addin/word/wordhelpers.h"

namespace vorm::addin {

namespace {

// Raises a failed Invoke with what the member said about it.
[[noreturn]] void RaiseInvokeFailure(HRESULT hr, EXCEPINFO& info) {
  if (hr == DISP_E_EXCEPTION) {
    // A member may put off filling in its error details, so this runs before they are read.
    if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
    // The scode wins, then wCode: 5 gives 0x800A0005; with neither, DISP_E_EXCEPTION stays.
    const HRESULT code = info.scode ? info.scode : (info.wCode ? static_cast<HRESULT>(0x800A0000u | info.wCode) : hr);
    // The _bstr_t takes over the description and frees it; the other two strings are freed by
    // hand.
    const VormString description = Text(_bstr_t(info.bstrDescription, false));
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    RaiseWordError(code, description.c_str());
  }
  _com_issue_error(hr);
}

}  // namespace

_variant_t InvokeByName(IDispatch* object, const char* name, WORD flags, std::initializer_list<_variant_t> arguments) {
  if (!object) _com_issue_error(E_POINTER);
  _bstr_t member(name);
  LPOLESTR names[] = {static_cast<OLECHAR*>(member)};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) _com_issue_error(hr);
  // Invoke takes its arguments last to first.
  std::vector<VARIANT> args(arguments.begin(), arguments.end());
  // These are shallow copies; the _variant_t arguments still own the contents, so nothing here
  // clears them.
  std::reverse(args.begin(), args.end());
  DISPPARAMS params = {args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  _variant_t result;
  EXCEPINFO info = {};
  UINT argError = 0;
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &info, &argError);
  if (FAILED(hr)) RaiseInvokeFailure(hr, info);
  return result;
}

IDispatchPtr ObjectByName(IDispatch* object, const char* name, std::initializer_list<_variant_t> arguments) {
  _variant_t value = InvokeByName(object, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, arguments);
  IDispatchPtr result(value);
  // A null object is raised too, so the caller never gets an empty pointer.
  if (!result) _com_issue_error(E_NOINTERFACE);
  return result;
}

}  // namespace vorm::addin
