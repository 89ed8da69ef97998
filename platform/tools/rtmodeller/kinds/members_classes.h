// The members of the tool's object kinds of one area: classes, their
// attributes, operations and parameters, relationships and class diagrams.
// Included by rtkinds.h only; a namespace of member constants per kind, as
// there (an existing namespace of rtkinds.h may be reopened here).
#pragma once

namespace vorm::rtkinds {

// Interfaces of the kinds of this area (QueryInterface of a construction).
inline constexpr IID kClassIid = vorm::com::GuidLiteral("{5175E34C-95BF-4927-820A-0D405BE23844}");
inline constexpr IID kAttributeIid = vorm::com::GuidLiteral("{0EDCF93F-2798-4CD5-9BE4-6CFD9F70B376}");
inline constexpr IID kOperationIid = vorm::com::GuidLiteral("{08FE04C2-30BC-40B5-803E-6C9BC3D71219}");
inline constexpr IID kAssociationIid = vorm::com::GuidLiteral("{3FE2A457-81DC-4384-A660-6618C321F295}");
inline constexpr IID kAssociationEndIid = vorm::com::GuidLiteral("{F7828B7F-BA2D-4E7F-9D09-4B6C4A50E675}");
inline constexpr IID kUsesRelationIid = vorm::com::GuidLiteral("{982E8B6D-6B23-4EE0-9729-68EB237A4C0A}");
inline constexpr IID kInheritRelationIid = vorm::com::GuidLiteral("{345F9982-EB6C-4F42-BE27-F3E063F0264A}");
inline constexpr IID kRealizeRelationIid = vorm::com::GuidLiteral("{204C5D7F-A572-404F-87B9-F85C9562979A}");
inline constexpr IID kInstantiateRelationIid = vorm::com::GuidLiteral("{51E559C4-F444-4876-83C2-FD0C3D2737FA}");
inline constexpr IID kPackageDependencyIid = vorm::com::GuidLiteral("{15D00A2A-91EF-4DD1-84F4-5DD4A008285E}");

// Classes, use cases, capsules and protocols (the rest in rtkinds.h).
namespace classifier {
inline constexpr Member Abstract = Get(6020, "Abstract", T::Bool);
inline constexpr Member ParentLogicalPackage = Get(6021, "ParentLogicalPackage", T::Object);
inline constexpr Member Visibility = Get(6024, "ExportControl", T::Enum);
inline constexpr Member StateMachine = Get(6025, "StateMachine", T::Object);
inline constexpr Member SystemClass = Get(6026, "IsSystemClass", T::Bool);
inline constexpr Member Collaborations = Get(6027, "Collaborations", T::Collection);
inline constexpr Member AssignedLanguage = Get(6028, "AssignedLanguage", T::Text);
inline constexpr Member GetSuperClasses = Method(8122, "GetSuperClasses", T::Collection);
inline constexpr Member GetSubClasses = Method(8123, "GetSubClasses", T::Collection);
inline constexpr Member GetAssociations = Method(8130, "GetAssociations", T::Collection);
}  // namespace classifier

// Classes (the rest in rtkinds.h).
namespace cls {
inline constexpr Member Persistence = Get(6310, "Persistence", T::Bool);
inline constexpr Member Concurrency = Get(6312, "Concurrency", T::Enum);
inline constexpr Member FundamentalType = Get(6313, "FundamentalType", T::Bool);
inline constexpr Member Space = Get(6314, "Space", T::Text);
inline constexpr Member Parameters = Get(6315, "Parameters", T::Collection);
inline constexpr Member Multiplicity = Get(6316, "Cardinality", T::Text);
inline constexpr Member ParentClass = Get(6317, "ParentClass", T::Object);
inline constexpr Member IsNestedClass = Method(8514, "IsNestedClass", T::Bool);
inline constexpr Member GetInstantiateRelations = Method(8517, "GetInstantiateRelations", T::Collection);
inline constexpr Member StateMachineOwner = Get(12931, "StateMachineOwner", T::Object);
}  // namespace cls

// An attribute (data member) of a class.
namespace attribute {
inline constexpr Member InitValue = Get(6090, "InitValue", T::Text);
inline constexpr Member Type = Get(6091, "Type", T::Text);
inline constexpr Member Containment = Get(6092, "Containment", T::Enum);
inline constexpr Member Derived = Get(6093, "Derived", T::Bool);
inline constexpr Member ParentClassifier = Get(6094, "ParentClass", T::Object);
inline constexpr Member OwnerScope = Get(6095, "StaticScope", T::Enum);
inline constexpr Member Visibility = Get(6096, "ExportControl", T::Enum);
}  // namespace attribute

// An operation (member function) of a class.
namespace operation {
inline constexpr Member ReturnType = Get(5990, "ReturnType", T::Text);
inline constexpr Member Parameters = Get(5991, "Parameters", T::Collection);
inline constexpr Member Visibility = Get(5992, "ExportControl", T::Enum);
inline constexpr Member Concurrency = Get(5993, "Concurrency", T::Enum);
inline constexpr Member Preconditions = Get(5994, "Preconditions", T::Text);
inline constexpr Member Semantics = Get(5995, "Semantics", T::Text);
inline constexpr Member Postconditions = Get(5996, "Postconditions", T::Text);
inline constexpr Member Protocol = Get(5997, "Protocol", T::Text);
inline constexpr Member Qualification = Get(5998, "Qualification", T::Text);
inline constexpr Member Exceptions = Get(5999, "Exceptions", T::Text);
inline constexpr Member Size = Get(6000, "Size", T::Text);
inline constexpr Member Time = Get(6001, "Time", T::Text);
inline constexpr Member Virtual = Get(6002, "Virtual", T::Bool);
inline constexpr Member ParentClassifier = Get(6003, "ParentClass", T::Object);
inline constexpr Member Abstract = Get(6004, "Abstract", T::Bool);
inline constexpr Member Query = Get(6005, "IsQuery", T::Bool);
inline constexpr Member Code = Get(6006, "Code", T::Text);
}  // namespace operation

// A parameter of an operation or a formal parameter of a class.
namespace parameter {
inline constexpr Member Const = Get(5980, "Const", T::Bool);
inline constexpr Member Type = Get(5981, "Type", T::Text);
inline constexpr Member InitValue = Get(5982, "InitValue", T::Text);
}  // namespace parameter

// Every relationship; the two ends of generalizations and uses relations.
namespace relationship {
inline constexpr Member ToName = Get(5790, "SupplierName", T::Text);
inline constexpr Member GetClient = Method(8810, "GetContextClass", T::Object);
inline constexpr Member GetSupplier = Method(8811, "GetSupplierClass", T::Object);
}  // namespace relationship

// A uses relationship between two classes (kind ClassDependency).
namespace usesrelation {
inline constexpr Member FromCardinality = Get(6550, "ClientCardinality", T::Text);
inline constexpr Member ToCardinality = Get(6551, "SupplierCardinality", T::Text);
inline constexpr Member Visibility = Get(6552, "ExportControl", T::Enum);
inline constexpr Member InvolvesFriendship = Get(6553, "InvolvesFriendship", T::Bool);
}  // namespace usesrelation

// A generalization (kind InheritRelation).
namespace inheritrelation {
inline constexpr Member FriendshipRequired = Get(6571, "FriendshipRequired", T::Bool);
inline constexpr Member Visibility = Get(6572, "ExportControl", T::Enum);
}  // namespace inheritrelation

// A realization (kind RealizeRelation).
namespace realizerelation {
inline constexpr Member GetContextClass = Method(8360, "GetContextClass", T::Object);
inline constexpr Member GetSupplierClass = Method(8362, "GetSupplierClass", T::Object);
inline constexpr Member GetContextCapsule = Method(8364, "GetContextCapsule", T::Object);
inline constexpr Member GetContextProtocol = Method(8365, "GetContextProtocol", T::Object);
inline constexpr Member GetSupplierUseCase = Method(8366, "GetSupplierUseCase", T::Object);
}  // namespace realizerelation

// An instantiate relationship between two classes.
namespace instantiaterelation {
inline constexpr Member Client = Get(6370, "Client", T::Object);
inline constexpr Member Supplier = Get(6371, "Supplier", T::Object);
}  // namespace instantiaterelation

// Associations (the rest in rtkinds.h).
namespace association {
inline constexpr Member Derived = Get(6140, "Derived", T::Bool);
inline constexpr Member AssociationClass = Get(6141, "LinkClass", T::Object);
inline constexpr Member End1 = Get(6143, "Role1", T::Object);
inline constexpr Member End2 = Get(6144, "Role2", T::Object);
}  // namespace association

// Association ends (the rest in rtkinds.h).
namespace associationend {
inline constexpr Member Static = Get(6351, "Static", T::Bool);
inline constexpr Member Friend = Get(6352, "Friend", T::Bool);
inline constexpr Member Navigable = Get(6353, "Navigable", T::Bool);
inline constexpr Member Containment = Get(6354, "Containment", T::Enum);
inline constexpr Member Classifier = Get(6356, "Class", T::Object);
inline constexpr Member Keys = Get(6357, "Keys", T::Collection);
inline constexpr Member AssociateItem = Get(6358, "AssociateItem", T::Object);
inline constexpr Member UseCase = Get(6359, "UseCase", T::Object);
inline constexpr Member Constraints = Get(6360, "Constraints", T::Text);
inline constexpr Member Multiplicity = Get(6361, "Cardinality", T::Text);
inline constexpr Member Visibility = Get(6362, "ExportControl", T::Enum);
}  // namespace associationend

// Class diagrams (the rest in rtkinds.h).
namespace classdiagram {
inline constexpr Member ParentLogicalPackage = Get(5700, "ParentCategory", T::Object);
inline constexpr Member GetClasses = Method(7824, "GetClasses", T::Collection);
inline constexpr Member GetLogicalPackages = Method(7825, "GetCategories", T::Collection);
inline constexpr Member GetUseCases = Method(7833, "GetUseCases", T::Collection);
inline constexpr Member GetCapsules = Method(7844, "GetCapsules", T::Collection);
inline constexpr Member GetProtocols = Method(7845, "GetProtocols", T::Collection);
}  // namespace classdiagram

}  // namespace vorm::rtkinds
