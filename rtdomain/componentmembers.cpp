// The shared members of the implementation and deployment view's element
// classes: see componentmembers.h.
#include "rtdomain/componentmembers.h"

#include <string>

#include "rtdomain/CElement.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace k = rtkinds;

void ConstructDiagramFromKey(CElement& element, CDomainObject* model, const QueryRequest& request,
                             std::string_view kind, QueryResult& result) {
  try {
    const ToolObject found = element.FindToolDiagram(request.Argument(1), result);
    // The kind is itself read with a tool call, so it is asked after the null test and inside the
    // try, where a failure is written like one of the search.
    if (found && IsToolKind(found, kind)) element.Attach(model, found.get(), result, element.GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(element, error, result);
  }
}

ToolObject AllComponentPackages(CDomainObject& element, CDomainObject* model, QueryResult& result) {
  const ToolObject toolModel = ToolModelOf(model);
  // A missing tool model becomes an empty object here, so both ways of having no collection meet
  // in the one test below. On a null return the failure is already written, and the caller just
  // has to stop.
  const ToolObject packages = toolModel ? toolModel.Object(k::model::GetAllComponentPackages) : ToolObject();
  if (!packages) {
    element.OnError(result);
    ReportElementFailure(element, kMsgNoToolObject, result);
  }
  return packages;
}

// The whole name must match, so an object whose tool class merely derives from `kind` is refused.
// `tool` must not be null, and the read can throw ToolError.
bool IsToolKind(const ToolObject& tool, std::string_view kind) {
  return tool.Text(k::object::IdentifyClass) == kind;
}

bool AnswerEachElement(std::string_view className, CDomainObject* model, const ToolObject& collection,
                       CDomainObject& parent, QueryResult& result) {
  return AnswerEachItem(
      parent, collection,
      [&](const ToolObject& item, short index) { return EmitElement(className, model, item, index, parent, result); },
      result);
}

void EmitShowingDiagrams(std::string_view className, CDomainObject* model, const ToolObject& diagrams,
                         DiagramIndex numbering, MissingItems missing, CDomainObject& parent, QueryResult& result) {
  const auto answer = [&](const ToolObject& diagram, short position) {
    const ToolObject items = diagram.Object(k::diagram::Items);
    // Counting a missing collection fails as a missing object.
    if (!items && missing == MissingItems::ShowNothing) return true;
    // Giving true passes over this diagram and lets the list go on; false would end it as failed.
    if (items.Short(k::collection::Count) <= 0) return true;
    // With diagrams showing 2, 0 and 5 items, Position numbers the two answered ones 1 and 3, and
    // None gives both 0.
    const int index = numbering == DiagramIndex::Position ? position : 0;
    return EmitElement(className, model, diagram, index, parent, result);
  };
  AnswerEachItem(parent, diagrams, answer, result);
}

void EmitPackageStateMachines(CDomainObject& element, const ToolObject& package, ToolMember owner,
                              QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  // Without a model the package is not read at all, and `found` stays empty.
  const ToolObject found = model ? package.Object(owner) : ToolObject();
  if (found)
    AnswerEachElement("CAnalysisStateMachine", model, found.Object(k::statemachineowner::StateMachines), element,
                      result);
}

}  // namespace vorm::rt
