// The argument-list wrapper.
#include "adapters/framework/arguments.h"

#include "adapters/framework/errors.h"

// `value` must already be an initialised VARIANT, since its old content is freed first. If the
// virtual read then raises, the caller is left with VT_EMPTY.
VARIANT* FRWArguments::GetArgument(VARIANT* value, long argumentId) {
  if (!value) _com_issue_error(E_POINTER);
  VariantClear(value);
  *value = GetArgument(argumentId).Detach();
  return value;
}

void FRWArguments::GetValue(VARIANT* value, const OLECHAR* name) {
  if (!value) _com_issue_error(E_POINTER);
  VariantClear(value);
  *value = GetNamedArgument(name).Detach();
}

COM_FRWArguments::COM_FRWArguments(IUnknown* arguments) : list_(arguments) {}

_variant_t COM_FRWArguments::GetArgument(long argumentId) {
  if (!list_) _com_issue_error(E_POINTER);
  _variant_t value;
  FRWCheck(list_->GetArgument(argumentId, &value), list_.GetInterfacePtr());
  return value;
}

_variant_t COM_FRWArguments::GetNamedArgument(const OLECHAR* name) {
  if (!list_) _com_issue_error(E_POINTER);
  _variant_t value;
  // The name is copied into a BSTR that lives until the call returns.
  FRWCheck(list_->GetNamedArgument(_bstr_t(name), &value), list_.GetInterfacePtr());
  return value;
}

IArgumentList2Ptr COM_FRWArguments::WritableList() {
  IArgumentList2Ptr writable;
  // The assignment queries the list for IArgumentList2, so a missing list and a read-only one both
  // end as null below.
  if (list_) writable = list_.GetInterfacePtr();
  if (!writable) _com_issue_error(E_POINTER);
  return writable;
}

void COM_FRWArguments::SetArgument(long argumentId, const VARIANT& value) {
  IArgumentList2Ptr list = WritableList();
  // The call gets a deep copy, which keeps the caller's const value out of its reach.
  _variant_t copy(value);
  FRWCheck(list->SetArgument(argumentId, copy), list.GetInterfacePtr());
}

void COM_FRWArguments::SetNamedArgument(const OLECHAR* name, const VARIANT& value) {
  IArgumentList2Ptr list = WritableList();
  _variant_t copy(value);
  FRWCheck(list->SetNamedArgument(_bstr_t(name), copy), list.GetInterfacePtr());
}
