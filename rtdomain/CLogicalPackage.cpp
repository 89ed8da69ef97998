// CLogicalPackage: see CLogicalPackage.h.
#include "rtdomain/CLogicalPackage.h"

#include <memory>
#include <string>
#include <unordered_set>

#include "rtdomain/domainsettings.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace pk = rtkinds::logicalpackage;

// SplitPath steps over this separator with a fixed count of two characters, so a separator of
// another length needs that count changed too.
constexpr char kPathSeparator[] = "::";
constexpr char kMainDiagramName[] = "Main";

// The attribute table of CLogicalPackage calls this to get the tool object that its rows read. The
// cast is unchecked, so the element must be a CLogicalPackage.
const ToolObject& PackageLevel(const CDomainObject& element) {
  return static_cast<const CLogicalPackage&>(element).PackageObject();
}

// --- Paths ---------------------------------------------------------------------

// The first name of a path and what follows its separator; `more` is false
// for a path that is one name (no separator, or one at its very start).
struct PathStep {
  std::string name;
  std::string rest;
  // Tells "A" from "A::": both leave `rest` empty, but the second has a separator and so promises
  // a name that is not there.
  bool more = false;
};

// "A::B::C" gives "A" and "B::C" with `more` set; "A::" gives "A" and an empty rest with `more`
// set; "::A" comes back whole as one name.
PathStep SplitPath(const std::string& path) {
  const std::size_t at = path.find(kPathSeparator);
  if (at == std::string::npos || at == 0) return {path, std::string(), false};
  return {path.substr(0, at), path.substr(at + 2), true};
}

// The logical root is compared first, so it wins when both roots bear the same name. Null when
// neither matches, which makes a path that starts at an inner package resolve to nothing.
ToolObject NamedRoot(const ToolObject& toolModel, const std::string& name) {
  const ToolObject logical = toolModel.Object(k::model::RootLogicalPackage);
  const ToolObject useCases = toolModel.Object(k::model::RootUseCasePackage);
  if (logical && logical.Text(k::element::Name) == name) return logical;
  if (useCases && useCases.Text(k::element::Name) == name) return useCases;
  return ToolObject();
}

// --- Diagrams ------------------------------------------------------------------

enum class DiagramKind { Class, UseCase };

// Asked for use-case diagrams, it takes just those, whatever the setting says. Asked for class
// diagrams, it drops use-case diagrams unless the setting counts them as class diagrams.
bool PassesFilter(const ToolObject& diagram, DiagramKind kind) {
  if (kind == DiagramKind::UseCase) {
    if (!IsUseCaseDiagram(diagram)) return false;
  } else if (!CLogicalPackage::UseCaseDiagramsAreClassDiagrams() && IsUseCaseDiagram(diagram)) {
    return false;
  }
  // Holds for both kinds: a diagram of the right kind that is empty is still left out.
  return !IsEmptyDiagram(diagram);
}

// The class follows the kind that was asked for, not the diagram itself: with the setting on, a
// use-case diagram in a class diagram list is answered as a CClassDiagram.
const char* DiagramClass(DiagramKind kind) { return kind == DiagramKind::Class ? "CClassDiagram" : "CUseCaseDiagram"; }

// The diagrams of the collection that pass the kind's filter; false once
// an answer failed.
bool EmitDiagrams(CDomainObject& element, CDomainObject* model, const ToolObject& diagrams, DiagramKind kind,
                  QueryResult& result) {
  return ForEachItem(diagrams, [&](const ToolObject& diagram, short index) {
    // A diagram that the filter drops returns true, so the walk goes on; a failed EmitElement
    // returns false and ends it.
    return !PassesFilter(diagram, kind) || EmitElement(DiagramClass(kind), model, diagram, index, element, result);
  });
}

template <DiagramKind Kind>
void AnswerDiagrams(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  if (CDomainObject* model = RequireModel(element, result))
    EmitDiagrams(element, model, level.Object(pk::Diagrams), Kind, result);
}

// The package's own diagrams, then those of every use case in and below it.
template <DiagramKind Kind>
void AnswerAllDiagrams(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  const ToolObject own = model ? level.Object(pk::Diagrams) : ToolObject();
  // Stops before the use cases are asked when there is no model, when the package gives no diagram
  // collection, or when one of its own diagrams failed.
  if (!own || !EmitDiagrams(element, model, own, Kind, result)) return;
  ForEachItem(level.Object(pk::GetAllUseCases), [&](const ToolObject& useCase, short) {
    // Passing the result on lets a failed diagram of one use case end the walk over the use cases
    // after it.
    return EmitDiagrams(element, model, useCase.Object(k::usecase::Diagrams), Kind, result);
  });
}

// The diagram named exactly "Main", else the first diagram.
void AnswerMainDiagram(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  // PassesFilter plays no part here, so the main diagram may be one that the diagram lists leave
  // out, such as an empty one.
  CDomainObject* model = RequireModel(element, result);
  const ToolObject diagrams = model ? level.Object(pk::Diagrams) : ToolObject();
  if (!diagrams) return;
  ToolObject main = FindItemByName(diagrams, kMainDiagramName);
  // The tool's collections count from 1, so item 1 is the first. The count is checked beforehand
  // because an empty collection has no such item; the answer then stays empty.
  if (!main && diagrams.Short(k::collection::Count) > 0)
    main = diagrams.Object(k::collection::GetAt, {_variant_t(static_cast<short>(1))});
  if (main) EmitElement("CClassDiagram", model, main, 0, element, result);
}

// --- Walks ---------------------------------------------------------------------

// The package's associations, then those of its direct sub-packages.
void AnswerAllAssociations(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  if (!EmitElementList("CAssociation", model, level.Object(pk::Associations), element, result)) return;
  // One level down and no further: associations of packages inside the sub-packages are not
  // listed. The first sub-package whose list fails ends the walk.
  ForEachItem(level.Object(pk::LogicalPackages), [&](const ToolObject& sub, short) {
    return EmitElementList("CAssociation", model, sub.Object(pk::Associations), element, result);
  });
}

// The supplier packages of the package's dependencies that have one. A
// dependency that says it has a supplier the tool then does not give is an
// item that cannot be answered: the list ends there with the failure, as
// at any element that cannot be keyed.
void AnswerImports(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  ForEachItem(level.Object(pk::GetDependencies), [&](const ToolObject& dependency, short index) {
    // A dependency without a supplier is a normal case, so it is passed over and the list goes on.
    if (!dependency.Boolean(k::packagedependency::HasSupplier)) return true;
    const ToolObject supplier = dependency.Object(k::packagedependency::GetSupplier);
    if (!supplier) {
      ReportElementFailure(element, kMsgCollectionMemberInvalid, result);
      return false;
    }
    return EmitElement("CLogicalPackage", model, supplier, index, element, result);
  });
}

// Climbs from the package through its parents until `stop` holds for one;
// that package, or null when the parents run out. A parent chain that comes
// back on itself writes a failure line and gives null with `looped` set,
// rather than climbing round for ever on data that loops.
template <class Stop>
ToolObject ClimbParents(CDomainObject& element, const ToolObject& start, Stop&& stop, QueryResult& result,
                        bool& looped) {
  looped = false;
  std::unordered_set<IUnknown*> seen;
  for (ToolObject current = start; current; current = current.Object(pk::ParentLogicalPackage)) {
    // Tested before the step up, so the starting package itself can be the answer, and before the
    // loop check, so a package that satisfies `stop` is returned without being recorded.
    if (stop(current)) return current;
    // With parents A, B, A, the first two are inserted and the third insert is refused, which
    // shows the loop. Identity() is compared rather than the wrapper, since each step up makes a
    // new ToolObject for what may be the same package.
    if (!seen.insert(current.Identity()).second) {
      ReportElementFailure(element, kMsgToolDataLoops, result);
      looped = true;
      return ToolObject();
    }
  }
  return ToolObject();
}

void AnswerIsUseCasePackage(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  const ToolObject toolModel = level.Object(k::element::Model);
  const ToolObject root = toolModel.Object(k::model::RootUseCasePackage);
  bool looped = false;
  // Without a use-case root there is nothing to climb to: the climb is skipped and the answer is
  // "False". The use-case root itself answers "True", as the climb tests its start first.
  const bool below =
      root && ClimbParents(element, level, [&](const ToolObject& p) { return p.Identity() == root.Identity(); },
                           result, looped);
  // After a loop the failure line is already written, and a "False" behind it would pass for a
  // real answer.
  if (!looped) result.Write(kQuerySucceeded, below ? "True" : "False");
}

// Whether `candidate` (of id `candidateId`) has a dependency on the package
// of id `packageId`.
bool DependsOn(const ToolObject& candidate, const std::string& candidateId, const std::string& packageId) {
  namespace pd = k::packagedependency;
  // The callback returns false at the first match, which ends the walk and makes ForEachItem
  // return false; the negation turns that into "depends". A walk that runs to its end without a
  // match gives false.
  return !ForEachItem(candidate.Object(pk::GetDependencies), [&](const ToolObject& dependency, short) {
    const ToolObject client = dependency.Object(pd::GetClient);
    const ToolObject supplier = dependency.Object(pd::GetSupplier);
    // A dependency that lacks an end cannot link the two packages, so it is passed over and the
    // search goes on.
    if (!client || !supplier) return true;
    return !(client.Text(k::element::GetUniqueID) == candidateId &&
             supplier.Text(k::element::GetUniqueID) == packageId);
  });
}

// The packages under the package's root that depend on it, each once.
void AnswerDependedOnBy(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  const std::string id = level.Text(k::element::GetUniqueID);
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  const ToolObject toolModel = level.Object(k::element::Model);
  // Read once before the climb, which compares each package on the way up with both ids. The
  // package may lie under either root, and the one reached first decides which tree is searched.
  const std::string rootIds[] = {toolModel.Object(k::model::RootLogicalPackage).Text(k::element::GetUniqueID),
                                 toolModel.Object(k::model::RootUseCasePackage).Text(k::element::GetUniqueID)};
  bool looped = false;
  const ToolObject root = ClimbParents(
      element, level,
      [&](const ToolObject& p) {
        const std::string pid = p.Text(k::element::GetUniqueID);
        return pid == rootIds[0] || pid == rootIds[1];
      },
      result, looped);
  // Null after a loop, whose failure line is written, or when the parents ran out before a root;
  // either way no packages are listed.
  if (!root) return;
  // A null entry of the tool's list is no package and is passed over: it
  // cannot depend on this one, and failing the list for it would lose the
  // packages that do.
  ForEachItem(root.Object(pk::GetAllLogicalPackages), [&](const ToolObject& candidate, short index) {
    const std::string candidateId = candidate.Text(k::element::GetUniqueID);
    // The package itself is left out even if it has a dependency on itself. DependsOn gives one
    // yes or no per candidate, so several dependencies on this package still produce one entry.
    if (candidateId == id || !DependsOn(candidate, candidateId, id)) return true;
    return EmitElement("CLogicalPackage", model, candidate, index, element, result);
  });
}

// The "Relationships" answer of a passing element of `className` for each
// item; false once one failed.
bool AnswerRelationshipsOf(const char* className, CDomainObject* model, const ToolObject& items,
                           CDomainObject& element, QueryResult& result) {
  // A missing collection is raised as a tool error, so that it is not mistaken for a package
  // without classes or use cases.
  if (!items) throw ToolError(E_POINTER, std::string());
  return ForEachItem(items, [&](const ToolObject& item, short) {
    // Not cached: answered and gone, so no element is left with it as parent.
    std::unique_ptr<CDomainObject> passing = CreateObjectByClassName(className, result);
    if (!passing) {
      ReportElementFailure(element, kMsgCannotWrapToolObject, result);
      return false;
    }
    // Both the return value and the result are tested, so an element that did not attach, or that
    // wrote a failure while attaching, is not asked for its relationships.
    if (!passing->Attach(model, item.get(), result, 0, nullptr) || !result.Ok()) return false;
    // The class or use case answers by its own attribute of that name and writes straight into
    // this request's result, so one list is built up from many elements.
    passing->GetAttributeStrict("Relationships", result);
    return result.Ok();
  });
}

// The relationships of every class, then of every use case, in and below
// the package.
void AnswerRelationships(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  // The use cases follow in the same result, and are asked only if every class answered without
  // failure.
  if (!AnswerRelationshipsOf("CClass", model, level.Object(pk::GetAllClasses), element, result)) return;
  AnswerRelationshipsOf("CUseCase", model, level.Object(pk::GetAllUseCases), element, result);
}

void AnswerAssignedComponentPackage(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  // The tool is asked whether there is an assignment before it is asked for the package. A package
  // without one gives an empty answer, not a failure.
  if (model == nullptr || !level.Boolean(pk::HasAssignedComponentPackage)) return;
  const ToolObject assigned = level.Object(pk::GetAssignedComponentPackage);
  if (assigned) EmitElement("CComponentPackage", model, assigned, 0, element, result);
}

void AnswerAnalysisStateMachines(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  if (CDomainObject* model = RequireModel(element, result))
    EmitOwnedStateMachines(element, model, level.Object(pk::StateMachineOwner), result);
}

constexpr ToolFailure kDescribe = ToolFailure::Describe;
constexpr ToolFailure kEndRequest = ToolFailure::EndRequest;
constexpr ElementModel kOwn = ElementModel::Own;

// The class name is left null because the answer function names the classes it emits; the rows
// below wrap the result in Describe to state the kind of answer and, for elements, their class.
AttributeRow Custom(const char* name, const ToolMember& member, CustomAnswer answer,
                    ToolFailure onToolError = kDescribe) {
  return {name, member, AnswerForm::Custom, nullptr, onToolError, kOwn, answer};
}

// Rows with a plain form are answered from the tool member they name. Custom is for answers that
// filter, walk several collections or need a check first. The names are what requests ask for, so
// renaming one breaks its callers.
const AttributeRow kPackageRows[] = {
    {"IsRootPackage", pk::IsRootPackage, AnswerForm::Boolean},
    {"UseCases", pk::UseCases, AnswerForm::Elements, "CUseCase"},
    Describe(Custom("MainDiagram", pk::Diagrams, &AnswerMainDiagram), Described::One, "CClassDiagram"),
    {"Global", pk::Global, AnswerForm::Boolean, nullptr, kEndRequest},
    Describe(Custom("ClassDiagrams", pk::Diagrams, &AnswerDiagrams<DiagramKind::Class>), Described::Many,
             "CClassDiagram"),
    Describe(Custom("AllClassDiagrams", pk::Diagrams, &AnswerAllDiagrams<DiagramKind::Class>), Described::Many,
             "CClassDiagram"),
    Describe(Custom("UseCaseDiagrams", pk::Diagrams, &AnswerDiagrams<DiagramKind::UseCase>), Described::Many,
             "CUseCaseDiagram"),
    Describe(Custom("AllUseCaseDiagrams", pk::Diagrams, &AnswerAllDiagrams<DiagramKind::UseCase>), Described::Many,
             "CUseCaseDiagram"),
    {"LogicalPackages", pk::LogicalPackages, AnswerForm::Elements, "CLogicalPackage"},
    {"ParentLogicalPackage", pk::ParentLogicalPackage, AnswerForm::Element, "CLogicalPackage"},
    {"Collaborations", pk::Collaborations, AnswerForm::Elements, "CCollaboration"},
    Describe(Custom("Imports", pk::GetDependencies, &AnswerImports), Described::Many, "CLogicalPackage"),
    {"Capsules", pk::Capsules, AnswerForm::Elements, "CCapsule"},
    {"HasAssignedComponentPackage", pk::HasAssignedComponentPackage, AnswerForm::Boolean, nullptr, kEndRequest},
    Describe(Custom("IsUseCasePackage", k::element::Model, &AnswerIsUseCasePackage, kEndRequest), Described::Text),
    {"AllUseCases", pk::GetAllUseCases, AnswerForm::Elements, "CUseCase"},
    {"AllLogicalPackages", pk::GetAllLogicalPackages, AnswerForm::Elements, "CLogicalPackage"},
    {"Associations", pk::Associations, AnswerForm::Elements, "CAssociation"},
    Describe(Custom("Relationships", pk::GetAllClasses, &AnswerRelationships), Described::Many, "CRelationship"),
    {"AllClasses", pk::GetAllClasses, AnswerForm::MixedElements, "CClass"},
    Describe(Custom("AllAssociations", pk::Associations, &AnswerAllAssociations), Described::Many, "CAssociation"),
    Describe(Custom("DependedOnBy", pk::GetAllLogicalPackages, &AnswerDependedOnBy), Described::Many,
             "CLogicalPackage"),
    Describe(Custom("AssignedComponentPackage", pk::GetAssignedComponentPackage, &AnswerAssignedComponentPackage),
             Described::One, "CComponentPackage"),
    {"Protocols", pk::Protocols, AnswerForm::Elements, "CProtocol"},
    {"Classes", pk::Classes, AnswerForm::MixedElements, "CClass"},
    {"LogicalPackageDependencies", pk::GetDependencies, AnswerForm::Elements, "CLogicalPackageDependency"},
    {"SuperLogicalPackages", pk::GetSuperLogicalPackages, AnswerForm::Elements, "CLogicalPackage"},
    {"SubLogicalPackages", pk::GetSubLogicalPackages, AnswerForm::Elements, "CLogicalPackage"},
    {"Generalizations", pk::GetGeneralizations, AnswerForm::Elements, "CGeneralization"},
    {"AllCapsules", pk::GetAllCapsules, AnswerForm::Elements, "CCapsule"},
    {"AllProtocols", pk::GetAllProtocols, AnswerForm::Elements, "CProtocol"},
    Describe(Custom("AnalysisStateMachines", pk::StateMachineOwner, &AnswerAnalysisStateMachines), Described::Many,
             "CAnalysisStateMachine"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CLogicalPackage, CreateElementInstance, &PackageBase::ClassAttributes(),
                          MakeAttributeTable(&PackageLevel, kPackageRows))

bool CLogicalPackage::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                             CDomainObject* parent) {
  // Refused before `package_` is touched, so a null tool object leaves an earlier binding as it
  // was.
  if (tool == nullptr) return false;
  // Set before the base class attaches, so IsBound() already holds during that call. Attaching the
  // same tool object again keeps the present wrapper.
  if (package_.get() != tool) package_ = ToolObject(tool);
  return PackageBase::Attach(model, tool, result, index, parent);
}

void CLogicalPackage::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kLogicalPackageIid, false, result);
}

void CLogicalPackage::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  const ToolObject toolModel = ToolModelOf(model);
  // Checked outside the try block, because without a tool model there is nothing in which to look
  // up the path.
  if (!toolModel) {
    OnError(result);
    return ReportElementFailure(*this, kMsgNoToolObject, result);
  }
  const std::string path = request.Argument(1);
  try {
    const ToolObject package = ResolvePackagePath(path, toolModel);
    // A path that names nothing is told with the path itself, apart from a tool that failed, which
    // arrives as a ToolError below.
    if (!package) return result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoPackageAtPath, path));
    Attach(model, package.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

// For "A::B::C" the root A is found first; the loop then splits "B::C", finds B in A, splits "C",
// finds C in B and returns it because no more names follow.
ToolObject CLogicalPackage::ResolvePackagePath(const std::string& path, const ToolObject& toolModel) {
  PathStep step = SplitPath(path);
  // One name is looked up among all packages of the model, so it can find a nested package that a
  // longer path would have to reach from its root.
  if (!step.more) return FindItemByName(toolModel.Object(k::model::GetAllLogicalPackages), path);
  // "A::" ends in a separator with no name after it and names nothing, rather than falling back to
  // the root A.
  if (step.rest.empty()) return ToolObject();
  ToolObject package = NamedRoot(toolModel, step.name);
  while (package) {
    step = SplitPath(step.rest);
    // The same rule further down: "A::B::" is refused before B is looked up.
    if (step.more && step.rest.empty()) return ToolObject();
    package = FindItemByName(package.Object(pk::LogicalPackages), step.name);
    // The last name has been looked up, so its result is the answer, null included. With names
    // still to come, a null package ends the loop instead.
    if (!step.more) return package;
  }
  return ToolObject();
}

ToolObject CLogicalPackage::FindNamedInPackage(CDomainObject& element, CDomainObject* model,
                                               const QueryRequest& request, ToolMember member, unsigned notFound,
                                               QueryResult& result) {
  const ToolObject toolModel = ToolModelOf(model);
  const std::string path = request.Argument(1);
  const ToolObject package = toolModel ? ResolvePackagePath(path, toolModel) : ToolObject();
  // Written only when there was a tool model to search; otherwise the path would be blamed for a
  // missing model.
  if (toolModel && !package) result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoPackageAtPath, path));
  const ToolObject collection = package ? package.Object(member) : ToolObject();
  // Three cases meet here: no tool model, no package at the path, and a package that gives no such
  // collection. An unknown path therefore gets its own line first and the general one after it.
  if (!collection) {
    element.OnError(result);
    ReportElementFailure(element, kMsgNoToolObject, result);
    return ToolObject();
  }
  const std::string name = request.Argument(2);
  const ToolObject found = FindItemByName(collection, name);
  // Here the package was found and only the item is missing, so the caller's message gets both the
  // name and the path. The null is returned as it is.
  if (!found) result.WriteLine(kQueryFailed, FormatDomainMessage(notFound, name, path));
  return found;
}

bool CLogicalPackage::UseCaseDiagramsAreClassDiagrams() {
  return DomainSettingIsOn(kUseCaseDiagramsAreClassDiagramsSetting);
}

}  // namespace vorm::rt
