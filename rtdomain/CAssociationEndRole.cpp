// CAssociationEndRole: see CAssociationEndRole.h.
#include "rtdomain/CAssociationEndRole.h"

#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Reads the role's own object, not the one that CAssociationEnd keeps for its rows.
const ToolObject& AssociationEndRoleLevel(const CDomainObject& element) {
  return static_cast<const CAssociationEndRole&>(element).AssociationEndRoleObject();
}

// Multiplicity repeats a name from the CAssociationEnd table with the same member id, but reads it
// from the object held at the role level.
constexpr AttributeRow kAssociationEndRoleRows[] = {
    {"Multiplicity", k::associationend::Multiplicity, AnswerForm::Text},
    {"Base", k::associationendrole::Base, AnswerForm::Element, "CAssociationEnd"},
    {"AssociationRole", k::associationendrole::AssociationRole, AnswerForm::Element, "CAssociationRole"},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAssociationEndRole, CreateElementInstance, &CAssociationEnd::ClassAttributes(),
                          MakeAttributeTable(&AssociationEndRoleLevel, kAssociationEndRoleRows))

bool CAssociationEndRole::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  // The interface check comes before any assignment, so a tool object that is not an end role
  // leaves both this level and the base level unchanged. The null test must stay first, since the
  // check is handed the pointer.
  if (tool == nullptr || !BindsInterface(*this, tool, k::kAssociationEndRoleIid, result)) return false;
  if (associationEndRole_.get() != tool) associationEndRole_ = ToolObject(tool);
  // The base stores the same tool object in its own member; without this call the inherited end
  // attributes would have nothing to read from.
  return CAssociationEnd::Attach(model, tool, result, index, parent);
}

void CAssociationEndRole::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kAssociationEndRoleIid, false, result);
}

}  // namespace vorm::rt
