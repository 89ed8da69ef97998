// CDeploymentPackage: see CDeploymentPackage.h.
#include "rtdomain/CDeploymentPackage.h"

#include <string>

#include "rtdomain/classunit.h"
#include "rtdomain/componentmembers.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"
#include "rtdomain/tool.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace dp = rtkinds::deploymentpackage;

// Gives the rows below the package's own tool object. The cast is unchecked and holds because only
// this class's table uses it.
const ToolObject& PackageLevel(const CDomainObject& element) {
  return static_cast<const CDeploymentPackage&>(element).PackageObject();
}

// Every deployment diagram of the package that shows at least one item
// (the name is singular, the answer a list). A package without a
// collection of diagrams answers the failure of a missing object.
void AnswerDeploymentDiagrams(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  // The model is needed to build the diagram elements, so without one the tool is not asked for
  // its diagrams.
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  const ToolObject diagrams = level.Object(dp::DeploymentDiagrams);
  if (!diagrams) return ReportToolError(element, ToolError(E_POINTER, std::string()), result);
  EmitShowingDiagrams("CDeploymentDiagram", model, diagrams, DiagramIndex::None, MissingItems::ShowNothing, element,
                      result);
}

constexpr AnswerForm kElements = AnswerForm::Elements;

// Plain rows are read straight from the named tool member. The two custom rows run a function
// instead, and Describe adds what CustomRow is not given: that the answer is a list, and of which
// class.
const AttributeRow kPackageRows[] = {
    Describe(CustomRow("DeploymentDiagram", &AnswerDeploymentDiagrams), Described::Many, "CDeploymentDiagram"),
    {"AllProcessors", dp::GetAllProcessors, kElements, "CProcessor"},
    {"AllDevices", dp::GetAllDevices, kElements, "CDevice"},
    {"ParentDeploymentPackage", dp::ParentDeploymentPackage, AnswerForm::Element, "CDeploymentPackage"},
    {"DeploymentPackages", dp::DeploymentPackages, kElements, "CDeploymentPackage"},
    Describe(CustomRow("AnalysisStateMachines", &AnswerPackageStateMachines<dp::StateMachineOwner>), Described::Many,
             "CAnalysisStateMachine"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CDeploymentPackage, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&PackageLevel, kPackageRows))

bool CDeploymentPackage::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                                CDomainObject* parent) {
  if (tool == nullptr) return false;
  // Attaching the same tool object again keeps the reference already held.
  if (package_.get() != tool) package_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CDeploymentPackage::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kDeploymentPackageIid, false, result);
}

// Ends in one of three ways: bound to the root package, a failure for a missing tool model, or a
// failure line for a model without a root package.
void CDeploymentPackage::Connect(CDomainObject* model, const QueryRequest&, QueryResult& result) {
  const ToolObject toolModel = ToolModelOf(model);
  if (!toolModel) {
    OnError(result);
    return ReportElementFailure(*this, kMsgNoToolObject, result);
  }
  // Both the read of the root and the attach can reach the tool, so both stand inside the try.
  try {
    const ToolObject root = toolModel.Object(k::model::RootDeploymentPackage);
    // The tool answered without an error here, so the reply is a message of its own and not a tool
    // failure. The element stays unbound.
    if (!root) return result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoDeploymentPackage));
    // The element keeps the index it already has and gets no parent.
    Attach(model, root.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
