// The readers and fillers of the version-control adapter's members: how
// each kind of value is read from the tool (vcobject.h calls them with the
// member's row, whose interface and tool member they read).
#pragma once

#include "adapters/versioncontrol/vcobject.h"

namespace kestrove {

// The adapter instance's tool application (adapterinstance.cpp).
IKvApplicationPtr Application();
// The application's object of a kind at a key; null for none, the tool's
// E_FAIL counting as none.
IUnknownPtr FindInApplication(const char* kind, const _bstr_t& key);
// The main tool interface of a kind of the adapter.
const IID& KindIid(Kind kind);

namespace read {
void Text(CVcObject& object, const MemberRow& member, VARIANT* value);
void TextOrEmpty(CVcObject& object, const MemberRow& member, VARIANT* value);
void Flag(CVcObject& object, const MemberRow& member, VARIANT* value);
void FlagFalseOnFail(CVcObject& object, const MemberRow& member, VARIANT* value);
void InverseFlag(CVcObject& object, const MemberRow& member, VARIANT* value);
void Number(CVcObject& object, const MemberRow& member, VARIANT* value);
void Value(CVcObject& object, const MemberRow& member, VARIANT* value);
void ValueOrEmpty(CVcObject& object, const MemberRow& member, VARIANT* value);
void InRange(CVcObject& object, const MemberRow& member, VARIANT* value);
void DateText(CVcObject& object, const MemberRow& member, VARIANT* value);
// The master replica's name when the repository the member names is replicated.
void Master(CVcObject& object, const MemberRow& member, VARIANT* value);
// When the repository is replicated: the member as text; else nothing.
void WhenReplicated(CVcObject& object, const MemberRow& member, VARIANT* value);
void ReplicaCount(CVcObject& object, const MemberRow& member, VARIANT* value);
void ObjectName(CVcObject& object, const MemberRow& member, VARIANT* value);
void Selector(CVcObject& object, const MemberRow& member, VARIANT* value);
void TypeName(CVcObject& object, const MemberRow& member, VARIANT* value);
void CreatedBy(CVcObject& object, const MemberRow& member, VARIANT* value);
void CreatedOn(CVcObject& object, const MemberRow& member, VARIANT* value);
void LockState(CVcObject& object, const MemberRow& member, VARIANT* value);
void LockedBy(CVcObject& object, const MemberRow& member, VARIANT* value);
void LockedOn(CVcObject& object, const MemberRow& member, VARIANT* value);
void LockDescription(CVcObject& object, const MemberRow& member, VARIANT* value);
}  // namespace read

namespace fill {
void Object(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result);
void ObjectOrNone(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result);
void Collection(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result);
void CollectionOrNone(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result);
void TypedObject(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result);
void Attributes(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result);
void CreationRecord(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result);
void HistoryRecords(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result);
void Lock(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result);
void ExemptUsers(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result);
void Names(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result);
}  // namespace fill

// The objects' own services used by several types.
IUnknownPtr CreationRecordOf(IUnknown* object);
// A repository object's history, asked with every filter empty; null
// unless the tool answers a plain success with a list (E_FAIL is no
// history). Other failures are raised: a tool that cannot answer must not
// read as an object without history.
IKvCollectionPtr HistoryOf(IUnknown* object);
IUnknownPtr LockOf(IUnknown* object);
void NamesFromArray(const _variant_t& array, FRWArtifactAdapterCollection* result);

}  // namespace kestrove
