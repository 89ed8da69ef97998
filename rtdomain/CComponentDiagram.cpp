// CComponentDiagram: see CComponentDiagram.h.
#include "rtdomain/CComponentDiagram.h"

#include <string>

#include "rtdomain/componentmembers.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

constexpr char kToolKind[] = "ComponentDiagram";

const ToolObject& ComponentDiagramLevel(const CDomainObject& element) {
  return static_cast<const CComponentDiagram&>(element).ComponentDiagramObject();
}

const AttributeRow kComponentDiagramRows[] = {
    {"Components", k::componentdiagram::GetComponents, AnswerForm::Elements, "CComponent"},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CComponentDiagram, CreateElementInstance, &CDiagram::ClassAttributes(),
                          MakeAttributeTable(&ComponentDiagramLevel, kComponentDiagramRows))

bool CComponentDiagram::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                               CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (componentDiagram_.get() != tool) componentDiagram_ = ToolObject(tool);
  return CDiagram::Attach(model, tool, result, index, parent);
}

// By the tool's unique id among all the model's diagrams, so that every
// key this class gives (it ends in that id) is built again from its parts,
// whichever package the diagram lies in; a package's own lookup of its
// diagrams compares what the tool chooses, perhaps their names.
void CComponentDiagram::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructDiagramFromKey(*this, model, request, kToolKind, result);
}

void CComponentDiagram::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  const std::string packageName = request.Argument(1);
  const std::string name = request.Argument(2);
  try {
    const ToolObject packages = AllComponentPackages(*this, model, result);
    if (!packages) return;
    const ToolObject package = FindItemByName(packages, packageName);
    if (!package) return result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoPackageNamed, packageName));
    // The tool gives a package without a collection of diagrams nothing to
    // look in.
    const ToolObject diagrams = package.Object(k::componentpackage::ComponentDiagrams);
    if (!diagrams) {
      OnError(result);
      return ReportElementFailure(*this, kMsgNoToolObject, result);
    }
    const ToolObject diagram = FindItemByName(diagrams, name);
    if (!diagram) {
      return result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoDiagramInPackage, name, packageName));
    }
    Attach(model, diagram.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
