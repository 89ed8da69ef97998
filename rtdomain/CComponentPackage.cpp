// CComponentPackage: see CComponentPackage.h.
#include "rtdomain/CComponentPackage.h"

#include <string>

#include "rtdomain/componentmembers.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace cp = rtkinds::componentpackage;

// The cast is unchecked, so only a CComponentPackage may be passed.
const ToolObject& PackageLevel(const CDomainObject& element) {
  return static_cast<const CComponentPackage&>(element).PackageObject();
}

// Only the diagrams that show at least one element, numbered by their
// place among all the package's diagrams; a diagram without an item
// collection is a failed tool call.
void AnswerComponentDiagrams(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  // The diagrams are read only once there is a model. Because numbering is by position, leaving
  // out empty diagrams makes gaps: if the first of three shows nothing, the other two keep the
  // second and third places and are not renumbered.
  if (CDomainObject* model = RequireModel(element, result))
    EmitShowingDiagrams("CComponentDiagram", model, level.Object(cp::ComponentDiagrams), DiagramIndex::Position,
                        MissingItems::Fail, element, result);
}

constexpr AnswerForm kElements = AnswerForm::Elements;

// Most rows hand on a tool collection as it is. ComponentDiagrams is a custom row because it must
// leave out the empty diagrams, which a plain Elements row has no place to say.
const AttributeRow kPackageRows[] = {
    {"ParentComponentPackage", cp::ParentComponentPackage, AnswerForm::Element, "CComponentPackage"},
    {"IsRootPackage", cp::IsRootPackage, AnswerForm::Boolean},
    Describe(CustomRow("ComponentDiagrams", &AnswerComponentDiagrams), Described::Many, "CComponentDiagram"),
    {"Components", cp::Components, kElements, "CComponent"},
    {"AllComponents", cp::GetAllComponents, kElements, "CComponent"},
    {"ComponentPackages", cp::ComponentPackages, kElements, "CComponentPackage"},
    {"AllComponentPackages", cp::GetAllComponentPackages, kElements, "CComponentPackage"},
    {"VisibleComponentPackages", cp::GetVisibleComponentPackages, kElements, "CComponentPackage"},
    {"ComponentDependencies", cp::GetComponentDependencies, kElements, "CComponentDependency"},
    Describe(CustomRow("AnalysisStateMachines", &AnswerPackageStateMachines<cp::StateMachineOwner>), Described::Many,
             "CAnalysisStateMachine"),
};

}  // namespace

// PackageLevel supplies the object that these rows read, and the attributes of CModelElement come
// with them.
VORM_RT_DEFINE_CLASS_UNIT(CComponentPackage, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&PackageLevel, kPackageRows))

bool CComponentPackage::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                               CDomainObject* parent) {
  // A null tool object is refused before the bound package is replaced.
  if (tool == nullptr) return false;
  if (package_.get() != tool) package_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CComponentPackage::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kComponentPackageIid, false, result);
}

void CComponentPackage::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  // The name is kept because both the search and the failure message need it.
  const std::string name = request.Argument(1);
  try {
    // When no collection comes back, the element stays as it was and nothing more is written here.
    const ToolObject packages = AllComponentPackages(*this, model, result);
    if (!packages) return;
    // Where several packages share the name, only the first is taken. CComponent's search differs:
    // it goes on to later packages of the same name until it finds its component.
    const ToolObject found = FindItemByName(packages, name);
    if (!found) return result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoPackageNamed, name));
    // The index is kept and the parent is null, even when the package lies inside another one.
    Attach(model, found.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    // Failures thrown while listing the packages, comparing names or attaching all end here as a
    // reported tool error.
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
