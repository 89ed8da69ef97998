// CDeploymentDiagram: see CDeploymentDiagram.h.
#include "rtdomain/CDeploymentDiagram.h"

#include "rtdomain/componentmembers.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace dd = rtkinds::deploymentdiagram;

constexpr char kToolKind[] = "DeploymentDiagram";

const ToolObject& DeploymentDiagramLevel(const CDomainObject& element) {
  return static_cast<const CDeploymentDiagram&>(element).DeploymentDiagramObject();
}

const AttributeRow kDeploymentDiagramRows[] = {
    {"Processors", dd::GetProcessors, AnswerForm::Elements, "CProcessor"},
    {"Devices", dd::GetDevices, AnswerForm::Elements, "CDevice"},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CDeploymentDiagram, CreateElementInstance, &CDiagram::ClassAttributes(),
                          MakeAttributeTable(&DeploymentDiagramLevel, kDeploymentDiagramRows))

bool CDeploymentDiagram::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                                CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (deploymentDiagram_.get() != tool) deploymentDiagram_ = ToolObject(tool);
  return CDiagram::Attach(model, tool, result, index, parent);
}

// By the tool's unique id: the model's diagram and every package's alike.
// A package's "DeploymentDiagram" gives keys of its own diagrams too, and
// each key this class gives must build its diagram again from its parts,
// not only the model's own.
void CDeploymentDiagram::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructDiagramFromKey(*this, model, request, kToolKind, result);
}

// A model without a deployment diagram leaves the element unbound, which
// the construction reports.
void CDeploymentDiagram::Connect(CDomainObject* model, const QueryRequest&, QueryResult& result) {
  try {
    const ToolObject diagram = ModelDeploymentDiagram(model);
    if (diagram) Attach(model, diagram.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

ToolObject ModelDeploymentDiagram(CDomainObject* model) {
  const ToolObject toolModel = ToolModelOf(model);
  return toolModel ? toolModel.Object(k::model::DeploymentDiagram) : ToolObject();
}

}  // namespace vorm::rt
