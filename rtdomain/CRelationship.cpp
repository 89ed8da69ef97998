// CRelationship: see CRelationship.h. A relationship of no particular kind
// is made only for a tool object; a request for one finds nothing.
#include "rtdomain/CRelationship.h"

#include "rtdomain/classesmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Unchecked cast: the function serves the CRelationship table, which classes standing on
// CRelationship inherit, so each element that reaches it has this level.
const ToolObject& RelationshipLevel(const CDomainObject& element) {
  return static_cast<const CRelationship&>(element).RelationshipObject();
}

// Needs a name at namespace scope to serve as the template argument of RelationshipKindRow.
constexpr char kRelationshipWord[] = "Relationship";

constexpr AttributeRow kRelationshipRows[] = {
    RelationshipKindRow<kRelationshipWord>(),
    {"ToName", k::relationship::ToName, AnswerForm::Text},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CRelationship, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&RelationshipLevel, kRelationshipRows))

bool CRelationship::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                           CDomainObject* parent) {
  if (tool == nullptr) return false;
  // Replaced only when the pointer differs; attaching the same tool object again keeps the
  // wrapper.
  if (relationship_.get() != tool) relationship_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

// Binds from the most derived level down: own_ here, then relationship_ in CRelationship::Attach,
// then CModelElement. All levels get the same pointer, so own rows and inherited rows read one
// tool element.
bool CKindOfRelationship::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                                 CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (own_.get() != tool) own_ = ToolObject(tool);
  return CRelationship::Attach(model, tool, result, index, parent);
}

void CKindOfRelationship::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  // iid_ is a reference kept from the constructor, so the IID given there must outlive the
  // element, as a namespace-scope constant does.
  ConstructFromKey(*this, model, request, iid_, false, result);
}

const ToolObject& CKindOfRelationship::OwnLevel(const CDomainObject& element) {
  return static_cast<const CKindOfRelationship&>(element).own_;
}

}  // namespace vorm::rt
