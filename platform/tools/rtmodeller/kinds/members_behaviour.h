// The members of the tool's object kinds of one area: actions, states,
// transitions, state machines and diagrams, analysis state machines.
// Included by rtkinds.h only; a namespace of member constants per kind, as
// there (an existing namespace of rtkinds.h may be reopened here).
#pragma once

namespace vorm::rtkinds {

// The interfaces of the behaviour kinds (QueryInterface answers them along
// the kinds' bases). An initial point answers the choice point's.
inline constexpr IID kActionIid = vorm::com::GuidLiteral("{B7B39AA7-3409-4E63-B4C6-211BD13F319F}");
// QueryInterface matches interface ids by their full value, so a single changed digit cuts off
// clients that ask for the old one. A new interface needs an id of its own.
inline constexpr IID kCoregionIid = vorm::com::GuidLiteral("{3E22BC10-29AA-42A5-9EC0-9B6E2DF9A742}");
inline constexpr IID kCreateActionIid = vorm::com::GuidLiteral("{0D49B4D0-337D-4694-B826-490B46615377}");
// This one has no namespace of members further down, and neither do the local state, terminate,
// return and final state interfaces. Create actions, by contrast, have createaction.
inline constexpr IID kDestroyActionIid = vorm::com::GuidLiteral("{11DCA0AB-ECC4-41C9-A700-C36B4826BA41}");
inline constexpr IID kLocalStateIid = vorm::com::GuidLiteral("{F217C504-7497-4E90-B221-EC1761344718}");
inline constexpr IID kTerminateActionIid = vorm::com::GuidLiteral("{876FC338-A5F3-4B96-86C6-CAC774CAEAAB}");
inline constexpr IID kUninterpretedActionIid = vorm::com::GuidLiteral("{E35F61E4-56F4-4713-8BDA-9DA388AF778A}");
inline constexpr IID kRequestActionIid = vorm::com::GuidLiteral("{0F6E0DA7-637E-489C-ABD1-A0084576682D}");
inline constexpr IID kCallActionIid = vorm::com::GuidLiteral("{CEA1E0CE-D162-4706-A8FB-2191C8014889}");
inline constexpr IID kSendActionIid = vorm::com::GuidLiteral("{B68F9479-2375-43EC-8AA7-BA3BEA009A2C}");
inline constexpr IID kResponseActionIid = vorm::com::GuidLiteral("{F1D4E6F0-2867-437A-B8EA-6C338AC85C78}");
inline constexpr IID kReplyActionIid = vorm::com::GuidLiteral("{C2095F51-404A-4F28-861D-80B504936991}");
inline constexpr IID kReturnActionIid = vorm::com::GuidLiteral("{D26EB544-90B5-48D6-8DF6-9521A9FB5425}");
// Not interchangeable with kAnalysisStateVertexIid below: plain and analysis state machines have
// separate interfaces, and mostly separate member ids as well.
inline constexpr IID kStateVertexIid = vorm::com::GuidLiteral("{D2F38A08-8C2D-44EF-B5BF-1A16AE315329}");
inline constexpr IID kCompositeStateIid = vorm::com::GuidLiteral("{CFA732D4-6B45-4223-B28B-C00EDB98C5BD}");
inline constexpr IID kChoicePointIid = vorm::com::GuidLiteral("{BBD735EF-41DB-46A6-A5BD-AA4561B15DD8}");
inline constexpr IID kJunctionPointIid = vorm::com::GuidLiteral("{ABD554C2-70B4-4583-8BBD-2BEE80D89617}");
inline constexpr IID kFinalStateIid = vorm::com::GuidLiteral("{12B24B1F-5E2E-4A44-850D-533627DD31D2}");
inline constexpr IID kTransitionIid = vorm::com::GuidLiteral("{99977CED-DAB0-4C37-A0BB-D63DD4CD9C07}");
inline constexpr IID kEventGuardIid = vorm::com::GuidLiteral("{83087630-2167-49A5-A751-BE0C42C8DDD2}");
inline constexpr IID kEventIid = vorm::com::GuidLiteral("{F82F2259-6774-4A3D-8565-0FB63EDFDA3F}");
inline constexpr IID kAnalysisStateMachineIid = vorm::com::GuidLiteral("{888E3E0E-E9C2-4511-849A-6E00A5E39389}");
// No member namespace here goes with the owner interface. The way from an element to its owner is
// StateMachineOwner, 12931 in both activityelement and cls.
inline constexpr IID kAnalysisStateMachineOwnerIid =
    vorm::com::GuidLiteral("{AE52DB36-879F-4D5B-9802-1254EB6850CC}");
inline constexpr IID kAnalysisAbstractStateIid = vorm::com::GuidLiteral("{EE7249D7-2F2C-4AEC-A4BB-455488019BF9}");
inline constexpr IID kAnalysisStateDiagramIid = vorm::com::GuidLiteral("{84FB480A-692B-4C0C-B9B0-12B8BC2D7DCE}");
inline constexpr IID kAnalysisStateIid = vorm::com::GuidLiteral("{12EEB888-5FD4-4869-B500-553D23FF045D}");
inline constexpr IID kAnalysisStateVertexIid = vorm::com::GuidLiteral("{1461BB35-5B88-4FAA-BAFC-CC324AB1697C}");
inline constexpr IID kAnalysisStateTransitionIid =
    vorm::com::GuidLiteral("{364E60A6-F746-4C0A-BF8A-52FB2653C98B}");

namespace action {
// Typed as Texts, whereas analysisaction::Arguments (12913) is a single Text, so code cannot read
// the two alike.
inline constexpr Member Arguments = Get(5910, "Arguments", T::Texts);
inline constexpr Member Time = Get(5911, "Time", T::Text);
// Message, transition and state are separate parent members with ids of their own. No row of
// kDerivations names them, so no rule there searches for an action's holder as ParentPackage does
// for a package.
inline constexpr Member ParentMessage = Get(5912, "ParentMessage", T::Object);
inline constexpr Member ParentTransition = Get(5913, "ParentTransition", T::Object);
inline constexpr Member ParentState = Get(5914, "ParentState", T::Object);
}  // namespace action

namespace coregion {
inline constexpr Member Messages = Get(6520, "Messages", T::Collection);
}  // namespace coregion

namespace createaction {
// Same name and type as callaction::Operation, but another id: 6530 here, 6600 there. Pick the
// constant by the kind of action.
inline constexpr Member Operation = Get(6530, "Operation", T::Text);
}  // namespace createaction

namespace uninterpretedaction {
inline constexpr Member Body = Get(6440, "Body", T::Text);
}  // namespace uninterpretedaction

namespace requestaction {
inline constexpr Member Mode = Get(6300, "Mode", T::Enum);
// Separate from responseaction::Request (6280). No row in kDerivations fills one from the other,
// so a change to one side of the pair does not show on the other through a rule.
inline constexpr Member Return = Get(6301, "Return", T::Object);
}  // namespace requestaction

namespace callaction {
inline constexpr Member Operation = Get(6600, "Operation", T::Text);
}  // namespace callaction

namespace sendaction {
// Ports are plain text here, while portevent::Ports is a collection, so this value cannot be
// followed to an object as a reference can.
inline constexpr Member SenderPort = Get(6620, "SenderPort", T::Text);
inline constexpr Member ReceiverPort = Get(6621, "ReceiverPort", T::Text);
inline constexpr Member Priority = Get(6622, "Priority", T::Enum);
inline constexpr Member DeliveryTime = Get(6623, "DeliveryTime", T::Text);
inline constexpr Member Signal = Get(6624, "Signal", T::Text);
// A Text, although transition::Target (5993) is an Object under the same name.
inline constexpr Member Target = Get(6625, "Target", T::Text);
inline constexpr Member Recurrence = Get(6626, "Recurrence", T::Text);
}  // namespace sendaction

namespace responseaction {
inline constexpr Member Request = Get(6280, "Request", T::Object);
}  // namespace responseaction

namespace replyaction {
inline constexpr Member Signal = Get(6290, "Signal", T::Text);
}  // namespace replyaction

namespace statevertex {
inline constexpr Member ParentCompositeState = Get(5840, "ParentCompositeState", T::Object);
// Three ids share this name: 5841 for a vertex, 5991 for a transition and 12941 for an analysis
// vertex.
inline constexpr Member ParentStateMachine = Get(5841, "ParentStateMachine", T::Object);
// Declared with Method, unlike the two parents above, which use Get. Keep that form when adding
// members, since it is part of how a member is declared.
inline constexpr Member GetOutgoingTransitions = Method(7970, "GetOutgoingTransitions", T::Collection);
inline constexpr Member GetIncomingTransitions = Method(7971, "GetIncomingTransitions", T::Collection);
}  // namespace statevertex

namespace compositestate {
inline constexpr Member Transitions = Get(6260, "Transitions", T::Collection);
// Holds what this state lists itself. The list of all states belongs to the machine, as
// statemachine::GetAllStates (7740).
inline constexpr Member States = Get(6261, "States", T::Collection);
inline constexpr Member EntryAction = Get(6262, "EntryAction", T::Object);
inline constexpr Member ExitAction = Get(6263, "ExitAction", T::Object);
}  // namespace compositestate

namespace choicepoint {
inline constexpr Member Condition = Get(6240, "Condition", T::Text);
// Single references, one in and one for each outcome, where the vertex members
// GetIncomingTransitions and GetOutgoingTransitions are collections.
inline constexpr Member InTransition = Get(6241, "InTransition", T::Object);
// The constant and the tool's name differ in case. The quoted text is the name a client uses, so
// keep TRUETransition and FALSETransition as they are when renaming constants.
inline constexpr Member TrueTransition = Get(6242, "TRUETransition", T::Object);
inline constexpr Member FalseTransition = Get(6243, "FALSETransition", T::Object);
}  // namespace choicepoint

namespace junctionpoint {
inline constexpr Member Continuation = Get(6250, "Continuation", T::Enum);
inline constexpr Member ExternallyVisible = Get(6251, "ExternallyVisible", T::Bool);
inline constexpr Member IsEntry = Method(8380, "IsEntry", T::Bool);
inline constexpr Member IsExit = Method(8381, "IsExit", T::Bool);
}  // namespace junctionpoint

namespace transition {
// The ids from here to EventGuards are also used by operation in members_classes.h, with other
// meanings and types: 5994 is the Bool Internal here and the Text Preconditions there. An id
// identifies a member only together with its kind, so never look these up by number alone.
inline constexpr Member ParentState = Get(5990, "ParentState", T::Object);
inline constexpr Member ParentStateMachine = Get(5991, "ParentStateMachine", T::Object);
inline constexpr Member Source = Get(5992, "Source", T::Object);
inline constexpr Member Target = Get(5993, "Target", T::Object);
inline constexpr Member Internal = Get(5994, "Internal", T::Bool);
inline constexpr Member SourceRegion = Get(5995, "SourceRegion", T::Enum);
inline constexpr Member Action = Get(5996, "Action", T::Object);
// 5997 is skipped here, yet it is not free across kinds: operation::Protocol has it.
inline constexpr Member EventGuards = Get(5998, "EventGuards", T::Collection);
}  // namespace transition

namespace eventguard {
// The chain runs both ways through separate members: a transition lists its EventGuards, a guard
// names its ParentTransition and its Event, and an event names its ParentEventGuard. An edit that
// moves a guard has to keep both directions in step.
inline constexpr Member ParentTransition = Get(5430, "ParentTransition", T::Object);
inline constexpr Member Event = Get(5431, "Event", T::Object);
// The guard condition is plain text, while the event beside it is an object of its own.
inline constexpr Member Guard = Get(5432, "Guard", T::Text);
}  // namespace eventguard

namespace event {
inline constexpr Member ParentEventGuard = Get(5460, "ParentEventGuard", T::Object);
}  // namespace event

namespace portevent {
inline constexpr Member Ports = Get(5710, "Ports", T::Collection);
// 5711 for a port event, 5770 for a protocol role event: the same name and type under two ids, so
// code that handles both kinds of event must ask for each by its own constant.
inline constexpr Member Signals = Get(5711, "Signals", T::Collection);
}  // namespace portevent

namespace protocolroleevent {
inline constexpr Member Signals = Get(5770, "Signals", T::Collection);
}  // namespace protocolroleevent

namespace statemachine {
inline constexpr Member ParentClassifier = Get(5470, "ParentClassifier", T::Object);
inline constexpr Member Diagram = Get(5471, "Diagram", T::Object);
inline constexpr Member Top = Get(5472, "Top", T::Object);
// One of three members that clients call GetAllStates: 7740 here, 12798 on an analysis state
// machine and 12841 on an activity state, where the constant is named AllStates.
inline constexpr Member GetAllStates = Method(7740, "GetAllStates", T::Collection);
}  // namespace statemachine

// The analysis kinds answer the members of the analysis activity elements
// as well (members_activities.h): their unit and owner (activityelement),
// where a vertex lies (activityvertex) and what a state holds
// (activitystate).
namespace analysisstatemachine {
// Activities, Decisions, States and Synchronizations also exist in activitystate under other ids;
// Activities is 12924 here and 12910 there. Choose by the holder: the machine or a state inside
// it.
inline constexpr Member Activities = Get(12924, "Activities", T::Collection);
inline constexpr Member Decisions = Get(12925, "Decisions", T::Collection);
inline constexpr Member States = Get(12932, "States", T::Collection);
inline constexpr Member StateVertices = Get(12933, "StateVertices", T::Collection);
// The class and the use case are separate parents, this one declared with Get and GetParentUseCase
// with Method.
inline constexpr Member ParentClass = Get(12934, "ParentClass", T::Object);
inline constexpr Member SwimLanes = Get(12935, "SwimLanes", T::Collection);
inline constexpr Member Synchronizations = Get(12936, "Synchronizations", T::Collection);
inline constexpr Member AbstractStates = Get(12938, "AbstractStates", T::Collection);
inline constexpr Member GetParentUseCase = Method(12753, "GetParentUseCase", T::Object);
inline constexpr Member GetAllDecisions = Method(12754, "GetAllDecisions", T::Collection);
// Distinct from GetAllTransitions (12766). The package walks in derived.cpp do not cover the
// GetAll members of this namespace, so no rule there builds them from the shorter lists.
inline constexpr Member GetTransitions = Method(12755, "GetTransitions", T::Collection);
inline constexpr Member GetAllSynchronizations = Method(12757, "GetAllSynchronizations", T::Collection);
inline constexpr Member GetAllAbstractStates = Method(12760, "GetAllAbstractStates", T::Collection);
inline constexpr Member GetAllStateVertices = Method(12761, "GetAllStateVertices", T::Collection);
inline constexpr Member GetAllStateDiagrams = Method(12763, "GetAllStateDiagrams", T::Collection);
inline constexpr Member GetAllTransitions = Method(12766, "GetAllTransitions", T::Collection);
inline constexpr Member GetAllActivities = Method(12767, "GetAllActivities", T::Collection);
inline constexpr Member GetAllObjects = Method(12782, "GetAllObjects", T::Collection);
inline constexpr Member GetAllStates = Method(12798, "GetAllStates", T::Collection);
}  // namespace analysisstatemachine

namespace analysisstate {
inline constexpr Member History = Get(12922, "History", T::Bool);
}  // namespace analysisstate

namespace analysisstatediagram {
inline constexpr Member IsActivityDiagram = Get(12944, "IsActivityDiagram", T::Bool);
}  // namespace analysisstatediagram

namespace analysistransition {
// 5790 is shared on purpose of lookup by name and number alike: objectflow::SupplierName and
// relationship::ToName carry the same id, the same client name and the same type.
inline constexpr Member SupplierName = Get(5790, "SupplierName", T::Text);
inline constexpr Member HasClient = Method(7930, "HasClient", T::Bool);
inline constexpr Member HasSupplier = Method(7931, "HasSupplier", T::Bool);
// Ids 7930 to 7933 match those of objectflow. The constant relationship::GetClient is a different
// member, 8810, which clients know as GetContextClass.
inline constexpr Member GetClient = Method(7932, "GetClient", T::Object);
inline constexpr Member GetSupplier = Method(7933, "GetSupplier", T::Object);
inline constexpr Member GetEffects = Method(12821, "GetEffects", T::Collection);
inline constexpr Member GetTriggerAction = Method(12823, "GetTriggerAction", T::Object);
inline constexpr Member GetSendAction = Method(12824, "GetSendAction", T::Object);
// State and vertex have separate members for each end: 12825 and 12826 for the states, 12828 and
// 12829 for the vertices. In both pairs the target has the lower id, so mind the order when
// copying.
inline constexpr Member GetTargetState = Method(12825, "GetTargetState", T::Object);
inline constexpr Member GetSourceState = Method(12826, "GetSourceState", T::Object);
inline constexpr Member GetTriggerEvent = Method(12827, "GetTriggerEvent", T::Object);
inline constexpr Member GetTargetVertex = Method(12828, "GetTargetVertex", T::Object);
inline constexpr Member GetSourceVertex = Method(12829, "GetSourceVertex", T::Object);
}  // namespace analysistransition

}  // namespace vorm::rtkinds
