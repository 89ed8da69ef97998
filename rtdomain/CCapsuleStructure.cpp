// CCapsuleStructure: see CCapsuleStructure.h.
#include "rtdomain/CCapsuleStructure.h"

#include <string>

#include "rtdomain/domainsettings.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

constexpr char kStructureKind[] = "CapsuleStructure";

const ToolObject& StructureLevel(const CDomainObject& element) {
  return static_cast<const CCapsuleStructure&>(element).StructureObject();
}

constexpr AttributeRow kStructureRows[] = {
    {"Ports", k::capsulestructure::Ports, AnswerForm::Elements, "CPort"},
    Describe({"CapsuleRoles", k::collaboration::ClassifierRoles, AnswerForm::Custom, nullptr, ToolFailure::Describe,
              ElementModel::Own, &CCollaboration::AnswerClassifierRoles},
             Described::Many, "CClassifierRole"),
};

// The capsule that owns the structure: the owner of its diagram.
ToolObject OwningCapsule(const ToolObject& structure) {
  const ToolObject diagram = structure.Object(k::collaboration::CollaborationDiagram);
  return diagram ? diagram.Object(k::diagram::Parent) : ToolObject();
}

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CCapsuleStructure, CreateElementInstance, &CCollaboration::ClassAttributes(),
                          MakeAttributeTable(&StructureLevel, kStructureRows))

bool CCapsuleStructure::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                               CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (structure_.get() != tool) structure_ = ToolObject(tool);
  return CCollaboration::Attach(model, tool, result, index, parent);
}

// The structure of the capsule the key names, or the structure itself when
// the key is a structure's own id (the key of a structure without a
// diagram, see GetId), so that every key this class gives builds it again.
void CCapsuleStructure::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  try {
    const ToolObject found = FindToolElement(request.Argument(1), result);
    if (!found) return;
    const bool isStructure = found.Text(k::object::IdentifyClass) == kStructureKind;
    const ToolObject structure = isStructure ? found : found.Object(k::capsule::Structure);
    if (structure) Attach(model, structure.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

// The owning capsule's id. A structure without a diagram (or whose diagram
// has no owner) is keyed by its own id: it still holds its ports, roles and
// connectors, and reading the id through a missing diagram would fail it
// (6106) for nothing the structure lacks. Its "#Construct#" takes that id
// too. Under the legacy setting, as older versions did, its id cannot be
// read.
std::string CCapsuleStructure::GetId(QueryResult& result) {
  if (!structure_) throw ToolError(E_POINTER, std::string());
  const ToolObject capsule = OwningCapsule(structure_);
  if (LegacyAnswers()) {
    if (!capsule) throw ToolError(E_POINTER, std::string());
    return capsule.Text(k::element::GetUniqueID);
  }
  const std::string id = capsule ? capsule.Text(k::element::GetUniqueID) : std::string();
  return id.empty() ? ReadElementId() : id;
}

}  // namespace vorm::rt
