// FRWArguments: the argument list of a locator, relationship or method
// call, as the adapter's code reads and writes it. COM_FRWArguments wraps
// the core's list for the length of one call.
//
// Reading without a list raises E_POINTER, writing into a list that cannot
// be written (no IArgumentList2) too; a failed call into the core raises
// its HRESULT with its error information.
#pragma once

#include "adapters/framework/interfaces.h"

class FRWArguments {
 public:
  virtual ~FRWArguments() = default;
  virtual _variant_t GetArgument(long argumentId) = 0;
  virtual _variant_t GetNamedArgument(const OLECHAR* name) = 0;
  virtual void SetArgument(long argumentId, const VARIANT& value) = 0;
  virtual void SetNamedArgument(const OLECHAR* name, const VARIANT& value) = 0;

  // Other forms of the same reads: into an out value the caller clears.
  VARIANT* GetArgument(VARIANT* value, long argumentId);
  void GetValue(VARIANT* value, const OLECHAR* name);
};

class COM_FRWArguments : public FRWArguments {
 public:
  // Asks `arguments` for IArgumentList; a null argument or one without it
  // gives no list; any other failure is raised.
  explicit COM_FRWArguments(IUnknown* arguments);

  _variant_t GetArgument(long argumentId) override;
  _variant_t GetNamedArgument(const OLECHAR* name) override;
  void SetArgument(long argumentId, const VARIANT& value) override;
  void SetNamedArgument(const OLECHAR* name, const VARIANT& value) override;
  using FRWArguments::GetArgument;

  bool HasList() const { return list_ != nullptr; }

 private:
  IArgumentList2Ptr WritableList();
  IArgumentListPtr list_;
};
