// Calls into the version-control tool (toolaccess.h).
#include "adapters/versioncontrol/toolaccess.h"

#include "platform/com/raisingcall.h"

namespace kestrove {
namespace {

// True for E_FAIL ("no such value"); raises every other failure.
bool NoValue(HRESULT hr, IUnknown* object, REFIID iid) {
  // E_FAIL has to be picked out before CheckResult, which would raise it. So E_FAIL gives true,
  // S_OK gives false, and E_ACCESSDENIED leaves as an error.
  if (hr == E_FAIL) return true;
  vorm::com::CheckResult(hr, object, iid);
  return false;
}

}  // namespace

IKvObjectPtr QueryKind(IUnknown* object, REFIID iid) {
  if (!object) return nullptr;
  // Whatever interface iid names is received as an IKvObject, so only identifiers of interfaces
  // that share its layout may be passed.
  IKvObject* answer = nullptr;
  const HRESULT hr = object->QueryInterface(iid, reinterpret_cast<void**>(&answer));
  if (hr == E_NOINTERFACE) return nullptr;
  vorm::com::CheckResult(hr, object, iid);
  // QueryInterface has already counted this reference; false adopts it, where a further AddRef
  // would leak the object.
  return IKvObjectPtr(answer, false);
}

// A null object ends in E_POINTER too, since QueryKind answers null for it. The constructor relies
// on this: no ToolInterface is built around a null object_, so the methods call through it
// untested.
IKvObjectPtr RequireKind(IUnknown* object, REFIID iid) {
  IKvObjectPtr answer = QueryKind(object, iid);
  if (!answer) _com_issue_error(E_POINTER);
  return answer;
}

void ToolInterface::Check(HRESULT hr) const { vorm::com::CheckResult(hr, object_, iid_); }

_bstr_t ToolInterface::Text(const char* member) const {
  BSTR text = nullptr;
  Check(object_->raw_Text(_bstr_t(member), &text));
  // The returned BSTR belongs to the caller, and false passes it to the wrapper to free. A null
  // BSTR becomes an empty text.
  return _bstr_t(text, false);
}

bool ToolInterface::Flag(const char* member) const {
  VARIANT_BOOL value = VARIANT_FALSE;
  Check(object_->raw_Flag(_bstr_t(member), &value));
  // VARIANT_TRUE is -1, not 1, so the test is against VARIANT_FALSE and any nonzero value counts
  // as true.
  return value != VARIANT_FALSE;
}

long ToolInterface::Number(const char* member) const {
  long value = 0;
  Check(object_->raw_Number(_bstr_t(member), &value));
  return value;
}

DATE ToolInterface::Date(const char* member) const {
  DATE value = 0;
  Check(object_->raw_Date(_bstr_t(member), &value));
  return value;
}

_variant_t ToolInterface::Value(const char* member) const {
  _variant_t value;
  // The call writes into the wrapper's own VARIANT, so its contents are cleared by the destructor
  // even when Check raises.
  Check(object_->raw_Value(_bstr_t(member), &value.GetVARIANT()));
  return value;
}

IUnknownPtr ToolInterface::Object(const char* member) const {
  IUnknown* object = nullptr;
  Check(object_->raw_Object(_bstr_t(member), &object));
  // A successful call may still leave the object null, which is passed on as a null pointer.
  return IUnknownPtr(object, false);
}

IKvCollectionPtr ToolInterface::Collection(const char* member, const _variant_t& argument) const {
  IKvCollection* items = nullptr;
  Check(object_->raw_Collection(_bstr_t(member), argument, &items));
  return IKvCollectionPtr(items, false);
}

// Lookups have no Try form, so here E_FAIL is raised like any other failure.
IUnknownPtr ToolInterface::Lookup(const char* kind, const _bstr_t& key) const {
  IUnknown* object = nullptr;
  Check(object_->raw_Lookup(_bstr_t(kind), vorm::com::Raw(key), &object));
  return IUnknownPtr(object, false);
}

// An absent value and an empty one stay apart: E_FAIL gives nullopt, while success with a null
// BSTR gives an optional holding an empty text.
std::optional<_bstr_t> ToolInterface::TryText(const char* member) const {
  BSTR text = nullptr;
  if (NoValue(object_->raw_Text(_bstr_t(member), &text), object_, iid_)) return std::nullopt;
  return _bstr_t(text, false);
}

// Testing the result in a condition asks whether there is a value, not whether it is true; a false
// flag is still an engaged optional.
std::optional<bool> ToolInterface::TryFlag(const char* member) const {
  VARIANT_BOOL value = VARIANT_FALSE;
  if (NoValue(object_->raw_Flag(_bstr_t(member), &value), object_, iid_)) return std::nullopt;
  return value != VARIANT_FALSE;
}

std::optional<_variant_t> ToolInterface::TryValue(const char* member) const {
  _variant_t value;
  if (NoValue(object_->raw_Value(_bstr_t(member), &value.GetVARIANT()), object_, iid_)) return std::nullopt;
  return value;
}

IUnknownPtr ToolInterface::TryObject(const char* member) const {
  IUnknown* object = nullptr;
  if (NoValue(object_->raw_Object(_bstr_t(member), &object), object_, iid_)) return nullptr;
  return IUnknownPtr(object, false);
}

// Null means no collection, which differs from an empty one, so it must be tested before walking.
IKvCollectionPtr ToolInterface::TryCollection(const char* member, const _variant_t& argument) const {
  IKvCollection* items = nullptr;
  if (NoValue(object_->raw_Collection(_bstr_t(member), argument, &items), object_, iid_)) return nullptr;
  return IKvCollectionPtr(items, false);
}

}  // namespace kestrove
