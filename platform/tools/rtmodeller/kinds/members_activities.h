// The members of the tool's object kinds of one area: analysis activities:
// actions, activity states, decisions, events, objects, flows, swimlanes,
// synchronizations.
// Included by rtkinds.h only; a namespace of member constants per kind, as
// there (an existing namespace of rtkinds.h may be reopened here).
#pragma once

namespace vorm::rtkinds {

// The interfaces of the analysis activity kinds.
inline constexpr IID kAnalysisActionIid = vorm::com::GuidLiteral("{6A14C181-ABE0-4A77-A100-C2DCB439AF51}");
inline constexpr IID kAnalysisActivityStateIid = vorm::com::GuidLiteral("{D008DE8F-8D8A-4F31-9B5E-4C31848128C9}");
inline constexpr IID kAnalysisDecisionIid = vorm::com::GuidLiteral("{9F150790-5354-4A0E-8811-AEF9DE74233F}");
inline constexpr IID kAnalysisEventIid = vorm::com::GuidLiteral("{DA7809C2-648E-4AB8-A809-1805D79CDA91}");
inline constexpr IID kAnalysisObjectIid = vorm::com::GuidLiteral("{AA5FBD1C-FF1C-4C20-ACA4-4CF2958751A6}");
inline constexpr IID kAnalysisObjectFlowIid = vorm::com::GuidLiteral("{E8C54008-85F0-4C29-A3AE-1EC16D172386}");
inline constexpr IID kAnalysisSwimLaneIid = vorm::com::GuidLiteral("{CA448A4E-DD46-49FF-AF3B-72FE250AE680}");
inline constexpr IID kAnalysisSynchronizationIid = vorm::com::GuidLiteral("{E2B45E6D-E113-440E-A7C6-438673312589}");

// What every analysis activity element has: the unit it is stored in and
// the owner of its state machines.
namespace activityelement {
inline constexpr Member LogicalName = Get(12720, "LogicalName", T::Text);
inline constexpr Member GetFileName = Method(7573, "GetFileName", T::Text);
inline constexpr Member IsCheckedOut = Method(7580, "IsCheckedOut", T::Bool);
inline constexpr Member GetVersion = Method(7581, "GetVersion", T::Text);
inline constexpr Member IsChildDirCheckedOut = Method(7591, "IsChildDirCheckedOut", T::Bool);
inline constexpr Member GetChildDirName = Method(7592, "GetChildDirName", T::Text);
inline constexpr Member StateMachineOwner = Get(12931, "StateMachineOwner", T::Object);
}  // namespace activityelement

// Activity states, decisions and synchronizations: vertices of an analysis
// state machine, in swimlanes.
namespace activityvertex {
inline constexpr Member Parent = Get(12940, "Parent", T::Object);
inline constexpr Member ParentStateMachine = Get(12941, "ParentStateMachine", T::Object);
inline constexpr Member StateTransitions = Get(12942, "StateTransitions", T::Collection);
inline constexpr Member GetSwimLanes = Method(12835, "GetSwimLanes", T::Collection);
}  // namespace activityvertex

namespace analysisaction {
inline constexpr Member Arguments = Get(12913, "Arguments", T::Text);
inline constexpr Member Target = Get(12914, "Target", T::Text);
}  // namespace analysisaction

namespace activitystate {
inline constexpr Member AllStates = Method(12841, "GetAllStates", T::Collection);
inline constexpr Member DoActions = Method(12842, "GetDoActions", T::Collection);
inline constexpr Member EntryActions = Method(12843, "GetEntryActions", T::Collection);
inline constexpr Member ExitActions = Method(12844, "GetExitActions", T::Collection);
inline constexpr Member UserDefinedEvents = Method(12845, "GetUserDefinedEvents", T::Collection);
inline constexpr Member StateMachines = Method(12850, "GetStateMachines", T::Collection);
inline constexpr Member Actions = Method(12851, "GetActions", T::Collection);
inline constexpr Member AllSynchronizations = Method(12852, "GetAllSynchronizations", T::Collection);
inline constexpr Member AllDecisions = Method(12853, "GetAllDecisions", T::Collection);
inline constexpr Member AllActivities = Method(12854, "GetAllActivities", T::Collection);
inline constexpr Member ObjectFlows = Method(12803, "GetObjectFlows", T::Collection);
inline constexpr Member States = Get(12909, "States", T::Collection);
inline constexpr Member Activities = Get(12910, "Activities", T::Collection);
inline constexpr Member Decisions = Get(12911, "Decisions", T::Collection);
inline constexpr Member Synchronizations = Get(12912, "Synchronizations", T::Collection);
}  // namespace activitystate

namespace analysisevent {
inline constexpr Member Arguments = Get(12916, "Arguments", T::Text);
inline constexpr Member GuardCondition = Get(12917, "GuardCondition", T::Text);
inline constexpr Member GetAction = Method(12810, "GetAction", T::Object);
}  // namespace analysisevent

// Objects and swimlanes: instances that may be many and persist, with
// object flows.
namespace analysisobject {
inline constexpr Member MultipleInstances = Get(12920, "MultipleInstances", T::Bool);
inline constexpr Member Persistence = Get(12921, "Persistence", T::Short);
inline constexpr Member IsClassObject = Method(12742, "IsClassObject", T::Bool);
inline constexpr Member GetObjectFlows = Method(12748, "GetObjectFlows", T::Collection);
}  // namespace analysisobject

namespace objectflow {
inline constexpr Member SupplierName = Get(5790, "SupplierName", T::Text);
inline constexpr Member GetState = Method(12727, "GetState", T::Object);
inline constexpr Member HasClient = Method(7930, "HasClient", T::Bool);
inline constexpr Member HasSupplier = Method(7931, "HasSupplier", T::Bool);
inline constexpr Member GetClient = Method(7932, "GetClient", T::Object);
inline constexpr Member GetSupplier = Method(7933, "GetSupplier", T::Object);
}  // namespace objectflow

namespace swimlane {
inline constexpr Member GetStateVertices = Method(12749, "GetStateVertices", T::Collection);
inline constexpr Member GetAllStateVertices = Method(12750, "GetAllStateVertices", T::Collection);
}  // namespace swimlane

}  // namespace vorm::rtkinds
