// CAttribute: see CAttribute.h.
#include "rtdomain/CAttribute.h"

#include "rtdomain/classesmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace ak = rtkinds::attribute;

// The unchecked cast relies on the table below being registered for CAttribute alone or for
// classes built on it.
const ToolObject& AttributeLevel(const CDomainObject& element) {
  return static_cast<const CAttribute&>(element).AttributeObject();
}

// Type is answered as text, not as an element, so a query cannot go on from it to a class.
// ParentClassifier is answered by kind, with CClassifier as the class named for it. The three enum
// rows and Derived name EndRequest as their failure handling; the others keep the default.
constexpr AttributeRow kAttributeRows[] = {
    {"Containment", ak::Containment, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    ByKindRow<ak::ParentClassifier>("ParentClassifier", "CClassifier"),
    {"Derived", ak::Derived, AnswerForm::Boolean, nullptr, ToolFailure::EndRequest},
    {"Type", ak::Type, AnswerForm::Text},
    {"OwnerScope", ak::OwnerScope, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    {"InitValue", ak::InitValue, AnswerForm::Text},
    {"Visibility", ak::Visibility, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAttribute, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&AttributeLevel, kAttributeRows))

bool CAttribute::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                        CDomainObject* parent) {
  // A null tool is reported by the return value only; nothing is written to the result here.
  if (tool == nullptr) return false;
  // The wrapper is replaced only when the pointer differs, and before the base attaches, so the
  // attribute rows already have their object by then.
  if (attribute_.get() != tool) attribute_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CAttribute::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kAttributeIid, false, result);
}

}  // namespace vorm::rt
