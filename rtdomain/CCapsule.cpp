// CCapsule: see CCapsule.h.
#include "rtdomain/CCapsule.h"

#include <string>

#include "rtdomain/CLogicalPackage.h"
#include "rtdomain/domainsettings.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// "No capsule named %1 is found in %2".
constexpr unsigned kMsgNoCapsuleAtPath = 6502;
constexpr char kCapsuleKind[] = "Capsule";
constexpr char kCapsuleRoleKind[] = "CapsuleRole";

const ToolObject& CapsuleLevel(const CDomainObject& element) {
  return static_cast<const CCapsule&>(element).CapsuleObject();
}

// Everything but the structure itself is read from the structure; a
// capsule without one answers nothing.
constexpr ToolMember kStructure = k::capsule::Structure;
constexpr char kStructureDiagramClass[] = "CCollaborationDiagram";

// The structure's diagram. A structure without one answers nothing, as
// every related element the tool does not give: older versions made a
// diagram element of nothing and failed with "an element of the list has
// no key" (6104), which tells the report's writer the report broke where
// the model merely has no diagram. The legacy setting brings that failure
// back for reports that rely on it.
void AnswerStructureDiagram(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  const ToolObject structure = level.Object(kStructure);
  if (!structure) return;
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  if (const ToolObject diagram = structure.Object(k::collaboration::CollaborationDiagram)) {
    EmitElement(kStructureDiagramClass, model, diagram, 0, element, result);
  } else if (LegacyAnswers()) {
    ReportElementFailure(element, kMsgCollectionMemberInvalid, result);
  }
}

// The capsule roles of the structure. The structure's classifier roles
// may hold items of other kinds (its ports' roles): those are left out,
// where making a capsule role of each would fail the whole reply on the
// first of them. A failing capsule role ends the list.
void AnswerCapsuleRoles(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  const ToolObject structure = level.Object(kStructure);
  if (!structure) return;
  const ToolObject roles = structure.Object(k::collaboration::ClassifierRoles);
  if (!roles) return;
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  AnswerEachItem(
      element, roles,
      [&](const ToolObject& role, short index) {
        return role.Text(k::object::IdentifyClass) != kCapsuleRoleKind ||
               EmitElement("CCapsuleRole", model, role, index, element, result);
      },
      result);
}

constexpr AttributeRow kCapsuleRows[] = {
    Through(kStructure, {"Ports", k::capsulestructure::Ports, AnswerForm::Elements, "CPort"}),
    {"Structure", kStructure, AnswerForm::Element, "CCapsuleStructure"},
    Through(kStructure, {"Connectors", k::collaboration::Connectors, AnswerForm::Elements, "CConnector"}),
    Describe({"Diagram", kStructure, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::Own,
              &AnswerStructureDiagram},
             Described::One, kStructureDiagramClass),
    Describe({"CapsuleRoles", kStructure, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::Own,
              &AnswerCapsuleRoles},
             Described::Many, "CCapsuleRole"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CCapsule, CreateElementInstance, &CClassifier::ClassAttributes(),
                          MakeAttributeTable(&CapsuleLevel, kCapsuleRows))

bool CCapsule::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (capsule_.get() != tool) capsule_ = ToolObject(tool);
  return CClassifier::Attach(model, tool, result, index, parent);
}

void CCapsule::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructByToolLookup(*this, model, request, k::model::FindCapsuleWithID, kCapsuleKind, result);
}

void CCapsule::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConnectInPackage(*this, model, request, k::logicalpackage::Capsules, kMsgNoCapsuleAtPath, result);
}

// The tool's lookup may answer any element of that id: only one of the
// kind is taken.
void ConstructByToolLookup(CDomainObject& element, CDomainObject* model, const QueryRequest& request, ToolMember lookup,
                           const char* kind, QueryResult& result) {
  try {
    const ToolObject toolModel = ToolModelOf(model);
    if (!toolModel) throw ToolError(E_POINTER, std::string());
    const ToolObject found = toolModel.Object(lookup, {_variant_t(request.Argument(1).c_str())});
    if (found && found.Text(k::object::IdentifyClass) == kind)
      element.Attach(model, found.get(), result, element.GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(element, error, result);
  }
}

void ConnectInPackage(CDomainObject& element, CDomainObject* model, const QueryRequest& request, ToolMember member,
                      unsigned notFound, QueryResult& result) {
  try {
    const ToolObject found = CLogicalPackage::FindNamedInPackage(element, model, request, member, notFound, result);
    if (found) element.Attach(model, found.get(), result, element.GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(element, error, result);
  }
}

}  // namespace vorm::rt
