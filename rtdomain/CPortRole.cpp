// CPortRole: see CPortRole.h.
#include "rtdomain/CPortRole.h"

#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Answers which capsule role carries a port role and which port it stands for, both as elements of
// their own classes. The table reads them through PortRoleLevel from the object that Attach binds,
// whether directly or for a keyed request.
const ToolObject& PortRoleLevel(const CDomainObject& element) {
  return static_cast<const CPortRole&>(element).PortRoleObject();
}

constexpr AttributeRow kPortRoleRows[] = {
    {"ParentCapsuleRole", k::portrole::ParentCapsuleRole, AnswerForm::Element, "CCapsuleRole"},
    {"Port", k::portrole::Port, AnswerForm::Element, "CPort"},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CPortRole, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&PortRoleLevel, kPortRoleRows))

bool CPortRole::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  // A null or wrongly typed object is turned away before portRole_ is touched.
  if (tool == nullptr || !BindsInterface(*this, tool, k::kPortRoleIid, result)) return false;
  if (portRole_.get() != tool) portRole_ = ToolObject(tool);
  // The base class attaches last, when portRole_ is already set.
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CPortRole::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kPortRoleIid, false, result);
}

}  // namespace vorm::rt
