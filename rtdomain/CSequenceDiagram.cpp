// CSequenceDiagram: see CSequenceDiagram.h.
#include "rtdomain/CSequenceDiagram.h"

#include <string>

#include "rtdomain/CCollaborationDiagram.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// "No sequence diagram named %2 is found in %1".
constexpr unsigned kMsgNoSequenceDiagram = 6521;

// The first sequence diagram of that name among the interactions; false
// when found (the walk stops).
bool LookInInteractions(const ToolObject& interactions, const std::string& name, ToolObject& found) {
  // ForEachItem goes on while the visitor answers true and itself answers false once stopped; that
  // result is passed on so that the caller's walk stops too.
  return ForEachItem(interactions, [&](const ToolObject& interaction, short) {
    const ToolObject diagram = interaction.Object(k::interaction::SequenceDiagram);
    // An interaction without a diagram leaves found empty, and the walk goes on. Names are
    // compared exactly, case included.
    if (diagram && diagram.Text(k::element::Name) == name) found = diagram;
    return !found;
  });
}

// The interactions of the package's collaborations and of its
// classifiers' collaborations first, then the protocols' own.
ToolObject FindSequenceDiagram(const ToolObject& package, const std::string& name) {
  ToolObject found;
  // The inner walk's false also ends the walk over collaborations, so the first match is kept.
  const bool walked = ForEachPackageCollaboration(package, [&](const ToolObject& collaboration) {
    return LookInInteractions(collaboration.Object(k::collaboration::Interactions), name, found);
  });
  // False means a diagram was found, and the protocols are not searched. If a collaboration and a
  // protocol both have a diagram named "Login", the collaboration's is taken.
  if (!walked) return found;
  // The walk's result is not needed here: found is still null when no protocol has the diagram,
  // and null is the answer for no match.
  ForEachItem(package.Object(k::logicalpackage::Protocols), [&](const ToolObject& protocol, short) {
    return LookInInteractions(protocol.Object(k::protocol::Interactions), name, found);
  });
  return found;
}

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CSequenceDiagram, CreateElementInstance, &CDiagram::ClassAttributes())

bool CSequenceDiagram::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                              CDomainObject* parent) {
  if (tool == nullptr) return false;
  // Kept beside the object CDiagram holds, because IsBound() of this class tests this member.
  if (sequenceDiagram_.get() != tool) sequenceDiagram_ = ToolObject(tool);
  return CDiagram::Attach(model, tool, result, index, parent);
}

void CSequenceDiagram::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kSequenceDiagramIid, true, result);
}

void CSequenceDiagram::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  // The package search is passed as a function, so the shared helper needs to know nothing of
  // where sequence diagrams lie.
  ConnectDiagramInPackage(*this, model, request, &FindSequenceDiagram, k::kSequenceDiagramIid,
                          kMsgNoSequenceDiagram, result);
}

void EmitSequenceDiagrams(CDomainObject& parent, CDomainObject* model, const ToolObject& interactions,
                          QueryResult& result) {
  // The index counts interactions, not diagrams, so it can have gaps: if the first of two
  // interactions has no diagram, the only element written carries the second one's index.
  ForEachItem(interactions, [&](const ToolObject& interaction, short index) {
    const ToolObject diagram = interaction.Object(k::interaction::SequenceDiagram);
    // A missing diagram answers true to move on to the next interaction; otherwise EmitElement's
    // answer decides whether the walk continues.
    return !diagram || EmitElement("CSequenceDiagram", model, diagram, index, parent, result);
  });
}

}  // namespace vorm::rt
