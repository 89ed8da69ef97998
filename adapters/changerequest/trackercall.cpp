// Calls into the tracker (trackercall.h).
#include "adapters/changerequest/trackercall.h"

#include "platform/com/errorinfo.h"
#include "platform/com/oleauto.h"

namespace murrel {
// Makes late-bound calls on the tracker's objects and turns failures into _com_error exceptions.
// CallMember and GetMember differ only in the flag they hand to InvokeMember, which raises through
// LastError, so an error carries the description left on the thread. The remaining helpers convert
// between VARIANTs and objects or text, and tell particular tracker errors apart by code.
_com_error LastError(HRESULT hr) {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK) info = nullptr;
  return _com_error(hr, info);
}

namespace {

[[noreturn]] void Raise(HRESULT hr) { throw LastError(hr); }

}  // namespace

_variant_t InvokeMember(IDispatch* object, DISPID member, WORD flags, std::vector<VARIANT>& arguments) {
  if (!object) _com_issue_error(E_POINTER);
  // IDispatch takes its arguments last first, so a call written as (type, id) is passed as id,
  // type.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  _variant_t result;
  EXCEPINFO exception{};
  UINT argError = 0;
  HRESULT hr = object->Invoke(member, GUID_NULL, 0, flags, &params, &result, &exception, &argError);
  if (hr == DISP_E_EXCEPTION) {
    // The exception's own code replaces the general DISP_E_EXCEPTION, which lets IsNotFound and
    // IsLogonRefused recognise it. The three strings belong to the caller and are freed here.
    hr = exception.scode;
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
  }
  if (FAILED(hr)) Raise(hr);
  return result;
}

_variant_t CallMember(IDispatch* object, DISPID member, std::initializer_list<_variant_t> arguments) {
  // These are shallow copies that own nothing; the argument list keeps the strings and objects
  // alive until the call returns.
  std::vector<VARIANT> raw(arguments.begin(), arguments.end());
  return InvokeMember(object, member, DISPATCH_METHOD, raw);
}

_variant_t GetMember(IDispatch* object, DISPID member, std::initializer_list<_variant_t> arguments) {
  std::vector<VARIANT> raw(arguments.begin(), arguments.end());
  return InvokeMember(object, member, DISPATCH_PROPERTYGET, raw);
}

// The returned pointer holds its own reference, so it outlives the variant. A value that holds no
// object, or one without IDispatch, gives null.
IDispatchPtr ObjectOf(const _variant_t& value) {
  if (value.vt == VT_DISPATCH) return IDispatchPtr(value.pdispVal);
  if (value.vt == VT_UNKNOWN && value.punkVal) {
    IDispatchPtr object;
    value.punkVal->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&object));
    return object;
  }
  return nullptr;
}

// Other types are converted, so the number 42 gives "42"; empty, null and inconvertible values all
// give an empty string.
std::string TextOf(const VARIANT& value) {
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return {};
  _variant_t text;
  if (value.vt == VT_BSTR) {
    text = value;
  } else if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) {
    return {};
  }
  const _bstr_t copy(text.bstrVal, true);
  const char* chars = static_cast<const char*>(copy);
  return chars ? chars : "";
}

std::vector<std::optional<std::string>> TextsOf(const _variant_t& value) {
  std::vector<std::optional<std::string>> texts;
  if (value.vt != (VT_ARRAY | VT_VARIANT) || !value.parray) return texts;
  LONG lower = 0, upper = -1;
  if (FAILED(SafeArrayGetLBound(value.parray, 1, &lower)) || FAILED(SafeArrayGetUBound(value.parray, 1, &upper)))
    return texts;
  // Each element keeps its place: "a", a number and "b" give "a", no value and "b". An empty array
  // has its upper bound below the lower, so the loop doesn't run.
  for (LONG i = lower; i <= upper; ++i) {
    _variant_t element;
    if (FAILED(SafeArrayGetElement(value.parray, &i, &element)) || element.vt != VT_BSTR || !element.bstrVal) {
      texts.emplace_back();
      continue;
    }
    texts.emplace_back(TextOf(element));
  }
  return texts;
}

void SetTextValue(VARIANT* value, const std::string& text) {
  // Clearing frees what the variant held, so it must be initialised beforehand. Detach then hands
  // the new string over to it.
  VariantClear(value);
  value->vt = VT_BSTR;
  value->bstrVal = _bstr_t(text.c_str()).Detach();
}

bool IsNotFound(const _com_error& error) { return error.Error() == Murrel::kNotFound; }

bool IsLogonRefused(const _com_error& error) { return error.Error() == Murrel::kLogonRefused; }

}  // namespace murrel
