// CSignal: see CSignal.h.
#include "rtdomain/CSignal.h"

#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Unchecked cast, valid because only the CSignal table uses this function.
const ToolObject& SignalLevel(const CDomainObject& element) {
  return static_cast<const CSignal&>(element).SignalObject();
}

// A protocol gives both its InSignals and its OutSignals as this class; In tells the two apart.
constexpr AttributeRow kSignalRows[] = {
    {"DataClassName", k::protocolsignal::DataClassName, AnswerForm::Text},
    {"DataClass", k::protocolsignal::DataClass, AnswerForm::MixedElement, "CClass"},
    {"ParentProtocol", k::protocolsignal::ParentProtocol, AnswerForm::Element, "CProtocol"},
    {"In", k::protocolsignal::In, AnswerForm::Boolean},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CSignal, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&SignalLevel, kSignalRows))

bool CSignal::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  // The null test comes first, so BindsInterface never gets a null pointer. Both tests run before
  // signal_ changes, so a refused object leaves the earlier binding in place.
  if (tool == nullptr || !BindsInterface(*this, tool, k::kSignalIid, result)) return false;
  if (signal_.get() != tool) signal_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CSignal::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  // Looks for the same interface, kSignalIid, that Attach demands.
  ConstructFromKey(*this, model, request, k::kSignalIid, false, result);
}

}  // namespace vorm::rt
