// A secret handed to a tool as a text VARIANT, wiped when it goes
// (secretvariant.h).
#include "adapters/framework/secretvariant.h"

#include "platform/com/oleauto.h"
#include "platform/secrets/secrets.h"

SecretVariant::SecretVariant(const std::string& text) : value_(text.c_str()) {}

SecretVariant::SecretVariant(const std::u16string& text) {
  value_.vt = VT_BSTR;
  value_.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
}

SecretVariant::~SecretVariant() {
  if (value_.vt != VT_BSTR || !value_.bstrVal) return;
  vorm::secrets::WipeBytes(value_.bstrVal, SysStringByteLen(value_.bstrVal));
}
