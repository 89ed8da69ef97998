// The type map and the kind map (typemap.h).
#include "adapters/modelserver/typemap.h"

#include <map>
#include <mutex>

#include "adapters/framework/typecontainer.h"
#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/serverids.h"

namespace zeltpask {
namespace {

// A function template gives every type a plain function whose address fits a table field. The
// factory itself is built only when DeclareTypes calls that function, and each call makes a new
// one that the caller owns.
template <class T>
std::unique_ptr<FRWInternalObjectFactory> MakeFactory() {
  return std::make_unique<FRWInternalObjectFactoryImpl<T>>();
}
// Works like MakeFactory, for the registration method that accompanies the type's declaration.
template <class T>
std::unique_ptr<FRWInternalObjectRegistrationMethod> MakeRegistration() {
  return std::make_unique<FRWInternalObjectRegistrationMethodImpl<T>>();
}

// These fill the fourth field of a table entry. A direct entry is settled by the kind name; a
// refined one also depends on the element itself. The server kind Diagram, for instance, may end
// up as Diagram, StateDiagram or ActivityDiagram.
constexpr bool kDirect = true;
constexpr bool kRefined = false;

// The values follow the field order of TypeMapEntry, so a change there must be matched here.
// ZP_ENTRY(Note, kDirect) expands to the address of CNote::Descriptor, id 0, a null type, true,
// and the addresses of MakeFactory<CNote> and MakeRegistration<CNote>. Only addresses are taken,
// so no descriptor is asked for before DeclareTypes runs.
#define ZP_ENTRY(Name, direct) {&C##Name::Descriptor, 0, nullptr, direct, &MakeFactory<C##Name>, &MakeRegistration<C##Name>},

// Not const, because DeclareTypes writes the id and type into each entry. The kind map holds
// pointers into this array, so the entries must keep their place for the life of the program.
// DeclareTypes declares them in the order given here.
TypeMapEntry g_typeMap[] = {
    ZP_ENTRY(Element, kDirect) ZP_ENTRY(TaggedValueLiteral, kDirect) ZP_ENTRY(TaggedValue, kDirect)
    ZP_ENTRY(TagDefinition, kDirect) ZP_ENTRY(TaggedValueSet, kDirect) ZP_ENTRY(Stereotype, kDirect)
    ZP_ENTRY(Style, kDirect) ZP_ENTRY(ExtensibleElement, kDirect) ZP_ENTRY(View, kDirect)
    ZP_ENTRY(ConnectorView, kDirect) ZP_ENTRY(ContainerView, kDirect) ZP_ENTRY(SubShapeView, kDirect)
    ZP_ENTRY(NameCompartmentView, kDirect) ZP_ENTRY(ListCompartmentView, kDirect) ZP_ENTRY(OnLineView, kDirect)
    ZP_ENTRY(PositionalGeneralView, kRefined) ZP_ENTRY(SwimlaneView, kRefined) ZP_ENTRY(SwimmingPoolView, kDirect)
    ZP_ENTRY(DiagramView, kDirect) ZP_ENTRY(AxView, kDirect) ZP_ENTRY(BoundView, kDirect)
    ZP_ENTRY(GroupView, kDirect) ZP_ENTRY(ListElementView, kDirect) ZP_ENTRY(ModelElement, kDirect)
    ZP_ENTRY(NamedModelElement, kDirect) ZP_ENTRY(NestedModelElement, kDirect) ZP_ENTRY(Diagram, kRefined)
    ZP_ENTRY(StateDiagram, kRefined) ZP_ENTRY(ActivityDiagram, kRefined) ZP_ENTRY(AbstractCollaboration, kDirect)
    ZP_ENTRY(Collaboration, kDirect) ZP_ENTRY(CollaborationInstance, kDirect) ZP_ENTRY(Note, kDirect)
    ZP_ENTRY(StateVertex, kDirect) ZP_ENTRY(Decision, kDirect) ZP_ENTRY(InitialState, kDirect)
    ZP_ENTRY(PseudoState, kDirect) ZP_ENTRY(StubState, kDirect) ZP_ENTRY(Synchronization, kDirect)
    ZP_ENTRY(ProxyState, kDirect) ZP_ENTRY(SynchState, kDirect) ZP_ENTRY(State, kDirect)
    ZP_ENTRY(ObjectFlowState, kDirect) ZP_ENTRY(FinalState, kDirect) ZP_ENTRY(CompositeState, kDirect)
    ZP_ENTRY(Activity, kDirect) ZP_ENTRY(SubmachineState, kDirect) ZP_ENTRY(SubactivityState, kDirect)
    ZP_ENTRY(AxItem, kDirect) ZP_ENTRY(StructuralFeatureLink, kDirect) ZP_ENTRY(AttributeLink, kDirect)
    ZP_ENTRY(LinkEnd, kDirect) ZP_ENTRY(Action, kDirect) ZP_ENTRY(ReplyAction, kDirect)
    ZP_ENTRY(ReturnAction, kDirect) ZP_ENTRY(TerminateAction, kDirect) ZP_ENTRY(AssignmentAction, kDirect)
    ZP_ENTRY(CallAction, kDirect) ZP_ENTRY(ForkAction, kDirect) ZP_ENTRY(JoinAction, kDirect)
    ZP_ENTRY(UninterpretedAction, kDirect) ZP_ENTRY(SendAction, kDirect) ZP_ENTRY(ActionSequence, kDirect)
    ZP_ENTRY(DestroyAction, kDirect) ZP_ENTRY(CreateAction, kDirect) ZP_ENTRY(InteractionEvent, kDirect)
    ZP_ENTRY(GlobalAction, kDirect) ZP_ENTRY(SingleLifelineEvent, kDirect) ZP_ENTRY(LocalAction, kDirect)
    ZP_ENTRY(LocalState, kDirect) ZP_ENTRY(MessageEnd, kDirect) ZP_ENTRY(Coregion, kDirect)
    ZP_ENTRY(Reception, kDirect) ZP_ENTRY(Communication, kDirect) ZP_ENTRY(Stimulus, kDirect)
    ZP_ENTRY(Message, kDirect) ZP_ENTRY(EnumerationLiteral, kDirect) ZP_ENTRY(Event, kDirect)
    ZP_ENTRY(ChangeEvent, kDirect) ZP_ENTRY(SignalEvent, kDirect) ZP_ENTRY(TimeEvent, kDirect)
    ZP_ENTRY(CallEvent, kDirect) ZP_ENTRY(Operation, kDirect) ZP_ENTRY(Classifier, kDirect)
    ZP_ENTRY(Node, kDirect) ZP_ENTRY(Artifact, kDirect) ZP_ENTRY(Actor, kDirect)
    ZP_ENTRY(Component, kDirect) ZP_ENTRY(Class, kDirect) ZP_ENTRY(Signal, kDirect)
    ZP_ENTRY(UseCase, kDirect) ZP_ENTRY(DataType, kDirect) ZP_ENTRY(Enumeration, kDirect)
    ZP_ENTRY(Subsystem, kDirect) ZP_ENTRY(Interface, kDirect) ZP_ENTRY(ClassifierRole, kDirect)
    ZP_ENTRY(Link, kDirect) ZP_ENTRY(Instance, kDirect) ZP_ENTRY(ComponentInstance, kDirect)
    ZP_ENTRY(NodeInstance, kDirect) ZP_ENTRY(DataValue, kDirect) ZP_ENTRY(SubsystemInstance, kDirect)
    ZP_ENTRY(Object, kDirect) ZP_ENTRY(TemplateParameter, kDirect) ZP_ENTRY(Argument, kDirect)
    ZP_ENTRY(StateMachine, kDirect) ZP_ENTRY(ActivityGraph, kDirect) ZP_ENTRY(Partition, kDirect)
    ZP_ENTRY(Lifeline, kDirect) ZP_ENTRY(Package, kDirect) ZP_ENTRY(Text, kDirect)
    ZP_ENTRY(Constraint, kDirect) ZP_ENTRY(AssociationEndRole, kDirect) ZP_ENTRY(Relationship, kDirect)
    ZP_ENTRY(AssociationRole, kDirect) ZP_ENTRY(Transition, kDirect) ZP_ENTRY(SimpleRelationship, kDirect)
    ZP_ENTRY(AssociatedClass, kDirect) ZP_ENTRY(NoteAttachment, kDirect) ZP_ENTRY(Constrain, kDirect)
    ZP_ENTRY(DirectedRelationship, kDirect) ZP_ENTRY(GeneralRelationship, kDirect) ZP_ENTRY(Extend, kDirect)
    ZP_ENTRY(ConsumerSupplierRelationship, kDirect) ZP_ENTRY(Realization, kDirect)
    ZP_ENTRY(ElementResidence, kDirect) ZP_ENTRY(Support, kDirect) ZP_ENTRY(Deploy, kDirect)
    ZP_ENTRY(TypeUsage, kDirect) ZP_ENTRY(StructuralFeature, kDirect) ZP_ENTRY(AssociationEnd, kDirect)
    ZP_ENTRY(Attribute, kDirect) ZP_ENTRY(Parameter, kDirect) ZP_ENTRY(Generalization, kDirect)
    ZP_ENTRY(Dependency, kDirect) ZP_ENTRY(Permission, kDirect) ZP_ENTRY(Access, kDirect)
    ZP_ENTRY(Import, kDirect) ZP_ENTRY(ElementExport, kDirect) ZP_ENTRY(ElementImport, kDirect)
    ZP_ENTRY(FriendPermission, kDirect) ZP_ENTRY(Usage, kDirect) ZP_ENTRY(Send, kDirect)
    ZP_ENTRY(Instantiate, kDirect) ZP_ENTRY(Create, kDirect) ZP_ENTRY(Call, kDirect)
    ZP_ENTRY(FriendUsage, kDirect) ZP_ENTRY(Abstraction, kDirect) ZP_ENTRY(Binding, kDirect)
    ZP_ENTRY(Flow, kDirect) ZP_ENTRY(Include, kDirect) ZP_ENTRY(Association, kDirect)
    ZP_ENTRY(InteractionSpec, kDirect) ZP_ENTRY(Interaction, kDirect) ZP_ENTRY(InteractionInstance, kDirect)
    ZP_ENTRY(SimpleValue, kDirect) ZP_ENTRY(StringValue, kDirect) ZP_ENTRY(BooleanValue, kDirect)
    ZP_ENTRY(IntegerValue, kDirect) ZP_ENTRY(RealValue, kDirect) ZP_ENTRY(TemplateArgument, kDirect)
    ZP_ENTRY(Workspace, kDirect) ZP_ENTRY(Expression, kDirect) ZP_ENTRY(URL, kDirect)
    ZP_ENTRY(TypeExpression, kDirect) ZP_ENTRY(Profile, kDirect) ZP_ENTRY(Model, kRefined)
};

#undef ZP_ENTRY

// Server kinds that have no entry of their own. They all share the entry of TaggedValue, so an
// element of kind BooleanTaggedValue becomes a TaggedValue.
const char16_t* const kTaggedValueKinds[] = {
    u"BlobTaggedValue",      u"BooleanTaggedValue", u"EnumTaggedValue",
    u"IntegerTaggedValue",   u"MaskTaggedValue",    u"RealTaggedValue",
    u"ReferenceTaggedValue", u"ReferencesTaggedValue", u"StringTaggedValue"};

// The kind map; registration fills it and nothing removes from it.
std::mutex g_kindMutex;
// Several names may lead to one entry. The values point into g_typeMap, which has static storage,
// so a pointer found under the lock stays valid after the lock is released.
std::map<std::u16string, TypeMapEntry*> g_kinds;

void AddKind(const std::u16string& name, TypeMapEntry* entry) {
  std::lock_guard lock(g_kindMutex);
  // emplace leaves an existing name alone: the first registration of a name wins, and registering
  // the same names again changes nothing in the map.
  g_kinds.emplace(name, entry);
}

// Takes no lock itself. FindTypeMapEntry and AddKind each lock g_kindMutex, and std::mutex is not
// recursive, so holding it across these calls would lock it twice on one thread.
void AddAliases(const char16_t* typeName, std::span<const char16_t* const> kinds) {
  TypeMapEntry* entry = FindTypeMapEntry(std::u16string(typeName));
  // A type name that is not yet in the map adds no aliases and reports nothing, so the type has to
  // be registered before its aliases.
  if (entry == nullptr) return;
  for (const char16_t* kind : kinds) AddKind(kind, entry);
}

}  // namespace

// The span refers to the table itself, not to a copy. Until DeclareTypes has run, the entries have
// id 0 and a null type.
std::span<TypeMapEntry> TypeMap() { return g_typeMap; }

// Registers the whole table with the framework and fills the kind map alongside. Lookups by kind
// find nothing until this has run.
void DeclareTypes(FRWTypeDeclarationTable& table) {
  for (TypeMapEntry& entry : g_typeMap) {
    const TypeDescriptor& type = entry.descriptor();
    entry.typeId = table.DeclareTypeByBaseName(type.name, type.baseName, entry.makeFactory(),
                                               entry.makeRegistration(), false);
    // The type can be fetched only now, since its id comes from the declaration just made.
    entry.type = table.GetContainer().GetTypeById(entry.typeId);
    // A type's own name also serves as the server's kind name; kinds named differently are added
    // as aliases below.
    AddKind(type.name, &entry);
  }
  // This type and the next are declared without a factory and have no table entry, so neither
  // TypeMap nor FindTypeMapEntry yields them.
  table.DeclareTypeByBaseId(CTaggedValueCategory::Descriptor().name, 0, nullptr,
                            std::make_unique<FRWInternalObjectRegistrationMethodImpl<CTaggedValueCategory>>(), false);
  table.DeclareTypeByBaseId(CUMLPoint::Descriptor().name, 0, nullptr,
                            std::make_unique<FRWInternalObjectRegistrationMethodImpl<CUMLPoint>>(), false);
  // Must follow the loop: AddAliases looks up TaggedValue and Constraint in the kind map, which
  // the loop fills.
  AddAliases(u"TaggedValue", kTaggedValueKinds);
  // The server calls this kind Rule, while the type is named Constraint.
  const char16_t* const rule[] = {u"Rule"};
  AddAliases(u"Constraint", rule);
}

// The match is exact and case-sensitive. Null means that the name is empty or not registered,
// which callers must check.
TypeMapEntry* FindTypeMapEntry(const std::u16string& name) {
  if (name.empty()) return nullptr;
  std::lock_guard lock(g_kindMutex);
  const auto it = g_kinds.find(name);
  return it == g_kinds.end() ? nullptr : it->second;
}

// Null is tested first because a string cannot be constructed from a null pointer.
TypeMapEntry* FindTypeMapEntry(const OLECHAR* name) {
  return name == nullptr ? nullptr : FindTypeMapEntry(std::u16string(name));
}

// Goes from the element to its model object interface, from there to its kind object, and reads
// that object's name. An element without the interface, or without a kind, raises a _com_error
// with E_POINTER instead of giving an empty name.
_bstr_t ElementKindName(IUnknown* element) {
  const IUnknownPtr object = QueryOptional(element, IID_ModelObject);
  if (!object) _com_issue_error(E_POINTER);
  const IUnknownPtr kind = InvokeForObject(object, IID_ModelObject, slot::kObjectKind);
  if (!kind) _com_issue_error(E_POINTER);
  return InvokeForText(kind, IID_Kind, slot::kKindName);
}

// Aliases are resolved, so Rule gives Constraint. Refined types are not told apart here: a diagram
// of kind Diagram gives Diagram even where the element would become a StateDiagram.
_bstr_t TypeNameForElement(IUnknown* element) {
  const _bstr_t kind = ElementKindName(element);
  const TypeMapEntry* entry = FindTypeMapEntry(static_cast<const OLECHAR*>(kind));
  // An unregistered kind comes back unchanged, as Hologram would, so a name returned here does not
  // prove that such a type exists.
  return entry ? _bstr_t(entry->descriptor().name) : kind;
}

}  // namespace zeltpask
