// The member tables of the types below the core: packages and profiles,
// classifiers, features and relationships, actions and state machines,
// collaborations, interactions, instances, diagrams and views. One row per
// member, in the order the core is told; each names the slot of the type's
// own model-server interface and the reading pattern that serves it.
// Members the model server offers no operation for are left out of a
// table until it does.
#include "adapters/modelserver/classtree.h"

namespace zeltpask {

// Rows with a slot read one server collection directly. ReadNestedKind rows have none: they pick
// elements of one interface out of the package's nested elements. Slots 85 and 86 also appear as
// kPackagePackages and kPackageClassifiers in units_containers.cpp, so both places must change
// together. The literal modes in these tables are those of typeunit.h: 1 is kModeElements, paired
// with ReadElement or ReadElements, and 3 is kModeReferences, paired with ReadReference or
// ReadReferences. Package has no ZP_NO_LOCATORS line because CPackage::Locators is defined in
// units_containers.cpp; the same holds for Class.
ZP_MEMBERS(Package,
           R::Property(u"IsTopLevel", VT_BOOL, &CElement::ReadBool<CPackage, 84>),
           R::Relationship(u"Packages", u"Package", 1, true, &CElement::ReadElements<CPackage, 85>),
           R::Relationship(u"Subsystems", u"Subsystem", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Subsystem>),
           R::Relationship(u"Classes", u"Class", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Class>),
           R::Relationship(u"Components", u"Component", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Component>),
           R::Relationship(u"Interfaces", u"Interface", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Interface>),
           R::Relationship(u"Nodes", u"Node", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Node>),
           R::Relationship(u"Actors", u"Actor", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Actor>),
           R::Relationship(u"UseCases", u"UseCase", 1, true, &CNestedModelElement::ReadNestedKind<&IID_UseCase>),
           R::Relationship(u"Enumerations", u"Enumeration", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Enumeration>),
           R::Relationship(u"Signals", u"Signal", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Signal>),
           R::Relationship(u"Artifacts", u"Artifact", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Artifact>),
           R::Relationship(u"Classifiers", u"Classifier", 1, true, &CElement::ReadElements<CPackage, 86>),
           R::Relationship(u"AxItems", u"AxItem", 1, true, &CElement::ReadElements<CPackage, 87>),
           R::Relationship(u"Instances", u"Instance", 1, true, &CElement::ReadElements<CPackage, 88>),
           R::Relationship(u"OwnedNotes", u"Note", 1, true, &CElement::ReadElements<CPackage, 89>),
           R::Relationship(u"OwnedTexts", u"Text", 1, true, &CElement::ReadElements<CPackage, 90>),
           R::Relationship(u"StateMachines", u"StateMachine", 1, true, &CElement::ReadElements<CPackage, 91>),
           R::Relationship(u"Generalizations", u"Generalization", 1, true, &CElement::ReadElements<CPackage, 92>),
           R::Relationship(u"Realizations", u"Realization", 1, true, &CElement::ReadElements<CPackage, 93>),
           R::Relationship(u"Collaborations", u"AbstractCollaboration", 1, true, &CElement::ReadElements<CPackage, 94>))

ZP_REGISTER(Package)

ZP_MEMBERS(Subsystem,
           R::Relationship(u"Packages", u"Package", 1, true, &CElement::ReadElements<CSubsystem, 100>),
           R::Relationship(u"Subsystems", u"Subsystem", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Subsystem>),
           R::Relationship(u"Classes", u"Class", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Class>),
           R::Relationship(u"Interfaces", u"Interface", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Interface>),
           R::Relationship(u"Actors", u"Actor", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Actor>),
           R::Relationship(u"UseCases", u"UseCase", 1, true, &CNestedModelElement::ReadNestedKind<&IID_UseCase>),
           R::Relationship(u"Enumerations", u"Enumeration", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Enumeration>),
           R::Relationship(u"Signals", u"Signal", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Signal>),
           R::Relationship(u"Artifacts", u"Artifact", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Artifact>),
           R::Relationship(u"AxItems", u"AxItem", 1, true, &CElement::ReadElements<CSubsystem, 101>),
           R::Relationship(u"Instances", u"Instance", 1, true, &CElement::ReadElements<CSubsystem, 102>),
           R::Relationship(u"OwnedNotes", u"Note", 1, true, &CElement::ReadElements<CSubsystem, 103>),
           R::Relationship(u"OwnedTexts", u"Text", 1, true, &CElement::ReadElements<CSubsystem, 104>),
           R::Relationship(u"Realizations", u"Realization", 1, true, &CElement::ReadElements<CSubsystem, 105>))
ZP_NO_LOCATORS(Subsystem)
ZP_REGISTER(Subsystem)

ZP_MEMBERS(Workspace,
           R::Relationship(u"DiagramViews", u"DiagramView", 1, true, &CElement::ReadElements<CWorkspace, 14>))
ZP_NO_LOCATORS(Workspace)
ZP_REGISTER(Workspace)

ZP_MEMBERS(Profile,
           R::Property(u"Description", VT_BSTR, &CElement::ReadText<CProfile, 14>),
           R::Property(u"IsUniversal", VT_BOOL, &CElement::ReadBool<CProfile, 15>),
           R::Property(u"Name", VT_BSTR, &CElement::ReadText<CProfile, 16>, kFlagName),
           R::Property(u"ResourceFileName", VT_BSTR, &CElement::ReadText<CProfile, 17>),
           R::Property(u"IsDefault", VT_BOOL, &CElement::ReadBool<CProfile, 18>),
           R::Relationship(u"TaggedValueSets", u"TaggedValueSet", 1, true, &CElement::ReadElements<CProfile, 19>),
           R::Relationship(u"DefaultStyleTaggedValues", u"TaggedValue", 1, true, &CElement::ReadElements<CProfile, 20>),
           R::Relationship(u"DefaultStyles", u"TaggedValueSet", 3, true, &CElement::ReadReferences<CProfile, 21>))
ZP_NO_LOCATORS(Profile)
ZP_REGISTER(Profile)

ZP_MEMBERS(Style,
           R::Property(u"Signature", VT_BSTR, &CElement::ReadText<CStyle, 26>),
           R::Property(u"SignaturePattern", VT_BSTR, &CElement::ReadText<CStyle, 27>),
           R::Property(u"Type", VT_BSTR, &CElement::ReadText<CStyle, 28>),
           R::Relationship(u"OriginalProfile", u"Profile", 1, false, &CElement::ReadElement<CStyle, 29>))
ZP_NO_LOCATORS(Style)
ZP_REGISTER(Style)

ZP_MEMBERS(TagDefinition,
           R::Property(u"DisplayName", VT_BSTR, &CElement::ReadText<CTagDefinition, 14>),
           R::Property(u"IsRefinable", VT_BOOL, &CElement::ReadBool<CTagDefinition, 15>),
           R::Property(u"Name", VT_BSTR, &CElement::ReadText<CTagDefinition, 16>, kFlagName),
           R::Property(u"ResourceID", VT_I4, &CElement::ReadLong<CTagDefinition, 17>),
           R::Property(u"TagKind", VT_BSTR, &CElement::ReadText<CTagDefinition, 18>),
           R::Property(u"UIHideValue", VT_BOOL, &CElement::ReadBool<CTagDefinition, 19>),
           R::Property(u"UINameOverride", VT_BSTR, &CElement::ReadText<CTagDefinition, 20>),
           R::Property(u"UIPropertyPageProgId", VT_BSTR, &CElement::ReadText<CTagDefinition, 21>),
           R::Property(u"UIReadOnly", VT_BOOL, &CElement::ReadBool<CTagDefinition, 22>),
           R::Property(u"UITypeOverride", VT_BSTR, &CElement::ReadText<CTagDefinition, 23>),
           R::Relationship(u"DefaultValue", u"TaggedValue", 1, false, &CElement::ReadElement<CTagDefinition, 24>),
           R::Relationship(u"TaggedValueLiterals", u"TaggedValueLiteral", 1, true, &CElement::ReadElements<CTagDefinition, 25>))
ZP_NO_LOCATORS(TagDefinition)
ZP_REGISTER(TagDefinition)

ZP_MEMBERS(TaggedValue,
           R::Property(u"Name", VT_BSTR, &CElement::ReadText<CTaggedValue, 14>, kFlagName),
           R::Property(u"DisplayName", VT_BSTR, &CTaggedValue::GetDisplayName),
           R::Property(u"ValueAsString", VT_BSTR, &CTaggedValue::GetValueAsString),
           R::Property(u"IsADefault", VT_BOOL, &CElement::ReadBool<CTaggedValue, 15>),
           R::Relationship(u"TagDefinition", u"TagDefinition", 3, false, &CElement::ReadReference<CTaggedValue, 16>),
           R::Relationship(u"Definition", u"TagDefinition", 1, false, &CElement::ReadElement<CTaggedValue, 17>))
ZP_NO_LOCATORS(TaggedValue)
ZP_REGISTER(TaggedValue)

ZP_MEMBERS(TaggedValueLiteral,
           R::Property(u"DisplayName", VT_BSTR, &CElement::ReadText<CTaggedValueLiteral, 14>),
           R::Property(u"Name", VT_BSTR, &CElement::ReadText<CTaggedValueLiteral, 15>, kFlagName),
           R::Property(u"Number", VT_I4, &CElement::ReadLong<CTaggedValueLiteral, 16>))
ZP_NO_LOCATORS(TaggedValueLiteral)
ZP_REGISTER(TaggedValueLiteral)

ZP_MEMBERS(TaggedValueSet,
           R::Property(u"Description", VT_BSTR, &CElement::ReadText<CTaggedValueSet, 14>),
           R::Property(u"DescriptionResourceID", VT_I4, &CElement::ReadLong<CTaggedValueSet, 15>),
           R::Property(u"DisplayName", VT_BSTR, &CElement::ReadText<CTaggedValueSet, 16>),
           R::Property(u"ElementKind", VT_BSTR, &CElement::ReadText<CTaggedValueSet, 17>),
           R::Property(u"IsAppliedAutomatically", VT_BOOL, &CElement::ReadBool<CTaggedValueSet, 18>),
           R::Property(u"Name", VT_BSTR, &CElement::ReadText<CTaggedValueSet, 19>, kFlagName),
           R::Property(u"NameResourceID", VT_I4, &CElement::ReadLong<CTaggedValueSet, 20>),
           R::Property(u"UICategoryName", VT_BSTR, &CElement::ReadText<CTaggedValueSet, 21>),
           R::Property(u"UIHideValues", VT_BOOL, &CElement::ReadBool<CTaggedValueSet, 22>),
           R::Relationship(u"BaseTaggedValueSetReferences", u"TaggedValueSet", 3, true, &CElement::ReadReferences<CTaggedValueSet, 23>),
           R::Relationship(u"TagDefinitions", u"TagDefinition", 1, true, &CElement::ReadElements<CTaggedValueSet, 24>),
           R::Relationship(u"TaggedValues", u"TaggedValue", 1, true, &CElement::ReadElements<CTaggedValueSet, 25>))
ZP_NO_LOCATORS(TaggedValueSet)
ZP_REGISTER(TaggedValueSet)

ZP_MEMBERS(TemplateArgument,
           R::Property(u"PseudoCollections", VT_BSTR, &CElement::ReadText<CTemplateArgument, 42>),
           R::Relationship(u"TemplateParameter", u"TemplateParameter", 3, false, &CElement::ReadReference<CTemplateArgument, 43>),
           R::Relationship(u"OwnedElements", u"NamedModelElement", 1, true, &CElement::ReadElements<CTemplateArgument, 44>),
           R::Relationship(u"Values", u"NamedModelElement", 3, true, &CElement::ReadReferences<CTemplateArgument, 45>))
ZP_NO_LOCATORS(TemplateArgument)
ZP_REGISTER(TemplateArgument)

ZP_MEMBERS(TemplateParameter,
           R::Property(u"Multiplicity", VT_BSTR, &CElement::ReadText<CTemplateParameter, 84>),
           R::Relationship(u"DefaultValue", u"TemplateArgument", 1, false, &CElement::ReadElementOfClass<CTemplateParameter, 85, CTemplateArgument>),
           R::Relationship(u"Value", u"NamedModelElement", 1, false, &CElement::ReadElementOfClass<CTemplateParameter, 86, CNamedModelElement>))
ZP_NO_LOCATORS(TemplateParameter)
ZP_REGISTER(TemplateParameter)

ZP_MEMBERS(TypeExpression,
           R::Relationship(u"Types", u"NamedModelElement", 3, true, &CElement::ReadReferences<CTypeExpression, 17>))
ZP_NO_LOCATORS(TypeExpression)
ZP_REGISTER(TypeExpression)

ZP_MEMBERS(Note,
           R::Relationship(u"LinkedDiagram", u"Diagram", 3, false, &CElement::ReadReference<CNote, 84>),
           R::Relationship(u"NoteAttachments", u"NoteAttachment", 1, true, &CElement::ReadElements<CNote, 85>))
ZP_NO_LOCATORS(Note)
ZP_REGISTER(Note)

ZP_MEMBERS(Text,
           R::Property(u"Label", VT_BSTR, &CElement::ReadText<CText, 84>))
ZP_NO_LOCATORS(Text)
ZP_REGISTER(Text)

ZP_MEMBERS(URL, R::Property(u"Title", VT_BSTR, &CElement::ReadText<CURL, 17>))
ZP_NO_LOCATORS(URL)
ZP_REGISTER(URL)

ZP_MEMBERS(Classifier,
           R::Property(u"IsAbstract", VT_BOOL, &CElement::ReadBool<CClassifier, 84>),
           R::Property(u"IsLeaf", VT_BOOL, &CElement::ReadBool<CClassifier, 85>),
           R::Property(u"IsRoot", VT_BOOL, &CElement::ReadBool<CClassifier, 86>),
           R::Property(u"Multiplicity", VT_BSTR, &CElement::ReadText<CClassifier, 87>),
           R::Property(u"Persistence", VT_BSTR, &CElement::ReadEnum<CClassifier, 88, &VariantFromPersistenceKind>),
           R::Property(u"Visibility", VT_BSTR, &CElement::ReadEnum<CClassifier, 89, &VariantFromVisibilityKind>),
           R::Relationship(u"Attributes", u"Attribute", 1, true, &CElement::ReadElements<CClassifier, 90>),
           R::Relationship(u"InheritedAttributes", u"Attribute", 1, true, &CElement::ReadScoped<CClassifier, 91, 2>),
           R::Relationship(u"RealizedAttributes", u"Attribute", 1, true, &CElement::ReadScoped<CClassifier, 91, 4>),
           R::Relationship(u"Attributes_IncludeInherited", u"Attribute", 1, true, &CElement::ReadScoped<CClassifier, 91, 3>),
           R::Relationship(u"Attributes_IncludeRealized", u"Attribute", 1, true, &CElement::ReadScoped<CClassifier, 91, 5>),
           R::Relationship(u"Attributes_IncludeRealizedAndInherited", u"Attribute", 1, true, &CElement::ReadScoped<CClassifier, 91, 7>),
           R::Relationship(u"Operations", u"Operation", 1, true, &CElement::ReadElements<CClassifier, 93>),
           R::Relationship(u"InheritedOperations", u"Operation", 1, true, &CElement::ReadScoped<CClassifier, 92, 2>),
           R::Relationship(u"RealizedOperations", u"Operation", 1, true, &CElement::ReadScoped<CClassifier, 92, 4>),
           R::Relationship(u"Operations_IncludeRealized", u"Operation", 1, true, &CElement::ReadScoped<CClassifier, 92, 5>),
           R::Relationship(u"Operations_IncludeInherited", u"Operation", 1, true, &CElement::ReadScoped<CClassifier, 92, 3>),
           R::Relationship(u"Operations_IncludeRealizedAndInherited", u"Operation", 1, true, &CElement::ReadScoped<CClassifier, 92, 7>),
           R::Relationship(u"Classifiers", u"Classifier", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Classifier>),
           R::Relationship(u"SignalReceptions", u"Reception", 1, true, &CElement::ReadElements<CClassifier, 94>),
           R::Relationship(u"StateMachines", u"StateMachine", 1, true, &CElement::ReadElements<CClassifier, 95>),
           R::Relationship(u"Associations", u"Association", 1, true, &CElement::ReadElements<CClassifier, 96>),
           R::Relationship(u"Generalizations", u"Generalization", 1, true, &CElement::ReadElements<CClassifier, 97>),
           R::Relationship(u"Collaborations", u"AbstractCollaboration", 1, true, &CElement::ReadElements<CClassifier, 98>),
           R::Relationship(u"ElementResidenceRelationships", u"ElementResidence", 1, true, &CClassifier::GetElementResidenceRelationships))
ZP_NO_LOCATORS(Classifier)
ZP_REGISTER(Classifier)

ZP_MEMBERS(Class,
           R::Property(u"InheritStateMachines", VT_BOOL, &CElement::ReadBool<CClass, 100>),
           R::Property(u"IsActive", VT_BOOL, &CElement::ReadBool<CClass, 101>),
           R::Relationship(u"Classes", u"Class", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Class>),
           R::Relationship(u"Interfaces", u"Interface", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Interface>),
           R::Relationship(u"Actors", u"Actor", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Actor>),
           R::Relationship(u"UseCases", u"UseCase", 1, true, &CNestedModelElement::ReadNestedKind<&IID_UseCase>),
           R::Relationship(u"Enumerations", u"Enumeration", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Enumeration>),
           R::Relationship(u"Artifacts", u"Artifact", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Artifact>),
           R::Relationship(u"OwnedInheritableDiagrams", u"Diagram", 1, true, &CElement::ReadElements<CClass, 102>),
           R::Relationship(u"TemplateParameters", u"TemplateParameter", 1, true, &CElement::ReadElements<CClass, 103>),
           R::Relationship(u"Realizations", u"Realization", 1, true, &CElement::ReadElements<CClass, 104>))

ZP_REGISTER(Class)

ZP_MEMBERS(Interface,
           R::Relationship(u"Classes", u"Class", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Class>),
           R::Relationship(u"Interfaces", u"Interface", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Interface>),
           R::Relationship(u"Artifacts", u"Artifact", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Artifact>))
ZP_NO_LOCATORS(Interface)
ZP_REGISTER(Interface)

ZP_MEMBERS(Enumeration,
           R::Relationship(u"Literals", u"EnumerationLiteral", 1, true, &CElement::ReadElements<CEnumeration, 100>))
ZP_NO_LOCATORS(Enumeration)
ZP_REGISTER(Enumeration)

ZP_MEMBERS(EnumerationLiteral,
           R::Property(u"Value", VT_BSTR, &CElement::ReadText<CEnumerationLiteral, 84>))
ZP_NO_LOCATORS(EnumerationLiteral)
ZP_REGISTER(EnumerationLiteral)

ZP_MEMBERS(Actor,
           R::Relationship(u"Classes", u"Class", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Class>),
           R::Relationship(u"Interfaces", u"Interface", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Interface>),
           R::Relationship(u"Artifacts", u"Artifact", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Artifact>))
ZP_NO_LOCATORS(Actor)
ZP_REGISTER(Actor)

ZP_MEMBERS(UseCase,
           R::Relationship(u"Components", u"Component", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Component>),
           R::Relationship(u"Interfaces", u"Interface", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Interface>),
           R::Relationship(u"Artifacts", u"Artifact", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Artifact>),
           R::Relationship(u"ExtendRelationships", u"Extend", 1, true, &CElement::ReadElements<CUseCase, 100>),
           R::Relationship(u"IncludeRelationships", u"Include", 1, true, &CElement::ReadElements<CUseCase, 101>))
ZP_NO_LOCATORS(UseCase)
ZP_REGISTER(UseCase)

ZP_MEMBERS(Component,
           R::Relationship(u"Components", u"Component", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Component>),
           R::Relationship(u"Nodes", u"Node", 1, true, &CElement::ReadElements<CComponent, 100>),
           R::Relationship(u"Realizations", u"Realization", 1, true, &CElement::ReadElements<CComponent, 101>))
ZP_NO_LOCATORS(Component)
ZP_REGISTER(Component)

ZP_MEMBERS(Node,
           R::Relationship(u"Residents", u"Component", 3, true, &CElement::ReadReferences<CNode, 100>))
ZP_NO_LOCATORS(Node)
ZP_REGISTER(Node)

ZP_MEMBERS(Artifact,
           R::Property(u"ExternalReference", VT_BSTR, &CElement::ReadText<CArtifact, 100>),
           R::Relationship(u"Subsystems", u"Subsystem", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Subsystem>),
           R::Relationship(u"Classes", u"Class", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Class>),
           R::Relationship(u"Interfaces", u"Interface", 1, true, &CNestedModelElement::ReadNestedKind<&IID_Interface>))
ZP_NO_LOCATORS(Artifact)
ZP_REGISTER(Artifact)

ZP_MEMBERS(TypeUsage,
           R::Property(u"DefaultValueExpression", VT_BSTR, &CElement::ReadText<CTypeUsage, 91>),
           R::Property(u"TypeExpression", VT_BSTR, &CElement::ReadText<CTypeUsage, 92>),
           R::Relationship(u"DefaultValue", u"TypeExpression", 1, false, &CElement::ReadElement<CTypeUsage, 93>),
           R::Relationship(u"Type", u"TypeExpression", 1, false, &CElement::ReadElement<CTypeUsage, 94>))
ZP_NO_LOCATORS(TypeUsage)
ZP_REGISTER(TypeUsage)

ZP_MEMBERS(StructuralFeature,
           R::Property(u"Changeability", VT_BSTR, &CElement::ReadEnum<CStructuralFeature, 95, &VariantFromChangeabilityKind>),
           R::Property(u"IsByValueIfComposite", VT_BOOL, &CElement::ReadBool<CStructuralFeature, 96>),
           R::Property(u"IsDerived", VT_BOOL, &CElement::ReadBool<CStructuralFeature, 97>),
           R::Property(u"IsNavigable", VT_BOOL, &CElement::ReadBool<CStructuralFeature, 98>),
           R::Property(u"Multiplicity", VT_BSTR, &CElement::ReadText<CStructuralFeature, 99>),
           R::Property(u"Ordering", VT_BSTR, &CElement::ReadEnum<CStructuralFeature, 100, &VariantFromOrderingKind>),
           R::Property(u"OwnerScope", VT_BSTR, &CElement::ReadEnum<CStructuralFeature, 101, &VariantFromScopeKind>),
           R::Property(u"TargetScope", VT_BSTR, &CElement::ReadEnum<CStructuralFeature, 102, &VariantFromScopeKind>),
           R::Property(u"Visibility", VT_BSTR, &CElement::ReadEnum<CStructuralFeature, 103, &VariantFromVisibilityKind>),
           R::Property(u"CanonicalMultiplicity", VT_BSTR, &CElement::ReadText<CStructuralFeature, 104>),
           R::Relationship(u"InterfaceSpecifiers", u"Classifier", 3, true, &CElement::ReadReferences<CStructuralFeature, 105>),
           R::Relationship(u"Qualifiers", u"StructuralFeature", 1, true, &CElement::ReadElements<CStructuralFeature, 106>))
ZP_NO_LOCATORS(StructuralFeature)
ZP_REGISTER(StructuralFeature)

ZP_MEMBERS(Attribute,
           R::Property(u"Aggregation", VT_BSTR, &CElement::ReadEnum<CAttribute, 107, &VariantFromAggregationKind>),
           R::Property(u"Persistence", VT_BSTR, &CElement::ReadEnum<CAttribute, 108, &VariantFromPersistenceKind>))
ZP_NO_LOCATORS(Attribute)
ZP_REGISTER(Attribute)

ZP_MEMBERS(Parameter,
           R::Property(u"Kind", VT_BSTR, &CElement::ReadEnum<CParameter, 95, &VariantFromParameterDirectionKind>))
ZP_NO_LOCATORS(Parameter)
ZP_REGISTER(Parameter)

ZP_MEMBERS(Operation,
           R::Property(u"Concurrency", VT_BSTR, &CElement::ReadEnum<COperation, 84, &VariantFromConcurrencyKind>),
           R::Property(u"IsAbstract", VT_BOOL, &CElement::ReadBool<COperation, 85>),
           R::Property(u"IsLeaf", VT_BOOL, &CElement::ReadBool<COperation, 86>),
           R::Property(u"IsQuery", VT_BOOL, &CElement::ReadBool<COperation, 87>),
           R::Property(u"IsRoot", VT_BOOL, &CElement::ReadBool<COperation, 88>),
           R::Property(u"OwnerScope", VT_BSTR, &CElement::ReadEnum<COperation, 89, &VariantFromScopeKind>),
           R::Property(u"Visibility", VT_BSTR, &CElement::ReadEnum<COperation, 90, &VariantFromVisibilityKind>),
           R::Relationship(u"Body", u"Expression", 1, false, &CElement::ReadElement<COperation, 91>),
           R::Relationship(u"Parameters", u"Parameter", 1, true, &CElement::ReadElements<COperation, 92>),
           R::Relationship(u"StateMachines", u"StateMachine", 1, true, &CElement::ReadElements<COperation, 93>),
           R::Relationship(u"Collaborations", u"AbstractCollaboration", 1, true, &CElement::ReadElements<COperation, 94>))
ZP_NO_LOCATORS(Operation)
ZP_REGISTER(Operation)

ZP_MEMBERS(Reception,
           R::Property(u"IsPolymorphic", VT_BOOL, &CElement::ReadBool<CReception, 84>),
           R::Property(u"Specification", VT_BSTR, &CElement::ReadText<CReception, 85>),
           R::Relationship(u"Type", u"Expression", 1, false, &CElement::ReadElement<CReception, 86>),
           R::Relationship(u"SignalType", u"Signal", 3, false, &CElement::ReadReference<CReception, 87>))
ZP_NO_LOCATORS(Reception)
ZP_REGISTER(Reception)

ZP_MEMBERS(Association,
           R::Property(u"End1Aggregation", VT_BSTR, &CElement::ReadEnum<CAssociation, 85, &VariantFromAggregationKind>),
           R::Property(u"End1Changeability", VT_BSTR, &CElement::ReadEnum<CAssociation, 86, &VariantFromChangeabilityKind>),
           R::Property(u"End1InitialValueExpression", VT_BSTR, &CElement::ReadText<CAssociation, 87>),
           R::Property(u"End1IsNavigable", VT_BOOL, &CElement::ReadBool<CAssociation, 88>),
           R::Property(u"End1Multiplicity", VT_BSTR, &CElement::ReadText<CAssociation, 89>),
           R::Property(u"End1Name", VT_BSTR, &CElement::ReadText<CAssociation, 90>),
           R::Property(u"End1Ordering", VT_BSTR, &CElement::ReadEnum<CAssociation, 91, &VariantFromOrderingKind>),
           R::Property(u"End1OwnerScope", VT_BSTR, &CElement::ReadEnum<CAssociation, 92, &VariantFromScopeKind>),
           R::Property(u"End1Stereotype", VT_BSTR, &CElement::ReadText<CAssociation, 93>),
           R::Property(u"End1SupplierName", VT_BSTR, &CElement::ReadText<CAssociation, 94>),
           R::Property(u"End1TargetScope", VT_BSTR, &CElement::ReadEnum<CAssociation, 95, &VariantFromScopeKind>),
           R::Property(u"End1TypeExpression", VT_BSTR, &CElement::ReadText<CAssociation, 96>),
           R::Property(u"End1Visibility", VT_BSTR, &CElement::ReadEnum<CAssociation, 97, &VariantFromVisibilityKind>),
           R::Property(u"End2Aggregation", VT_BSTR, &CElement::ReadEnum<CAssociation, 98, &VariantFromAggregationKind>),
           R::Property(u"End2Changeability", VT_BSTR, &CElement::ReadEnum<CAssociation, 99, &VariantFromChangeabilityKind>),
           R::Property(u"End2InitialValueExpression", VT_BSTR, &CElement::ReadText<CAssociation, 100>),
           R::Property(u"End2IsNavigable", VT_BOOL, &CElement::ReadBool<CAssociation, 101>),
           R::Property(u"End2Multiplicity", VT_BSTR, &CElement::ReadText<CAssociation, 102>),
           R::Property(u"End2Name", VT_BSTR, &CElement::ReadText<CAssociation, 103>),
           R::Property(u"End2Ordering", VT_BSTR, &CElement::ReadEnum<CAssociation, 104, &VariantFromOrderingKind>),
           R::Property(u"End2OwnerScope", VT_BSTR, &CElement::ReadEnum<CAssociation, 105, &VariantFromScopeKind>),
           R::Property(u"End2Stereotype", VT_BSTR, &CElement::ReadText<CAssociation, 106>),
           R::Property(u"End2SupplierName", VT_BSTR, &CElement::ReadText<CAssociation, 107>),
           R::Property(u"End2TargetScope", VT_BSTR, &CElement::ReadEnum<CAssociation, 108, &VariantFromScopeKind>),
           R::Property(u"End2TypeExpression", VT_BSTR, &CElement::ReadText<CAssociation, 109>),
           R::Property(u"End2Visibility", VT_BSTR, &CElement::ReadEnum<CAssociation, 110, &VariantFromVisibilityKind>),
           R::Property(u"IsDerived", VT_BOOL, &CElement::ReadBool<CAssociation, 111>),
           R::Property(u"Kind", VT_BSTR, &CElement::ReadEnum<CAssociation, 112, &VariantFromAssociationKind>),
           R::Property(u"NameDirection", VT_BSTR, &CElement::ReadEnum<CAssociation, 113, &VariantFromDirectionKind>),
           R::Property(u"Persistence", VT_BSTR, &CElement::ReadEnum<CAssociation, 114, &VariantFromPersistenceKind>),
           R::Property(u"PrimaryEndAggregation", VT_BSTR, &CElement::ReadEnum<CAssociation, 115, &VariantFromAggregationKind>),
           R::Property(u"PrimaryEndChangeability", VT_BSTR, &CElement::ReadEnum<CAssociation, 116, &VariantFromChangeabilityKind>),
           R::Property(u"PrimaryEndInitialValueExpression", VT_BSTR, &CElement::ReadText<CAssociation, 117>),
           R::Property(u"PrimaryEndIsNavigable", VT_BOOL, &CElement::ReadBool<CAssociation, 118>),
           R::Property(u"PrimaryEndMultiplicity", VT_BSTR, &CElement::ReadText<CAssociation, 119>),
           R::Property(u"PrimaryEndName", VT_BSTR, &CElement::ReadText<CAssociation, 120>),
           R::Property(u"PrimaryEndOwnerScope", VT_BSTR, &CElement::ReadEnum<CAssociation, 121, &VariantFromScopeKind>),
           R::Property(u"PrimaryEndStereotype", VT_BSTR, &CElement::ReadText<CAssociation, 122>),
           R::Property(u"PrimaryEndSupplierName", VT_BSTR, &CElement::ReadText<CAssociation, 123>),
           R::Property(u"PrimaryEndTypeExpression", VT_BSTR, &CElement::ReadText<CAssociation, 124>),
           R::Property(u"PrimaryEndVisibility", VT_BSTR, &CElement::ReadEnum<CAssociation, 125, &VariantFromVisibilityKind>),
           R::Property(u"IsBinary", VT_BOOL, &CElement::ReadBool<CAssociation, 126>),
           R::Property(u"IsDirected", VT_BOOL, &CElement::ReadBool<CAssociation, 127>),
           R::Relationship(u"PrimaryAssociationEnd", u"AssociationEnd", 1, false, &CElement::ReadElement<CAssociation, 128>),
           R::Relationship(u"SecondaryAssociationEnd", u"AssociationEnd", 1, false, &CElement::ReadElement<CAssociation, 129>),
           R::Relationship(u"End1", u"AssociationEnd", 1, false, &CElement::ReadItemOfClass<CAssociation, 132, 1, CAssociationEnd>),
           R::Relationship(u"End2", u"AssociationEnd", 1, false, &CElement::ReadItemOfClass<CAssociation, 132, 2, CAssociationEnd>),
           R::Relationship(u"Ends", u"AssociationEnd", 1, true, &CElement::ReadElements<CAssociation, 132>))
ZP_NO_LOCATORS(Association)
ZP_REGISTER(Association)

ZP_MEMBERS(AssociationEnd,
           R::Property(u"Aggregation", VT_BSTR, &CElement::ReadEnum<CAssociationEnd, 107, &VariantFromAggregationKind>),
           R::Relationship(u"Association", u"Association", 1, false, &CElement::ReadElement<CAssociationEnd, 108>),
           R::Relationship(u"OtherAssociationEnd", u"AssociationEnd", 1, false, &CElement::ReadElement<CAssociationEnd, 109>))
ZP_NO_LOCATORS(AssociationEnd)
ZP_REGISTER(AssociationEnd)

ZP_MEMBERS(AssociatedClass,
           R::Relationship(u"association", u"Association", 1, false, &CElement::ReadElement<CAssociatedClass, 87>),
           R::Relationship(u"Class", u"Class", 1, false, &CElement::ReadElement<CAssociatedClass, 88>))
ZP_NO_LOCATORS(AssociatedClass)
ZP_REGISTER(AssociatedClass)

ZP_MEMBERS(Relationship,
           R::Relationship(u"EndElements", u"Element", 1, true, &CElement::ReadElements<CRelationship, 84>))
ZP_NO_LOCATORS(Relationship)
ZP_REGISTER(Relationship)

ZP_MEMBERS(SimpleRelationship,
           R::Relationship(u"OwningEnd", u"NamedModelElement", 1, false, &CElement::ReadElement<CSimpleRelationship, 85>),
           R::Relationship(u"NonOwningEnd", u"NamedModelElement", 3, false, &CElement::ReadReference<CSimpleRelationship, 86>))
ZP_NO_LOCATORS(SimpleRelationship)
ZP_REGISTER(SimpleRelationship)

ZP_MEMBERS(DirectedRelationship,
           R::Relationship(u"From", u"NamedModelElement", 1, false, &CElement::ReadElement<CDirectedRelationship, 87>),
           R::Relationship(u"To", u"NamedModelElement", 1, false, &CElement::ReadElement<CDirectedRelationship, 88>))
ZP_NO_LOCATORS(DirectedRelationship)
ZP_REGISTER(DirectedRelationship)

ZP_MEMBERS(ConsumerSupplierRelationship,
           R::Relationship(u"Consumer", u"NamedModelElement", 1, false, &CElement::ReadElement<CConsumerSupplierRelationship, 89>),
           R::Relationship(u"Supplier", u"NamedModelElement", 1, false, &CElement::ReadElement<CConsumerSupplierRelationship, 90>))
ZP_NO_LOCATORS(ConsumerSupplierRelationship)
ZP_REGISTER(ConsumerSupplierRelationship)

ZP_MEMBERS(Generalization,
           R::Property(u"Discriminator", VT_BSTR, &CElement::ReadText<CGeneralization, 91>),
           R::Property(u"Visibility", VT_BSTR, &CElement::ReadEnum<CGeneralization, 92, &VariantFromVisibilityKind>))
ZP_NO_LOCATORS(Generalization)
ZP_REGISTER(Generalization)

ZP_MEMBERS(Extend,
           R::Relationship(u"Condition", u"Expression", 1, false, &CElement::ReadElement<CExtend, 89>))
ZP_NO_LOCATORS(Extend)
ZP_REGISTER(Extend)

ZP_MEMBERS(Flow,
           R::Property(u"IsConsumerSource", VT_BOOL, &CElement::ReadBool<CFlow, 89>))
ZP_NO_LOCATORS(Flow)
ZP_REGISTER(Flow)

ZP_MEMBERS(Constrain,
           R::Relationship(u"ConstrainedElement", u"NamedModelElement", 1, false, &CElement::ReadElement<CConstrain, 87>),
           R::Relationship(u"Constraint", u"Constraint", 1, false, &CElement::ReadElement<CConstrain, 88>))
ZP_NO_LOCATORS(Constrain)
ZP_REGISTER(Constrain)

ZP_MEMBERS(NoteAttachment,
           R::Relationship(u"Note", u"NamedModelElement", 1, false, &CElement::ReadElement<CNoteAttachment, 87>),
           R::Relationship(u"Subject", u"NamedModelElement", 1, false, &CElement::ReadElement<CNoteAttachment, 88>))
ZP_NO_LOCATORS(NoteAttachment)
ZP_REGISTER(NoteAttachment)

ZP_MEMBERS(Abstraction,
           R::Relationship(u"Mapping", u"Expression", 1, false, &CElement::ReadElement<CAbstraction, 91>))
ZP_NO_LOCATORS(Abstraction)
ZP_REGISTER(Abstraction)

ZP_MEMBERS(Binding,
           R::Relationship(u"Arguments", u"TemplateArgument", 1, true, &CElement::ReadElements<CBinding, 91>))
ZP_NO_LOCATORS(Binding)
ZP_REGISTER(Binding)

ZP_MEMBERS(Action,
           R::Property(u"IsAsynchronous", VT_BOOL, &CElement::ReadBool<CAction, 84>),
           R::Property(u"Recurrence", VT_BSTR, &CElement::ReadText<CAction, 85>),
           R::Property(u"ScriptString", VT_BSTR, &CElement::ReadText<CAction, 86>),
           R::Property(u"Target", VT_BSTR, &CElement::ReadText<CAction, 87>),
           R::Relationship(u"ActualArguments", u"Argument", 1, true, &CElement::ReadElements<CAction, 88>))
ZP_NO_LOCATORS(Action)
ZP_REGISTER(Action)

ZP_MEMBERS(ActionSequence,
           R::Relationship(u"Actions", u"Action", 1, true, &CElement::ReadElements<CActionSequence, 89>))
ZP_NO_LOCATORS(ActionSequence)
ZP_REGISTER(ActionSequence)

ZP_MEMBERS(Argument,
           R::Relationship(u"Value", u"Expression", 1, false, &CElement::ReadElement<CArgument, 84>))
ZP_NO_LOCATORS(Argument)
ZP_REGISTER(Argument)

ZP_MEMBERS(CallAction,
           R::Relationship(u"CalledOperation", u"Operation", 3, false, &CElement::ReadReference<CCallAction, 89>))
ZP_NO_LOCATORS(CallAction)
ZP_REGISTER(CallAction)

ZP_MEMBERS(CreateAction,
           R::Relationship(u"Constructor", u"Operation", 3, false, &CElement::ReadReference<CCreateAction, 89>),
           R::Relationship(u"Instantiation", u"Class", 3, false, &CElement::ReadReference<CCreateAction, 90>))
ZP_NO_LOCATORS(CreateAction)
ZP_REGISTER(CreateAction)

ZP_MEMBERS(ReplyAction,
           R::Relationship(u"Signal", u"Signal", 3, false, &CElement::ReadReference<CReplyAction, 89>))
ZP_NO_LOCATORS(ReplyAction)
ZP_REGISTER(ReplyAction)

ZP_MEMBERS(SendAction,
           R::Relationship(u"Signal", u"Signal", 3, false, &CElement::ReadReference<CSendAction, 89>))
ZP_NO_LOCATORS(SendAction)
ZP_REGISTER(SendAction)

ZP_MEMBERS(StateVertex,
           R::Relationship(u"OwningStateMachine", u"StateMachine", 3, false, &CStateVertex::GetOwningStateMachine),
           R::Relationship(u"AdjacentTransitions", u"Transition", 1, true, &CElement::ReadElements<CStateVertex, 84>),
           R::Relationship(u"IncomingTransitions", u"Transition", 1, true, &CElement::ReadElements<CStateVertex, 85>),
           R::Relationship(u"OutgoingTransitions", u"Transition", 1, true, &CElement::ReadElements<CStateVertex, 86>),
           R::Relationship(u"Swimlanes", u"Partition", 1, true, &CStateVertex::GetSwimlanes))
ZP_NO_LOCATORS(StateVertex)
ZP_REGISTER(StateVertex)

ZP_MEMBERS(State,
           R::Relationship(u"DeferrableEvents", u"Event", 1, true, &CElement::ReadElements<CState, 87>),
           R::Relationship(u"EntryActions", u"Action", 1, true, &CElement::ReadElements<CState, 88>),
           R::Relationship(u"ExitActions", u"Action", 1, true, &CElement::ReadElements<CState, 89>),
           R::Relationship(u"DoActivities", u"Action", 1, true, &CElement::ReadElements<CState, 90>),
           R::Relationship(u"Internals", u"Transition", 1, true, &CElement::ReadElements<CState, 91>))
ZP_NO_LOCATORS(State)
ZP_REGISTER(State)

ZP_MEMBERS(CompositeState,
           R::Property(u"IsConcurrent", VT_BOOL, &CElement::ReadBool<CCompositeState, 92>),
           R::Relationship(u"NestedTransitions", u"Transition", 1, true, &CElement::ReadElements<CCompositeState, 93>),
           R::Relationship(u"Subvertices", u"StateVertex", 1, true, &CElement::ReadElements<CCompositeState, 94>))
ZP_NO_LOCATORS(CompositeState)
ZP_REGISTER(CompositeState)

ZP_MEMBERS(ObjectFlowState,
           R::Property(u"IsSynch", VT_BOOL, &CElement::ReadBool<CObjectFlowState, 92>),
           R::Relationship(u"Class", u"Class", 3, false, &CElement::ReadReference<CObjectFlowState, 93>),
           R::Relationship(u"InState", u"State", 3, false, &CElement::ReadReference<CObjectFlowState, 94>),
           R::Relationship(u"Parameters", u"Parameter", 3, true, &CElement::ReadReferences<CObjectFlowState, 95>))
ZP_NO_LOCATORS(ObjectFlowState)
ZP_REGISTER(ObjectFlowState)

ZP_MEMBERS(PseudoState,
           R::Property(u"Kind", VT_BSTR, &CElement::ReadEnum<CPseudoState, 87, &VariantFromPseudostateKind>))
ZP_NO_LOCATORS(PseudoState)
ZP_REGISTER(PseudoState)

ZP_MEMBERS(ProxyState,
           R::Relationship(u"State", u"State", 3, false, &CElement::ReadReference<CProxyState, 87>))
ZP_NO_LOCATORS(ProxyState)
ZP_REGISTER(ProxyState)

ZP_MEMBERS(StubState,
           R::Relationship(u"ReferencedState", u"StateVertex", 3, false, &CElement::ReadReference<CStubState, 87>))
ZP_NO_LOCATORS(StubState)
ZP_REGISTER(StubState)

ZP_MEMBERS(SubmachineState,
           R::Relationship(u"Submachine", u"StateMachine", 3, false, &CElement::ReadReference<CSubmachineState, 92>),
           R::Relationship(u"Subvertices", u"StubState", 1, true, &CElement::ReadElements<CSubmachineState, 93>))
ZP_NO_LOCATORS(SubmachineState)
ZP_REGISTER(SubmachineState)

ZP_MEMBERS(SubactivityState,
           R::Property(u"DynamicMultiplicity", VT_BSTR, &CElement::ReadText<CSubactivityState, 94>),
           R::Property(u"IsDynamic", VT_BOOL, &CElement::ReadBool<CSubactivityState, 95>),
           R::Relationship(u"DynamicArguments", u"Expression", 1, false, &CElement::ReadElement<CSubactivityState, 96>),
           R::Relationship(u"OwningActivityGraph", u"ActivityGraph", 3, false, &CStateVertex::GetOwningActivityGraph))
ZP_NO_LOCATORS(SubactivityState)
ZP_REGISTER(SubactivityState)

ZP_MEMBERS(SynchState,
           R::Property(u"Bound", VT_BSTR, &CElement::ReadText<CSynchState, 87>))
ZP_NO_LOCATORS(SynchState)
ZP_REGISTER(SynchState)

ZP_MEMBERS(Synchronization,
           R::Property(u"Kind", VT_BSTR, &CElement::ReadEnum<CSynchronization, 87, &VariantFromSynchronizationKind>))
ZP_NO_LOCATORS(Synchronization)
ZP_REGISTER(Synchronization)

ZP_MEMBERS(StateMachine,
           R::Relationship(u"Top", u"CompositeState", 1, false, &CElement::ReadElement<CStateMachine, 84>))
ZP_NO_LOCATORS(StateMachine)
ZP_REGISTER(StateMachine)

ZP_MEMBERS(ActivityGraph,
           R::Relationship(u"CompositeState", u"CompositeState", 1, false, &CElement::ReadElement<CActivityGraph, 84>),
           R::Relationship(u"Partitions", u"Partition", 1, true, &CElement::ReadElements<CActivityGraph, 86>))
ZP_NO_LOCATORS(ActivityGraph)
ZP_REGISTER(ActivityGraph)

ZP_MEMBERS(Activity,
           R::Property(u"DynamicMultiplicity", VT_BSTR, &CElement::ReadText<CActivity, 95>),
           R::Property(u"IsDynamic", VT_BOOL, &CElement::ReadBool<CActivity, 96>),
           R::Relationship(u"DynamicArguments", u"Expression", 1, false, &CElement::ReadElement<CActivity, 97>),
           R::Relationship(u"OwningActivityGraph", u"ActivityGraph", 3, false, &CStateVertex::GetOwningActivityGraph),
           R::Relationship(u"StateVariables", u"Attribute", 1, true, &CElement::ReadElements<CActivity, 99>))
ZP_NO_LOCATORS(Activity)
ZP_REGISTER(Activity)

ZP_MEMBERS(Partition,
           R::Relationship(u"Instance", u"Instance", 3, false, &CElement::ReadReference<CPartition, 84>),
           R::Relationship(u"Type", u"Classifier", 3, false, &CElement::ReadReference<CPartition, 85>),
           R::Relationship(u"Contents", u"NamedModelElement", 3, true, &CElement::ReadReferences<CPartition, 86>))
ZP_NO_LOCATORS(Partition)
ZP_REGISTER(Partition)

ZP_MEMBERS(Transition,
           R::Property(u"ActionString", VT_BSTR, &CElement::ReadText<CTransition, 85>),
           R::Property(u"GuardCondition", VT_BSTR, &CElement::ReadText<CTransition, 86>),
           R::Property(u"GuardLanguage", VT_BSTR, &CElement::ReadText<CTransition, 87>),
           R::Relationship(u"Action", u"Action", 1, false, &CElement::ReadElement<CTransition, 88>),
           R::Relationship(u"From", u"NamedModelElement", 3, false, &CElement::ReadReference<CTransition, 89>),
           R::Relationship(u"To", u"NamedModelElement", 3, false, &CElement::ReadReference<CTransition, 90>),
           R::Relationship(u"Triggers", u"Event", 1, true, &CElement::ReadElements<CTransition, 91>))
ZP_NO_LOCATORS(Transition)
ZP_REGISTER(Transition)

ZP_MEMBERS(Event,
           R::Relationship(u"Parameters", u"Parameter", 1, true, &CElement::ReadElements<CEvent, 84>))
ZP_NO_LOCATORS(Event)
ZP_REGISTER(Event)

ZP_MEMBERS(CallEvent,
           R::Relationship(u"Operation", u"Operation", 3, false, &CElement::ReadReference<CCallEvent, 85>))
ZP_NO_LOCATORS(CallEvent)
ZP_REGISTER(CallEvent)

ZP_MEMBERS(ChangeEvent,
           R::Property(u"ChangeString", VT_BSTR, &CElement::ReadText<CChangeEvent, 85>),
           R::Relationship(u"ChangeExpression", u"Expression", 1, false, &CElement::ReadElement<CChangeEvent, 86>))
ZP_NO_LOCATORS(ChangeEvent)
ZP_REGISTER(ChangeEvent)

ZP_MEMBERS(SignalEvent,
           R::Relationship(u"Signals", u"Signal", 3, true, &CElement::ReadReferences<CSignalEvent, 85>))
ZP_NO_LOCATORS(SignalEvent)
ZP_REGISTER(SignalEvent)

ZP_MEMBERS(TimeEvent,
           R::Property(u"WhenString", VT_BSTR, &CElement::ReadText<CTimeEvent, 85>),
           R::Relationship(u"When", u"Expression", 1, false, &CElement::ReadElement<CTimeEvent, 86>))
ZP_NO_LOCATORS(TimeEvent)
ZP_REGISTER(TimeEvent)

ZP_MEMBERS(GlobalAction,
           R::Property(u"GuardCondition", VT_BSTR, &CElement::ReadText<CGlobalAction, 84>),
           R::Relationship(u"Lifelines", u"Lifeline", 1, true, &CElement::ReadReferences<CGlobalAction, 85>))
ZP_NO_LOCATORS(GlobalAction)
ZP_REGISTER(GlobalAction)

ZP_MEMBERS(LocalAction,
           R::Property(u"Action", VT_BSTR, &CElement::ReadText<CLocalAction, 89>),
           R::Relationship(u"Activator", u"Message", 3, false, &CElement::ReadReference<CLocalAction, 90>))
ZP_NO_LOCATORS(LocalAction)
ZP_REGISTER(LocalAction)

ZP_MEMBERS(LocalState,
           R::Relationship(u"State", u"State", 3, false, &CElement::ReadReference<CLocalState, 89>))
ZP_NO_LOCATORS(LocalState)
ZP_REGISTER(LocalState)

ZP_MEMBERS(Collaboration,
           R::Relationship(u"AssociationRoles", u"AssociationRole", 1, true, &CElement::ReadElements<CCollaboration, 88>),
           R::Relationship(u"ClassifierRoles", u"ClassifierRole", 1, true, &CElement::ReadElements<CCollaboration, 90>),
           R::Relationship(u"Interactions", u"Interaction", 1, true, &CElement::ReadElements<CCollaboration, 92>),
           R::Relationship(u"TemplateParameters", u"TemplateParameter", 1, true, &CElement::ReadElements<CCollaboration, 94>))
ZP_NO_LOCATORS(Collaboration)
ZP_REGISTER(Collaboration)

ZP_MEMBERS(CollaborationInstance,
           R::Relationship(u"Collaboration", u"Collaboration", 3, false, &CElement::ReadReference<CCollaborationInstance, 88>),
           R::Relationship(u"Instances", u"Instance", 1, true, &CElement::ReadElements<CCollaborationInstance, 92>),
           R::Relationship(u"InteractionInstances", u"InteractionInstance", 1, true, &CElement::ReadElements<CCollaborationInstance, 94>),
           R::Relationship(u"Links", u"Link", 1, true, &CElement::ReadElements<CCollaborationInstance, 96>))
ZP_NO_LOCATORS(CollaborationInstance)
ZP_REGISTER(CollaborationInstance)

ZP_MEMBERS(ClassifierRole,
           R::Property(u"Multiplicity", VT_BSTR, &CElement::ReadText<CClassifierRole, 88>),
           R::Relationship(u"Base", u"Classifier", 3, false, &CElement::ReadReference<CClassifierRole, 94>),
           R::Relationship(u"AvailableOperations", u"Operation", 3, true, &CElement::ReadReferences<CClassifierRole, 92>),
           R::Relationship(u"AvailableFeatures", u"StructuralFeature", 3, true, &CElement::ReadReferences<CClassifierRole, 90>))
ZP_NO_LOCATORS(ClassifierRole)
ZP_REGISTER(ClassifierRole)

ZP_MEMBERS(AssociationRole,
           R::Property(u"Multiplicity", VT_BSTR, &CElement::ReadText<CAssociationRole, 95>),
           R::Relationship(u"Base", u"Association", 3, false, &CElement::ReadReference<CAssociationRole, 97>),
           R::Relationship(u"Ends", u"AssociationEndRole", 1, true, &CElement::ReadElements<CAssociationRole, 101>))
ZP_NO_LOCATORS(AssociationRole)
ZP_REGISTER(AssociationRole)

ZP_MEMBERS(AssociationEndRole,
           R::Property(u"CollaborationMultiplicity", VT_BSTR, &CElement::ReadText<CAssociationEndRole, 88>),
           R::Property(u"IsNavigable", VT_BOOL, &CElement::ReadBool<CAssociationEndRole, 90>),
           R::Relationship(u"ClassifierRole", u"ClassifierRole", 3, false, &CElement::ReadReference<CAssociationEndRole, 98>),
           R::Relationship(u"Base", u"AssociationEnd", 3, false, &CElement::ReadReference<CAssociationEndRole, 94>),
           R::Relationship(u"AvailableQualifiers", u"StructuralFeature", 3, true, &CElement::ReadReferences<CAssociationEndRole, 92>))
ZP_NO_LOCATORS(AssociationEndRole)
ZP_REGISTER(AssociationEndRole)

ZP_MEMBERS(Communication,
           R::Property(u"GuardCondition", VT_BSTR, &CElement::ReadText<CCommunication, 88>),
           R::Relationship(u"Action", u"Action", 1, false, &CElement::ReadElement<CCommunication, 90>),
           R::Relationship(u"ReceiverEnd", u"MessageEnd", 1, false, &CElement::ReadElement<CCommunication, 95>),
           R::Relationship(u"SenderEnd", u"MessageEnd", 1, false, &CElement::ReadElement<CCommunication, 100>),
           R::Relationship(u"ActivatorCommunication", u"Communication", 3, false, &CElement::ReadReference<CCommunication, 105>))
ZP_NO_LOCATORS(Communication)
ZP_REGISTER(Communication)

ZP_MEMBERS(Message,
           R::Property(u"Delay", VT_BSTR, &CElement::ReadText<CMessage, 109>),
           R::Relationship(u"CommunicationConnection", u"AssociationRole", 3, false, &CElement::ReadReference<CMessage, 111>))
ZP_NO_LOCATORS(Message)
ZP_REGISTER(Message)

ZP_MEMBERS(Stimulus,
           R::Relationship(u"CommunicationLink", u"Link", 3, false, &CElement::ReadReference<CStimulus, 111>),
           R::Relationship(u"Message", u"Message", 3, false, &CElement::ReadReference<CStimulus, 115>),
           R::Relationship(u"Arguments", u"Instance", 3, true, &CElement::ReadReferences<CStimulus, 109>))
ZP_NO_LOCATORS(Stimulus)
ZP_REGISTER(Stimulus)

ZP_MEMBERS(InteractionSpec,
           R::Relationship(u"Lifelines", u"Lifeline", 1, true, &CElement::ReadElements<CInteractionSpec, 90>),
           R::Relationship(u"Events", u"InteractionEvent", 1, true, &CElement::ReadElements<CInteractionSpec, 88>))
ZP_NO_LOCATORS(InteractionSpec)
ZP_REGISTER(InteractionSpec)

ZP_MEMBERS(Interaction,
           R::Relationship(u"Messages", u"Message", 1, true, &CElement::ReadElements<CInteraction, 92>))
ZP_NO_LOCATORS(Interaction)
ZP_REGISTER(Interaction)

ZP_MEMBERS(InteractionInstance,
           R::Relationship(u"Interaction", u"Interaction", 3, false, &CElement::ReadReference<CInteractionInstance, 92>),
           R::Relationship(u"Stimuli", u"Stimulus", 1, true, &CElement::ReadElements<CInteractionInstance, 96>))
ZP_NO_LOCATORS(InteractionInstance)
ZP_REGISTER(InteractionInstance)

ZP_MEMBERS(Lifeline,
           R::Relationship(u"ClassifierRole", u"ClassifierRole", 3, false, &CElement::ReadReference<CLifeline, 88>),
           R::Relationship(u"Instance", u"Instance", 3, false, &CElement::ReadReference<CLifeline, 94>),
           R::Relationship(u"Events", u"InteractionEvent", 3, true, &CElement::ReadReferences<CLifeline, 92>))
ZP_NO_LOCATORS(Lifeline)
ZP_REGISTER(Lifeline)

ZP_MEMBERS(SingleLifelineEvent,
           R::Relationship(u"Lifeline", u"Lifeline", 3, false, &CElement::ReadReference<CSingleLifelineEvent, 88>))
ZP_NO_LOCATORS(SingleLifelineEvent)
ZP_REGISTER(SingleLifelineEvent)

ZP_MEMBERS(Coregion,
           R::Relationship(u"Events", u"InteractionEvent", 3, true, &CElement::ReadReferences<CCoregion, 92>))
ZP_NO_LOCATORS(Coregion)
ZP_REGISTER(Coregion)

ZP_MEMBERS(SimpleValue,
           R::Property(u"ValueAsString", VT_BSTR, &CElement::ReadText<CSimpleValue, 88>))
ZP_NO_LOCATORS(SimpleValue)
ZP_REGISTER(SimpleValue)

ZP_MEMBERS(StringValue,
           R::Property(u"Value", VT_BSTR, &CElement::ReadText<CStringValue, 90>))
ZP_NO_LOCATORS(StringValue)
ZP_REGISTER(StringValue)

ZP_MEMBERS(BooleanValue,
           R::Property(u"Value", VT_BOOL, &CElement::ReadBool<CBooleanValue, 90>))
ZP_NO_LOCATORS(BooleanValue)
ZP_REGISTER(BooleanValue)

ZP_MEMBERS(IntegerValue,
           R::Property(u"Value", VT_I4, &CElement::ReadLong<CIntegerValue, 90>))
ZP_NO_LOCATORS(IntegerValue)
ZP_REGISTER(IntegerValue)

ZP_MEMBERS(RealValue,
           R::Property(u"Value", VT_R8, &CElement::ReadReal<CRealValue, 90>))
ZP_NO_LOCATORS(RealValue)
ZP_REGISTER(RealValue)

ZP_MEMBERS(Instance,
           R::Property(u"IsActive", VT_BOOL, &CElement::ReadBool<CInstance, 88>),
           R::Property(u"IsMultiInstanced", VT_BOOL, &CElement::ReadBool<CInstance, 90>),
           R::Property(u"Multiplicity", VT_BSTR, &CElement::ReadText<CInstance, 92>),
           R::Relationship(u"InstanceOf", u"Classifier", 3, false, &CElement::ReadReference<CInstance, 98>),
           R::Relationship(u"PlayingRole", u"ClassifierRole", 3, false, &CElement::ReadReference<CInstance, 104>),
           R::Relationship(u"AttributeLinks", u"AttributeLink", 1, true, &CElement::ReadElements<CInstance, 94>),
           R::Relationship(u"CurrentStates", u"Activity", 3, true, &CElement::ReadReferences<CInstance, 96>),
           R::Relationship(u"InterfaceSpecifiers", u"Classifier", 3, true, &CElement::ReadReferences<CInstance, 102>))
ZP_NO_LOCATORS(Instance)
ZP_REGISTER(Instance)

ZP_MEMBERS(ComponentInstance,
           R::Relationship(u"NodeInstances", u"NodeInstance", 1, true, &CElement::ReadElements<CComponentInstance, 110>),
           R::Relationship(u"Residents", u"Instance", 3, true, &CElement::ReadReferences<CComponentInstance, 108>))
ZP_NO_LOCATORS(ComponentInstance)
ZP_REGISTER(ComponentInstance)

ZP_MEMBERS(NodeInstance,
           R::Relationship(u"Residents", u"ComponentInstance", 3, true, &CElement::ReadReferences<CNodeInstance, 108>))
ZP_NO_LOCATORS(NodeInstance)
ZP_REGISTER(NodeInstance)

ZP_MEMBERS(StructuralFeatureLink,
           R::Relationship(u"SupplierInstance", u"Instance", 3, false, &CElement::ReadReference<CStructuralFeatureLink, 88>))
ZP_NO_LOCATORS(StructuralFeatureLink)
ZP_REGISTER(StructuralFeatureLink)

ZP_MEMBERS(AttributeLink,
           R::Relationship(u"Value", u"Expression", 1, false, &CElement::ReadElement<CAttributeLink, 92>),
           R::Relationship(u"Type", u"StructuralFeature", 3, false, &CElement::ReadReference<CAttributeLink, 97>))
ZP_NO_LOCATORS(AttributeLink)
ZP_REGISTER(AttributeLink)

ZP_MEMBERS(LinkEnd,
           R::Relationship(u"AssociationEndRole", u"AssociationEndRole", 3, false, &CElement::ReadReference<CLinkEnd, 92>),
           R::Relationship(u"Type", u"StructuralFeature", 3, false, &CElement::ReadReference<CLinkEnd, 96>))
ZP_NO_LOCATORS(LinkEnd)
ZP_REGISTER(LinkEnd)

ZP_MEMBERS(Link,
           R::Relationship(u"AssociationRole", u"AssociationRole", 3, false, &CElement::ReadReference<CLink, 88>),
           R::Relationship(u"Type", u"Association", 3, false, &CElement::ReadReference<CLink, 94>),
           R::Relationship(u"LinkEnds", u"LinkEnd", 1, true, &CElement::ReadElements<CLink, 92>))
ZP_NO_LOCATORS(Link)
ZP_REGISTER(Link)

ZP_MEMBERS(View,
           R::Property(u"FactoryHint", VT_BSTR, &CElement::ReadText<CView, 58>),
           R::Property(u"IsVisible", VT_BOOL, &CElement::ReadBool<CView, 60>),
           R::Relationship(u"ModelReference", u"Element", 3, false, &CElement::ReadReference<CView, 62>))
ZP_NO_LOCATORS(View)
ZP_REGISTER(View)

ZP_MEMBERS(ContainerView,
           R::Property(u"BottomMargin", VT_I4, &CElement::ReadLong<CContainerView, 66>),
           R::Property(u"LayoutType", VT_I4, &CElement::ReadLong<CContainerView, 68>),
           R::Property(u"LeftMargin", VT_I4, &CElement::ReadLong<CContainerView, 70>),
           R::Property(u"MarginsAreAbsolute", VT_BOOL, &CElement::ReadBool<CContainerView, 72>),
           R::Property(u"RightMargin", VT_I4, &CElement::ReadLong<CContainerView, 74>),
           R::Property(u"TopMargin", VT_I4, &CElement::ReadLong<CContainerView, 76>),
           R::Relationship(u"Children", u"View", 1, true, &CElement::ReadElements<CContainerView, 78>))
ZP_NO_LOCATORS(ContainerView)
ZP_REGISTER(ContainerView)

ZP_MEMBERS(PositionalGeneralView,
           R::Property(u"ExtentX", VT_I4, &CElement::ReadLong<CPositionalGeneralView, 82>),
           R::Property(u"ExtentY", VT_I4, &CElement::ReadLong<CPositionalGeneralView, 84>),
           R::Property(u"HideAllCompartmentItems", VT_BOOL, &CElement::ReadBool<CPositionalGeneralView, 86>),
           R::Property(u"PositionX", VT_I4, &CElement::ReadLong<CPositionalGeneralView, 90>),
           R::Property(u"PositionY", VT_I4, &CElement::ReadLong<CPositionalGeneralView, 92>),
           R::Relationship(u"Binds", u"BoundView", 3, true, &CElement::ReadReferences<CPositionalGeneralView, 94>),
           R::Relationship(u"CompartmentDisplayLists", u"NamedModelElement", 3, true, &CElement::ReadReferences<CPositionalGeneralView, 96>))
ZP_NO_LOCATORS(PositionalGeneralView)
ZP_REGISTER(PositionalGeneralView)

ZP_MEMBERS(DiagramView,
           R::Property(u"Name", VT_BSTR, &CElement::ReadText<CDiagramView, 102>),
           R::Property(u"Orientation", VT_BSTR, &CElement::ReadEnum<CDiagramView, 104, &VariantFromOrientationKind>),
           R::Property(u"PaperSize", VT_I4, &CElement::ReadLong<CDiagramView, 106>),
           R::Property(u"ShowPageBreaks", VT_BOOL, &CElement::ReadBool<CDiagramView, 108>),
           R::Property(u"ViewportX", VT_I4, &CElement::ReadLong<CDiagramView, 110>),
           R::Property(u"ViewportY", VT_I4, &CElement::ReadLong<CDiagramView, 112>),
           R::Property(u"WindowState", VT_BSTR, &CElement::ReadEnum<CDiagramView, 114, &VariantFromOpenStateKind>),
           R::Property(u"Zoom", VT_I4, &CElement::ReadLong<CDiagramView, 116>))
ZP_NO_LOCATORS(DiagramView)
ZP_REGISTER(DiagramView)

ZP_MEMBERS(ConnectorView,
           R::Property(u"BendpointCount", VT_I2, &CElement::ReadShort<CConnectorView, 78>),
           R::Relationship(u"FromView", u"View", 3, false, &CElement::ReadReference<CConnectorView, 81>),
           R::Relationship(u"ToView", u"View", 3, false, &CElement::ReadReference<CConnectorView, 87>),
           R::Relationship(u"BoundByEndViews", u"BoundView", 1, true, &CElement::ReadElements<CConnectorView, 79>),
           R::Relationship(u"Labels", u"OnLineView", 1, true, &CElement::ReadElements<CConnectorView, 85>),
           R::Relationship(u"Points", u"UMLPoint", 1, true, &CConnectorView::GetPoints))
ZP_NO_LOCATORS(ConnectorView)
ZP_REGISTER(ConnectorView)

ZP_MEMBERS(AxItem,
           R::Property(u"ProgID", VT_BSTR, &CElement::ReadText<CAxItem, 88>))
ZP_NO_LOCATORS(AxItem)
ZP_REGISTER(AxItem)

ZP_MEMBERS(BoundView,
           R::Property(u"FromEdge", VT_I4, &CElement::ReadLong<CBoundView, 100>),
           R::Property(u"IsPercentage", VT_BOOL, &CElement::ReadBool<CBoundView, 102>),
           R::Relationship(u"IsBoundBy", u"PositionalGeneralView", 3, false, &CElement::ReadReference<CBoundView, 104>))
ZP_NO_LOCATORS(BoundView)
ZP_REGISTER(BoundView)

ZP_MEMBERS(SubShapeView,
           R::Property(u"ColumnNo", VT_I4, &CElement::ReadLong<CSubShapeView, 80>),
           R::Property(u"ExtentX", VT_I4, &CElement::ReadLong<CSubShapeView, 84>),
           R::Property(u"ExtentY", VT_I4, &CElement::ReadLong<CSubShapeView, 86>),
           R::Property(u"Gravity", VT_BSTR, &CElement::ReadEnum<CSubShapeView, 88, &VariantFromCompassKind>),
           R::Property(u"HorizontalFill", VT_BOOL, &CElement::ReadBool<CSubShapeView, 90>),
           R::Property(u"RowNo", VT_I4, &CElement::ReadLong<CSubShapeView, 92>),
           R::Property(u"VerticalFill", VT_BOOL, &CElement::ReadBool<CSubShapeView, 94>))
ZP_NO_LOCATORS(SubShapeView)
ZP_REGISTER(SubShapeView)

ZP_MEMBERS(ListCompartmentView,
           R::Property(u"HeightRatio", VT_R8, &CElement::ReadReal<CListCompartmentView, 96>),
           R::Property(u"OverrideHeight", VT_I4, &CElement::ReadLong<CListCompartmentView, 98>))
ZP_NO_LOCATORS(ListCompartmentView)
ZP_REGISTER(ListCompartmentView)

ZP_MEMBERS(OnLineView,
           R::Property(u"FromEnd", VT_I4, &CElement::ReadLong<COnLineView, 80>),
           R::Property(u"FromLine", VT_I4, &CElement::ReadLong<COnLineView, 82>),
           R::Property(u"IsPercentage", VT_BOOL, &CElement::ReadBool<COnLineView, 84>))
ZP_NO_LOCATORS(OnLineView)
ZP_REGISTER(OnLineView)

// Diagram: diagram.cpp.

}  // namespace zeltpask
