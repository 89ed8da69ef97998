// CAssociation: see CAssociation.h.
#include "rtdomain/CAssociation.h"

#include "rtdomain/classesmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace ak = rtkinds::association;

// The cast is unchecked. It holds because the table is registered for CAssociation, so the element
// is one or derives from it, as CAssociationRole does.
const ToolObject& AssociationLevel(const CDomainObject& element) {
  return static_cast<const CAssociation&>(element).AssociationObject();
}

// The ends are answered as CAssociationEnd here; CAssociationRole lists the same two names with
// its end role class.
constexpr AttributeRow kAssociationRows[] = {
    {"Derived", ak::Derived, AnswerForm::Boolean},
    ByKindRow<ak::AssociationClass>("AssociationClass", "CClass"),
    {"End1", ak::End1, AnswerForm::Element, "CAssociationEnd"},
    {"End2", ak::End2, AnswerForm::Element, "CAssociationEnd"},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAssociation, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&AssociationLevel, kAssociationRows))

bool CAssociation::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                          CDomainObject* parent) {
  // Null is refused before anything changes, so an earlier binding survives the failed call.
  if (tool == nullptr) return false;
  if (association_.get() != tool) association_ = ToolObject(tool);
  // This level is set before the base attaches, so IsBound is already true even if the base then
  // returns false.
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CAssociation::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kAssociationIid, false, result);
}

}  // namespace vorm::rt
