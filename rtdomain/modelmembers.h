// What the model layer's element classes (CModel, CLogicalPackage,
// CUseCase, the class and use-case diagrams) share: their message numbers,
// the walk over a tool collection, the element lists they answer, the name
// search of a collection and the test of an empty diagram.
//
// Lists stop at their first element that cannot be answered (a failure line
// was written); once a request has written a failure line, later element
// answers of the same request write nothing more: the reply is a failure
// as a whole and ends with the line that says why.
#pragma once

#include <string>
#include <string_view>

#include "rtdomain/classunit.h"
#include "rtdomain/tool.h"

namespace vorm::rt {

class QueryResult;

// Messages of the model layer (texts in the library's message file).
enum ModelMessage : unsigned {
  kMsgNoPackageAtPath = 6501,             // %1: the package path
  kMsgNoDiagramAtPath = 6504,             // %1: the diagram's name, %2: the path
  kMsgToolDataLoops = 6508,               // %1: the class name
  kMsgModelFileMissing = 6515,            // %1: the model file's path
  kMsgToolUnreachable = 6516,
  kMsgNoUseCaseAtPath = 6518,             // %1: the use case's name, %2: the path
  kMsgToolNotRunning = 6519,
  kMsgToolHasNoModel = 6520,
  kMsgStateMachineWithoutDiagram = 6524,  // %1: the class name
  kMsgModelNotOpened = 6526,              // %1: the tool's reason
  kMsgHierarchyLoops = 6525,              // %1: the class name, %2: the class, %3: the relation and the class met again
  kMsgStatesNestedTooDeep = 6527,         // %1: the class name, %2: the deepest nesting walked
};

// Calls `visit(item, index)` for each item of a tool collection, from 1 to
// its count (read once), null items passed over, until `visit` answers
// false. A null collection visits nothing. False when a visit stopped it.
template <class Visit>
bool ForEachItem(const ToolObject& collection, Visit&& visit) {
  if (!collection) return true;
  const short count = collection.Short(rtkinds::collection::Count);
  for (short i = 1; i <= count; ++i) {
    const ToolObject item = collection.Object(rtkinds::collection::GetAt, {_variant_t(i)});
    if (item && !visit(item, i)) return false;
  }
  return true;
}

// The element's model, or null after the "no model" failure.
CDomainObject* RequireModel(CDomainObject& element, QueryResult& result);

// Each item of the collection as an element of `className` (its position
// as index, `parent` as parent); false when a failure ended the list.
bool EmitElementList(std::string_view className, CDomainObject* model, const ToolObject& collection,
                     CDomainObject& parent, QueryResult& result);

// Answers the tool object as an element of the class its kind calls for;
// nothing for a null object or a kind no element class stands for. False
// as EmitElement.
bool EmitToolElement(CDomainObject* model, const ToolObject& tool, int index, CDomainObject& parent,
                     QueryResult& result);

// The first item of the collection whose name is exactly `name` (case and
// every byte matter); null when none. `index` receives its position.
ToolObject FindItemByName(const ToolObject& collection, const std::string& name, short* index = nullptr);

// The analysis state machines of a package's or use case's state-machine
// owner (null: nothing), as an element list.
void EmitOwnedStateMachines(CDomainObject& element, CDomainObject* model, const ToolObject& owner,
                            QueryResult& result);

// The tool model of a model element; null when it holds none.
ToolObject ToolModelOf(CDomainObject* model);

// The tool object as the interface `iid` of the tool; null when the object
// does not have it.
ToolObject QueryToolInterface(const ToolObject& object, REFIID iid);

// A diagram that shows no model element and no note view and has no
// documentation.
bool IsEmptyDiagram(const ToolObject& diagram);

// Whether the diagram is a use-case diagram (the tool's mark).
bool IsUseCaseDiagram(const ToolObject& diagram);

}  // namespace vorm::rt
