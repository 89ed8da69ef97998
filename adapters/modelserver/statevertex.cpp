// The members of state vertices that the adapter works out itself: the
// owning state machine (or activity graph), found by walking the vertex's
// containers, and the swimlanes, found by a search of the enclosing
// activity graph. Nothing is kept between reads. Server failures raise COM
// errors; a vertex outside any state machine or activity graph answers
// nothing.
#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/resolve.h"
#include "adapters/modelserver/serverids.h"

namespace zeltpask {
namespace {

// The search the tool runs for a vertex's swimlanes, handed on unchanged.
constexpr long kRestrictToPartitionsOf = 283;

void RestrictToPartitions(IUnknown* criteria) {
  Invoke(criteria, IID_SearchCriteria, slot::kCriteriaRestrict, kRestrictToPartitionsOf);
}

IUnknownPtr ContainerOf(IUnknown* element) {
  const IUnknownPtr uml = AsUmlElement(element);
  return uml ? InvokeForObject(uml, IID_UMLElement, slot::kElementContainer) : nullptr;
}

// The nearest container of `element` that answers `iid`, or null.
IUnknownPtr NearestContainer(IUnknown* element, REFIID iid) {
  for (IUnknownPtr current = ContainerOf(element); current; current = ContainerOf(current))
    if (IUnknownPtr found = QueryOptional(current, iid)) return found;
  return nullptr;
}

}  // namespace

IUnknownPtr CStateVertex::FindOwningStateMachine() {
  return NearestContainer(Level<CStateVertex>(), IID_StateMachine);
}

bool CStateVertex::GetOwningStateMachine(FRWArtifactAdapterCollection* result) {
  ResolveElementInto(AsUmlElement(FindOwningStateMachine()), result);
  return true;
}

bool CStateVertex::GetOwningActivityGraph(FRWArtifactAdapterCollection* result) {
  ResolveElementInto(AsUmlElement(QueryOptional(FindOwningStateMachine(), IID_ActivityGraph)), result);
  return true;
}

bool CStateVertex::GetSwimlanes(FRWArtifactAdapterCollection* result) {
  IUnknown* vertex = Level<CStateVertex>();
  const IUnknownPtr graph = NearestContainer(vertex, IID_ActivityGraph);
  if (!graph) return true;
  const IUnknownPtr found = SearchAbout(graph, vertex, &RestrictToPartitions);
  WalkElements(found, &IID_Partition, result);
  return true;
}

}  // namespace zeltpask
