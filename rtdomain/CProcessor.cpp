// CProcessor: see CProcessor.h.
#include "rtdomain/CProcessor.h"

#include "rtdomain/componentmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace pr = rtkinds::processor;

// Answers the settings and connections of a deployment node from one table, read through the tool
// object that Attach stores. Texts come back as they are held, while instances, processors and
// devices become lists of elements.
const ToolObject& ProcessorLevel(const CDomainObject& element) {
  return static_cast<const CProcessor&>(element).ProcessorObject();
}

constexpr AnswerForm kText = AnswerForm::Text;
constexpr AnswerForm kElements = AnswerForm::Elements;

// ConnectedProcessors yields elements of this same class, so a query can walk from node to node.
const AttributeRow kProcessorRows[] = {
    {"ComponentInstances", pr::ComponentInstances, kElements, "CComponentInstance"},
    {"ServerAddress", pr::ServerAddress, kText},
    {"OS", pr::OS, kText},
    {"CPU", pr::CPU, kText},
    {"ConnectedProcessors", pr::GetConnectedProcessors, kElements, "CProcessor"},
    {"ConnectedDevices", pr::GetConnectedDevices, kElements, "CDevice"},
    {"UserScriptDirectory", pr::UserScriptDirectory, kText},
    {"Address", pr::Address, kText},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CProcessor, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ProcessorLevel, kProcessorRows))

bool CProcessor::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                        CDomainObject* parent) {
  // Null is the one case refused here; unlike CPort, no interface check is made.
  if (tool == nullptr) return false;
  if (processor_.get() != tool) processor_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CProcessor::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  // The interface id for processors is given here, on the keyed path.
  ConstructFromKey(*this, model, request, rtkinds::kProcessorIid, false, result);
}

}  // namespace vorm::rt
