// CClass: see CClass.h. The nested-class walk stops, with a failure line,
// at a class met again inside itself.
#include "rtdomain/CClass.h"

#include <iterator>
#include <string>
#include <unordered_set>
#include <utility>

#include "rtdomain/CLogicalPackage.h"
#include "rtdomain/classesmembers.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace ck = rtkinds::cls;

const ToolObject& ClassLevel(const CDomainObject& element) {
  // The cast is unchecked; it holds because the table using this accessor is registered for
  // CClass, whose variants derive from it.
  return static_cast<const CClass&>(element).ClassObject();
}

// The words of the class kinds, by kind number.
constexpr const char* kClassKindWords[] = {
    "Class", "ParameterizedClass", "InstantiatedClass", "ClassUtility", "ParameterizedClassUtility",
    "InstantiatedClassUtility", "MetaClass",
};
// Written for a kind number outside the word table, so that an unexpected number still gets an
// answer.
constexpr char kUnknownClassKind[] = "unknown class type";

// The kind is an enumeration object whose number indexes the word table: 0 gives "Class", 2 gives
// "InstantiatedClass", and 7 or -1 gives the unknown text. The order of the words is therefore
// part of the mapping.
void AnswerClassKind(CDomainObject&, const ToolObject& level, QueryResult& result) {
  const ToolObject kind = level.Object(ck::ClassKind);
  // A missing kind object is raised as a tool error, so it is handled like a failed read instead
  // of passing for an unknown kind.
  if (!kind) throw ToolError(E_POINTER, std::string());
  const short number = kind.Short(k::enumvalue::Value);
  const bool known = number >= 0 && number < static_cast<short>(std::size(kClassKindWords));
  result.Write(kQuerySucceeded, known ? kClassKindWords[number] : kUnknownClassKind);
}

// The tool holds persistence as a flag, and the answer is one of two fixed words rather than a
// boolean.
void AnswerPersistence(CDomainObject&, const ToolObject& level, QueryResult& result) {
  result.Write(kQuerySucceeded, level.Boolean(ck::Persistence) ? "Persistent" : "Transient");
}

// The classes nested in a class at any depth, each before those nested in
// it; the model is their parent. A class met again inside itself ends the
// walk with a failure line (6508), rather than descending until the process
// runs out of stack.
class NestedClasses {
 public:
  // The walker keeps references only, so it must not outlive the answer it is made for.
  NestedClasses(CDomainObject& element, CDomainObject& model, QueryResult& result)
      : element_(element), model_(model), result_(result) {}

  // Returns false once the walk has to stop, and each outer level passes that on. The starting
  // class is not written itself, only what is nested in it. For A holding B and C, the path is A,
  // then A and B, then A again, then A and C.
  bool Walk(const ToolObject& cls) {
    // Identity pointers are compared because two wrappers may stand for the same tool object. A
    // failed insert means the class is already open further up the path, which is a loop and not a
    // mere repetition.
    if (!onPath_.insert(cls.Identity()).second) {
      ReportElementFailure(element_, kMsgToolDataLoops, result_);
      return false;
    }
    const bool done = ForEachItem(cls.Object(ck::GetNestedClasses), [&](const ToolObject& nested, short) {
      // Writing the nested class before descending into it puts each class ahead of its own nested
      // ones.
      EmitToolElement(&model_, nested, 0, model_, result_);
      return Walk(nested);
    });
    // The class leaves the path once its nested classes are done. Without this, a class met again
    // in a separate branch would be mistaken for a loop.
    onPath_.erase(cls.Identity());
    return done;
  }

 private:
  CDomainObject& element_;
  CDomainObject& model_;
  QueryResult& result_;
  std::unordered_set<IUnknown*> onPath_;
};

void AnswerAllNestedClasses(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  if (CDomainObject* model = RequireModel(element, result)) NestedClasses(element, *model, result).Walk(level);
}

// The class diagrams that show the class, package by package, each once.
void AnswerAppearsIn(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  // The id is what the diagrams are searched by below, so it is read once, ahead of both loops.
  const std::string id = level.Text(k::element::GetUniqueID);
  const ToolObject toolModel = RequireToolModel(element, result);
  if (!toolModel) return;
  const ToolObject packages = ModelCollection(element, toolModel, k::model::LogicalPackages, result);
  if (!packages) return;
  CDomainObject* model = element.GetModel(1);
  ForEachItem(packages, [&](const ToolObject& package, short) {
    // The inner loop's result is returned to the outer one, so a diagram that cannot be answered
    // also ends the walk over the packages.
    return ForEachItem(package.Object(k::logicalpackage::Diagrams), [&](const ToolObject& diagram, short index) {
      const ToolObject classes = diagram.Object(k::classdiagram::GetClasses);
      // Returning true skips this diagram and goes on; a diagram counts only if its class
      // collection finds the id.
      if (!classes || !classes.Object(k::collection::FindById, {_variant_t(id.c_str())})) return true;
      return EmitElement("CClassDiagram", model, diagram, index, element, result);
    });
  });
}

// The interactions of the collaborations of one owner (a package or a use
// case) in which a classifier role stands for the class of `id`: one line
// per such role. The owner's element is made and cached first; the scan of
// this owner ends at the first answer that fails.
class InteractionScan {
 public:
  InteractionScan(CDomainObject& element, CDomainObject* model, std::string id, QueryResult& result)
      : element_(element), model_(model), id_(std::move(id)), result_(result) {}

  // Walks from collaborations through interactions and instances down to classifier roles, each
  // inner loop handing its result outward. A false from the innermost step thus unwinds all four
  // loops. The outermost result is dropped, which confines the stop to this owner.
  void Owner(const char* ownerClass, const ToolObject& owner, const ToolObject& collaborations) {
    CDomainObject* ownerElement = nullptr;
    ForEachItem(collaborations, [&](const ToolObject& collaboration, short) {
      return ForEachItem(collaboration.Object(k::collaboration::Interactions), [&](const ToolObject& interaction,
                                                                                    short index) {
        return ForEachItem(interaction.Object(k::interaction::Instances), [&](const ToolObject& instance, short) {
          return ForEachItem(instance.Object(k::interactioninstance::ClassifierRoles), [&](const ToolObject& role,
                                                                                          short) {
            const ToolObject classifier = role.Object(k::classifierrole::Classifier);
            // Roles without a classifier, or standing for another class, are passed over without
            // ending the scan.
            if (!classifier || classifier.Text(k::element::GetUniqueID) != id_) return true;
            // The owner's element is made at the first matching role and reused for later ones, so
            // an owner without a match never gets one.
            if (ownerElement == nullptr)
              ownerElement = CachedElement(ownerClass, model_, owner, &element_, element_, result_);
            return ownerElement != nullptr &&
                   EmitElement("CInteraction", model_, interaction, index, *ownerElement, result_);
          });
        });
      });
    });
  }

 private:
  CDomainObject& element_;
  CDomainObject* model_;
  std::string id_;
  QueryResult& result_;
};

// The interactions in which an instance of the class plays a role, through
// the collaborations of every package, then of every use case.
void AnswerInstancesAppearIn(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  const std::string id = level.Text(k::element::GetUniqueID);
  const ToolObject toolModel = RequireToolModel(element, result);
  if (!toolModel) return;
  // One scan object serves both passes, so packages and use cases are matched against the same id
  // and written under the same model.
  InteractionScan scan(element, element.GetModel(1), id, result);
  const ToolObject packages = ModelCollection(element, toolModel, k::model::GetAllLogicalPackages, result);
  // Without the package collection the answer ends here, before the use cases are looked at.
  if (!packages) return;
  ForEachItem(packages, [&](const ToolObject& package, short) {
    scan.Owner("CLogicalPackage", package, package.Object(k::logicalpackage::Collaborations));
    // Always going on keeps a failed answer in one package from hiding the interactions of the
    // next.
    return true;
  });
  ForEachItem(toolModel.Object(k::model::GetAllUseCases), [&](const ToolObject& useCase, short) {
    scan.Owner("CUseCase", useCase, useCase.Object(k::classifier::Collaborations));
    return true;
  });
}

void AnswerAnalysisStateMachines(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  // State machines are read from the class's separate owner object, not from the class itself.
  EmitOwnedStateMachines(element, element.GetModel(1), level.Object(ck::StateMachineOwner), result);
}

// Rows marked EndRequest stop the whole request when their read fails. The CustomRow entries name
// no tool member, because their functions read several objects themselves.
constexpr AttributeRow kClassRows[] = {
    ByKindRow<ck::ParentClass>("ParentClass", "CClass"),
    Describe({"ClassKind", ck::ClassKind, AnswerForm::Custom, nullptr, ToolFailure::EndRequest, ElementModel::Own,
              &AnswerClassKind},
             Described::Text),
    Describe({"Persistence", ck::Persistence, AnswerForm::Custom, nullptr, ToolFailure::EndRequest, ElementModel::Own,
              &AnswerPersistence},
             Described::Text),
    {"Concurrency", ck::Concurrency, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    {"FundamentalType", ck::FundamentalType, AnswerForm::Boolean, nullptr, ToolFailure::EndRequest},
    {"Space", ck::Space, AnswerForm::Text},
    {"Multiplicity", ck::Multiplicity, AnswerForm::Text},
    {"IsNestedClass", ck::IsNestedClass, AnswerForm::Boolean, nullptr, ToolFailure::EndRequest},
    {"NestedClasses", ck::GetNestedClasses, AnswerForm::MixedElements, "CClass"},
    Describe(CustomRow("AllNestedClasses", &AnswerAllNestedClasses), Described::Many, "CClass"),
    Describe(CustomRow("AppearsIn", &AnswerAppearsIn), Described::Many, "CClassDiagram"),
    Describe(CustomRow("InstancesAppearIn", &AnswerInstancesAppearIn), Described::Many, "CInteraction"),
    {"InstantiateRelationships", ck::GetInstantiateRelations, AnswerForm::Elements, "CInstantiateRelationship"},
    Describe(CustomRow("AnalysisStateMachines", &AnswerAnalysisStateMachines), Described::Many,
             "CAnalysisStateMachine"),
};

}  // namespace

// Linking the classifier's table makes its attributes answerable for a class too.
VORM_RT_DEFINE_CLASS_UNIT(CClass, CreateElementInstance, &CClassifier::ClassAttributes(),
                          MakeAttributeTable(&ClassLevel, kClassRows))

bool CClass::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  // This level keeps its own wrapper, which IsBound and the rows above use, and then hands the
  // same pointer to the classifier level. A null pointer is refused before either level changes.
  if (class_.get() != tool) class_ = ToolObject(tool);
  return CClassifier::Attach(model, tool, result, index, parent);
}

void CClass::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  // The element stays unbound unless the key leads to a tool object that can be attached as a
  // class.
  ConstructFromKey(*this, model, request, k::kClassIid, false, result);
}

void CClass::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  try {
    // The lookup receives this element, the result and the message number for a name that is not
    // found, so nothing more is written here when it answers null.
    const ToolObject found = CLogicalPackage::FindNamedInPackage(*this, model, request, k::logicalpackage::Classes,
                                                                 kMsgNoElementAtPosition, result);
    // The element binds itself to the class found, keeping the index it already has and taking no
    // parent.
    if (found) Attach(model, found.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
