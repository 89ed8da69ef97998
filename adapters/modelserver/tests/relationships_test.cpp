// Every relationship of the model-server types as its type's member table
// gives it: the target type, the mode and single or collection the core is
// told, and the form in which the model server hands the value over (one
// element, one reference, a collection of elements or of references). The
// table below is written from the member tables, not from the adapter's
// rows; the model server's contract (client_interfaces.h) must declare the
// same form at the slot the adapter reads, and the adapter must read that
// form: a probe element answers the slot in that form and the relationship
// must hand out exactly the probe. Members the adapter works out itself
// (walks, nested kinds, searches) are checked for their registration here
// and for their readings in their own tests.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "adapters/modelserver/tests/adapterfixture.h"
#include "platform/tools/modelserver/client_interfaces.h"

namespace zptest {
namespace {

using namespace zeltpask;

// How the model server hands the value over.
enum Shape {
  // The form decides how far a row is tested. Rows in these first four forms are checked for
  // registration, for the kind the contract declares and by a probe element, while the last two
  // forms leave later checks out.
  kElement,     // one element, or none
  kReference,   // one model-server reference, or none
  kElements,    // a collection of elements
  kReferences,  // a collection of model-server references
  // Such a row needs an interface for its type in the contract, but its own name need not be an
  // operation there, because the scoped reading goes through an operation with a different name.
  // It gets no probe.
  kScoped,      // a collection of elements asked for by scope
  kOwnReading,  // read by a function of its own: walks, nested kinds, searches, other interfaces
};

// One expected relationship. The type name serves three purposes: it is part of the registered
// line, it is the key into Contract(), and it is the kind word of the fake element that is probed.
// One spelling therefore has to fit all three.
struct RelationshipCase {
  const char* type;
  const char* name;
  const char* target;
  // Printed as a plain number into the expected registration line. It does not follow from the
  // form: GlobalAction.Lifelines is a collection of references with mode 1, while Node.Residents
  // has the same form with mode 3, so it has to be taken from the member table row by row.
  int mode;
  // Compared with the registered line as many=1 or many=0. No test compares it with shape, so a
  // new row has to keep the two in step by hand: true for the collection forms, false for one
  // element or one reference.
  bool many;
  Shape shape;
};

// type, relationship, target type, mode, collection, form of the value
const RelationshipCase kRelationships[] = {
    {"Element", "Container", "Element", 1, false, kOwnReading},
    {"Element", "Model", "Model", 3, false, kOwnReading},
    {"Element", "ContainedElements", "Element", 1, true, kOwnReading},
    {"Element", "ModelExplorerChildren", "Element", 1, true, kOwnReading},
    {"Constraint", "ConstrainedElements", "Element", 1, true, kElements},
    {"Constraint", "ConstraintAttachments", "Constrain", 1, true, kOwnReading},
    {"NamedModelElement", "MainDiagram", "Diagram", 3, false, kReference},
    {"NamedModelElement", "OwnedConstraints", "Constraint", 1, true, kElements},
    {"NamedModelElement", "OwnedDiagrams", "Diagram", 1, true, kElements},
    {"NamedModelElement", "Relationships", "Relationship", 1, true, kElements},
    {"NamedModelElement", "URLs", "URL", 1, true, kElements},
    {"NamedModelElement", "Dependencies", "Dependency", 1, true, kElements},
    {"NamedModelElement", "NonUMLRelationships", "Relationship", 1, true, kElements},
    {"NamedModelElement", "DirectedRelationships", "DirectedRelationship", 1, true, kOwnReading},
    {"Model", "Workspace", "Workspace", 1, false, kElement},
    {"Model", "DefaultProfile", "Profile", 1, false, kElement},
    {"Model", "OwnedProfiles", "Profile", 1, true, kElements},
    {"ExtensibleElement", "ContainingDiagram", "Diagram", 1, false, kElement},
    {"ExtensibleElement", "Stereotype", "Stereotype", 1, false, kElement},
    {"ExtensibleElement", "OverrideTaggedValues", "TaggedValue", 1, true, kElements},
    {"ExtensibleElement", "TaggedValueSetReferences", "TaggedValueSet", 3, true, kReferences},
    {"ExtensibleElement", "ApplicableStereotypeElements", "Element", 1, true, kElements},
    {"ExtensibleElement", "AppliedTaggedValueSets", "TaggedValueSet", 1, true, kElements},
    {"ExtensibleElement", "TaggedValues", "TaggedValue", 1, true, kElements},
    {"ExtensibleElement", "VisibleTaggedValueCategories", "TaggedValueCategory", 1, true, kOwnReading},
    {"Package", "Packages", "Package", 1, true, kElements},
    {"Package", "Subsystems", "Subsystem", 1, true, kOwnReading},
    {"Package", "Classes", "Class", 1, true, kOwnReading},
    {"Package", "Components", "Component", 1, true, kOwnReading},
    {"Package", "Interfaces", "Interface", 1, true, kOwnReading},
    {"Package", "Nodes", "Node", 1, true, kOwnReading},
    {"Package", "Actors", "Actor", 1, true, kOwnReading},
    {"Package", "UseCases", "UseCase", 1, true, kOwnReading},
    {"Package", "Enumerations", "Enumeration", 1, true, kOwnReading},
    {"Package", "Signals", "Signal", 1, true, kOwnReading},
    {"Package", "Artifacts", "Artifact", 1, true, kOwnReading},
    {"Package", "Classifiers", "Classifier", 1, true, kElements},
    {"Package", "AxItems", "AxItem", 1, true, kElements},
    {"Package", "Instances", "Instance", 1, true, kElements},
    {"Package", "OwnedNotes", "Note", 1, true, kElements},
    {"Package", "OwnedTexts", "Text", 1, true, kElements},
    {"Package", "StateMachines", "StateMachine", 1, true, kElements},
    {"Package", "Generalizations", "Generalization", 1, true, kElements},
    {"Package", "Realizations", "Realization", 1, true, kElements},
    {"Package", "Collaborations", "AbstractCollaboration", 1, true, kElements},
    {"Subsystem", "Packages", "Package", 1, true, kElements},
    {"Subsystem", "Subsystems", "Subsystem", 1, true, kOwnReading},
    {"Subsystem", "Classes", "Class", 1, true, kOwnReading},
    {"Subsystem", "Interfaces", "Interface", 1, true, kOwnReading},
    {"Subsystem", "Actors", "Actor", 1, true, kOwnReading},
    {"Subsystem", "UseCases", "UseCase", 1, true, kOwnReading},
    {"Subsystem", "Enumerations", "Enumeration", 1, true, kOwnReading},
    {"Subsystem", "Signals", "Signal", 1, true, kOwnReading},
    {"Subsystem", "Artifacts", "Artifact", 1, true, kOwnReading},
    {"Subsystem", "AxItems", "AxItem", 1, true, kElements},
    {"Subsystem", "Instances", "Instance", 1, true, kElements},
    {"Subsystem", "OwnedNotes", "Note", 1, true, kElements},
    {"Subsystem", "OwnedTexts", "Text", 1, true, kElements},
    {"Subsystem", "Realizations", "Realization", 1, true, kElements},
    {"Workspace", "DiagramViews", "DiagramView", 1, true, kElements},
    {"Profile", "TaggedValueSets", "TaggedValueSet", 1, true, kElements},
    {"Profile", "DefaultStyleTaggedValues", "TaggedValue", 1, true, kElements},
    {"Profile", "DefaultStyles", "TaggedValueSet", 3, true, kReferences},
    {"Style", "OriginalProfile", "Profile", 1, false, kElement},
    {"TagDefinition", "DefaultValue", "TaggedValue", 1, false, kElement},
    {"TagDefinition", "TaggedValueLiterals", "TaggedValueLiteral", 1, true, kElements},
    {"TaggedValue", "TagDefinition", "TagDefinition", 3, false, kReference},
    {"TaggedValue", "Definition", "TagDefinition", 1, false, kElement},
    {"TaggedValueSet", "BaseTaggedValueSetReferences", "TaggedValueSet", 3, true, kReferences},
    {"TaggedValueSet", "TagDefinitions", "TagDefinition", 1, true, kElements},
    {"TaggedValueSet", "TaggedValues", "TaggedValue", 1, true, kElements},
    {"TemplateArgument", "TemplateParameter", "TemplateParameter", 3, false, kReference},
    {"TemplateArgument", "OwnedElements", "NamedModelElement", 1, true, kElements},
    {"TemplateArgument", "Values", "NamedModelElement", 3, true, kReferences},
    {"TemplateParameter", "DefaultValue", "TemplateArgument", 1, false, kOwnReading},
    {"TemplateParameter", "Value", "NamedModelElement", 1, false, kOwnReading},
    {"TypeExpression", "Types", "NamedModelElement", 3, true, kReferences},
    {"Note", "LinkedDiagram", "Diagram", 3, false, kReference},
    {"Note", "NoteAttachments", "NoteAttachment", 1, true, kElements},
    {"Classifier", "Attributes", "Attribute", 1, true, kElements},
    {"Classifier", "InheritedAttributes", "Attribute", 1, true, kScoped},
    {"Classifier", "RealizedAttributes", "Attribute", 1, true, kScoped},
    {"Classifier", "Attributes_IncludeInherited", "Attribute", 1, true, kScoped},
    {"Classifier", "Attributes_IncludeRealized", "Attribute", 1, true, kScoped},
    {"Classifier", "Attributes_IncludeRealizedAndInherited", "Attribute", 1, true, kScoped},
    {"Classifier", "Operations", "Operation", 1, true, kElements},
    {"Classifier", "InheritedOperations", "Operation", 1, true, kScoped},
    {"Classifier", "RealizedOperations", "Operation", 1, true, kScoped},
    {"Classifier", "Operations_IncludeRealized", "Operation", 1, true, kScoped},
    {"Classifier", "Operations_IncludeInherited", "Operation", 1, true, kScoped},
    {"Classifier", "Operations_IncludeRealizedAndInherited", "Operation", 1, true, kScoped},
    {"Classifier", "Classifiers", "Classifier", 1, true, kOwnReading},
    {"Classifier", "SignalReceptions", "Reception", 1, true, kElements},
    {"Classifier", "StateMachines", "StateMachine", 1, true, kElements},
    {"Classifier", "Associations", "Association", 1, true, kElements},
    {"Classifier", "Generalizations", "Generalization", 1, true, kElements},
    {"Classifier", "Collaborations", "AbstractCollaboration", 1, true, kElements},
    {"Classifier", "ElementResidenceRelationships", "ElementResidence", 1, true, kOwnReading},
    {"Class", "Classes", "Class", 1, true, kOwnReading},
    {"Class", "Interfaces", "Interface", 1, true, kOwnReading},
    {"Class", "Actors", "Actor", 1, true, kOwnReading},
    {"Class", "UseCases", "UseCase", 1, true, kOwnReading},
    {"Class", "Enumerations", "Enumeration", 1, true, kOwnReading},
    {"Class", "Artifacts", "Artifact", 1, true, kOwnReading},
    {"Class", "OwnedInheritableDiagrams", "Diagram", 1, true, kElements},
    {"Class", "TemplateParameters", "TemplateParameter", 1, true, kElements},
    {"Class", "Realizations", "Realization", 1, true, kElements},
    {"Interface", "Classes", "Class", 1, true, kOwnReading},
    {"Interface", "Interfaces", "Interface", 1, true, kOwnReading},
    {"Interface", "Artifacts", "Artifact", 1, true, kOwnReading},
    {"Enumeration", "Literals", "EnumerationLiteral", 1, true, kElements},
    {"Actor", "Classes", "Class", 1, true, kOwnReading},
    {"Actor", "Interfaces", "Interface", 1, true, kOwnReading},
    {"Actor", "Artifacts", "Artifact", 1, true, kOwnReading},
    {"UseCase", "Components", "Component", 1, true, kOwnReading},
    {"UseCase", "Interfaces", "Interface", 1, true, kOwnReading},
    {"UseCase", "Artifacts", "Artifact", 1, true, kOwnReading},
    {"UseCase", "ExtendRelationships", "Extend", 1, true, kElements},
    {"UseCase", "IncludeRelationships", "Include", 1, true, kElements},
    {"Component", "Components", "Component", 1, true, kOwnReading},
    {"Component", "Nodes", "Node", 1, true, kElements},
    {"Component", "Realizations", "Realization", 1, true, kElements},
    {"Node", "Residents", "Component", 3, true, kReferences},
    {"Artifact", "Subsystems", "Subsystem", 1, true, kOwnReading},
    {"Artifact", "Classes", "Class", 1, true, kOwnReading},
    {"Artifact", "Interfaces", "Interface", 1, true, kOwnReading},
    {"TypeUsage", "DefaultValue", "TypeExpression", 1, false, kElement},
    {"TypeUsage", "Type", "TypeExpression", 1, false, kElement},
    {"StructuralFeature", "InterfaceSpecifiers", "Classifier", 3, true, kReferences},
    {"StructuralFeature", "Qualifiers", "StructuralFeature", 1, true, kElements},
    {"Operation", "Body", "Expression", 1, false, kElement},
    {"Operation", "Parameters", "Parameter", 1, true, kElements},
    {"Operation", "StateMachines", "StateMachine", 1, true, kElements},
    {"Operation", "Collaborations", "AbstractCollaboration", 1, true, kElements},
    {"Reception", "Type", "Expression", 1, false, kElement},
    {"Reception", "SignalType", "Signal", 3, false, kReference},
    {"Association", "PrimaryAssociationEnd", "AssociationEnd", 1, false, kElement},
    {"Association", "SecondaryAssociationEnd", "AssociationEnd", 1, false, kElement},
    {"Association", "End1", "AssociationEnd", 1, false, kOwnReading},
    {"Association", "End2", "AssociationEnd", 1, false, kOwnReading},
    {"Association", "Ends", "AssociationEnd", 1, true, kElements},
    {"AssociationEnd", "Association", "Association", 1, false, kElement},
    {"AssociationEnd", "OtherAssociationEnd", "AssociationEnd", 1, false, kElement},
    {"AssociatedClass", "association", "Association", 1, false, kElement},
    {"AssociatedClass", "Class", "Class", 1, false, kElement},
    {"Relationship", "EndElements", "Element", 1, true, kElements},
    {"SimpleRelationship", "OwningEnd", "NamedModelElement", 1, false, kElement},
    {"SimpleRelationship", "NonOwningEnd", "NamedModelElement", 3, false, kReference},
    {"DirectedRelationship", "From", "NamedModelElement", 1, false, kElement},
    {"DirectedRelationship", "To", "NamedModelElement", 1, false, kElement},
    {"ConsumerSupplierRelationship", "Consumer", "NamedModelElement", 1, false, kElement},
    {"ConsumerSupplierRelationship", "Supplier", "NamedModelElement", 1, false, kElement},
    {"Extend", "Condition", "Expression", 1, false, kElement},
    {"Constrain", "ConstrainedElement", "NamedModelElement", 1, false, kElement},
    {"Constrain", "Constraint", "Constraint", 1, false, kElement},
    {"NoteAttachment", "Note", "NamedModelElement", 1, false, kElement},
    {"NoteAttachment", "Subject", "NamedModelElement", 1, false, kElement},
    {"Abstraction", "Mapping", "Expression", 1, false, kElement},
    {"Binding", "Arguments", "TemplateArgument", 1, true, kElements},
    {"Action", "ActualArguments", "Argument", 1, true, kElements},
    {"ActionSequence", "Actions", "Action", 1, true, kElements},
    {"Argument", "Value", "Expression", 1, false, kElement},
    {"CallAction", "CalledOperation", "Operation", 3, false, kReference},
    {"CreateAction", "Constructor", "Operation", 3, false, kReference},
    {"CreateAction", "Instantiation", "Class", 3, false, kReference},
    {"ReplyAction", "Signal", "Signal", 3, false, kReference},
    {"SendAction", "Signal", "Signal", 3, false, kReference},
    {"StateVertex", "OwningStateMachine", "StateMachine", 3, false, kOwnReading},
    {"StateVertex", "AdjacentTransitions", "Transition", 1, true, kElements},
    {"StateVertex", "IncomingTransitions", "Transition", 1, true, kElements},
    {"StateVertex", "OutgoingTransitions", "Transition", 1, true, kElements},
    {"StateVertex", "Swimlanes", "Partition", 1, true, kOwnReading},
    {"State", "DeferrableEvents", "Event", 1, true, kElements},
    {"State", "EntryActions", "Action", 1, true, kElements},
    {"State", "ExitActions", "Action", 1, true, kElements},
    {"State", "DoActivities", "Action", 1, true, kElements},
    {"State", "Internals", "Transition", 1, true, kElements},
    {"CompositeState", "NestedTransitions", "Transition", 1, true, kElements},
    {"CompositeState", "Subvertices", "StateVertex", 1, true, kElements},
    {"ObjectFlowState", "Class", "Class", 3, false, kReference},
    {"ObjectFlowState", "InState", "State", 3, false, kReference},
    {"ObjectFlowState", "Parameters", "Parameter", 3, true, kReferences},
    {"ProxyState", "State", "State", 3, false, kReference},
    {"StubState", "ReferencedState", "StateVertex", 3, false, kReference},
    {"SubmachineState", "Submachine", "StateMachine", 3, false, kReference},
    {"SubmachineState", "Subvertices", "StubState", 1, true, kElements},
    {"SubactivityState", "DynamicArguments", "Expression", 1, false, kElement},
    {"SubactivityState", "OwningActivityGraph", "ActivityGraph", 3, false, kOwnReading},
    {"StateMachine", "Top", "CompositeState", 1, false, kElement},
    {"ActivityGraph", "CompositeState", "CompositeState", 1, false, kOwnReading},
    {"ActivityGraph", "Partitions", "Partition", 1, true, kElements},
    {"Activity", "DynamicArguments", "Expression", 1, false, kElement},
    {"Activity", "OwningActivityGraph", "ActivityGraph", 3, false, kOwnReading},
    {"Activity", "StateVariables", "Attribute", 1, true, kElements},
    {"Partition", "Instance", "Instance", 3, false, kReference},
    {"Partition", "Type", "Classifier", 3, false, kReference},
    {"Partition", "Contents", "NamedModelElement", 3, true, kReferences},
    {"Transition", "Action", "Action", 1, false, kElement},
    {"Transition", "From", "NamedModelElement", 3, false, kReference},
    {"Transition", "To", "NamedModelElement", 3, false, kReference},
    {"Transition", "Triggers", "Event", 1, true, kElements},
    {"Event", "Parameters", "Parameter", 1, true, kElements},
    {"CallEvent", "Operation", "Operation", 3, false, kReference},
    {"ChangeEvent", "ChangeExpression", "Expression", 1, false, kElement},
    {"SignalEvent", "Signals", "Signal", 3, true, kReferences},
    {"TimeEvent", "When", "Expression", 1, false, kElement},
    {"GlobalAction", "Lifelines", "Lifeline", 1, true, kReferences},
    {"LocalAction", "Activator", "Message", 3, false, kReference},
    {"LocalState", "State", "State", 3, false, kReference},
    {"Collaboration", "AssociationRoles", "AssociationRole", 1, true, kElements},
    {"Collaboration", "ClassifierRoles", "ClassifierRole", 1, true, kElements},
    {"Collaboration", "Interactions", "Interaction", 1, true, kElements},
    {"Collaboration", "TemplateParameters", "TemplateParameter", 1, true, kElements},
    {"CollaborationInstance", "Collaboration", "Collaboration", 3, false, kReference},
    {"CollaborationInstance", "Instances", "Instance", 1, true, kElements},
    {"CollaborationInstance", "InteractionInstances", "InteractionInstance", 1, true, kElements},
    {"CollaborationInstance", "Links", "Link", 1, true, kElements},
    {"ClassifierRole", "Base", "Classifier", 3, false, kReference},
    {"ClassifierRole", "AvailableOperations", "Operation", 3, true, kReferences},
    {"ClassifierRole", "AvailableFeatures", "StructuralFeature", 3, true, kReferences},
    {"AssociationRole", "Base", "Association", 3, false, kReference},
    {"AssociationRole", "Ends", "AssociationEndRole", 1, true, kElements},
    {"AssociationEndRole", "ClassifierRole", "ClassifierRole", 3, false, kReference},
    {"AssociationEndRole", "Base", "AssociationEnd", 3, false, kReference},
    {"AssociationEndRole", "AvailableQualifiers", "StructuralFeature", 3, true, kReferences},
    {"Communication", "Action", "Action", 1, false, kElement},
    {"Communication", "ReceiverEnd", "MessageEnd", 1, false, kElement},
    {"Communication", "SenderEnd", "MessageEnd", 1, false, kElement},
    {"Communication", "ActivatorCommunication", "Communication", 3, false, kReference},
    {"Message", "CommunicationConnection", "AssociationRole", 3, false, kReference},
    {"Stimulus", "CommunicationLink", "Link", 3, false, kReference},
    {"Stimulus", "Message", "Message", 3, false, kReference},
    {"Stimulus", "Arguments", "Instance", 3, true, kReferences},
    {"InteractionSpec", "Lifelines", "Lifeline", 1, true, kElements},
    {"InteractionSpec", "Events", "InteractionEvent", 1, true, kElements},
    {"Interaction", "Messages", "Message", 1, true, kElements},
    {"InteractionInstance", "Interaction", "Interaction", 3, false, kReference},
    {"InteractionInstance", "Stimuli", "Stimulus", 1, true, kElements},
    {"Lifeline", "ClassifierRole", "ClassifierRole", 3, false, kReference},
    {"Lifeline", "Instance", "Instance", 3, false, kReference},
    {"Lifeline", "Events", "InteractionEvent", 3, true, kReferences},
    {"SingleLifelineEvent", "Lifeline", "Lifeline", 3, false, kReference},
    {"Coregion", "Events", "InteractionEvent", 3, true, kReferences},
    {"Instance", "InstanceOf", "Classifier", 3, false, kReference},
    {"Instance", "PlayingRole", "ClassifierRole", 3, false, kReference},
    {"Instance", "AttributeLinks", "AttributeLink", 1, true, kElements},
    {"Instance", "CurrentStates", "Activity", 3, true, kReferences},
    {"Instance", "InterfaceSpecifiers", "Classifier", 3, true, kReferences},
    {"ComponentInstance", "NodeInstances", "NodeInstance", 1, true, kElements},
    {"ComponentInstance", "Residents", "Instance", 3, true, kReferences},
    {"NodeInstance", "Residents", "ComponentInstance", 3, true, kReferences},
    {"StructuralFeatureLink", "SupplierInstance", "Instance", 3, false, kReference},
    {"AttributeLink", "Value", "Expression", 1, false, kElement},
    {"AttributeLink", "Type", "StructuralFeature", 3, false, kReference},
    {"LinkEnd", "AssociationEndRole", "AssociationEndRole", 3, false, kReference},
    {"LinkEnd", "Type", "StructuralFeature", 3, false, kReference},
    {"Link", "AssociationRole", "AssociationRole", 3, false, kReference},
    {"Link", "Type", "Association", 3, false, kReference},
    {"Link", "LinkEnds", "LinkEnd", 1, true, kElements},
    {"Diagram", "Context", "NamedModelElement", 3, false, kReference},
    {"Diagram", "LocalStyles", "Style", 1, true, kElements},
    {"Diagram", "Children", "View", 1, true, kElements},
    {"Diagram", "PositionalGeneralViews", "PositionalGeneralView", 1, true, kOwnReading},
    {"Diagram", "ConnectorViews", "ConnectorView", 1, true, kOwnReading},
    {"Diagram", "ContainedModelElements", "Element", 1, true, kOwnReading},
    {"StateDiagram", "NestedStates", "StateVertex", 1, true, kOwnReading},
    {"StateDiagram", "NestedTransitions", "Transition", 1, true, kOwnReading},
    {"ActivityDiagram", "NestedActivities", "Activity", 1, true, kOwnReading},
    {"ActivityDiagram", "NestedSwimlaneViews", "SwimlaneView", 1, true, kOwnReading},
    {"View", "ModelReference", "Element", 3, false, kReference},
    {"ContainerView", "Children", "View", 1, true, kElements},
    {"PositionalGeneralView", "Binds", "BoundView", 3, true, kReferences},
    {"PositionalGeneralView", "CompartmentDisplayLists", "NamedModelElement", 3, true, kReferences},
    {"ConnectorView", "FromView", "View", 3, false, kReference},
    {"ConnectorView", "ToView", "View", 3, false, kReference},
    {"ConnectorView", "BoundByEndViews", "BoundView", 1, true, kElements},
    {"ConnectorView", "Labels", "OnLineView", 1, true, kElements},
    {"ConnectorView", "Points", "UMLPoint", 1, true, kOwnReading},
    {"BoundView", "IsBoundBy", "PositionalGeneralView", 3, false, kReference},
    {"SwimlaneView", "NestedActivities", "Activity", 1, true, kOwnReading},
    {"SwimlaneView", "NestedStates", "StateVertex", 1, true, kOwnReading},
    {"NestedModelElement", "NestedElements", "NestedModelElement", 1, true, kOwnReading},
    {"TaggedValueCategory", "VisibleTaggedValues", "TaggedValue", 3, true, kOwnReading},
};

// The kind word the contract's member lists use for each form.
const char* KindWord(Shape shape) {
  // The words must be spelled exactly like the kind tokens in the contract's member lists, since
  // those tokens are turned into strings and compared with these. Leaving out a default case lets
  // a compiler that checks enum switches point at a form added without a word.
  switch (shape) {
    case kElement: return "Element";
    case kReference: return "Reference";
    case kElements: return "Elements";
    case kReferences: return "References";
    case kScoped: return "Scoped";
    // A reading of its own has no kind in the contract to compare with. The contract test skips
    // these rows before it asks for a word.
    case kOwnReading: break;
  }
  return "";
}

// One operation of an element interface of the contract.
struct ContractMember {
  // The number under which the contract lists the operation. The probe test places its answer at
  // this slot, so a relationship that reads another slot does not find the probe.
  int slot;
  // The kind token of the member list as text, for example "References", which KindWord gives for
  // kReferences.
  std::string kind;
};

// What the tests need from one interface: the id under which a fake element must answer, and the
// operations that can be looked up by relationship name.
struct ContractInterface {
  IID iid;
  std::map<std::string, ContractMember> members;  // by operation
};

// The element interfaces of the contract by type name ("IUMLTypeUsage" serves "TypeUsage").
const std::map<std::string, ContractInterface>& Contract() {
  // Built on the first call and kept until the program ends. Callers compare the iterator of one
  // Contract() call with the end() of another, which is valid only because each call returns this
  // same map. Returning a copy would break those comparisons.
  static const std::map<std::string, ContractInterface> contract = [] {
    std::map<std::string, ContractInterface> interfaces;
// Writes into a local variable that must be called members, so it can be expanded only inside the
// block that CONTRACT_INTERFACE opens. The operation name becomes the map key and the key argument
// is dropped. If a list named one operation twice, the later entry would replace the earlier one.
#define CONTRACT_MEMBER(slot, kind, op, key) members[#op] = ContractMember{slot, #kind};
// Placeholders expand to nothing. That shifts no later operation, because each member carries its
// slot number explicitly instead of being counted.
#define CONTRACT_PLACEHOLDER(slot)
#define CONTRACT_INTERFACE(I, B)                                          \
  {                                                                       \
    std::map<std::string, ContractMember> members;                        \
    VORM_MS_MEMBERS_##I(CONTRACT_MEMBER, CONTRACT_PLACEHOLDER)            \
    interfaces[std::string(#I).substr(4)] = ContractInterface{I::iid, members}; \
  }
    // Expands CONTRACT_INTERFACE for the listed interfaces. The helper macros must still be
    // defined here, because the nested member lists are expanded at this point too; they are
    // undefined only afterwards.
    VORM_MS_ELEMENT_INTERFACES(CONTRACT_INTERFACE)
#undef CONTRACT_INTERFACE
#undef CONTRACT_PLACEHOLDER
#undef CONTRACT_MEMBER
    return interfaces;
  }();
  return contract;
}

// Labels a row in failure messages, for example "Node.Residents". The loops run over the whole
// table inside one test, so without it a failure would not say which row it belongs to.
std::string Describe(const RelationshipCase& c) { return std::string(c.type) + "." + c.name; }

using Relationships = AdapterFixture;

// Matches both ends of a registered line and leaves whatever stands between them unchecked. For
// Node.Residents the line must begin with "relationship Node." and end with " Residents mode=3
// many=1 settable=0 target=Component last=0".
TEST_F(Relationships, EachIsRegisteredAsItsTableSays) {
  for (const RelationshipCase& c : kRelationships) {
    // The closing dot keeps one type from matching another whose name merely starts the same way:
    // "State." does not match a line of StateVertex or StateMachine.
    const std::string prefix = std::string("relationship ") + c.type + ".";
    // The leading space makes the name match as a whole word. Without it, Parameters would also
    // match the end of a name such as TemplateParameters. The line must end after last=0, so a
    // longer line does not match either.
    const std::string tail = std::string(" ") + c.name + " mode=" + std::to_string(c.mode) +
                             " many=" + (c.many ? "1" : "0") + " settable=0 target=" + c.target + " last=0";
    // Counting, instead of stopping at the first match, makes a relationship that was registered
    // twice fail as well as a missing one. The size comparison below has to come before the
    // subtraction, which is unsigned: for a line shorter than the tail it would wrap to a huge
    // position, and compare would throw.
    int found = 0;
    for (const std::string& line : core_->lines)
      if (line.rfind(prefix, 0) == 0 && line.size() > tail.size() &&
          line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
        ++found;
    // An expectation and not an assertion, so one run reports all rows that differ.
    EXPECT_EQ(found, 1) << Describe(c) << " is not registered as" << tail;
  }
}

// The other half of the test above. That one finds a line for each row; since no two rows share
// both type and name, an equal total leaves no room for a line without a row. A difference here
// gives just the two counts, so the extra relationship has to be looked up in the registration
// listing.
TEST_F(Relationships, NoRelationshipIsRegisteredThatTheTablesLack) {
  int registered = 0;
  for (const std::string& line : core_->lines)
    if (line.rfind("relationship ", 0) == 0) ++registered;
  // The size of the table is unsigned and the counter is an int; the cast keeps the comparison
  // between values of one type.
  EXPECT_EQ(registered, static_cast<int>(std::size(kRelationships)));
}

// Compares the table with the contract alone, without touching an element. When this passes and
// the probe test fails for the same row, the table and the contract agree, and the difference lies
// in how the value is read.
TEST_F(Relationships, TheContractDeclaresTheFormTheTablesRead) {
  for (const RelationshipCase& c : kRelationships) {
    if (c.shape == kOwnReading) continue;
    // The lookup is by the row's type name, so the operation has to be listed for that very type.
    // A name that is listed only for a base type is not found here.
    const auto interface = Contract().find(c.type);
    // This must be an assertion, because the iterator is dereferenced on the next line. It ends
    // the whole test, so rows after the first type without an interface are not checked in that
    // run.
    ASSERT_NE(interface, Contract().end()) << "no interface for " << c.type;
    const auto member = interface->second.members.find(c.name);
    // The skip comes after the interface check, so a scoped row still proves that its type has an
    // interface. It comes before the member check because the iterator may well be end() here, and
    // it is not dereferenced on this path.
    if (c.shape == kScoped) continue;  // asked for by scope under an operation of its own
    ASSERT_NE(member, interface->second.members.end()) << Describe(c) << " has no operation";
    // The left side is a std::string, so the texts are compared and not the pointers.
    EXPECT_EQ(member->second.kind, KindWord(c.shape)) << Describe(c);
  }
}

// A probe element that the relationship must hand out, answered at the
// slot in the table's form.
class RelationshipProbe : public AdapterFixture {
 protected:
  // Builds the value that the holder's slot will answer, in the form the row names. The probe is a
  // Class called Probe whatever target type the row declares, so the test shows which form is read
  // and says nothing about the kinds of element a relationship accepts.
  IUnknown* Answer(Shape shape) {
    FakeObject& probe = Named(u"Class", u"Probe");
    // The document goes along with the probe in the two reference forms, and it answers that it is
    // loaded. The plain element forms leave it unused.
    FakeObject& document = world_.Make().Short(IID_ModelDocument, slot::kDocumentIsLoaded, VARIANT_TRUE);
    switch (shape) {
      case kElement: return probe.Unknown();
      // Here the slot answers with the reference object and not with the probe. A reading that
      // took the value for an element would not arrive at the name Probe.
      case kReference: return world_.Reference(2, &probe, &document).Unknown();
      // Both collection forms answer through the same collection interface and differ only in
      // their items, elements here and references below. The collection alone does not tell which
      // form it holds; the reading has to know it.
      case kElements: return world_.Collection({&probe}).As(IID_ElementCollection);
      case kReferences:
        return world_.Collection({&world_.Reference(2, &probe, &document)}).As(IID_ElementCollection);
      // The remaining forms are skipped by the test before it builds an answer.
      default: return nullptr;
    }
  }

  // What binding an element of a few kinds asks besides its own interface.
  void Complete(const std::u16string& kind, FakeObject& element) {
    // A model and its document point at each other: the document names the model as its root and
    // the model names the document as its own. Both directions are set before the element is
    // bound, together with the Package interface that the holder does not get from the probe's
    // interface list.
    if (kind == u"Model") {
      FakeObject& document = world_.Make().Text(IID_ModelDocument, slot::kDocumentPath, u"/models/m.mox");
      document.Object(IID_ModelDocument, slot::kDocumentRoot, element.Unknown());
      element.Answer(IID_Package).Object(IID_UMLElement, slot::kElementDocument, document.As(IID_ModelDocument));
    } else if (kind == u"Diagram") {
      element.Long(IID_Diagram, 90, 1);  // the diagram's kind
    } else if (kind == u"PositionalGeneralView") {
      // A view that shows nothing.
      element.Answer(IID_View).Answer(IID_ContainerView).Object(IID_View, 62, world_.Reference(0, nullptr, nullptr).Unknown());
    }
  }

  // The names of what the relationship hands out for an element of the type.
  std::vector<std::string> Probe(const RelationshipCase& c, const ContractInterface& interface, int slot) {
    // Widens the name character by character, which is correct only while type names are plain
    // ASCII. The length leaves out the terminating zero, so the kind compares equal to the
    // literals in Complete.
    const std::u16string kind(c.type, c.type + std::char_traits<char>::length(c.type));
    // The holder has a different name from the probe. A relationship that handed out the holder
    // itself would give "Holder" and fail the comparison.
    FakeObject& element = Named(kind.c_str(), u"Holder", {interface.iid});
    // Has to run before ObjectFor, which binds the element and may ask for these answers.
    Complete(kind, element);
    element.Object(interface.iid, slot, Answer(c.shape));
    FRWInternalObject* object = nullptr;
    // A binding that fails is turned into a text in the result. The row then fails with that text
    // beside its name and the loop goes on, where an exception leaving this function would end the
    // test at the first such row.
    try {
      object = ObjectFor(element);
    } catch (const _com_error& e) {
      return {"cannot bind the element: " + std::to_string(e.Error())};
    } catch (const FRWException& e) {
      return {std::string("cannot bind the element: ") + e.GetMessageText()};
    }
    // Related reports a failure here, so it can be added to the list of names. The range
    // expression is evaluated once, before the first pass of the loop, and the outcome is read
    // only after the loop.
    Outcome failure;
    std::vector<std::string> names;
    for (FRWInternalObject* related : Related(object, c.name, &failure))
      names.push_back(related ? Read(related, "Name").Text() : "<none>");
    // Added after the names already collected, so a relationship that delivers the probe and also
    // reports a failure still differs from the expected list.
    if (failure.hr != S_OK) names.push_back("failed: " + failure.text);
    return names;
  }
};

// The slot comes from the contract and the form from the table, so a row passes only if the
// adapter agrees with both. The holder and the probe are made anew for each row, so an answer set
// for one row cannot serve another.
TEST_F(RelationshipProbe, EachReadsTheFormItsTableGives) {
  for (const RelationshipCase& c : kRelationships) {
    if (c.shape == kOwnReading || c.shape == kScoped) continue;
    const auto interface = Contract().find(c.type);
    ASSERT_NE(interface, Contract().end()) << c.type;
    const auto member = interface->second.members.find(c.name);
    ASSERT_NE(member, interface->second.members.end()) << Describe(c);
    // The whole list is compared. An empty result, a probe handed out twice, a null entry and a
    // failure text all differ from the single name.
    EXPECT_EQ(Probe(c, interface->second, member->second.slot), std::vector<std::string>{"Probe"}) << Describe(c);
  }
}

// The probe the fault was found with: an element at TypeUsage's slot 93.
TEST_F(RelationshipProbe, AnElementDefaultValueOfATypeUsageIsHandedOut) {
  // The attribute answers the interfaces of its base types as well as its own, because the default
  // value is asked for through TypeUsage and not through Attribute.
  FakeObject& usage = Named(u"Attribute", u"quantity", {IID_TypeUsage, IID_StructuralFeature, IID_Attribute});
  FakeObject& expression = world_.Element(u"Expression", {IID_Expression});
  // The expression is recognised by this text, which the adapter hands out as RawExpression.
  // Reading it back shows that the object is bound to this very element.
  expression.Text(IID_Expression, 16, u"42");
  usage.Object(IID_TypeUsage, 93, expression.Unknown());
  const auto related = Related(ObjectFor(usage), "DefaultValue");
  ASSERT_EQ(related.size(), 1u);
  // The relationship is registered with the target TypeExpression, yet the object keeps the type
  // of the element that was answered.
  EXPECT_EQ(TypeOf(related[0]), "Expression");
  EXPECT_EQ(Read(related[0], "RawExpression").Text(), "42");
}

// Relationships that promise objects of one class drop an element of
// another class without failing; an element without the element
// interface fails.
TEST_F(RelationshipProbe, ATemplateParametersDefaultAndValueKeepOnlyTheirClass) {
  // The interfaces decide the outcome. The argument carries TemplateArgument and is kept as a
  // default value, while the box lacks it and is dropped. The box is kept as a value, where the
  // expression, made without the ModelElement interface, is dropped.
  FakeObject& argument = world_.Element(u"TemplateArgument", {IID_ExtensibleElement, IID_ModelElement, IID_TemplateArgument});
  FakeObject& box = Named(u"Class", u"Box");
  FakeObject& expression = world_.Element(u"TypeExpression", {IID_Expression, IID_TypeExpression});
  FakeObject& bare = world_.Make().Answer(IID_Class);
  const struct {
    int slot;
    const char* relationship;
    FakeObject* answer;
    // The types of the objects handed out, in order. An empty list means success without an
    // object, which is different from "failed".
    std::vector<std::string> expected;
  } cases[] = {
      {85, "DefaultValue", &argument, {"TemplateArgument"}},
      {85, "DefaultValue", &box, {}},
      {86, "Value", &box, {"Class"}},
      {86, "Value", &expression, {}},
      {86, "Value", nullptr, {}},
      {86, "Value", &bare, {"failed"}},
  };
  for (const auto& c : cases) {
    // A new parameter for each case, so that only the slot under test has an answer and nothing is
    // left over from the case before.
    FakeObject& parameter = Named(u"TemplateParameter", u"T", {IID_TemplateParameter});
    // The bare object has no element interface to be handed over by, so it goes in as a Class. The
    // null answer is passed on as null and stands for a parameter without a value, which must read
    // as empty and not as a failure.
    parameter.Object(IID_TemplateParameter, c.slot, c.answer ? c.answer->As(c.answer == &bare ? IID_Class : IID_UMLElement) : nullptr);
    Outcome failure;
    std::vector<std::string> names;
    for (FRWInternalObject* related : Related(ObjectFor(parameter), c.relationship, &failure))
      names.push_back(TypeOf(related));
    // Only E_POINTER counts as the expected failure. Another error puts its own text into the
    // list, so the case fails and shows what went wrong.
    if (failure.hr != S_OK) names.push_back(failure.hr == E_POINTER ? "failed" : failure.text);
    // The subtraction gives the index of the case and works only because c is a reference into the
    // array; with a copy the pointers would be unrelated.
    EXPECT_EQ(names, c.expected) << c.relationship << " case " << (&c - cases);
  }
}

// The ends are picked by their position in the collection, and the check of their class comes
// afterwards. With a note and then a, End1 is empty and End2 is a: the note is dropped but keeps
// its place, so a does not move up. With b alone, End2 lies past the last item and is empty
// without failing.
TEST_F(RelationshipProbe, TheFirstAndSecondEndsAreTheItemsOfTheEndsInTheirOrder) {
  FakeObject& a = Named(u"AssociationEnd", u"a", {IID_TypeUsage, IID_StructuralFeature, IID_AssociationEnd});
  FakeObject& b = Named(u"AssociationEnd", u"b", {IID_TypeUsage, IID_StructuralFeature, IID_AssociationEnd});
  FakeObject& note = Named(u"Note", u"n", {IID_Note});
  const struct {
    std::vector<FakeObject*> ends;
    // Separates an empty collection, which gives no ends and no failure, from a null in place of
    // the collection, for which both ends must fail.
    bool collection;
    std::vector<std::string> first, second;
  } cases[] = {
      {{&a, &b}, true, {"a"}, {"b"}},
      {{&b}, true, {"b"}, {}},
      {{}, true, {}, {}},
      {{&note, &a}, true, {}, {"a"}},
      {{}, false, {"failed"}, {"failed"}},
  };
  for (const auto& c : cases) {
    FakeObject& association = Named(u"Association", u"A", {IID_Association});
    association.Object(IID_Association, 132, c.collection ? world_.Collection(c.ends).As(IID_ElementCollection) : nullptr);
    FRWInternalObject* object = ObjectFor(association);
    // Both ends are read from the same bound object, so reading the first must not change what the
    // second gives. The two pairs have the same type, which the braced list needs in order to be
    // deduced.
    for (const auto& [end, expected] : {std::pair{"End1", c.first}, std::pair{"End2", c.second}}) {
      Outcome failure;
      std::vector<std::string> names;
      for (FRWInternalObject* related : Related(object, end, &failure)) names.push_back(Read(related, "Name").Text());
      if (failure.hr != S_OK) names.push_back(failure.hr == E_POINTER ? "failed" : failure.text);
      EXPECT_EQ(names, expected) << end << " case " << (&c - cases);
    }
  }
}

// The state is answered at a slot of the ActivityGraph interface, although the graph answers as a
// StateMachine too.
TEST_F(RelationshipProbe, AnActivityGraphsCompositeStateIsItsTopState) {
  FakeObject& top = Named(u"CompositeState", u"top", {IID_StateVertex, IID_State, IID_CompositeState});
  FakeObject& graph = Named(u"ActivityGraph", u"G", {IID_StateMachine, IID_ActivityGraph});
  graph.Object(IID_ActivityGraph, 84, top.Unknown());
  FRWInternalObject* object = ObjectFor(graph);
  const auto state = Related(object, "CompositeState");
  ASSERT_EQ(state.size(), 1u);
  EXPECT_EQ(Read(state[0], "Name").Text(), "top");
  // The answer changes after the object was bound and read once. The second reading must ask the
  // element again and not repeat the earlier state, and a null here means no state; it is not a
  // failure, unlike a null in place of an association's ends.
  graph.Object(IID_ActivityGraph, 84, nullptr);
  EXPECT_TRUE(Related(object, "CompositeState").empty());
}

}  // namespace
}  // namespace zptest
