/*
 * Answers IDispatch calls from a table of member rows. DispatchGetIDsOfNames turns names into ids;
 * DispatchInvoke picks the row by id and call kind, and InvokeMember sorts the arguments into
 * parameter order. The row's invoker comes back to DispArgs to convert the arguments, calls the
 * method and has by-reference values written back. A member's failure with error information on
 * the thread goes into the caller's EXCEPINFO, while a failed conversion is answered with its own
 * code and the argument's index.
 */
#include "platform/com/atl/dispatch.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "platform/com/atl/error.h"
#include "platform/com/atl/guard.h"
#include "platform/com/comdef.h"
#include "platform/com/errorinfo.h"
#include "platform/win/codepage.h"

namespace vorm::atl {
namespace {

std::u16string Folded(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

bool SameName(const char* tableName, LPCOLESTR asked) {
  return tableName && asked && Folded(vorm::win::ToUtf16(tableName)) == Folded(asked);
}

// The position of `asked` among the comma-separated names, or -1.
DISPID ParameterIndex(const char* names, LPCOLESTR asked) {
  if (!names || !asked) return DISPID_UNKNOWN;
  const std::u16string wanted = Folded(asked);
  const std::u16string all = Folded(vorm::win::ToUtf16(names));
  DISPID index = 0;
  std::size_t start = 0;
  // The last name ends at all.size(), which puts start one past the size and ends the loop. For
  // the names "Text, Start" and the asked name "start", the trimmed pieces are "text" and "start",
  // and the answer is 1.
  while (start <= all.size()) {
    std::size_t end = all.find(u',', start);
    if (end == std::u16string::npos) end = all.size();
    std::u16string name = all.substr(start, end - start);
    while (!name.empty() && name.front() == u' ') name.erase(0, 1);
    while (!name.empty() && name.back() == u' ') name.pop_back();
    if (name == wanted) return index;
    ++index;
    start = end + 1;
  }
  return DISPID_UNKNOWN;
}

// An object asked for its value may fail with a code of its own; the caller gets
// DISP_E_TYPEMISMATCH for that, and only overflow and lack of memory keep their codes.
HRESULT ConversionError(HRESULT hr) { return hr == DISP_E_OVERFLOW || hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH; }

// Converts `source` (by reference or not) to vt into `out`.
HRESULT ChangeType(VARIANT& out, const VARIANT& source, VARTYPE vt) {
  if (source.vt & VT_BYREF) {
    VARIANT value{};
    HRESULT hr = VariantCopyInd(&value, &source);
    if (FAILED(hr)) return hr;
    hr = VariantChangeType(&out, &value, 0, vt);
    VariantClear(&value);
    return hr;
  }
  return VariantChangeType(&out, &source, 0, vt);
}

// What a call by name meets before and after the member's own guard: an
// argument object asked for its value (VariantChangeType calls its Invoke)
// may fail any way. Answered as a member's failure, with the guard's answers;
// a failed call keeps its code.
struct ArgumentErrors {
  using Rows = std::tuple<Catch<_com_error, &AnswerComError>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "Out of memory";
  static HRESULT Report(HRESULT hr, const std::string& text, REFIID iid) { return ReportError(GUID_NULL, text, iid, hr); }
};

HRESULT CallMember(void* object, const DispMember& member, DispArgs& args, VARIANT* result) {
  return Guard<ArgumentErrors>(IDispatch::iid, [&] { return member.invoke(object, args, result); });
}

void FillExcepInfo(EXCEPINFO& info, IErrorInfo& error, HRESULT hr) {
  info = EXCEPINFO{};
  error.GetSource(&info.bstrSource);
  error.GetDescription(&info.bstrDescription);
  error.GetHelpFile(&info.bstrHelpFile);
  error.GetHelpContext(&info.dwHelpContext);
  info.scode = hr;
}

}  // namespace

void ClearVariant(VARIANT& v) { VariantClear(&v); }

// All modes start as kNone, so Finish on a parameter that was never bound, because an earlier one
// failed, only clears an empty temp.
DispArgs::DispArgs(VARIANTARG* const* slots, const UINT* positions, UINT count, UINT* argErr)
    : slots_(slots), positions_(positions), argErr_(argErr), modes_(count, RefMode::kNone) {}

HRESULT DispArgs::Coerce(UINT i, VARTYPE vt, VARIANT& out) {
  HRESULT hr = ChangeType(out, *slots_[i], vt);
  if (FAILED(hr)) {
    // Makes InvokeMember return this code as it is, not as DISP_E_EXCEPTION. The index reported is
    // the one in the caller's rgvarg, not the parameter number.
    conversionFailed_ = true;
    *argErr_ = positions_[i];
    return ConversionError(hr);
  }
  return S_OK;
}

HRESULT DispArgs::Reference(UINT i, VARTYPE vt, VARIANT& temp, void*& where) {
  VARIANTARG& arg = *slots_[i];
  if (arg.vt == (VT_BYREF | vt) && arg.byref) {
    modes_[i] = RefMode::kCaller;
    where = arg.byref;
    return S_OK;
  }
  VARIANT* source = &arg;
  RefMode mode = RefMode::kCopy;
  if (arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal) {
    source = arg.pvarVal;
    if (source->vt == vt) {
      // Every member of the value union starts where the union does.
      modes_[i] = RefMode::kCaller;
      where = &source->llVal;
      return S_OK;
    }
    // The caller's VARIANT holds another type, so the method works on a converted copy that Finish
    // moves back. An argument passed by value stays kCopy, and what the method writes to it is
    // dropped.
    mode = RefMode::kVariant;
  }
  HRESULT hr = S_OK;
  if (source->vt == VT_EMPTY) {
    // An empty VARIANT passed to be filled: start from the type's zero.
    temp = VARIANT{};
    temp.vt = vt;
  } else {
    hr = ChangeType(temp, *source, vt);
  }
  if (FAILED(hr)) {
    conversionFailed_ = true;
    *argErr_ = positions_[i];
    return ConversionError(hr);
  }
  modes_[i] = mode;
  where = &temp.llVal;
  return S_OK;
}

void DispArgs::Finish(UINT i, VARTYPE, VARIANT& temp, bool succeeded) {
  // For a LONG* parameter and a VARIANT holding VT_I2 5, the method sees a VT_I4 copy; if it
  // writes 7, the caller's VARIANT becomes VT_I4 7. After a failed call that VARIANT keeps its old
  // value.
  if (succeeded && modes_[i] == RefMode::kVariant) {
    VARIANT* target = slots_[i]->pvarVal;
    VariantClear(target);
    *target = temp;
    // The target owns the value now; without this reset the VariantClear below would free a string
    // or release an object the target still refers to.
    temp = VARIANT{};
  }
  VariantClear(&temp);
}

HRESULT DispatchGetIDsOfNames(const DispMember* table, REFIID riid, LPOLESTR* names, UINT count, DISPID* dispids) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (count == 0) return S_OK;
  if (!names || !dispids) return E_INVALIDARG;
  for (UINT i = 0; i < count; ++i) dispids[i] = DISPID_UNKNOWN;
  if (!table) return DISP_E_UNKNOWNNAME;
  const DispMember* member = nullptr;
  for (const DispMember* e = table; e->name; ++e) {
    if (SameName(e->name, names[0])) {
      member = e;
      break;
    }
  }
  if (!member) return DISP_E_UNKNOWNNAME;
  dispids[0] = member->dispid;
  HRESULT hr = S_OK;
  // names[0] is the member and the rest are its parameters, whose ids are their positions: with
  // the parameters "Text,Start", asking for Start gives 1. One unknown name does not stop the
  // others from being looked up.
  for (UINT i = 1; i < count; ++i) {
    // The property's get, put and method rows may name their parameters differently.
    for (const DispMember* e = member; e->name && dispids[i] == DISPID_UNKNOWN; ++e)
      if (SameName(e->name, names[0])) dispids[i] = ParameterIndex(e->paramNames, names[i]);
    if (dispids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DispatchInvoke(void* object, const DispMember* table, DISPID member, REFIID riid, WORD flags,
                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  const WORD wanted = flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  // Rows are tried in table order, so when flags names several kinds, such as method and property
  // get, the first row with the id and one of those kinds is called.
  for (const DispMember* e = table; e && e->name; ++e)
    if (e->dispid == member && (e->kind & wanted)) return InvokeMember(object, *e, params, result, excepInfo, argErr);
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT InvokeMember(void* object, const DispMember& member, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                     UINT* argErr) {
  if (!params || (params->cArgs && !params->rgvarg) || params->cNamedArgs > params->cArgs ||
      (params->cNamedArgs && !params->rgdispidNamedArgs))
    return E_INVALIDARG;
  UINT ignoredArgErr = 0;
  if (!argErr) argErr = &ignoredArgErr;

  const bool put = (member.kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  const UINT count = member.paramCount;
  if (put && count == 0) return DISP_E_BADPARAMCOUNT;
  const UINT ordinary = put ? count - 1 : count;  // the parameters before a put value
  std::vector<VARIANTARG*> slots(count, nullptr);
  std::vector<UINT> positions(count, 0);

  // Named arguments come first in rgvarg, each with its DISPID.
  const UINT named = params->cNamedArgs;
  for (UINT j = 0; j < named; ++j) {
    const DISPID id = params->rgdispidNamedArgs[j];
    UINT index = 0;
    // DISPID_PROPERTYPUT marks the new value, which is the last parameter; its slot cannot be
    // reached by number or by position.
    if (put && id == DISPID_PROPERTYPUT)
      index = count - 1;
    else if (id >= 0 && static_cast<UINT>(id) < ordinary)
      index = static_cast<UINT>(id);
    else {
      *argErr = j;
      return DISP_E_PARAMNOTFOUND;
    }
    if (slots[index]) {
      *argErr = j;
      return DISP_E_PARAMNOTFOUND;
    }
    slots[index] = &params->rgvarg[j];
    positions[index] = j;
  }
  if (put && !slots[count - 1]) return DISP_E_PARAMNOTOPTIONAL;

  // Positional arguments follow, the last one first.
  const UINT positional = params->cArgs - named;
  if (positional > ordinary) return DISP_E_BADPARAMCOUNT;
  // With one named and two positional arguments, rgvarg[0] is the named one, rgvarg[2] goes to
  // parameter 0 and rgvarg[1] to parameter 1.
  for (UINT k = 0; k < positional; ++k) {
    const UINT at = params->cArgs - 1 - k;
    if (slots[k]) {
      *argErr = positions[k];
      return DISP_E_PARAMNOTFOUND;
    }
    slots[k] = &params->rgvarg[at];
    positions[k] = at;
  }

  // Left-out optional parameters are "missing" arguments.
  std::vector<VARIANT> missing(count, VARIANT{});
  // The min keeps the unsigned subtraction from wrapping. With two parameters and one optional,
  // the first that may be left out is parameter 1.
  const UINT firstOptional = ordinary - std::min(member.optionalCount, ordinary);
  for (UINT k = 0; k < ordinary; ++k) {
    if (slots[k]) continue;
    if (k < firstOptional) return named ? DISP_E_PARAMNOTOPTIONAL : DISP_E_BADPARAMCOUNT;
    missing[k].vt = VT_ERROR;
    missing[k].scode = DISP_E_PARAMNOTFOUND;
    // The vector already has its full size, so these pointers stay valid through the call.
    slots[k] = &missing[k];
  }

  // Error information left from earlier calls must not be taken for this one's.
  SetErrorInfo(0, nullptr);
  if (result) *result = VARIANT{};
  DispArgs args(slots.data(), positions.data(), count, argErr);
  HRESULT hr = CallMember(object, member, args, result);
  if (SUCCEEDED(hr) || args.ConversionFailed()) return hr;

  IErrorInfo* error = nullptr;
  // GetErrorInfo takes the object off the thread, which is why it is put back below when the
  // caller gave no EXCEPINFO to fill. Without error information the member's own code is returned.
  if (GetErrorInfo(0, &error) != S_OK || !error) return hr;
  if (!excepInfo) {
    // The caller reads the error information itself.
    SetErrorInfo(0, error);
    error->Release();
    return hr;
  }
  FillExcepInfo(*excepInfo, *error, hr);
  error->Release();
  return DISP_E_EXCEPTION;
}

}  // namespace vorm::atl
