// What the element classes of the implementation and deployment view
// (components, their packages, instances and diagrams, deployment packages
// and diagrams, processors and devices) share: their message numbers, the
// construction from an element key, the test of a tool object's kind, the
// lists of diagrams that show something and the analysis state machines of
// a package.
//
// The searches of these classes reach the tool through the model's tool
// object, the one CModel holds (ToolModelOf), and compare names byte for
// byte, case included, as every search of the library does (the names of a
// component diagram's search too).
#pragma once

#include <string_view>

#include "rtdomain/classesmembers.h"
#include "rtdomain/classunit.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/protocol.h"
#include "rtdomain/request.h"
#include "rtdomain/tool.h"

namespace vorm::rt {

class CElement;

// Messages of these classes (texts in the library's message file).
enum ComponentMessage : unsigned {
  kMsgNoPackageNamed = 6505,       // %1: the package's name
  kMsgNoDiagramInPackage = 6506,   // %1: the diagram's name, %2: the package's name
  kMsgNoDeploymentPackage = 6507,
};

// (The "#Construct#" of an element by key and the rows answered by a
// function of their own are classesmembers.h's.)

// "#Construct#" of a diagram kept by the tool under a unique id: the
// diagram that request argument 1 names, attached to `element` when the
// tool calls its kind `kind`. Nothing is attached (and nothing written)
// for an unknown id or a diagram of another kind; a failed tool call is
// answered with its description.
void ConstructDiagramFromKey(CElement& element, CDomainObject* model, const QueryRequest& request,
                             std::string_view kind, QueryResult& result);

// The model's collection of all component packages; null after the
// element's "no tool object" failure when the model holds no tool model or
// the tool gives no collection. Tool failures go to the caller.
ToolObject AllComponentPackages(CDomainObject& element, CDomainObject* model, QueryResult& result);

// Each item of the collection as an element of `className`, as
// AnswerEachItem answers items.
bool AnswerEachElement(std::string_view className, CDomainObject* model, const ToolObject& collection,
                       CDomainObject& parent, QueryResult& result);

// Whether the tool object is of the tool kind `kind` (its class identity).
bool IsToolKind(const ToolObject& tool, std::string_view kind);

// How a listed diagram is numbered: by its place in the whole collection,
// or 0.
enum class DiagramIndex { Position, None };

// What a diagram without an item collection is: one that shows nothing, or
// a failed tool call (a missing object) that ends the list.
enum class MissingItems { ShowNothing, Fail };

// Each diagram of the collection that shows at least one element, as an
// element of `className`; a null collection of diagrams gives none. Items
// answered as AnswerEachItem answers them.
void EmitShowingDiagrams(std::string_view className, CDomainObject* model, const ToolObject& diagrams,
                         DiagramIndex numbering, MissingItems missing, CDomainObject& parent, QueryResult& result);

// The analysis state machines of the package's state-machine owner (the
// package's member `owner`); nothing without an owner or without its
// collection.
void EmitPackageStateMachines(CDomainObject& element, const ToolObject& package, ToolMember owner,
                              QueryResult& result);

template <const rtkinds::Member& Owner>
void AnswerPackageStateMachines(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  EmitPackageStateMachines(element, level, Owner, result);
}

}  // namespace vorm::rt
