// CDevice: see CDevice.h.
#include "rtdomain/CDevice.h"

#include <string>

#include "rtdomain/CDeploymentDiagram.h"
#include "rtdomain/componentmembers.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace dv = rtkinds::device;

// Gives the rows the device's own tool object; the unchecked cast relies on the table belonging to
// CDevice alone.
const ToolObject& DeviceLevel(const CDomainObject& element) {
  return static_cast<const CDevice&>(element).DeviceObject();
}

// The connected nodes come as lists of elements, while the characteristics are passed on as text.
const AttributeRow kDeviceRows[] = {
    {"ConnectedProcessors", dv::GetConnectedProcessors, AnswerForm::Elements, "CProcessor"},
    {"ConnectedDevices", dv::GetConnectedDevices, AnswerForm::Elements, "CDevice"},
    {"Characteristics", dv::Characteristics, AnswerForm::Text},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CDevice, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&DeviceLevel, kDeviceRows))

bool CDevice::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  // A null object is refused before anything changes, so an earlier binding survives.
  if (tool == nullptr) return false;
  if (device_.get() != tool) device_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

// Unlike Connect, this goes by the key in argument 1 and not by name, so the device need not be on
// the model's deployment diagram.
void CDevice::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kDeviceIid, false, result);
}

// A model without a deployment diagram, or a name no device has, leaves
// the element unbound, which the construction reports.
void CDevice::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  // ModelDeploymentDiagram leaves tool failures to its caller, so the call has to stand inside the
  // try.
  try {
    const ToolObject diagram = ModelDeploymentDiagram(model);
    if (!diagram) return;
    // Names need not be unique; the first match is the one bound.
    const ToolObject device = FindItemByName(diagram.Object(k::deploymentdiagram::GetDevices), request.Argument(1));
    if (device) Attach(model, device.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
