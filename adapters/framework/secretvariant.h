// A secret (a password) handed to a tool as a text VARIANT: its characters
// are overwritten before the text is freed, so no copy of it outlives the
// call in freed memory.
#pragma once

#include <string>

#include "platform/com/comdef.h"

class SecretVariant {
 public:
  // From UTF-8 text, or from UTF-16 text.
  explicit SecretVariant(const std::string& text);
  explicit SecretVariant(const std::u16string& text);
  ~SecretVariant();
  SecretVariant(const SecretVariant&) = delete;
  SecretVariant& operator=(const SecretVariant&) = delete;
  const _variant_t& value() const { return value_; }

 private:
  _variant_t value_;
};
