// Calls into the modelling tool by dispatch identifier: see tool.h.
#include "rtdomain/tool.h"

#include <utility>

#include "platform/com/oleauto.h"

namespace vorm::rt {

namespace {

// The failure of a call: the tool's own code and description when it
// raised an error of its own, else the call's result.
[[noreturn]] void RaiseToolError(HRESULT hr, EXCEPINFO& info) {
  const HRESULT code = hr == DISP_E_EXCEPTION && FAILED(info.scode) ? info.scode : hr;
  std::string description;
  if (info.bstrDescription) {
    const _bstr_t text(info.bstrDescription, true);
    const char* narrow = text;
    description = narrow ? narrow : "";
  }
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  throw ToolError(code, description);
}

WORD CallFlags(ToolMember member) { return member.call == ToolCall::Get ? DISPATCH_PROPERTYGET : DISPATCH_METHOD; }

}  // namespace

ToolObject::ToolObject(IDispatch* object, bool addRef) : object_(object) {
  if (object_ && addRef) object_->AddRef();
}

ToolObject::ToolObject(const ToolObject& other) : ToolObject(other.object_) {}

ToolObject::ToolObject(ToolObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}

ToolObject& ToolObject::operator=(const ToolObject& other) {
  if (other.object_) other.object_->AddRef();
  Reset();
  object_ = other.object_;
  return *this;
}

ToolObject& ToolObject::operator=(ToolObject&& other) noexcept {
  if (this != &other) {
    Reset();
    object_ = std::exchange(other.object_, nullptr);
  }
  return *this;
}

ToolObject::~ToolObject() { Reset(); }

void ToolObject::Reset() {
  if (IDispatch* object = std::exchange(object_, nullptr)) object->Release();
}

_variant_t ToolObject::Invoke(ToolMember member, std::vector<_variant_t> arguments) const {
  if (object_ == nullptr) throw ToolError(E_POINTER, std::string());
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  _variant_t result;
  EXCEPINFO info{};
  const HRESULT hr =
      object_->Invoke(member.id, IID_NULL, 0, CallFlags(member), &params, result.GetAddress(), &info, nullptr);
  if (FAILED(hr)) RaiseToolError(hr, info);
  return result;
}

std::string ToolObject::Text(ToolMember member, std::vector<_variant_t> arguments) const {
  return ToolText(Invoke(member, std::move(arguments)));
}

bool ToolObject::Boolean(ToolMember member, std::vector<_variant_t> arguments) const {
  const _variant_t value = Invoke(member, std::move(arguments));
  if (value.vt == VT_EMPTY) return false;
  _variant_t converted;
  if (FAILED(VariantChangeType(&converted, &value, 0, VT_BOOL))) throw ToolError(DISP_E_TYPEMISMATCH, std::string());
  return converted.boolVal != VARIANT_FALSE;
}

short ToolObject::Short(ToolMember member, std::vector<_variant_t> arguments) const {
  const _variant_t value = Invoke(member, std::move(arguments));
  _variant_t converted;
  if (FAILED(VariantChangeType(&converted, &value, 0, VT_I2))) throw ToolError(DISP_E_TYPEMISMATCH, std::string());
  return converted.iVal;
}

ToolObject ToolObject::Object(ToolMember member, std::vector<_variant_t> arguments) const {
  const _variant_t value = Invoke(member, std::move(arguments));
  if (value.vt == VT_DISPATCH) return ToolObject(value.pdispVal);
  if (value.vt == VT_UNKNOWN && value.punkVal) {
    IDispatch* dispatch = nullptr;
    if (FAILED(value.punkVal->QueryInterface(&dispatch))) throw ToolError(E_NOINTERFACE, std::string());
    return ToolObject(dispatch, false);
  }
  if (value.vt == VT_EMPTY || value.vt == VT_NULL || value.vt == VT_UNKNOWN) return ToolObject();
  throw ToolError(DISP_E_TYPEMISMATCH, std::string());
}

void ToolObject::Put(DISPID id, const _variant_t& value) const {
  if (object_ == nullptr) throw ToolError(E_POINTER, std::string());
  VARIANT argument = value;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&argument, &named, 1, 1};
  EXCEPINFO info{};
  const HRESULT hr = object_->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, &info, nullptr);
  if (FAILED(hr)) RaiseToolError(hr, info);
}

IUnknown* ToolObject::Identity() const {
  if (object_ == nullptr) return nullptr;
  IUnknown* identity = nullptr;
  if (FAILED(object_->QueryInterface(&identity))) return object_;
  identity->Release();  // the object holds it as long as this reference lives
  return identity;
}

// A null text of the tool (a text it has never been given) answers as an
// empty text, as the tool shows it: the word "(null)" that a formatter
// makes of a missing string is no value of the model, and a report would
// print it as if the model said so.
std::string ToolText(const _variant_t& value) {
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return std::string();
  if (value.vt == VT_BSTR && value.bstrVal == nullptr) return std::string();
  const _bstr_t text(value);
  const char* narrow = text;
  return narrow ? narrow : std::string();
}

ToolObject& ToolApplication() {
  static ToolObject application;
  return application;
}

}  // namespace vorm::rt
