// The members the real-time modelling tool serves, one table per object kind:
// dispatch identifier, name, how it is called (property get, property put or
// method), the type of its value and of its arguments. The tool answers
// exactly these members and the real-time model domain library calls them by
// the constants below, so neither side carries numbers of its own.
//
// Adding a kind: a namespace of member constants here, a row table and a Kind
// entry in rtkinds.cpp. Adding a member: a constant here and a row there.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/com/guid.h"
#include "platform/com/oleauto.h"

namespace vorm::rtkinds {

// How a member is called; a member may be read and written (GetPut).
enum class Access : unsigned char { Method = 1, Get = 2, Put = 4, GetPut = 6 };

// The type of a result, a put value or an argument.
enum class Type : unsigned char {
  Void,        // no result
  Text,        // BSTR
  Short,       // VT_I2
  Long,        // VT_I4
  Bool,        // VARIANT_BOOL
  Object,      // one tool object (VT_DISPATCH, may be null)
  Collection,  // a collection of tool objects (Count 5030, GetAt 7030)
  Texts,       // a collection of texts (Count 5070, GetAt 7100)
  Enum,        // an enumeration value object (Value 0, Name 7737)
  Picture,     // VT_ARRAY|VT_UI1: an enhanced metafile
};

inline constexpr std::size_t kMaxArguments = 3;

struct Member {
  DISPID id;
  std::string_view name;
  Access access;
  Type type;
  std::array<Type, kMaxArguments> args{};
  unsigned char argc = 0;
};

constexpr Member Get(DISPID id, std::string_view name, Type type) { return {id, name, Access::Get, type}; }
constexpr Member GetPut(DISPID id, std::string_view name, Type type) { return {id, name, Access::GetPut, type}; }
constexpr Member Method(DISPID id, std::string_view name, Type type) { return {id, name, Access::Method, type}; }
constexpr Member Method(DISPID id, std::string_view name, Type type, Type a) {
  return {id, name, Access::Method, type, {a}, 1};
}
constexpr Member Method(DISPID id, std::string_view name, Type type, Type a, Type b) {
  return {id, name, Access::Method, type, {a, b}, 2};
}
constexpr Member Method(DISPID id, std::string_view name, Type type, Type a, Type b, Type c) {
  return {id, name, Access::Method, type, {a, b, c}, 3};
}

constexpr bool Allows(Access member, Access call) {
  return (static_cast<unsigned>(member) & static_cast<unsigned>(call)) != 0;
}

// Interfaces that objects of a kind answer to QueryInterface besides
// IUnknown and IDispatch (inherited along the kind's bases).
inline constexpr IID kModelElementIid = vorm::com::GuidLiteral("{AACC82D9-FC88-428B-9100-F2BB44B49D52}");
inline constexpr IID kDiagramIid = vorm::com::GuidLiteral("{9C806248-6693-4AB6-8FBB-E8767CDB8032}");
inline constexpr IID kLogicalPackageIid = vorm::com::GuidLiteral("{CE451E8F-A97C-45C0-B6A7-D0BD00F26759}");
inline constexpr IID kUseCaseIid = vorm::com::GuidLiteral("{04012968-AD27-412C-AC1C-06DE08B35B98}");
inline constexpr IID kClassDiagramIid = vorm::com::GuidLiteral("{F4608305-E572-444E-BD78-0A3B0BCA8D97}");

using T = Type;

// Every object of the tool.
namespace object {
inline constexpr Member IsClass = Method(7120, "IsClass", T::Bool, T::Text);
inline constexpr Member IdentifyClass = Method(7121, "IdentifyClass", T::Text);
}  // namespace object

// A collection of objects, counted from 1; an item may be null.
namespace collection {
inline constexpr Member Count = Get(5030, "Count", T::Short);
inline constexpr Member GetAt = Method(7030, "GetAt", T::Object, T::Short);
inline constexpr Member FindById = Method(7040, "FindById", T::Object, T::Text);
}  // namespace collection

// A collection of texts, counted from 1.
namespace texts {
inline constexpr Member Count = Get(5070, "Count", T::Short);
inline constexpr Member GetAt = Method(7100, "GetAt", T::Text, T::Short);
}  // namespace texts

// An enumeration value.
namespace enumvalue {
inline constexpr Member Value = Get(0, "Value", T::Short);
inline constexpr Member Name = Get(7737, "Name", T::Text);
}  // namespace enumvalue

namespace application {
inline constexpr Member Visible = GetPut(5050, "Visible", T::Bool);
inline constexpr Member CurrentModel = Get(5057, "CurrentModel", T::Object);
inline constexpr Member PathMap = Get(5059, "PathMap", T::Object);
inline constexpr Member OpenModel = Method(7060, "OpenModel", T::Object, T::Text);
inline constexpr Member Exit = Method(7062, "Exit", T::Void);
}  // namespace application

// The path map: values of the "$NAME" symbols in document paths.
namespace pathmap {
inline constexpr Member GetActualPath = Method(7104, "GetActualPath", T::Text, T::Text);
}  // namespace pathmap

// The model's store of default tool properties.
namespace propertystore {
inline constexpr Member GetPropertiesInSet = Method(8284, "GetPropertiesInSet", T::Collection, T::Text, T::Text, T::Text);
inline constexpr Member GetToolNames = Method(8286, "GetToolNames", T::Texts, T::Text);
inline constexpr Member GetSetNames = Method(8287, "GetSetNames", T::Texts, T::Text, T::Text);
}  // namespace propertystore

// A tool property of an element.
namespace property {
inline constexpr Member Name = Get(5040, "Name", T::Text);
inline constexpr Member Value = Get(5041, "Value", T::Text);
inline constexpr Member PropertyType = Get(5042, "PropertyType", T::Text);
inline constexpr Member ToolName = Get(5043, "ToolName", T::Text);
inline constexpr Member Type = Get(5044, "Type", T::Text);
}  // namespace property

// Every element with a name, an id and tool properties.
namespace element {
inline constexpr Member Name = Get(5260, "Name", T::Text);
inline constexpr Member Model = Get(5262, "Model", T::Object);
inline constexpr Member GetUniqueID = Method(7291, "GetUniqueID", T::Text);
inline constexpr Member GetQualifiedName = Method(7292, "GetQualifiedName", T::Text);
inline constexpr Member GetProperties = Method(7297, "GetProperties", T::Collection);
inline constexpr Member GetPropertyValue = Method(7304, "GetPropertyValue", T::Text, T::Text, T::Text);
inline constexpr Member GetDefaultPropertyValue = Method(7305, "GetDefaultPropertyValue", T::Text, T::Text, T::Text);
inline constexpr Member FindProperty = Method(7306, "FindProperty", T::Object, T::Text, T::Text);
inline constexpr Member GetAllProperties = Method(7307, "GetAllProperties", T::Collection);
inline constexpr Member GetToolProperties = Method(7308, "GetToolProperties", T::Collection, T::Text);
inline constexpr Member GetToolNames = Method(7314, "GetToolNames", T::Texts);
}  // namespace element

// Elements with documentation, a stereotype and external documents.
namespace modelelement {
inline constexpr Member Documentation = Get(5630, "Documentation", T::Text);
inline constexpr Member Stereotype = Get(5632, "Stereotype", T::Text);
inline constexpr Member ExternalDocuments = Get(5633, "ExternalDocuments", T::Collection);
inline constexpr Member OpenSpecification = Method(7713, "OpenSpecification", T::Bool);
}  // namespace modelelement

namespace model {
inline constexpr Member LogicalPackages = Get(6331, "LogicalPackages", T::Collection);
inline constexpr Member RootLogicalPackage = Get(6334, "RootLogicalPackage", T::Object);
inline constexpr Member RootComponentPackage = Get(6335, "RootComponentPackage", T::Object);
inline constexpr Member DeploymentDiagram = Get(6337, "DeploymentDiagram", T::Object);
inline constexpr Member UseCases = Get(6338, "UseCases", T::Collection);
inline constexpr Member RootUseCasePackage = Get(6339, "RootUseCasePackage", T::Object);
inline constexpr Member DefaultProperties = Get(6340, "DefaultProperties", T::Object);
inline constexpr Member RootDeploymentPackage = Get(6341, "RootDeploymentPackage", T::Object);
inline constexpr Member GetFileName = Method(7573, "GetFileName", T::Text);
inline constexpr Member GetSelectedClasses = Method(8535, "GetSelectedClasses", T::Collection);
inline constexpr Member GetSelectedLogicalPackages = Method(8536, "GetSelectedLogicalPackages", T::Collection);
inline constexpr Member GetSelectedComponents = Method(8537, "GetSelectedComponents", T::Collection);
inline constexpr Member GetSelectedComponentPackages = Method(8538, "GetSelectedComponentPackages", T::Collection);
inline constexpr Member GetAllClasses = Method(8539, "GetAllClasses", T::Collection);
inline constexpr Member GetAllLogicalPackages = Method(8540, "GetAllLogicalPackages", T::Collection);
inline constexpr Member GetAllComponents = Method(8541, "GetAllComponents", T::Collection);
inline constexpr Member GetAllComponentPackages = Method(8542, "GetAllComponentPackages", T::Collection);
inline constexpr Member GetSelectedUseCases = Method(8545, "GetSelectedUseCases", T::Collection);
inline constexpr Member GetAllUseCases = Method(8546, "GetAllUseCases", T::Collection);
inline constexpr Member GetAllAssociations = Method(8549, "GetAllAssociations", T::Collection);
inline constexpr Member FindElements = Method(8550, "FindElements", T::Collection, T::Text);
inline constexpr Member FindElementWithID = Method(8551, "FindElementWithID", T::Object, T::Text);
inline constexpr Member GetAllCapsules = Method(8557, "GetAllCapsules", T::Collection);
inline constexpr Member GetAllProtocols = Method(8558, "GetAllProtocols", T::Collection);
inline constexpr Member GetSelectedCapsules = Method(8567, "GetSelectedCapsules", T::Collection);
inline constexpr Member GetSelectedProtocols = Method(8568, "GetSelectedProtocols", T::Collection);
inline constexpr Member FindDiagramWithID = Method(8573, "FindDiagramWithID", T::Object, T::Text);
}  // namespace model

// Classes, use cases, capsules and protocols.
namespace classifier {
inline constexpr Member GetGeneralizations = Method(8121, "GetGeneralizations", T::Collection);
inline constexpr Member GetAssociationEnds = Method(8133, "GetAssociationEnds", T::Collection);
inline constexpr Member GetRealizeRelations = Method(8139, "GetRealizeRelations", T::Collection);
inline constexpr Member GetUsesRelations = Method(8141, "GetUsesRelations", T::Collection);
}  // namespace classifier

namespace cls {
inline constexpr Member Attributes = Get(6022, "Attributes", T::Collection);
inline constexpr Member Operations = Get(6023, "Operations", T::Collection);
inline constexpr Member ClassKind = Get(6311, "ClassKind", T::Enum);
inline constexpr Member GetNestedClasses = Method(8505, "GetNestedClasses", T::Collection);
}  // namespace cls

namespace usecase {
inline constexpr Member Rank = Get(6082, "Rank", T::Text);
inline constexpr Member Diagrams = Get(6084, "Diagrams", T::Collection);
inline constexpr Member GetSuperUseCases = Method(8206, "GetSuperUseCases", T::Collection);
inline constexpr Member StateMachineOwner = Get(12931, "StateMachineOwner", T::Object);
}  // namespace usecase

namespace logicalpackage {
inline constexpr Member Global = Get(6280, "Global", T::Bool);
inline constexpr Member Classes = Get(6281, "Classes", T::Collection);
inline constexpr Member LogicalPackages = Get(6282, "LogicalPackages", T::Collection);
inline constexpr Member ParentLogicalPackage = Get(6283, "ParentLogicalPackage", T::Object);
inline constexpr Member Diagrams = Get(6284, "Diagrams", T::Collection);
inline constexpr Member Associations = Get(6285, "Associations", T::Collection);
inline constexpr Member UseCases = Get(6286, "UseCases", T::Collection);
inline constexpr Member Capsules = Get(6287, "Capsules", T::Collection);
inline constexpr Member Protocols = Get(6288, "Protocols", T::Collection);
inline constexpr Member Collaborations = Get(6289, "Collaborations", T::Collection);
inline constexpr Member IsRootPackage = Method(8231, "IsRootPackage", T::Bool);
inline constexpr Member GetAllClasses = Method(8430, "GetAllClasses", T::Collection);
inline constexpr Member GetAllLogicalPackages = Method(8431, "GetAllLogicalPackages", T::Collection);
inline constexpr Member GetAssignedComponentPackage = Method(8441, "GetAssignedComponentPackage", T::Object);
inline constexpr Member HasAssignedComponentPackage = Method(8443, "HasAssignedComponentPackage", T::Bool);
inline constexpr Member GetAllUseCases = Method(8449, "GetAllUseCases", T::Collection);
inline constexpr Member GetDependencies = Method(8452, "GetDependencies", T::Collection);
inline constexpr Member GetAllCapsules = Method(8463, "GetAllCapsules", T::Collection);
inline constexpr Member GetAllProtocols = Method(8464, "GetAllProtocols", T::Collection);
inline constexpr Member GetGeneralizations = Method(8465, "GetGeneralizations", T::Collection);
inline constexpr Member GetSuperLogicalPackages = Method(8468, "GetSuperLogicalPackages", T::Collection);
inline constexpr Member GetSubLogicalPackages = Method(8469, "GetSubLogicalPackages", T::Collection);
inline constexpr Member StateMachineOwner = Get(12931, "StateMachineOwner", T::Object);
}  // namespace logicalpackage

// The owner of a package's or use case's analysis state machines.
namespace statemachineowner {
inline constexpr Member StateMachines = Get(12939, "StateMachines", T::Collection);
}  // namespace statemachineowner

namespace packagedependency {
inline constexpr Member HasSupplier = Method(7931, "HasSupplier", T::Bool);
inline constexpr Member GetClient = Method(8610, "GetClient", T::Object);
inline constexpr Member GetSupplier = Method(8611, "GetSupplier", T::Object);
}  // namespace packagedependency

namespace association {
inline constexpr Member Ends = Get(6142, "Ends", T::Collection);
}  // namespace association

namespace associationend {
inline constexpr Member Aggregate = Get(6350, "Aggregate", T::Bool);
inline constexpr Member Association = Get(6355, "Association", T::Object);
}  // namespace associationend

namespace diagram {
inline constexpr Member Visible = GetPut(5450, "Visible", T::Bool);
inline constexpr Member ItemViews = Get(5451, "ItemViews", T::Collection);
inline constexpr Member Items = Get(5452, "Items", T::Collection);
inline constexpr Member Documentation = Get(5453, "Documentation", T::Text);
inline constexpr Member Parent = Get(5454, "Parent", T::Object);
inline constexpr Member ExternalDocuments = Get(5456, "ExternalDocuments", T::Collection);
inline constexpr Member GetNoteViews = Method(7039, "GetNoteViews", T::Collection);
inline constexpr Member GetPicture = Method(7042, "GetPicture", T::Picture);
}  // namespace diagram

namespace classdiagram {
inline constexpr Member IsUseCaseDiagram = Method(7834, "IsUseCaseDiagram", T::Bool);
}  // namespace classdiagram

// A view of an element in a diagram.
namespace view {
inline constexpr Member Item = Get(5409, "Item", T::Object);
inline constexpr Member ParentDiagram = Get(5410, "ParentDiagram", T::Object);
inline constexpr Member HasItem = Method(6971, "HasItem", T::Bool);
}  // namespace view

namespace compositestateview {
inline constexpr Member StateDiagram = Get(5552, "StateDiagram", T::Object);
}  // namespace compositestateview

namespace noteview {
inline constexpr Member Text = Get(5570, "Text", T::Text);
inline constexpr Member GetNoteViewType = Method(7230, "GetNoteViewType", T::Long);
}  // namespace noteview

namespace externaldocument {
inline constexpr Member Path = Get(5420, "Path", T::Text);
inline constexpr Member URL = Get(5421, "URL", T::Text);
inline constexpr Member ParentLogicalPackage = Get(5422, "ParentLogicalPackage", T::Object);
inline constexpr Member IsURL = Method(7480, "IsURL", T::Bool);
}  // namespace externaldocument

}  // namespace vorm::rtkinds

// The members of the kinds of each area of the model.
#include "platform/tools/rtmodeller/kinds/members_classes.h"
#include "platform/tools/rtmodeller/kinds/members_collaborations.h"
#include "platform/tools/rtmodeller/kinds/members_components.h"
#include "platform/tools/rtmodeller/kinds/members_behaviour.h"
#include "platform/tools/rtmodeller/kinds/members_activities.h"

namespace vorm::rtkinds {

// One kind of tool object: its own members and interfaces, and the kind it
// extends (whose members and interfaces it has too). An abstract kind is
// only a base: no object of the tool is of it.
struct Kind {
  std::string_view name;
  const Kind* base;
  std::span<const Member> members;
  std::span<const IID> interfaces;
  bool abstract = false;
};

// The kind of that name (exact), or null.
const Kind* FindKind(std::string_view name);
// Every kind, bases before the kinds that extend them.
std::span<const Kind* const> AllKinds();
// The member of a kind or of one of its bases with that identifier, or null.
const Member* FindMember(const Kind& kind, DISPID id);
// The same by name, compared without regard to case as automation names
// are; null when none.
const Member* FindMemberByName(const Kind& kind, std::string_view name);
// Whether objects of the kind answer that interface (IUnknown and IDispatch
// aside).
bool HasInterface(const Kind& kind, REFIID iid);

}  // namespace vorm::rtkinds
