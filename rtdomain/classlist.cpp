// The library's element classes, in registry order, and the hooks of its
// units: see classlist.h. A new class unit adds its line here.
#include "rtdomain/classlist.h"

#include "rtdomain/CAnalysisAction.h"
#include "rtdomain/CAnalysisActivityState.h"
#include "rtdomain/CAnalysisDecision.h"
#include "rtdomain/CAnalysisEvent.h"
#include "rtdomain/CAnalysisObject.h"
#include "rtdomain/CAnalysisObjectFlow.h"
#include "rtdomain/CAnalysisSwimLane.h"
#include "rtdomain/CAnalysisSynchronization.h"
#include "rtdomain/CAssociation.h"
#include "rtdomain/CAssociationEnd.h"
#include "rtdomain/CAssociationEndRole.h"
#include "rtdomain/CAssociationRole.h"
#include "rtdomain/CAttribute.h"
#include "rtdomain/CBase.h"
#include "rtdomain/CCapsule.h"
#include "rtdomain/CCapsuleRole.h"
#include "rtdomain/CCapsuleStructure.h"
#include "rtdomain/CClass.h"
#include "rtdomain/CClassDiagram.h"
#include "rtdomain/CClassUtility.h"
#include "rtdomain/CClassifier.h"
#include "rtdomain/CClassifierRole.h"
#include "rtdomain/CCollaboration.h"
#include "rtdomain/CCollaborationDiagram.h"
#include "rtdomain/CComponent.h"
#include "rtdomain/CComponentDependency.h"
#include "rtdomain/CComponentDiagram.h"
#include "rtdomain/CComponentInstance.h"
#include "rtdomain/CComponentPackage.h"
#include "rtdomain/CConnector.h"
#include "rtdomain/CDeploymentDiagram.h"
#include "rtdomain/CDeploymentPackage.h"
#include "rtdomain/CDevice.h"
#include "rtdomain/CDiagram.h"
#include "rtdomain/CElement.h"
#include "rtdomain/CEnvironment.h"
#include "rtdomain/CExternalDocument.h"
#include "rtdomain/CGeneralization.h"
#include "rtdomain/CInstantiateRelationship.h"
#include "rtdomain/CInstantiatedClass.h"
#include "rtdomain/CInstantiatedClassUtility.h"
#include "rtdomain/CInteraction.h"
#include "rtdomain/CInteractionInstance.h"
#include "rtdomain/CLogicalPackage.h"
#include "rtdomain/CLogicalPackageDependency.h"
#include "rtdomain/CMessage.h"
#include "rtdomain/CMetaClass.h"
#include "rtdomain/CModel.h"
#include "rtdomain/CModelElement.h"
#include "rtdomain/CNoteView.h"
#include "rtdomain/COperation.h"
#include "rtdomain/CParameter.h"
#include "rtdomain/CParameterizedClass.h"
#include "rtdomain/CParameterizedClassUtility.h"
#include "rtdomain/CPort.h"
#include "rtdomain/CPortRole.h"
#include "rtdomain/CProcessor.h"
#include "rtdomain/CProperty.h"
#include "rtdomain/CProtocol.h"
#include "rtdomain/CRealizeRelationship.h"
#include "rtdomain/CRelationship.h"
#include "rtdomain/CSString.h"
#include "rtdomain/CSequenceDiagram.h"
#include "rtdomain/CSignal.h"
#include "rtdomain/CUseCase.h"
#include "rtdomain/CUseCaseDiagram.h"
#include "rtdomain/CUsesRelationship.h"
#include "rtdomain/dispatcher.h"
#include "rtdomain/domainsettings.h"
#include "rtdomain/querylogging.h"
#include "rtdomain/registry.h"
#include "rtdomain/schemarequest.h"

// Actions, states, transitions and analysis state machines.
#include "rtdomain/CAction.h"
#include "rtdomain/CAnalysisAbstractState.h"
#include "rtdomain/CAnalysisState.h"
#include "rtdomain/CAnalysisStateDiagram.h"
#include "rtdomain/CAnalysisStateMachine.h"
#include "rtdomain/CAnalysisStateMachineOwner.h"
#include "rtdomain/CAnalysisStateTransition.h"
#include "rtdomain/CAnalysisStateVertex.h"
#include "rtdomain/CCallAction.h"
#include "rtdomain/CChoicePoint.h"
#include "rtdomain/CCompositeState.h"
#include "rtdomain/CCoregion.h"
#include "rtdomain/CCreateAction.h"
#include "rtdomain/CDestroyAction.h"
#include "rtdomain/CEvent.h"
#include "rtdomain/CEventGuard.h"
#include "rtdomain/CFinalState.h"
#include "rtdomain/CInitialPoint.h"
#include "rtdomain/CJunctionPoint.h"
#include "rtdomain/CLocalState.h"
#include "rtdomain/CReplyAction.h"
#include "rtdomain/CRequestAction.h"
#include "rtdomain/CResponseAction.h"
#include "rtdomain/CReturnAction.h"
#include "rtdomain/CSendAction.h"
#include "rtdomain/CStateDiagram.h"
#include "rtdomain/CStateMachine.h"
#include "rtdomain/CStateVertex.h"
#include "rtdomain/CTerminateAction.h"
#include "rtdomain/CTransition.h"
#include "rtdomain/CTrigger.h"
#include "rtdomain/CUninterpretedAction.h"

namespace vorm::rt {

namespace {

using RegistrationOf = const ClassRegistration& (*)();

// The table holds only the addresses of the Registration functions, so it is a compile-time
// constant and registers nothing by itself; StartDomainLibrary calls the entries from top to
// bottom. An entry's position is therefore its place in the order of registration, and a class
// inserted in the middle moves each one after it. Including a class header is not enough: without
// a line here this start does not register the class. The compiler does not notice such a gap,
// since attribute rows name their related classes as text, such as "CAnalysisSwimLane", with no
// link to this table. List a class once, as the loop does not look for duplicates.
constexpr RegistrationOf kClassUnits[] = {
    &CBase::Registration,
    &CElement::Registration,
    &CSString::Registration,
    &CDiagram::Registration,
    &CModelElement::Registration, &CNoteView::Registration, &CExternalDocument::Registration, &CProperty::Registration,
    &CModel::Registration,
    &CLogicalPackage::Registration,
    &CUseCase::Registration,
    &CClassDiagram::Registration,
    &CUseCaseDiagram::Registration,

    // Classes and relationships.
    &CClassifier::Registration,
    &CRelationship::Registration,
    &CAssociation::Registration,
    &CAssociationEnd::Registration,
    &CClass::Registration,
    &CParameterizedClass::Registration,
    &CInstantiatedClass::Registration,
    &CClassUtility::Registration,
    &CParameterizedClassUtility::Registration,
    &CInstantiatedClassUtility::Registration,
    &CMetaClass::Registration,
    &CAttribute::Registration,
    &COperation::Registration,
    &CParameter::Registration,
    &CGeneralization::Registration,
    &CRealizeRelationship::Registration,
    &CUsesRelationship::Registration,
    &CInstantiateRelationship::Registration,
    &CLogicalPackageDependency::Registration,

    // Collaborations, capsules and ports.
    &CCollaboration::Registration, &CCapsuleStructure::Registration, &CClassifierRole::Registration,
    &CCapsuleRole::Registration, &CPort::Registration, &CPortRole::Registration, &CSignal::Registration,
    &CConnector::Registration, &CInteraction::Registration, &CInteractionInstance::Registration,
    &CEnvironment::Registration, &CMessage::Registration, &CCollaborationDiagram::Registration,
    &CSequenceDiagram::Registration, &CCapsule::Registration, &CProtocol::Registration,
    &CAssociationRole::Registration, &CAssociationEndRole::Registration,

    // Components and deployment.
    &CComponent::Registration,
    &CComponentDependency::Registration,
    &CComponentPackage::Registration,
    &CComponentInstance::Registration,
    &CComponentDiagram::Registration,
    &CDeploymentPackage::Registration,
    &CDeploymentDiagram::Registration,
    &CProcessor::Registration,
    &CDevice::Registration,

    // Actions, states, transitions and analysis state machines.
    &CAction::Registration,
    &CCoregion::Registration,
    &CCreateAction::Registration,
    &CDestroyAction::Registration,
    &CLocalState::Registration,
    &CTerminateAction::Registration,
    &CUninterpretedAction::Registration,
    &CRequestAction::Registration,
    &CCallAction::Registration,
    &CSendAction::Registration,
    &CResponseAction::Registration,
    &CReplyAction::Registration,
    &CReturnAction::Registration,
    &CStateVertex::Registration,
    &CCompositeState::Registration,
    &CChoicePoint::Registration,
    &CJunctionPoint::Registration,
    &CInitialPoint::Registration,
    &CFinalState::Registration,
    &CTransition::Registration,
    &CEventGuard::Registration,
    &CTrigger::Registration,
    &CEvent::Registration,
    &CStateMachine::Registration,
    &CStateDiagram::Registration,
    &CAnalysisStateMachine::Registration,
    &CAnalysisStateMachineOwner::Registration,
    &CAnalysisAbstractState::Registration,
    &CAnalysisStateDiagram::Registration,
    &CAnalysisState::Registration,
    &CAnalysisStateVertex::Registration,
    &CAnalysisStateTransition::Registration,

    // Analysis activities.
    &CAnalysisAction::Registration,
    &CAnalysisActivityState::Registration,
    &CAnalysisDecision::Registration,
    &CAnalysisEvent::Registration,
    &CAnalysisObject::Registration,
    &CAnalysisObjectFlow::Registration,
    &CAnalysisSwimLane::Registration,
    &CAnalysisSynchronization::Registration,
};

// Fills the hook structure through which general code reaches this library's own functions. It
// writes into the caller's object and returns nothing, so the argument has to be the shared
// structure itself and not a copy of it. The lambdas capture nothing: what they work on is state
// kept elsewhere, the settings for refresh and the model connection for clean. They leave their
// result parameter unnamed because they add neither text nor a status to the answer.
void BindHooks(DomainHooks& hooks) {
  // The first refresh has nothing to do here, but the hook still gets a function with an empty
  // body, so that calling it is valid and leaves the result as it was. Work needed once before the
  // first refresh would go here.
  hooks.firstRefresh = [](QueryResult&) {};
  // The settings read so far (the use-case-diagram form, the legacy answers)
  // are read again on their next use, so that a changed setting takes effect
  // at the next refresh without the process starting again.
  hooks.refresh = [](QueryResult&) { ForgetDomainSettings(); };
  // Disconnect is called on the class, not on an object, so cleaning needs no model element at
  // hand. Nothing about it reaches the result: the answer to a clean request does not tell whether
  // there was a connection to end.
  hooks.clean = [](QueryResult&) { CModel::Disconnect(); };
  // This hook and the two after it take existing functions directly, without a lambda between.
  // Their parameters must therefore fit the hook's type, and what they are passed, the result
  // included, reaches them unchanged.
  hooks.getSelected = &ReadToolSelection;
  hooks.getSchema = &WriteDomainSchema;
  hooks.logQuery = &LogQuery;
}

}  // namespace

// Brings the library into working order: classes first, then hooks, then the query logs. Call it
// before the first lookup of a class by name or use of a hook, since both are set up only here. It
// may be called at each request; calls after the first return at once and change nothing.
void StartDomainLibrary() {
  static bool started = false;
  if (started) return;
  // Set before the work, not after it, so that a call arriving from inside a registration or the
  // log start returns at once instead of registering the classes a second time. Nothing sets it
  // back: the start happens once for as long as the library stays loaded.
  started = true;
  // Each function is called here for the first time by this start, CBase first and
  // CAnalysisSynchronization last. What is passed on is the address of the object the function
  // refers to, with no copy made in the loop, so a Registration function must return a lasting
  // object, never a local one.
  for (RegistrationOf registration : kClassUnits) RegisterDomainClass(&registration());
  // Hooks() gives the shared structure by reference, so the assignments are seen by whoever asks
  // for it later. They replace what the same hooks held before; a hook bound by other code before
  // this point would be lost.
  BindHooks(Hooks());
  // At the first request, not when the library is loaded: a load that sends
  // no request (the set-up program's look for the export) must not empty
  // the logs of earlier runs.
  StartQueryLogs();
}

}  // namespace vorm::rt
