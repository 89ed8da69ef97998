// CClassifierRole: see CClassifierRole.h.
#include "rtdomain/CClassifierRole.h"

#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

const ToolObject& ClassifierRoleLevel(const CDomainObject& element) {
  return static_cast<const CClassifierRole&>(element).ClassifierRoleObject();
}

// ClassifierName is read from the role itself, so that answer does not go through the Classifier
// element.
constexpr AttributeRow kClassifierRoleRows[] = {
    {"ParentCollaboration", k::classifierrole::Collaboration, AnswerForm::Element, "CCollaboration"},
    {"Classifier", k::classifierrole::Classifier, AnswerForm::MixedElement, "CClassifier"},
    {"Multiplicity", k::classifierrole::Multiplicity, AnswerForm::Text},
    {"ClassifierName", k::classifierrole::ClassifierName, AnswerForm::Text},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CClassifierRole, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ClassifierRoleLevel, kClassifierRoleRows))

bool CClassifierRole::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                             CDomainObject* parent) {
  // The order matters: null is sorted out first, so BindsInterface is never handed a null pointer,
  // and both tests come before the member is touched. An object refused here leaves the earlier
  // binding in place, and the base level is not attached to it either.
  if (tool == nullptr || !BindsInterface(*this, tool, k::kClassifierRoleIid, result)) return false;
  if (classifierRole_.get() != tool) classifierRole_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

// Leaves the lookup to the shared ConstructFromKey, naming the same interface that Attach tests
// for. The two must stay alike, or an object found by its key would be refused when it is bound.
void CClassifierRole::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kClassifierRoleIid, false, result);
}

}  // namespace vorm::rt
