// CConnector: see CConnector.h.
#include "rtdomain/CConnector.h"

#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// The cast is unchecked, so this may run only on a CConnector. It does, because the one table that
// uses it belongs to this class.
const ToolObject& ConnectorLevel(const CDomainObject& element) {
  return static_cast<const CConnector&>(element).ConnectorObject();
}

// Text rows carry no class; the four element rows name the class that the port or port role is
// answered as.
constexpr AttributeRow kConnectorRows[] = {
    {"Delay", k::connector::Delay, AnswerForm::Text},
    {"Cardinality", k::connector::Cardinality, AnswerForm::Text},
    {"Port1", k::connector::Port1, AnswerForm::Element, "CPort"},
    {"PortRole1", k::connector::PortRole1, AnswerForm::Element, "CPortRole"},
    {"Port2", k::connector::Port2, AnswerForm::Element, "CPort"},
    {"PortRole2", k::connector::PortRole2, AnswerForm::Element, "CPortRole"},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CConnector, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ConnectorLevel, kConnectorRows))

bool CConnector::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  // An object that does not bind as a connector is refused here, before the held object or any
  // base level changes, so a failed attach leaves the element as it was.
  if (tool == nullptr || !BindsInterface(*this, tool, k::kConnectorIid, result)) return false;
  if (connector_.get() != tool) connector_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

// The key must lead to an object with the same interface that Attach asks for.
void CConnector::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kConnectorIid, false, result);
}

}  // namespace vorm::rt
