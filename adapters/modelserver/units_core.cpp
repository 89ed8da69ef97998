// The member and locator tables of the core meta-model types: Element,
// ExtensibleElement, ModelElement, NamedModelElement, NestedModelElement,
// Model, Constraint, Expression, and the element import, export and
// residence types. One row per member, in the order the core is told.
#include "adapters/modelserver/adapterinstance.h"
#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/serverids.h"

namespace zeltpask {

// Element

std::span<const TypeEntry<CElement>> CElement::Members() {
  using R = TypeEntry<CElement>;
  // Static because the caller receives a span over these rows, not a copy. The end row must stay
  // last: RegisterMembers fails on a table without one and on one that has it earlier. These
  // getters are CElement's own functions, so no row names a slot. A new row belongs before the end
  // row, at the place where the core should be told of it.
  static const R rows[] = {
      R::Property(u"GUID", VT_BSTR, &CElement::GetGuid),
      R::Property(u"TypeName", VT_BSTR, &CElement::GetTypeName),
      R::Property(u"Label", VT_BSTR, &CElement::GetLabel),
      R::Relationship(u"Container", u"Element", kModeElements, false, &CElement::GetContainer),
      R::Relationship(u"Model", u"Model", kModeReferences, false, &CElement::GetModel),
      R::Relationship(u"ContainedElements", u"Element", kModeElements, true, &CElement::GetContainedElements),
      R::Relationship(u"ModelExplorerChildren", u"Element", kModeElements, true, &CElement::GetModelExplorerChildren),
      R::End(),
  };
  return rows;
}

const std::vector<LocatorEntry>& CElement::Locators() {
  // Built once, on the first call, and returned by reference afterwards. NumberLocators gives the
  // locator number 1 and its key argument number 2, then appends the end entry. The locator is
  // relative, with "Model" as its context type. The key names the GUID property declared in
  // Members, so the two names have to change together.
  static const std::vector<LocatorEntry> table = NumberLocators(
      {LocatorEntry::Relative(u"GUID", kLocateByGuid, u"Model", &CElement::LocateByGuid), LocatorEntry::Key(u"GUID")});
  return table;
}

// ExtensibleElement

using X = CExtensibleElement;
// In a row such as ReadText<X, 16> the first argument is the class level and the second the slot
// read on it. Reader and mode go together: TaggedValueSetReferences uses ReadReferences with the
// reference mode, while AppliedTaggedValueSets has the same target type but uses ReadElements with
// the element mode. Changing one without the other would tell the core something different from
// what the getter does. The last row targets TaggedValueCategory, one of the two types declared
// without a factory, and has a getter of its own.
ZP_MEMBERS(ExtensibleElement,
           R::Property(u"StereotypeName", VT_BSTR, &CElement::ReadText<X, 16>),
           R::Relationship(u"ContainingDiagram", u"Diagram", kModeElements, false, &CElement::ReadElement<X, 29>),
           R::Relationship(u"Stereotype", u"Stereotype", kModeElements, false, &CElement::ReadElement<X, 34>),
           R::Relationship(u"OverrideTaggedValues", u"TaggedValue", kModeElements, true,
                           &CElement::ReadElements<X, 18>),
           R::Relationship(u"TaggedValueSetReferences", u"TaggedValueSet", kModeReferences, true,
                           &CElement::ReadReferences<X, 20>),
           R::Relationship(u"ApplicableStereotypeElements", u"Element", kModeElements, true,
                           &CElement::ReadElements<X, 26>),
           R::Relationship(u"AppliedTaggedValueSets", u"TaggedValueSet", kModeElements, true,
                           &CElement::ReadElements<X, 28>),
           R::Relationship(u"TaggedValues", u"TaggedValue", kModeElements, true, &CElement::ReadElements<X, 41>),
           R::Relationship(u"VisibleTaggedValueCategories", u"TaggedValueCategory", kModeElements, true,
                           &CExtensibleElement::GetVisibleTaggedValueCategories))
ZP_NO_LOCATORS(ExtensibleElement)
ZP_REGISTER(ExtensibleElement)

ZP_NO_MEMBERS(ModelElement)
ZP_NO_LOCATORS(ModelElement)
ZP_REGISTER(ModelElement)

// NamedModelElement

using N = CNamedModelElement;
// The slot number, not the row's position, decides what is read: the first rows use 60, 58, 62 and
// 64, so rows can be reordered without touching the slots. Relationships and DirectedRelationships
// both read slot 76, the second keeping the elements that match IID_DirectedRelationship, so a
// change of that slot concerns both rows. MainDiagram is the one relationship here handed over as
// a reference.
ZP_MEMBERS(NamedModelElement,
           R::Property(u"Description", VT_BSTR, &CElement::ReadText<N, 60>),
           R::Property(u"AliasName", VT_BSTR, &CElement::ReadText<N, 58>),
           R::Property(u"IsSpecification", VT_BOOL, &CElement::ReadBool<N, 62>),
           R::Property(u"Name", VT_BSTR, &CElement::ReadText<N, 64>, kFlagName),
           R::Property(u"FullyQualifiedName", VT_BSTR, &CElement::ReadText<N, 82>),
           R::Property(u"PseudoCollections", VT_BSTR, &CElement::ReadText<N, 66>),
           R::Relationship(u"MainDiagram", u"Diagram", kModeReferences, false, &CElement::ReadReference<N, 68>),
           R::Relationship(u"OwnedConstraints", u"Constraint", kModeElements, true, &CElement::ReadElements<N, 72>),
           R::Relationship(u"OwnedDiagrams", u"Diagram", kModeElements, true, &CElement::ReadElements<N, 74>),
           R::Relationship(u"Relationships", u"Relationship", kModeElements, true, &CElement::ReadElements<N, 76>),
           R::Relationship(u"URLs", u"URL", kModeElements, true, &CElement::ReadElements<N, 78>),
           R::Relationship(u"Dependencies", u"Dependency", kModeElements, true, &CElement::ReadElements<N, 81>),
           R::Relationship(u"NonUMLRelationships", u"Relationship", kModeElements, true,
                           &CElement::ReadElements<N, 83>),
           R::Relationship(u"DirectedRelationships", u"DirectedRelationship", kModeElements, true,
                           &CElement::ReadFiltered<N, 76, IID_DirectedRelationship>))
const std::vector<LocatorEntry>& CNamedModelElement::Locators() { return QualifiedNameLocators(); }
// The locator table above is shared with CPackage and CClass, so a change to it reaches all three
// types.
ZP_REGISTER(NamedModelElement)

ZP_MEMBERS(NestedModelElement, R::Relationship(u"NestedElements", u"NestedModelElement", kModeElements, true,
                                               &CNestedModelElement::GetNestedElements))
ZP_NO_LOCATORS(NestedModelElement)
ZP_REGISTER(NestedModelElement)

// Model

using M = CModel;
// AssociationPolicy and Kind read enumerations but are declared as strings. The function given as
// third argument turns the number into the value returned, so it has to produce the declared type.
// Path has its own getter and is also the property that the locator key below names.
ZP_MEMBERS(Model,
           R::Property(u"AppliedProfiles", VT_BSTR, &CElement::ReadText<M, 114>),
           R::Property(u"AssociationPolicy", VT_BSTR, &CElement::ReadEnum<M, 116, &VariantFromNavigabilityKind>),
           R::Property(u"Kind", VT_BSTR, &CElement::ReadEnum<M, 118, &VariantFromModelKind>),
           R::Property(u"Path", VT_BSTR, &CModel::GetPath, kFlagPath),
           R::Relationship(u"Workspace", u"Workspace", kModeElements, false, &CElement::ReadElement<M, 120>),
           R::Relationship(u"DefaultProfile", u"Profile", kModeElements, false, &CElement::ReadElement<M, 132>),
           R::Relationship(u"OwnedProfiles", u"Profile", kModeElements, true, &CElement::ReadElements<M, 125>))
const std::vector<LocatorEntry>& CModel::Locators() {
  // Unlike the GUID locator of CElement this one is absolute: it takes no context object, so a
  // model can be looked up by path before any other element is at hand. Numbering gives locator 1
  // with key argument 2.
  static const std::vector<LocatorEntry> table = NumberLocators(
      {LocatorEntry::Absolute(u"Path", kLocateByPath, &CModel::LocateByPath), LocatorEntry::Key(u"Path")});
  return table;
}

// Constraint: its attachments are the named element's relationships that are constrain relationships.

using K = CConstraint;
// Slots 88 to 92 are the constraint's own. Slot 76 is the one NamedModelElement reads for
// Relationships, used here through the constraint level and filtered by IID_Constrain, so the two
// rows must keep the same slot.
ZP_MEMBERS(Constraint,
           R::Property(u"Body", VT_BSTR, &CElement::ReadText<K, 88>),
           R::Property(u"BodyLanguage", VT_BSTR, &CElement::ReadText<K, 90>),
           R::Relationship(u"ConstrainedElements", u"Element", kModeElements, true, &CElement::ReadElements<K, 92>),
           R::Relationship(u"ConstraintAttachments", u"Constrain", kModeElements, true,
                           &CElement::ReadFiltered<K, 76, IID_Constrain>))
ZP_NO_LOCATORS(Constraint)
ZP_REGISTER(Constraint)

// Expression

using E = CExpression;
// Slot numbers mean something only together with the class level: slot 16 is RawExpression here
// but StereotypeName on ExtensibleElement. A row copied to another type therefore needs both its
// level and its slot checked.
ZP_MEMBERS(Expression,
           R::Property(u"ExpandedValue", VT_BSTR, &CElement::ReadText<E, 14>),
           R::Property(u"RawExpression", VT_BSTR, &CElement::ReadText<E, 16>),
           R::Property(u"AbsolutePathRepresentation", VT_BSTR, &CExpression::GetAbsolutePathRepresentation))
ZP_NO_LOCATORS(Expression)
ZP_REGISTER(Expression)

// Element imports, exports and residences

ZP_NO_MEMBERS(ElementExport)
ZP_NO_LOCATORS(ElementExport)
ZP_REGISTER(ElementExport)

ZP_MEMBERS(ElementImport,
           R::Property(u"Alias", VT_BSTR, &CElement::ReadText<CElementImport, 109>),
           R::Property(u"Visibility", VT_BSTR, &CElement::ReadEnum<CElementImport, 111, &VariantFromVisibilityKind>))
ZP_NO_LOCATORS(ElementImport)
ZP_REGISTER(ElementImport)

ZP_MEMBERS(ElementResidence, R::Property(u"Visibility", VT_BSTR,
                                         &CElement::ReadEnum<CElementResidence, 109, &VariantFromVisibilityKind>))
ZP_NO_LOCATORS(ElementResidence)
ZP_REGISTER(ElementResidence)

}  // namespace zeltpask
