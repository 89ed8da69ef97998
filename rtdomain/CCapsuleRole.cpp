// CCapsuleRole: see CCapsuleRole.h.
#include "rtdomain/CCapsuleRole.h"

#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

const ToolObject& CapsuleRoleLevel(const CDomainObject& element) {
  // Unchecked cast: the rows below are registered for CCapsuleRole alone, so the element must be
  // of that class or derived from it.
  return static_cast<const CCapsuleRole&>(element).CapsuleRoleObject();
}

constexpr AttributeRow kCapsuleRoleRows[] = {
    {"Substitutable", k::capsulerole::Substitutable, AnswerForm::Boolean},
    {"Capsule", k::capsulerole::Capsule, AnswerForm::Element, "CCapsule"},
    {"PortRoles", k::capsulerole::PortRoles, AnswerForm::Elements, "CPortRole"},
    // A failed read of the literal ends the request.
    {"Genericity", k::capsulerole::Genericity, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    {"Cardinality", k::capsulerole::Cardinality, AnswerForm::Text},
};

}  // namespace

// Passing the classifier role's attributes as the base table lets a capsule role answer those
// names as well as its own.
VORM_RT_DEFINE_CLASS_UNIT(CCapsuleRole, CreateElementInstance, &CClassifierRole::ClassAttributes(),
                          MakeAttributeTable(&CapsuleRoleLevel, kCapsuleRoleRows))

bool CCapsuleRole::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  // The interface test runs before anything is stored, so a tool object of another kind leaves the
  // element's earlier binding untouched.
  if (tool == nullptr || !BindsInterface(*this, tool, k::kCapsuleRoleIid, result)) return false;
  if (capsuleRole_.get() != tool) capsuleRole_ = ToolObject(tool);
  return CClassifierRole::Attach(model, tool, result, index, parent);
}

void CCapsuleRole::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  // It names the same interface id that Attach tests, so the two must be changed together.
  ConstructFromKey(*this, model, request, k::kCapsuleRoleIid, false, result);
}

}  // namespace vorm::rt
