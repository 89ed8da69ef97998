// The level of the class variants: see CClassVariant.h.
#include "rtdomain/CClassVariant.h"

namespace vorm::rt {

namespace {

const ToolObject& VariantLevel(const CDomainObject& element) {
  return static_cast<const CClassVariant&>(element).VariantObject();
}

constexpr AttributeRow kParameterRows[] = {
    {"Parameters", rtkinds::cls::Parameters, AnswerForm::Elements, "CParameter"},
};

}  // namespace

// Pairs the row with VariantLevel, so the parameters are read from variant_ and not through an
// object held by CClass. This level registers no class unit of its own and only hands the table
// out.
AttributeTable CClassVariant::ParametersTable() { return MakeAttributeTable(&VariantLevel, kParameterRows); }

bool CClassVariant::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                           CDomainObject* parent) {
  if (tool == nullptr) return false;
  // Set before CClass attaches, so ParametersTable() rows have their object from then on.
  if (variant_.get() != tool) variant_ = ToolObject(tool);
  return CClass::Attach(model, tool, result, index, parent);
}

}  // namespace vorm::rt
