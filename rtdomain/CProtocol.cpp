// CProtocol: see CProtocol.h.
#include "rtdomain/CProtocol.h"

#include <string>

#include "rtdomain/CCapsule.h"
#include "rtdomain/CSequenceDiagram.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// "No protocol named %1 is found in %2".
constexpr unsigned kMsgNoProtocolAtPath = 6517;
// Handed to ConstructByToolLookup with FindProtocolWithID, the tool's own lookup of a protocol by
// id.
constexpr char kProtocolKind[] = "Protocol";

// The cast is unchecked: it holds because only this class's own attribute table, below, names this
// function, so the element is a CProtocol.
const ToolObject& ProtocolLevel(const CDomainObject& element) {
  return static_cast<const CProtocol&>(element).ProtocolObject();
}

// The level passed in is the protocol's tool object, so its interactions are read from it
// directly; the model comes from the element.
void AnswerSequenceDiagrams(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  EmitSequenceDiagrams(element, element.GetModel(1), level.Object(k::protocol::Interactions), result);
}

constexpr AttributeRow kProtocolRows[] = {
    // Each refinement as the element class its kind calls for.
    {"Refinements", k::protocol::Refinements, AnswerForm::MixedElements, "CProtocol"},
    {"InSignals", k::protocol::InSignals, AnswerForm::Elements, "CSignal"},
    {"OutSignals", k::protocol::OutSignals, AnswerForm::Elements, "CSignal"},
    {"Interactions", k::protocol::Interactions, AnswerForm::Elements, "CInteraction"},
    Describe({"SequenceDiagrams", k::protocol::Interactions, AnswerForm::Custom, nullptr, ToolFailure::Describe,
              ElementModel::Own, &AnswerSequenceDiagrams},
             Described::Many, "CSequenceDiagram"),
};

}  // namespace

// Rows of this table read protocol_ through ProtocolLevel; what a classifier answers comes from
// the CClassifier table given as the base.
VORM_RT_DEFINE_CLASS_UNIT(CProtocol, CreateElementInstance, &CClassifier::ClassAttributes(),
                          MakeAttributeTable(&ProtocolLevel, kProtocolRows))

bool CProtocol::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  // Null is refused before any member changes, so an earlier binding stays as it was.
  if (tool == nullptr) return false;
  // Set before the base attaches, so IsBound() already answers true while CClassifier::Attach
  // runs. The same pointer again keeps the wrapper already held.
  if (protocol_.get() != tool) protocol_ = ToolObject(tool);
  return CClassifier::Attach(model, tool, result, index, parent);
}

void CProtocol::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructByToolLookup(*this, model, request, k::model::FindProtocolWithID, kProtocolKind, result);
}

void CProtocol::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  // The collection searched is the package's Protocols; the message number is the one written when
  // no protocol there has the name.
  ConnectInPackage(*this, model, request, k::logicalpackage::Protocols, kMsgNoProtocolAtPath, result);
}

}  // namespace vorm::rt
