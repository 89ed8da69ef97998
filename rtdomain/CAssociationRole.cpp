// CAssociationRole: see CAssociationRole.h.
#include "rtdomain/CAssociationRole.h"

#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// The object returned is the one that IsBound of this class tests, so an association bound only at
// the base level does not count as a bound role.
const ToolObject& AssociationRoleLevel(const CDomainObject& element) {
  return static_cast<const CAssociationRole&>(element).AssociationRoleObject();
}

// End1 and End2 reuse the member ids of association but answer CAssociationEndRole, the class for
// the ends of a role. BaseName is read as text from the role itself, so asking for it does not go
// through the Base element.
constexpr AttributeRow kAssociationRoleRows[] = {
    {"End1", k::association::End1, AnswerForm::Element, "CAssociationEndRole"},
    {"End2", k::association::End2, AnswerForm::Element, "CAssociationEndRole"},
    {"Base", k::associationrole::Base, AnswerForm::Element, "CAssociation"},
    {"ParentCollaboration", k::associationrole::ParentCollaboration, AnswerForm::Element, "CCollaboration"},
    {"BaseName", k::associationrole::BaseName, AnswerForm::Text},
    {"Multiplicity", k::associationrole::Multiplicity, AnswerForm::Text},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAssociationRole, CreateElementInstance, &CAssociation::ClassAttributes(),
                          MakeAttributeTable(&AssociationRoleLevel, kAssociationRoleRows))

bool CAssociationRole::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  // A null pointer or a failed interface check ends the attach before associationRole_ or the
  // base's association_ is touched.
  if (tool == nullptr || !BindsInterface(*this, tool, k::kAssociationRoleIid, result)) return false;
  // Attaching the same pointer again keeps the wrapper already held.
  if (associationRole_.get() != tool) associationRole_ = ToolObject(tool);
  return CAssociation::Attach(model, tool, result, index, parent);
}

// The role's interface id is passed here, not the one CAssociation uses, so the inherited
// Construct would not do.
void CAssociationRole::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kAssociationRoleIid, false, result);
}

}  // namespace vorm::rt
