// CCapsule: see CCapsule.h.
#include "rtdomain/CCapsule.h"

#include <string>

#include "rtdomain/CLogicalPackage.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// "No capsule named %1 is found in %2".
constexpr unsigned kMsgNoCapsuleAtPath = 6502;
constexpr char kCapsuleKind[] = "Capsule";

const ToolObject& CapsuleLevel(const CDomainObject& element) {
  return static_cast<const CCapsule&>(element).CapsuleObject();
}

// Everything but the structure itself is read from the structure; a
// capsule without one answers nothing.
constexpr ToolMember kStructure = k::capsule::Structure;
constexpr AttributeRow kCapsuleRows[] = {
    Through(kStructure, {"Ports", k::capsulestructure::Ports, AnswerForm::Elements, "CPort"}),
    {"Structure", kStructure, AnswerForm::Element, "CCapsuleStructure"},
    Through(kStructure, {"Connectors", k::collaboration::Connectors, AnswerForm::Elements, "CConnector"}),
    Through(kStructure, {"Diagram", k::collaboration::CollaborationDiagram, AnswerForm::Element,
                         "CCollaborationDiagram"}),
    Through(kStructure, {"CapsuleRoles", k::collaboration::ClassifierRoles, AnswerForm::Elements, "CCapsuleRole"}),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CCapsule, CreateElementInstance, &CClassifier::ClassAttributes(),
                          MakeAttributeTable(&CapsuleLevel, kCapsuleRows))

bool CCapsule::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (capsule_.get() != tool) capsule_ = ToolObject(tool);
  return CClassifier::Attach(model, tool, result, index, parent);
}

// The tool's lookup may answer any element of that id: only a capsule is
// taken.
void CCapsule::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  try {
    const ToolObject toolModel = ToolModelOf(model);
    if (!toolModel) throw ToolError(E_POINTER, std::string());
    const ToolObject found = toolModel.Object(k::model::FindCapsuleWithID, {_variant_t(request.Argument(1).c_str())});
    if (found && found.Text(k::object::IdentifyClass) == kCapsuleKind)
      Attach(model, found.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

void CCapsule::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  try {
    const ToolObject found = CLogicalPackage::FindNamedInPackage(*this, model, request, k::logicalpackage::Capsules,
                                                                 kMsgNoCapsuleAtPath, result);
    if (found) Attach(model, found.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
