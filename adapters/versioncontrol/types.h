// The registration functions of the version-control adapter's 31 types:
// each declares its type's members to the core in the order the core
// numbers them (the adapter's external schema) and its locators.
#pragma once

#include "adapters/versioncontrol/vcobject.h"

namespace kestrove {

// The shared member groups, registered by several types.
void RegisterCreationProperties(FRWTypeRegistration& registration);
void RegisterLockMembers(FRWTypeRegistration& registration);

void RegisterRegion(FRWTypeRegistration& registration);
void RegisterView(FRWTypeRegistration& registration);
void RegisterDYXObject(FRWTypeRegistration& registration);
void RegisterDYX(FRWTypeRegistration& registration);
void RegisterActivity(FRWTypeRegistration& registration);
void RegisterHyperlink(FRWTypeRegistration& registration);
void RegisterBranch(FRWTypeRegistration& registration);
void RegisterAttributeType(FRWTypeRegistration& registration);
void RegisterBranchType(FRWTypeRegistration& registration);
void RegisterHyperlinkType(FRWTypeRegistration& registration);
void RegisterLabelType(FRWTypeRegistration& registration);
void RegisterTriggerType(FRWTypeRegistration& registration);
void RegisterFile(FRWTypeRegistration& registration);
void RegisterElement(FRWTypeRegistration& registration);
void RegisterVersion(FRWTypeRegistration& registration);
void RegisterCheckedOutFile(FRWTypeRegistration& registration);
void RegisterKPMObject(FRWTypeRegistration& registration);
void RegisterBaseline(FRWTypeRegistration& registration);
void RegisterComponent(FRWTypeRegistration& registration);
void RegisterFolder(FRWTypeRegistration& registration);
void RegisterProject(FRWTypeRegistration& registration);
void RegisterStream(FRWTypeRegistration& registration);
void RegisterProjectDYX(FRWTypeRegistration& registration);
void RegisterProjectPolicy(FRWTypeRegistration& registration);
void RegisterAttribute(FRWTypeRegistration& registration);
void RegisterLabel(FRWTypeRegistration& registration);
void RegisterTrigger(FRWTypeRegistration& registration);
void RegisterLock(FRWTypeRegistration& registration);
void RegisterHistoryRecord(FRWTypeRegistration& registration);
void RegisterName(FRWTypeRegistration& registration);
void RegisterValue(FRWTypeRegistration& registration);

// An absolute locator's object: the application's object of a kind at the
// text of argument 1 (the tool's E_FAIL counting as none), as the type of
// that name; none raises the message, with the text as its insert unless
// it is 6808, which has none.
bool LocateInApplication(FRWArguments& arguments, FRWInternalObjectReference& result, const char* kind,
                         unsigned long message);
// A type's callback that writes the object's TagName (read through `iid`)
// as the key of argument 1; 0 when the object is of no such kind.
long FillTagKey(FRWInternalObjectReference& reference, FRWLocatorSink& sink, REFIID iid);

// A relative locator whose key is the parent repository's lookup of one
// kind by the selector text (project, folder, component, stream, baseline).
bool LocateInProjectRepository(FRWInternalObject* context, FRWArguments& arguments,
                               FRWInternalObjectReference& result, const char* kind);

}  // namespace kestrove
