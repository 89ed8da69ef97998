// The members of the tool's object kinds of one area: collaborations,
// capsules, ports, protocols, connectors, interactions and messages.
// Included by rtkinds.h only; a namespace of member constants per kind, as
// there (an existing namespace of rtkinds.h may be reopened here).
#pragma once

namespace vorm::rtkinds {

// Interfaces of the area's kinds, asked for when an element is built from a key.
inline constexpr IID kCollaborationIid = vorm::com::GuidLiteral("{1411DFC2-45E8-43BA-A04F-5BE7400B1A59}");
// The constants are constexpr, so GuidLiteral runs at compile time, and inline, so all the sources
// that include this header share one object for each IID. HasInterface compares IIDs whole: a
// single changed digit makes a kind stop answering for its interface.
inline constexpr IID kClassifierRoleIid = vorm::com::GuidLiteral("{17AA415A-66EC-47B2-8197-AF9F2583DF76}");
inline constexpr IID kCapsuleRoleIid = vorm::com::GuidLiteral("{D0EECDB3-DB45-4EAA-A7ED-09C50457C6B5}");
inline constexpr IID kPortIid = vorm::com::GuidLiteral("{9417FFED-C4DD-4433-B421-FB2657082AF1}");
inline constexpr IID kPortRoleIid = vorm::com::GuidLiteral("{A7C01246-8F3D-4247-99FB-DF145F9903F6}");
inline constexpr IID kSignalIid = vorm::com::GuidLiteral("{599EF3E5-EB81-4A12-ABCF-63F891864264}");
inline constexpr IID kConnectorIid = vorm::com::GuidLiteral("{09290C0D-29EA-4B87-8C93-9AE1193ED90C}");
inline constexpr IID kAssociationRoleIid = vorm::com::GuidLiteral("{0BB4A29C-7242-4E22-9AC4-59F226CB481A}");
inline constexpr IID kAssociationEndRoleIid = vorm::com::GuidLiteral("{E0EF3A62-FFFC-4FFC-B373-534386467428}");
inline constexpr IID kInteractionIid = vorm::com::GuidLiteral("{32E47A0B-3F23-44FB-8C17-4E92D2A51A73}");
inline constexpr IID kInteractionInstanceIid = vorm::com::GuidLiteral("{44716943-0E5F-41D5-ADF0-E63D1C724B05}");
inline constexpr IID kMessageIid = vorm::com::GuidLiteral("{32F4FF33-1EE4-4065-AA7B-8EBB5D30BEC2}");
inline constexpr IID kCollaborationDiagramIid = vorm::com::GuidLiteral("{707F16BC-316C-45A7-9214-6078CC65EF06}");
inline constexpr IID kSequenceDiagramIid = vorm::com::GuidLiteral("{935A6486-DDFC-41BF-9BCE-606748A68BEB}");

// The model's lookups of a capsule and of a protocol by key.
namespace model {
// The namespace model is reopened here, and kModelRows in rtkinds.cpp lists these two beside the
// model's other members. The types after the name are the result first and then the argument: an
// object comes back for a text key.
inline constexpr Member FindCapsuleWithID = Method(8565, "FindCapsuleWithID", T::Object, T::Text);
inline constexpr Member FindProtocolWithID = Method(8566, "FindProtocolWithID", T::Object, T::Text);
}  // namespace model

namespace collaboration {
// An id needs to be unique only along one kind's chain of bases, since lookups start from a kind.
// Other kinds reuse numbers freely, so an id says nothing without the kind it was asked on.
inline constexpr Member ParentClassifier = Get(6120, "ParentClassifier", T::Object);
inline constexpr Member ClassifierRoles = Get(6121, "ClassifierRoles", T::Collection);
inline constexpr Member AssociationRoles = Get(6122, "AssociationRoles", T::Collection);
inline constexpr Member Connectors = Get(6123, "Connectors", T::Collection);
inline constexpr Member Interactions = Get(6124, "Interactions", T::Collection);
inline constexpr Member CollaborationDiagram = Get(6125, "CollaborationDiagram", T::Object);
inline constexpr Member ParentLogicalPackage = Get(6126, "ParentLogicalPackage", T::Object);
}  // namespace collaboration

// A capsule's structure is a collaboration that also holds ports.
namespace capsulestructure {
// Only the added member stands here. The other members of a collaboration must be reached through
// the base kind, as lookups go from a kind to its bases.
inline constexpr Member Ports = Get(6590, "Ports", T::Collection);
}  // namespace capsulestructure

namespace capsule {
// This is the single row that a capsule adds to Classifier. Attributes, operations and relations
// are found by walking on to the base, so they must not be repeated here.
inline constexpr Member Structure = Get(6300, "Structure", T::Object);
}  // namespace capsule

namespace classifierrole {
// The role leads back to the collaboration, whose ClassifierRoles collection leads down to the
// roles. Code that follows both directions has to remember what it has visited, or it will go
// round in circles.
inline constexpr Member Collaboration = Get(6100, "Collaboration", T::Object);
inline constexpr Member Classifier = Get(6101, "Classifier", T::Object);
inline constexpr Member Multiplicity = Get(6102, "Multiplicity", T::Text);
// The classifier is offered twice, as an object and as a plain name. The two have separate ids, so
// reading 6103 gives text and reading 6101 gives an object.
inline constexpr Member ClassifierName = Get(6103, "ClassifierName", T::Text);
}  // namespace classifierrole

namespace capsulerole {
inline constexpr Member Capsule = Get(6500, "Capsule", T::Object);
// The cardinality is declared as text, not as a number, so a caller that wants to count with it
// has to parse it first.
inline constexpr Member Cardinality = Get(6501, "Cardinality", T::Text);
inline constexpr Member Genericity = Get(6502, "Genericity", T::Enum);
inline constexpr Member PortRoles = Get(6503, "PortRoles", T::Collection);
inline constexpr Member Substitutable = Get(6504, "Substitutable", T::Bool);
}  // namespace capsulerole

namespace port {
// The protocol comes as an object, through which a caller goes on to the in and out signals. A
// port has no signal members of its own here.
inline constexpr Member Protocol = Get(6570, "Protocol", T::Object);
inline constexpr Member Cardinality = Get(6571, "Cardinality", T::Text);
inline constexpr Member Visibility = Get(6572, "Visibility", T::Enum);
// A relay port passes its messages on: it is no end port.
inline constexpr Member Relay = Get(6573, "Relay", T::Bool);
inline constexpr Member Wired = Get(6574, "Wired", T::Bool);
inline constexpr Member Notification = Get(6575, "Notification", T::Bool);
// The mode is an Enum and the string a Text, so the two need different handling although they
// describe one registration.
inline constexpr Member RegistrationMode = Get(6576, "RegistrationMode", T::Enum);
inline constexpr Member RegistrationString = Get(6577, "RegistrationString", T::Text);
inline constexpr Member Conjugated = Get(6578, "Conjugated", T::Bool);
inline constexpr Member Published = Get(6579, "Published", T::Bool);
}  // namespace port

namespace portrole {
// The owner is reached through this member, and the owner's PortRoles collection holds the way
// down. The port itself is a separate object behind Port, with its own ids from 6570 on.
inline constexpr Member ParentCapsuleRole = Get(6110, "ParentCapsuleRole", T::Object);
inline constexpr Member Port = Get(6111, "Port", T::Object);
}  // namespace portrole

namespace protocol {
// The signals are kept in two collections by direction, so a search for a signal by name has to go
// through both.
inline constexpr Member InSignals = Get(6430, "InSignals", T::Collection);
inline constexpr Member OutSignals = Get(6431, "OutSignals", T::Collection);
inline constexpr Member Interactions = Get(6432, "Interactions", T::Collection);
inline constexpr Member Refinements = Get(6433, "Refinements", T::Collection);
}  // namespace protocol

namespace protocolsignal {
inline constexpr Member ParentProtocol = Get(5980, "ParentProtocol", T::Object);
inline constexpr Member DataClass = Get(5981, "DataClass", T::Object);
// The ids jump from 5981 to 5983. Ids are written out one by one and not counted up, so a gap must
// stay a gap: closing it would make a call reach a different member.
inline constexpr Member DataClassName = Get(5983, "DataClassName", T::Text);
inline constexpr Member In = Get(5984, "In", T::Bool);
}  // namespace protocolsignal

namespace connector {
inline constexpr Member Cardinality = Get(5870, "Cardinality", T::Text);
inline constexpr Member Delay = Get(5871, "Delay", T::Text);
// The ends are numbered and not named by direction, and each has a port and a port role. The ids
// run end by end: 5872 and 5873 belong to end 1, 5874 and 5875 to end 2.
inline constexpr Member Port1 = Get(5872, "Port1", T::Object);
inline constexpr Member PortRole1 = Get(5873, "PortRole1", T::Object);
inline constexpr Member Port2 = Get(5874, "Port2", T::Object);
inline constexpr Member PortRole2 = Get(5875, "PortRole2", T::Object);
}  // namespace connector

namespace associationrole {
// The ids here run from 6220 to 6222 and go on at 6225 for BaseName, which gives as text what Base
// gives as an object.
inline constexpr Member ParentCollaboration = Get(6220, "ParentCollaboration", T::Object);
inline constexpr Member Base = Get(6221, "Base", T::Object);
inline constexpr Member Multiplicity = Get(6222, "Multiplicity", T::Text);
inline constexpr Member BaseName = Get(6225, "BaseName", T::Text);
}  // namespace associationrole

namespace associationendrole {
inline constexpr Member Base = Get(6650, "Base", T::Object);
inline constexpr Member AssociationRole = Get(6652, "AssociationRole", T::Object);
}  // namespace associationendrole

namespace interaction {
// Collaborations and protocols both have an Interactions collection, hence the two parents. Code
// that walks upwards from an interaction has to consider both members. The ids 5860 to 5864 are
// also used by the component kind for unrelated members.
inline constexpr Member ParentCollaboration = Get(5860, "ParentCollaboration", T::Object);
inline constexpr Member ParentProtocol = Get(5861, "ParentProtocol", T::Object);
inline constexpr Member Instances = Get(5862, "Instances", T::Collection);
inline constexpr Member Messages = Get(5863, "Messages", T::Collection);
inline constexpr Member SequenceDiagram = Get(5864, "SequenceDiagram", T::Object);
}  // namespace interaction

namespace interactioninstance {
// An instance stands between the interaction that owns it and the message ends that touch it;
// following MessageEnds and then Message gives the messages it takes part in.
inline constexpr Member ParentInteraction = Get(6030, "ParentInteraction", T::Object);
inline constexpr Member MessageEnds = Get(6031, "MessageEnds", T::Collection);
inline constexpr Member ClassifierRoles = Get(6032, "ClassifierRoles", T::Collection);
inline constexpr Member RootClassifier = Get(6033, "RootClassifier", T::Object);
}  // namespace interactioninstance

// Where a message leaves or reaches an instance.
namespace messageend {
// An end joins one message to one instance. From a message the path to the sender is SendingEnd
// and then Instance, and to the receiver ReceivingEnd and then Instance.
inline constexpr Member Message = Get(6180, "Message", T::Object);
inline constexpr Member Instance = Get(6181, "Instance", T::Object);
}  // namespace messageend

namespace message {
inline constexpr Member ParentInteraction = Get(6190, "ParentInteraction", T::Object);
// The action is a separate object, and its texts differ by kind of action: a send has ports and a
// signal, a call has an operation.
inline constexpr Member Action = Get(6191, "Action", T::Object);
inline constexpr Member SendingEnd = Get(6192, "SendingEnd", T::Object);
inline constexpr Member ReceivingEnd = Get(6193, "ReceivingEnd", T::Object);
inline constexpr Member Activator = Get(6194, "Activator", T::Object);
// The number is a method and not a property, so it has an id far from the 619x block and must be
// invoked as a call. Its result is text.
inline constexpr Member GetMsgNumber = Method(8738, "GetMsgNumber", T::Text);
}  // namespace message

// The texts of the actions a message carries.
namespace action {
// Texts is a list type of its own: its kind in rtkinds.cpp has Count and GetAt but no FindById,
// which Collection does have.
inline constexpr Member Arguments = Get(5910, "Arguments", T::Texts);
}  // namespace action
namespace sendaction {
inline constexpr Member SenderPort = Get(6620, "SenderPort", T::Text);
inline constexpr Member ReceiverPort = Get(6621, "ReceiverPort", T::Text);
inline constexpr Member Signal = Get(6624, "Signal", T::Text);
}  // namespace sendaction
namespace replyaction {
// A send action has a Signal too, under 6624. The same name with another id is why a name has to
// be resolved on the action's own kind and the id not carried over.
inline constexpr Member Signal = Get(6290, "Signal", T::Text);
}  // namespace replyaction
namespace callaction {
inline constexpr Member Operation = Get(6600, "Operation", T::Text);
}  // namespace callaction
namespace createaction {
// The created object's operation has the id 6530, while a call action's Operation is 6600. The
// constants are not interchangeable despite the equal name and type.
inline constexpr Member Operation = Get(6530, "Operation", T::Text);
}  // namespace createaction

}  // namespace vorm::rtkinds
