// Calls into the version-control tool (platform/tools/versioncontrol) as
// the adapter's types make them: each names the tool interface it asks (by
// identifier, for the error it raises) and the tool member. A failing call
// raises a _com_error carrying the HRESULT and that identifier; the forms
// named Try... answer "no value" for the tool's E_FAIL instead, as the
// adapter's types read it wherever the tool may have no such value.
#pragma once

#include <optional>
#include <string>

#include "platform/com/comdef.h"
#include "platform/tools/versioncontrol/kestrove_interfaces.h"

namespace kestrove {

// The tool object's interface of a kind; null when the object does not
// offer it (E_NOINTERFACE); any other failure is raised.
IKvObjectPtr QueryKind(IUnknown* object, REFIID iid);
// The same, raising E_POINTER when the object does not offer it.
IKvObjectPtr RequireKind(IUnknown* object, REFIID iid);

// One tool interface of an object: the object answered for `iid`.
class ToolInterface {
 public:
  // The object's interface for `iid`, E_POINTER when it offers none.
  ToolInterface(IUnknown* object, REFIID iid) : object_(RequireKind(object, iid)), iid_(iid) {}

  _bstr_t Text(const char* member) const;
  bool Flag(const char* member) const;
  long Number(const char* member) const;
  DATE Date(const char* member) const;
  _variant_t Value(const char* member) const;
  IUnknownPtr Object(const char* member) const;
  IKvCollectionPtr Collection(const char* member, const _variant_t& argument = _variant_t("")) const;
  IUnknownPtr Lookup(const char* kind, const _bstr_t& key) const;

  std::optional<_bstr_t> TryText(const char* member) const;
  std::optional<bool> TryFlag(const char* member) const;
  std::optional<_variant_t> TryValue(const char* member) const;
  // Null for none and for E_FAIL.
  IUnknownPtr TryObject(const char* member) const;
  IKvCollectionPtr TryCollection(const char* member, const _variant_t& argument = _variant_t("")) const;

  IKvObject* Get() const { return object_; }
  REFIID Iid() const { return iid_; }

 private:
  void Check(HRESULT hr) const;
  IKvObjectPtr object_;
  IID iid_;
};

}  // namespace kestrove
