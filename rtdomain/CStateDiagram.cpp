// CStateDiagram: see CStateDiagram.h.
#include "rtdomain/CStateDiagram.h"

#include <string>

#include "rtdomain/CLogicalPackage.h"
#include "rtdomain/componentmembers.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

constexpr char kStateDiagramKind[] = "StateDiagram";

// The state machine the diagram belongs to: its owner's, for a classifier
// that owns it, or the one a state that owns it lies in. Null when none.
ToolObject OwningMachine(const ToolObject& diagram) {
  const ToolObject owner = diagram.Object(k::diagram::Parent);
  if (!owner) return ToolObject();
  if (owner.Boolean(k::object::IsClass, {_variant_t("Classifier")})) return owner.Object(k::classifier::StateMachine);
  if (owner.Boolean(k::object::IsClass, {_variant_t("StateVertex")}))
    return owner.Object(k::statevertex::ParentStateMachine);
  return ToolObject();
}

void AnswerStateMachine(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  if (const ToolObject machine = OwningMachine(level))
    EmitElement(related::kStateMachine, model, machine, 0, element, result);
}

void AnswerHasStateMachine(CDomainObject&, const ToolObject& level, QueryResult& result) {
  result.Write(kQuerySucceeded, OwningMachine(level) ? "True" : "False");
}

// "StateMachine" and "HasStateMachine" answer the diagram's machine, found
// through its owner, where the old answers were nothing and "False" for
// every diagram: a report that asks for a state diagram's machine gets it.
constexpr AttributeRow kCStateDiagramRows[] = {
    Describe(CustomRow("StateMachine", k::diagram::Parent, &AnswerStateMachine), Described::One, "CStateMachine"),
    Describe(CustomRow("HasStateMachine", k::diagram::Parent, &AnswerHasStateMachine), Described::Text),
};

// The classifiers searched, in this order.
constexpr rtkinds::Member kPackageClassifiers[] = {k::logicalpackage::Classes, k::logicalpackage::UseCases,
                                                   k::logicalpackage::Capsules, k::logicalpackage::Protocols};
constexpr rtkinds::Member kModelClassifiers[] = {k::model::GetAllClasses, k::model::GetAllUseCases,
                                                 k::model::GetAllCapsules, k::model::GetAllProtocols};

// The diagram of a classifier's state machine; null when it has none.
ToolObject MachineDiagram(const ToolObject& classifier) {
  const ToolObject machine = classifier.Object(k::classifier::StateMachine);
  return machine ? machine.Object(k::statemachine::Diagram) : ToolObject();
}

// Calls `visit` for each classifier of the collections `members` of
// `owner`, in order, until it answers false. A collection the tool does not
// give is passed over.
template <class Visit>
void ForEachClassifier(const ToolObject& owner, const rtkinds::Member (&members)[4], Visit&& visit) {
  for (const rtkinds::Member& member : members)
    if (!ForEachItem(QueryDispatch(owner.Object(member).get()), visit)) return;
}

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CStateDiagram, CreateElementInstance, &CDiagram::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CStateDiagram>, kCStateDiagramRows))

ToolObject CStateDiagram::SearchedModel(CDomainObject* model, QueryResult& result) {
  const ToolObject toolModel = ToolModelOf(model);
  if (!toolModel) {
    OnError(result);
    ReportElementFailure(*this, kMsgNoToolObject, result);
  }
  return toolModel;
}

// Names and ids compare byte for byte, as every text of the library does.
// The first classifier of that name that has a state machine gives the
// diagram; when its machine has no diagram, the search ends there.
void CStateDiagram::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  const ToolObject toolModel = SearchedModel(model, result);
  if (!toolModel) return;
  const std::string path = request.Argument(1);
  const std::string name = request.Argument(2);
  try {
    const ToolObject package = CLogicalPackage::ResolvePackagePath(path, toolModel);
    if (!package) {
      // The element is then left without a tool object, and says so.
      result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoPackageAtPath, path));
      OnError(result);
      return ReportElementFailure(*this, kMsgNoToolObject, result);
    }
    bool found = false;
    bool withoutDiagram = false;
    ForEachClassifier(package, kPackageClassifiers, [&](const ToolObject& classifier, short) {
      if (classifier.Text(k::element::Name) != name || !classifier.Object(k::classifier::StateMachine)) return true;
      found = true;
      if (const ToolObject diagram = MachineDiagram(classifier)) {
        Attach(model, diagram.get(), result, GetIndex(), nullptr);
      } else {
        withoutDiagram = true;
      }
      return false;
    });
    // The classifier's machine without a diagram is said as such, not as a
    // diagram of the classifier's name that the package lacks; a name that
    // no classifier with a machine has is said with the name and the path.
    // Either tells the template's writer what to change, where the bare "no
    // tool object" failure or the request's unexpected failure would not.
    if (withoutDiagram) {
      result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgStateMachineWithoutDiagram, GetClassName()));
    } else if (!found || (!IsBound() && result.Ok())) {
      result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoDiagramAtPath, name, path));
    }
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

// A tool failure while the model's classifier collections are read is the
// element's tool-call failure (6106, with the tool's description), like a
// failure during the search, rather than the request's unexpected failure
// (6020), which would hide what the tool said.
void CStateDiagram::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  const ToolObject toolModel = SearchedModel(model, result);
  const std::string id = request.Argument(1);
  if (!toolModel || id.empty()) return;
  try {
    ForEachClassifier(toolModel, kModelClassifiers, [&](const ToolObject& classifier, short) {
      const ToolObject diagram = MachineDiagram(classifier);
      if (!diagram || diagram.Text(k::element::GetUniqueID) != id) return true;
      if (const ToolObject dispatch = QueryDispatch(diagram.get()))
        Attach(model, dispatch.get(), result, GetIndex(), nullptr);
      return false;
    });
    // A state diagram that is no machine's own (a composite state's
    // sub-diagram, given out by "SubDiagram") is found by its id among all
    // the model's diagrams, as a deployment diagram is, so that its key
    // builds it again after "#Clean#".
    if (!IsBound() && result.Ok()) {
      const ToolObject found = FindToolDiagram(id, result);
      if (found && IsToolKind(found, kStateDiagramKind)) Attach(model, found.get(), result, GetIndex(), nullptr);
    }
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
