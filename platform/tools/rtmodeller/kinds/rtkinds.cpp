// The row tables of the tool's object kinds and their lookups.
#include "platform/tools/rtmodeller/kinds/rtkinds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>

namespace vorm::rtkinds {
namespace {

// The rows are copies of the header's constants, held in arrays with static storage so that the
// constexpr kinds below can refer to them. A pointer returned by a lookup therefore points into
// these tables: compare ids, not addresses, with a constant such as object::IsClass.
constexpr Member kObjectRows[] = {object::IsClass, object::IdentifyClass};
// FindById is the one difference between the two list kinds: Texts below has only Count and GetAt,
// so a text list can be searched only by stepping through it.
constexpr Member kCollectionRows[] = {collection::Count, collection::GetAt, collection::FindById};
constexpr Member kTextsRows[] = {texts::Count, texts::GetAt};
constexpr Member kEnumRows[] = {enumvalue::Value, enumvalue::Name};
constexpr Member kApplicationRows[] = {application::Visible, application::CurrentModel, application::PathMap,
                                       application::OpenModel, application::Exit};
constexpr Member kPathMapRows[] = {pathmap::GetActualPath};
constexpr Member kPropertyStoreRows[] = {propertystore::GetPropertiesInSet, propertystore::GetToolNames,
                                         propertystore::GetSetNames};
constexpr Member kPropertyRows[] = {property::Name, property::Value, property::PropertyType, property::ToolName,
                                    property::Type};
// These rows serve each kind that has Element on its chain, so a row added here appears on model
// elements and diagrams alike.
constexpr Member kElementRows[] = {element::Name, element::Model, element::GetUniqueID, element::GetQualifiedName,
                                   element::GetProperties, element::GetPropertyValue,
                                   element::GetDefaultPropertyValue, element::FindProperty,
                                   element::GetAllProperties, element::GetToolProperties, element::GetToolNames};
constexpr Member kModelElementRows[] = {modelelement::Documentation, modelelement::Stereotype,
                                        modelelement::ExternalDocuments, modelelement::OpenSpecification};
// The rows come from one namespace but two headers: the capsule and protocol lookups at the end
// are declared with the collaborations. The order of the rows matters only if an id or name is
// repeated, when the first one is found.
constexpr Member kModelRows[] = {
    model::LogicalPackages, model::RootLogicalPackage, model::RootComponentPackage, model::DeploymentDiagram,
    model::UseCases, model::RootUseCasePackage, model::DefaultProperties, model::RootDeploymentPackage,
    model::GetFileName, model::GetSelectedClasses, model::GetSelectedLogicalPackages,
    model::GetSelectedComponents, model::GetSelectedComponentPackages, model::GetAllClasses,
    model::GetAllLogicalPackages, model::GetAllComponents, model::GetAllComponentPackages,
    model::GetSelectedUseCases, model::GetAllUseCases, model::GetAllAssociations, model::FindElements,
    model::FindElementWithID, model::GetAllCapsules, model::GetAllProtocols, model::GetSelectedCapsules,
    model::GetSelectedProtocols, model::FindDiagramWithID, model::FindCapsuleWithID,
    model::FindProtocolWithID};
// Attributes and Operations are declared in cls but listed here, on the base, so that use cases,
// capsules and protocols reach them as well as classes.
constexpr Member kClassifierRows[] = {classifier::GetGeneralizations, classifier::GetAssociationEnds,
                                      classifier::GetRealizeRelations, classifier::GetUsesRelations,
                                      classifier::Abstract, classifier::ParentLogicalPackage, cls::Attributes,
                                      cls::Operations, classifier::Visibility, classifier::StateMachine,
                                      classifier::SystemClass, classifier::Collaborations,
                                      classifier::AssignedLanguage, classifier::GetSuperClasses,
                                      classifier::GetSubClasses, classifier::GetAssociations};
// StateMachineOwner is listed here and for use cases but not in the classifier's rows, so capsules
// and protocols do not inherit it. StateMachine, in contrast, is on the base and so is shared.
constexpr Member kClassRows[] = {cls::ClassKind, cls::GetNestedClasses, cls::Persistence, cls::Concurrency,
                                 cls::FundamentalType, cls::Space, cls::Parameters, cls::Multiplicity,
                                 cls::ParentClass, cls::IsNestedClass, cls::GetInstantiateRelations,
                                 cls::StateMachineOwner};
constexpr Member kUseCaseRows[] = {usecase::Rank, usecase::Diagrams, usecase::GetSuperUseCases,
                                   usecase::StateMachineOwner};
constexpr Member kCapsuleRows[] = {capsule::Structure};
constexpr Member kProtocolRows[] = {protocol::InSignals, protocol::OutSignals, protocol::Interactions,
                                    protocol::Refinements};
constexpr Member kCollaborationRows[] = {collaboration::ParentClassifier, collaboration::ClassifierRoles,
                                         collaboration::AssociationRoles, collaboration::Connectors,
                                         collaboration::Interactions,      collaboration::CollaborationDiagram,
                                         collaboration::ParentLogicalPackage};
constexpr Member kLogicalPackageRows[] = {
    logicalpackage::Global, logicalpackage::Classes, logicalpackage::LogicalPackages,
    logicalpackage::ParentLogicalPackage, logicalpackage::Diagrams, logicalpackage::Associations,
    logicalpackage::UseCases, logicalpackage::Capsules, logicalpackage::Protocols, logicalpackage::Collaborations,
    logicalpackage::IsRootPackage, logicalpackage::GetAllClasses, logicalpackage::GetAllLogicalPackages,
    logicalpackage::GetAssignedComponentPackage, logicalpackage::HasAssignedComponentPackage,
    logicalpackage::GetAllUseCases, logicalpackage::GetDependencies, logicalpackage::GetAllCapsules,
    logicalpackage::GetAllProtocols, logicalpackage::GetGeneralizations, logicalpackage::GetSuperLogicalPackages,
    logicalpackage::GetSubLogicalPackages, logicalpackage::StateMachineOwner};
constexpr Member kStateMachineOwnerRows[] = {statemachineowner::StateMachines};
// Client and supplier are this kind's own members, whereas class dependencies and inheritance use
// those of relationship. Only ToName is shared by all of them.
constexpr Member kPackageDependencyRows[] = {packagedependency::HasSupplier, packagedependency::GetClient,
                                             packagedependency::GetSupplier, relationship::ToName};
constexpr Member kAssociationRows[] = {association::Ends, association::Derived, association::AssociationClass,
                                       association::End1, association::End2};
constexpr Member kAssociationEndRows[] = {
    associationend::Aggregate, associationend::Association, relationship::ToName, associationend::Static,
    associationend::Friend, associationend::Navigable, associationend::Containment, associationend::Classifier,
    associationend::Keys, associationend::AssociateItem, associationend::UseCase, associationend::Constraints,
    associationend::Multiplicity, associationend::Visibility};
// Documentation and ExternalDocuments are repeated for diagrams because a diagram derives from
// Element and does not see the rows of ModelElement.
constexpr Member kDiagramRows[] = {diagram::Visible, diagram::ItemViews, diagram::Items, diagram::Documentation,
                                   diagram::Parent, diagram::ExternalDocuments, diagram::GetNoteViews,
                                   diagram::GetPicture};
constexpr Member kClassDiagramRows[] = {classdiagram::IsUseCaseDiagram,  classdiagram::ParentLogicalPackage,
                                        classdiagram::GetClasses,        classdiagram::GetLogicalPackages,
                                        classdiagram::GetUseCases,       classdiagram::GetCapsules,
                                        classdiagram::GetProtocols};
constexpr Member kViewRows[] = {view::Item, view::ParentDiagram, view::HasItem};
constexpr Member kCompositeStateViewRows[] = {compositestateview::StateDiagram};
constexpr Member kNoteViewRows[] = {noteview::Text, noteview::GetNoteViewType};
constexpr Member kExternalDocumentRows[] = {externaldocument::Path, externaldocument::URL,
                                            externaldocument::ParentLogicalPackage, externaldocument::IsURL};

// Each list names only the kind's own interface. HasInterface adds those of the bases by walking
// up, so repeating a base's IID here is not needed.
constexpr IID kModelElementIids[] = {kModelElementIid};
constexpr IID kDiagramIids[] = {kDiagramIid};
constexpr IID kLogicalPackageIids[] = {kLogicalPackageIid};
constexpr IID kUseCaseIids[] = {kUseCaseIid};
constexpr IID kClassDiagramIids[] = {kClassDiagramIid};
constexpr IID kCollaborationIids[] = {kCollaborationIid};

// Bases first: a kind names its base by address.
constexpr Kind kObject{"Object", nullptr, kObjectRows, {}, true};
// From here on the fields are name, base, rows and interfaces. An empty {} for interfaces means
// that the kind adds none, not that it has none: those of its bases still count.
constexpr Kind kCollection{"Collection", &kObject, kCollectionRows, {}};
constexpr Kind kTexts{"Texts", &kObject, kTextsRows, {}};
constexpr Kind kEnum{"Enum", &kObject, kEnumRows, {}};
constexpr Kind kApplication{"Application", &kObject, kApplicationRows, {}};
constexpr Kind kPathMap{"PathMap", &kObject, kPathMapRows, {}};
constexpr Kind kPropertyStore{"PropertyStore", &kObject, kPropertyStoreRows, {}};
constexpr Kind kProperty{"Property", &kObject, kPropertyRows, {}};
// No rows and no interfaces are added: all members come from Property. The kind still matters,
// since FindKind can tell it apart by name.
constexpr Kind kStructuredProperty{"StructuredProperty", &kProperty, {}, {}};
constexpr Kind kElement{"Element", &kObject, kElementRows, {}, true};
// The trailing true is set on Object, Element, ModelElement, Classifier and Diagram among the
// kinds here. Property and View are bases too but go without it, so serving as a base does not
// imply the flag.
constexpr Kind kModelElement{"ModelElement", &kElement, kModelElementRows, kModelElementIids, true};
constexpr Kind kModel{"Model", &kModelElement, kModelRows, {}};
constexpr Kind kClassifier{"Classifier", &kModelElement, kClassifierRows, {}, true};
constexpr IID kClassIids[] = {kClassIid};
// The chain is Class, Classifier, ModelElement, Element, Object. A lookup of the element's name
// thus passes three tables before it reaches kElementRows, and a row with the same id or name in
// any of those three would hide it.
constexpr Kind kClass{"Class", &kClassifier, kClassRows, kClassIids};
constexpr Kind kUseCase{"UseCase", &kClassifier, kUseCaseRows, kUseCaseIids};
// The capsule has no interface of its own here. Asked for kModelElementIid, HasInterface finds
// empty lists on Capsule and Classifier and then a match on ModelElement.
constexpr Kind kCapsule{"Capsule", &kClassifier, kCapsuleRows, {}};
constexpr Kind kProtocol{"Protocol", &kClassifier, kProtocolRows, {}};
constexpr Kind kLogicalPackage{"LogicalPackage", &kModelElement, kLogicalPackageRows, kLogicalPackageIids};
#include "platform/tools/rtmodeller/kinds/rows_components.inc"
// The rows and interface lists of this kind and the next two have to be in scope by this line, so
// the include above cannot move below them.
constexpr Kind kComponent{"Component", &kModelElement, kComponentRows, kComponentIids};
constexpr Kind kComponentPackage{"ComponentPackage", &kModelElement, kComponentPackageRows, kComponentPackageIids};
constexpr Kind kDeploymentPackage{"DeploymentPackage", &kModelElement, kDeploymentPackageRows, kDeploymentPackageIids};
constexpr Kind kCollaboration{"Collaboration", &kModelElement, kCollaborationRows, kCollaborationIids};
constexpr IID kStateMachineOwnerIids[] = {kAnalysisStateMachineOwnerIid};
// The base is Element and not ModelElement, so an owner of state machines has no documentation or
// stereotype, and HasInterface does not find kModelElementIid for it.
constexpr Kind kStateMachineOwner{"StateMachineOwner", &kElement, kStateMachineOwnerRows, kStateMachineOwnerIids};
constexpr Member kStateMachineRows[] = {statemachine::ParentClassifier, statemachine::Diagram, statemachine::Top, statemachine::GetAllStates};
constexpr Kind kStateMachine{"StateMachine", &kModelElement, kStateMachineRows, {}};
constexpr Member kAttributeRows[] = {attribute::InitValue, attribute::Type, attribute::Containment,
                                     attribute::Derived, attribute::ParentClassifier, attribute::OwnerScope,
                                     attribute::Visibility};
constexpr IID kAttributeIids[] = {kAttributeIid};
constexpr Kind kAttribute{"Attribute", &kModelElement, kAttributeRows, kAttributeIids};
constexpr Member kOperationRows[] = {
    operation::ReturnType, operation::Parameters, operation::Visibility, operation::Concurrency,
    operation::Preconditions, operation::Semantics, operation::Postconditions, operation::Protocol,
    operation::Qualification, operation::Exceptions, operation::Size, operation::Time, operation::Virtual,
    operation::ParentClassifier, operation::Abstract, operation::Query, operation::Code};
constexpr IID kOperationIids[] = {kOperationIid};
constexpr Kind kOperation{"Operation", &kModelElement, kOperationRows, kOperationIids};
constexpr IID kPackageDependencyIids[] = {kPackageDependencyIid};
constexpr Kind kLogicalPackageDependency{"LogicalPackageDependency", &kModelElement, kPackageDependencyRows,
                                         kPackageDependencyIids};
// The rows are gathered from two namespaces: the ends come from relationship, shared with
// inheritance, and the cardinalities, visibility and friendship from usesrelation.
constexpr Member kClassDependencyRows[] = {relationship::ToName, relationship::GetClient, relationship::GetSupplier,
                                           usesrelation::FromCardinality, usesrelation::ToCardinality,
                                           usesrelation::Visibility, usesrelation::InvolvesFriendship};
constexpr IID kClassDependencyIids[] = {kUsesRelationIid};
constexpr Kind kClassDependency{"ClassDependency", &kModelElement, kClassDependencyRows, kClassDependencyIids};
// The context and supplier can be of several kinds, and there is a separate call for each. A
// caller has to try the ones that fit and not rely on a single pair.
constexpr Member kRealizeRelationRows[] = {relationship::ToName, realizerelation::GetContextClass,
                                           realizerelation::GetSupplierClass, realizerelation::GetContextCapsule,
                                           realizerelation::GetContextProtocol, realizerelation::GetSupplierUseCase};
constexpr IID kRealizeRelationIids[] = {kRealizeRelationIid};
constexpr Kind kRealizeRelation{"RealizeRelation", &kModelElement, kRealizeRelationRows, kRealizeRelationIids};
constexpr Member kInheritRelationRows[] = {relationship::ToName, relationship::GetClient, relationship::GetSupplier,
                                           inheritrelation::FriendshipRequired, inheritrelation::Visibility};
constexpr IID kInheritRelationIids[] = {kInheritRelationIid};
constexpr Kind kInheritRelation{"InheritRelation", &kModelElement, kInheritRelationRows, kInheritRelationIids};
constexpr IID kAssociationIids[] = {kAssociationIid};
constexpr Kind kAssociation{"Association", &kModelElement, kAssociationRows, kAssociationIids};
constexpr IID kAssociationEndIids[] = {kAssociationEndIid};
constexpr Kind kAssociationEnd{"AssociationEnd", &kModelElement, kAssociationEndRows, kAssociationEndIids};
// Diagrams branch off at Element. A class diagram therefore answers for kClassDiagramIid and
// kDiagramIid but not for kModelElementIid.
constexpr Kind kDiagram{"Diagram", &kElement, kDiagramRows, kDiagramIids, true};
constexpr Kind kClassDiagram{"ClassDiagram", &kDiagram, kClassDiagramRows, kClassDiagramIids};
constexpr Kind kDeploymentDiagram{"DeploymentDiagram", &kDiagram, kDeploymentDiagramRows, {}};
// Neither rows nor interfaces are added, so a state diagram shows exactly the members and
// interfaces of Diagram under its own name.
constexpr Kind kStateDiagram{"StateDiagram", &kDiagram, {}, {}};
constexpr Kind kView{"View", &kObject, kViewRows, {}};
// Views hang directly from Object, so members of Element such as GetUniqueID are not found on
// them; the way to the element shown is view::Item.
constexpr Kind kCompositeStateView{"CompositeStateView", &kView, kCompositeStateViewRows, {}};
constexpr Kind kNoteView{"NoteView", &kView, kNoteViewRows, {}};
constexpr Kind kExternalDocument{"ExternalDocument", &kObject, kExternalDocumentRows, {}};

// The array's size is deduced from the list, so adding a kind needs no count. A kind that is
// defined above but left out here still works as a base, yet FindKind and AllKinds do not know it.
constexpr std::array kSharedKinds{
    &kObject, &kCollection, &kTexts, &kEnum, &kApplication, &kPathMap, &kPropertyStore, &kProperty,
    &kStructuredProperty, &kElement, &kModelElement, &kModel, &kClassifier, &kClass, &kUseCase, &kCapsule,
    &kProtocol, &kLogicalPackage, &kComponent, &kComponentPackage, &kDeploymentPackage, &kCollaboration,
    &kStateMachineOwner, &kStateMachine, &kAttribute, &kOperation, &kLogicalPackageDependency,
    &kClassDependency, &kRealizeRelation, &kInheritRelation, &kAssociation, &kAssociationEnd, &kDiagram,
    &kClassDiagram, &kDeploymentDiagram, &kStateDiagram, &kView, &kCompositeStateView, &kNoteView,
    &kExternalDocument};

// The kinds of each area of the model, in the order their bases need.
#include "platform/tools/rtmodeller/kinds/kinds_classes.inc"
#include "platform/tools/rtmodeller/kinds/kinds_collaborations.inc"
#include "platform/tools/rtmodeller/kinds/kinds_components.inc"
#include "platform/tools/rtmodeller/kinds/kinds_behaviour.inc"
#include "platform/tools/rtmodeller/kinds/kinds_activities.inc"

// Joins the area arrays into one at compile time. The size is the sum of the parts' sizes: parts
// of 3 and 2 pointers give an array of 5. At least one part is required, since a fold over + has
// no value for an empty pack.
template <std::size_t... N>
constexpr auto JoinKinds(const std::array<const Kind*, N>&... parts) {
  // The braces set the slots to null first; the copies below then overwrite each one, as the size
  // is exactly the sum of the parts.
  std::array<const Kind*, (N + ...)> all{};
  // The comma fold runs from left to right, so each part starts where the last ended. With parts
  // of 3 and 2, the first fills 0 to 2, at becomes 3, the second fills 3 and 4, and at ends at 5.
  std::size_t at = 0;
  ((std::ranges::copy(parts, all.begin() + at), at += N), ...);
  return all;
}

// An area's array has to be passed here, or its kinds cannot be found by name. The order of the
// arguments is the order of AllKinds, and it decides which kind wins if two have the same name:
// the shared ones come first.
constexpr auto kKinds = JoinKinds(kSharedKinds, kClassKinds, kCollaborationKinds, kComponentKinds, kBehaviourKinds,
                                  kActivityKinds);

// Compares without regard to case, as automation callers such as Visual Basic do not keep to one
// spelling. Names of different lengths are never equal, and two empty names are.
bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // The casts are needed because tolower is undefined for negative values other than EOF, which
    // a plain char can hold. The folding follows the current C locale and works byte by byte.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The walk shared by both member lookups. It tries the kind's own rows first and then each base's,
// so a derived row hides a base row with the same id or name. It relies on the base pointers
// ending in null, as Object's does.
template <typename Match>
const Member* FindAlongBases(const Kind& kind, Match match) {
  for (const Kind* k = &kind; k != nullptr; k = k->base) {
    auto found = std::ranges::find_if(k->members, match);
    // The iterator is turned into a pointer to the row itself. The row lies in a static table, so
    // the pointer stays valid after the return and must not be deleted.
    if (found != k->members.end()) return &*found;
  }
  // Reached when the whole chain up to the root has no match. Callers must check for null before
  // they use the result.
  return nullptr;
}

}  // namespace

// Finds a kind by its exact name, null if there is none. Unlike member names, kind names are
// compared with their case, so "class" does not match the kind "Class".
const Kind* FindKind(std::string_view name) {
  auto found = std::ranges::find_if(kKinds, [&](const Kind* k) { return k->name == name; });
  // The array holds pointers, so dereferencing the iterator already gives the kind's address. The
  // end must be tested first, as it may not be dereferenced.
  return found == std::end(kKinds) ? nullptr : *found;
}

// A view of the static array, which the caller does not own and may keep for as long as the
// program runs. It also contains the kinds that carry the trailing true, so a caller that does not
// want them must filter.
std::span<const Kind* const> AllKinds() { return kKinds; }

// The kind is part of the question, because ids repeat between kinds: 5863 is Messages for an
// interaction and TopCapsule for a component. Null means that neither the kind nor a base has the
// id.
const Member* FindMember(const Kind& kind, DISPID id) {
  return FindAlongBases(kind, [id](const Member& m) { return m.id == id; });
}

// Gives the row for a name in any case. "STRUCTURE" on a capsule matches in the first table and
// gives the row with id 6300; a name the capsule lacks is looked for in Classifier and on up to
// Object.
const Member* FindMemberByName(const Kind& kind, std::string_view name) {
  return FindAlongBases(kind, [name](const Member& m) { return SameName(m.name, name); });
}

// Tells whether the kind or one of its bases lists the IID. The walk goes upwards only: a Class
// answers for kModelElementIid, but a ModelElement does not answer for kClassIid.
bool HasInterface(const Kind& kind, REFIID iid) {
  for (const Kind* k = &kind; k != nullptr; k = k->base)
    if (std::ranges::find(k->interfaces, iid) != k->interfaces.end()) return true;
  // A kind whose whole chain has empty lists, such as Collection, always ends here, whichever IID
  // is asked for.
  return false;
}

}  // namespace vorm::rtkinds
