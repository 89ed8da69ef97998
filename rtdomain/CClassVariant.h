// The level of the six class variants over CClass (parameterized,
// instantiated and utility classes, parameterized and instantiated class
// utilities, metaclasses): it holds the tool object once more, for the
// formal parameters the two parameterized variants answer. A variant made
// by "#Construct#" or "#Connect#" holds it as one made for a related
// element does.
#pragma once

#include "rtdomain/CClass.h"

namespace vorm::rt {

class CClassVariant : public CClass {
 public:
  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  bool IsBound() const override { return static_cast<bool>(variant_); }

  const ToolObject& VariantObject() const { return variant_; }

  // "Parameters": the formal parameters of a parameterized variant.
  static AttributeTable ParametersTable();

 private:
  ToolObject variant_;
};

}  // namespace vorm::rt
