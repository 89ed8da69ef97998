// CClassifier: see CClassifier.h. Besides the attributes read from one
// member, the walks over the generalization hierarchy: inherited members,
// all super- and subclasses, and the relationships with the ancestors'.
// The walks keep the tool's order and answer a classifier reached along two
// paths on each path; a hierarchy that leads back to a classifier already
// on the way ends the walk with a failure line naming the class and the
// relation where the cycle closes, instead of looping.
#include "rtdomain/CClassifier.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "rtdomain/classesmembers.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace ck = rtkinds::classifier;

const ToolObject& ClassifierLevel(const CDomainObject& element) {
  return static_cast<const CClassifier&>(element).ClassifierObject();
}

// A collection the walks cannot go on without: null is a failed call.
ToolObject RequiredCollection(const ToolObject& owner, ToolMember member) {
  ToolObject collection = owner.Object(member);
  if (!collection) throw ToolError(E_POINTER, std::string());
  return collection;
}

// One walk over the hierarchy from the answering element: the tool
// classifiers on the current path, so that one met again ends the walk.
class HierarchyWalk {
 public:
  HierarchyWalk(CDomainObject& element, CDomainObject* model, QueryResult& result)
      : element_(element), model_(model), result_(result) {}

  // The members of `member` of each ancestor, depth first, then the
  // classifier's own. A member collection that fails is answered where it
  // fails and the walk goes on; a superclass collection that fails ends it.
  bool InheritedMembers(const ToolObject& classifier, ToolMember member, const char* className) {
    if (!Enter(classifier, ck::GetSuperClasses)) return false;
    const bool done = ForEachItem(RequiredCollection(classifier, ck::GetSuperClasses), [&](const ToolObject& super, short) {
      return InheritedMembers(super, member, className);
    });
    if (done) OwnMembers(classifier, member, className);
    Leave(classifier);
    return done;
  }

  // The classifiers beyond this one in one direction, each after those
  // beyond it; the start itself is not answered.
  bool Generalizations(const ToolObject& classifier, ToolMember direction, bool start) {
    if (!Enter(classifier, direction)) return false;
    const bool done = ForEachItem(RequiredCollection(classifier, direction), [&](const ToolObject& next, short) {
      return Generalizations(next, direction, false);
    });
    if (done && !start) Answer([&] { EmitToolElement(model_, classifier, 0, element_, result_); });
    Leave(classifier);
    return done;
  }

  // The relationships of each ancestor, depth first, then the classifier's.
  bool Relationships(const ToolObject& classifier) {
    if (!Enter(classifier, ck::GetSuperClasses)) return false;
    const bool done = ForEachItem(RequiredCollection(classifier, ck::GetSuperClasses),
                                  [&](const ToolObject& super, short) { return Relationships(super); });
    if (done) CollectRelationships(element_, model_, classifier, result_);
    Leave(classifier);
    return done;
  }

  // Generalizations, uses, realizations, the answered association ends,
  // then, for a class, its instantiate relationships. Each list goes on
  // after another stopped.
  static void CollectRelationships(CDomainObject& element, CDomainObject* model, const ToolObject& classifier,
                                   QueryResult& result) {
    EmitElementList("CGeneralization", model, classifier.Object(ck::GetGeneralizations), element, result);
    EmitElementList("CUsesRelationship", model, classifier.Object(ck::GetUsesRelations), element, result);
    EmitElementList("CRealizeRelationship", model, classifier.Object(ck::GetRealizeRelations), element, result);
    CollectAssociationEnds(element, model, classifier, result);
    if (classifier.Text(k::object::IdentifyClass) == "Class")
      EmitElementList("CInstantiateRelationship", model, classifier.Object(k::cls::GetInstantiateRelations), element,
                      result);
  }

 private:
  // `relation` is the collection the classifier was reached through.
  bool Enter(const ToolObject& classifier, ToolMember relation) {
    if (onPath_.insert(classifier.Identity()).second) {
      path_.push_back(classifier);
      return true;
    }
    const std::string from = path_.empty() ? std::string() : path_.back().Text(k::element::Name);
    const char* step = relation.id == ck::GetSuperClasses.id ? "super class " : "subclass ";
    result_.WriteLine(kQueryFailed, FormatDomainMessage(kMsgHierarchyLoops, element_.GetClassName(), from,
                                                        step + classifier.Text(k::element::Name)));
    return false;
  }
  void Leave(const ToolObject& classifier) {
    onPath_.erase(classifier.Identity());
    path_.pop_back();
  }

  // A tool failure here is answered at once and the walk goes on.
  template <class Step>
  void Answer(Step&& step) {
    try {
      step();
    } catch (const ToolError& error) {
      ReportToolError(element_, error, result_);
    }
  }

  void OwnMembers(const ToolObject& classifier, ToolMember member, const char* className) {
    Answer([&] { EmitElementList(className, model_, RequiredCollection(classifier, member), element_, result_); });
  }

  // An end is answered unless it is no aggregate while another end of its
  // association is one.
  static void CollectAssociationEnds(CDomainObject& element, CDomainObject* model, const ToolObject& classifier,
                                     QueryResult& result) {
    ForEachItem(classifier.Object(ck::GetAssociationEnds), [&](const ToolObject& end, short index) {
      bool answered = true;
      if (!end.Boolean(k::associationend::Aggregate)) {
        const ToolObject association = end.Object(k::associationend::Association);
        if (!association) return true;
        const ToolObject ends = association.Object(k::association::Ends);
        if (!ends) {
          element.OnError(result);
          ReportElementFailure(element, kMsgNoToolObject, result);
          return false;
        }
        const std::string id = end.Text(k::element::GetUniqueID);
        answered = ForEachItem(ends, [&](const ToolObject& other, short) {
          return other.Text(k::element::GetUniqueID) == id || !other.Boolean(k::associationend::Aggregate);
        });
      }
      return !answered || EmitElement("CAssociationEnd", model, end, index, element, result);
    });
  }

  CDomainObject& element_;
  CDomainObject* model_;
  QueryResult& result_;
  std::unordered_set<IUnknown*> onPath_;
  std::vector<ToolObject> path_;
};

template <const rtkinds::Member& M, const char* ClassName>
void AnswerInheritedMembers(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model) HierarchyWalk(element, model, result).InheritedMembers(level, M, ClassName);
}

template <const rtkinds::Member& D>
void AnswerGeneralizations(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model) HierarchyWalk(element, model, result).Generalizations(level, D, true);
}

void AnswerRelationships(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model) HierarchyWalk::CollectRelationships(element, model, level, result);
}

void AnswerRealizeRelationships(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model) EmitElementList("CRealizeRelationship", model, level.Object(ck::GetRealizeRelations), element, result);
}

void AnswerAllRelationships(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model) HierarchyWalk(element, model, result).Relationships(level);
}

// The diagram of the classifier's state machine and whether it shows
// anything; null without state machine or diagram. A diagram that gives no
// collection of its model elements is a failed tool call (6106) here, as in
// the state machine's own "Diagram", not a "False": the tool broke, and the
// classifier and its machine must not answer the same diagram differently.
ToolObject StateDiagramOf(const ToolObject& classifier, bool& showsSomething) {
  showsSomething = false;
  const ToolObject machine = classifier.Object(ck::StateMachine);
  const ToolObject diagram = machine ? machine.Object(k::statemachine::Diagram) : ToolObject();
  if (diagram) showsSomething = RequiredCollection(diagram, k::diagram::Items).Short(k::collection::Count) > 0;
  return diagram;
}

void AnswerHasStateDiagram(CDomainObject&, const ToolObject& level, QueryResult& result) {
  bool showsSomething = false;
  StateDiagramOf(level, showsSomething);
  result.Write(kQuerySucceeded, showsSomething ? "True" : "False");
}

void AnswerStateDiagram(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  bool showsSomething = false;
  const ToolObject diagram = model ? StateDiagramOf(level, showsSomething) : ToolObject();
  if (showsSomething) EmitElement("CStateDiagram", model, diagram, 0, element, result);
}

// The interaction instances whose classifier roles stand for the
// classifier of `id`, in the collaborations of `collaborations`: one line
// per such role. False when an answer failed (the scan of this owner ends).
bool ScanCollaborationsForInstances(CDomainObject& element, CDomainObject* model, const ToolObject& collaborations,
                                    const std::string& id, QueryResult& result) {
  return ForEachItem(collaborations, [&](const ToolObject& collaboration, short) {
    return ForEachItem(collaboration.Object(k::collaboration::Interactions), [&](const ToolObject& interaction, short) {
      return ForEachItem(interaction.Object(k::interaction::Instances), [&](const ToolObject& instance, short) {
        return ForEachItem(instance.Object(k::interactioninstance::ClassifierRoles),
                           [&](const ToolObject& role, short index) {
                             const ToolObject classifier = role.Object(k::classifierrole::Classifier);
                             if (!classifier || classifier.Text(k::element::GetUniqueID) != id) return true;
                             return EmitElement("CInteractionInstance", model, instance, index, element, result);
                           });
      });
    });
  });
}

// The interaction instances that stand for the classifier anywhere in the
// model: in the collaborations of every package, then of every use case.
// The classifier's id is read before failures are answered here.
void AnswerInstances(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  const std::string id = level.Text(k::element::GetUniqueID);
  const ToolObject toolModel = RequireToolModel(element, result);
  if (!toolModel) return;
  CDomainObject* model = element.GetModel(1);
  try {
    const ToolObject packages = ModelCollection(element, toolModel, k::model::GetAllLogicalPackages, result);
    if (!packages) return;
    ForEachItem(packages, [&](const ToolObject& package, short) {
      ScanCollaborationsForInstances(element, model, package.Object(k::logicalpackage::Collaborations), id, result);
      return true;
    });
    const ToolObject useCases = ModelCollection(element, toolModel, k::model::GetAllUseCases, result);
    ForEachItem(useCases, [&](const ToolObject& useCase, short) {
      ScanCollaborationsForInstances(element, model, useCase.Object(ck::Collaborations), id, result);
      return true;
    });
  } catch (const ToolError& error) {
    ReportToolError(element, error, result);
  }
}

constexpr char kAttribute[] = "CAttribute";
constexpr char kOperation[] = "COperation";
constexpr char kCollaboration[] = "CCollaboration";
constexpr char kAssociation[] = "CAssociation";

constexpr AttributeRow kClassifierRows[] = {
    {"Abstract", ck::Abstract, AnswerForm::Boolean, nullptr, ToolFailure::EndRequest},
    {"ParentLogicalPackage", ck::ParentLogicalPackage, AnswerForm::Element, "CLogicalPackage"},
    {"Visibility", ck::Visibility, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    {"SystemClass", ck::SystemClass, AnswerForm::Boolean},
    {"AssignedLanguage", ck::AssignedLanguage, AnswerForm::Text},
    {"QualifiedName", k::element::GetQualifiedName, AnswerForm::Text, nullptr, ToolFailure::EndRequest},
    {"StateMachine", ck::StateMachine, AnswerForm::Element, "CStateMachine"},
    Describe(CustomRow("HasStateDiagram", &AnswerHasStateDiagram), Described::Text),
    Describe(CustomRow("StateDiagram", &AnswerStateDiagram), Described::One, "CStateDiagram"),
    {"Attributes", k::cls::Attributes, AnswerForm::Elements, kAttribute},
    {"Operations", k::cls::Operations, AnswerForm::Elements, kOperation},
    {"Collaborations", ck::Collaborations, AnswerForm::Elements, kCollaboration},
    {"SubClasses", ck::GetSubClasses, AnswerForm::MixedElements, "CClassifier"},
    {"SuperClasses", ck::GetSuperClasses, AnswerForm::MixedElements, "CClassifier"},
    Describe(CustomRow("Relationships", &AnswerRelationships), Described::Many, "CRelationship"),
    {"Associations", ck::GetAssociations, AnswerForm::Elements, kAssociation},
    Describe(CustomRow("AllAttributes", &AnswerInheritedMembers<k::cls::Attributes, kAttribute>), Described::Many,
             "CAttribute"),
    Describe(CustomRow("AllOperations", &AnswerInheritedMembers<k::cls::Operations, kOperation>), Described::Many,
             "COperation"),
    Describe(CustomRow("AllCollaborations", &AnswerInheritedMembers<ck::Collaborations, kCollaboration>),
             Described::Many, "CCollaboration"),
    Describe(CustomRow("AllSubClasses", &AnswerGeneralizations<ck::GetSubClasses>), Described::Many, "CClassifier"),
    Describe(CustomRow("AllSuperClasses", &AnswerGeneralizations<ck::GetSuperClasses>), Described::Many, "CClassifier"),
    Describe(CustomRow("AllRelationships", &AnswerAllRelationships), Described::Many, "CRelationship"),
    Describe(CustomRow("AllAssociations", &AnswerInheritedMembers<ck::GetAssociations, kAssociation>), Described::Many,
             "CAssociation"),
    Describe({"Instances", k::element::GetUniqueID, AnswerForm::Custom, nullptr, ToolFailure::EndRequest,
              ElementModel::Own, &AnswerInstances},
             Described::Many, "CInteractionInstance"),
    Describe(CustomRow("RealizeRelationships", &AnswerRealizeRelationships), Described::Many, "CRealizeRelationship"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CClassifier, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ClassifierLevel, kClassifierRows))

bool CClassifier::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                         CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (classifier_.get() != tool) classifier_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CClassifier::Display(QueryResult& result) {
  if (&GetRegistration() != &Registration()) return CModelElement::Display(result);
  result.Write(kQueryFailed, FormatDomainMessage(kMsgCannotShowInTool));
}

}  // namespace vorm::rt
