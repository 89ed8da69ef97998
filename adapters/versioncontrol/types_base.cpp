// The members the version-control adapter's types share (the creation
// properties, the lock members and the repository-object base), the
// repositories, and the Name and Value types.
#include "adapters/versioncontrol/types.h"

#include "adapters/versioncontrol/messages.h"
#include "adapters/versioncontrol/readers.h"

namespace kestrove {
namespace {

using namespace Kestrove;

// Each row below holds the interface its member is read through, and a reader can get at it as the
// row's iid. One tool object may be asked through several such interfaces.
const IID& kObj = IID_RepositoryObject;

// These two rows go first wherever they are registered here, so CreatedBy and CreatedOn take the
// first numbers of DYXObject and ProjectDYX. Adding a row shifts the number of each member
// registered after it.
constexpr MemberRow kCreation[] = {
    Property("CreatedBy", VT_BSTR, 0, kObj, nullptr, read::CreatedBy),
    Property("CreatedOn", VT_BSTR, 0, kObj, nullptr, read::CreatedOn),
};

// Lockable types register this group before their own table. A row added here therefore renumbers
// the own members of DYX, Element and Branch alike, not only the lock members.
constexpr MemberRow kLockMembers[] = {
    Property("State", VT_BSTR, 0, kObj, nullptr, read::LockState),
    Property("LockedBy", VT_BSTR, 0, kObj, nullptr, read::LockedBy),
    Property("LockedOn", VT_BSTR, 0, kObj, nullptr, read::LockedOn),
    Property("LockDescription", VT_BSTR, 0, kObj, nullptr, read::LockDescription),
    Relationship(1, "Lock", "Lock", 0, kObj, nullptr, fill::Lock),
    Relationship(3, "ExemptUsers", "Name", 1, kObj, nullptr, fill::ExemptUsers),
};

// DYXObject registers these after kCreation, so Name comes third, behind CreatedBy and CreatedOn.
// New members belong at the end if the existing numbers are to stay.
constexpr MemberRow kRepositoryObject[] = {
    Property("Name", VT_BSTR, 4, kObj, nullptr, read::ObjectName),
    Property("OID", VT_BSTR, 0, kObj, nullptr, read::Text),
    Property("Comment", VT_BSTR, 5, kObj, nullptr, read::TextOrEmpty),
    Property("DYXFamilyUUID", VT_BSTR, 0, kObj, nullptr, read::Text),
    Property("Selector", VT_BSTR, 0, kObj, nullptr, read::Selector),
    Property("TypeName", VT_BSTR, 0, kObj, nullptr, read::TypeName),
    Relationship(1, "Attributes", "Attribute", 1, kObj, nullptr, fill::Attributes),
    Relationship(1, "Hyperlinks", "Hyperlink", 1, kObj, nullptr, fill::CollectionOrNone),
    Relationship(3, "CreationRecord", "HistoryRecord", 0, kObj, nullptr, fill::CreationRecord),
    Relationship(1, "HistoryRecords", "HistoryRecord", 1, kObj, nullptr, fill::HistoryRecords),
};

const IID& kRep = IID_Repository;

// Repository lists of names, asked for only when the count allows.
void Replicas(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  // The count is asked for only when the flag is set, because the second operand is not evaluated
  // otherwise. A repository that is not replicated leaves the relationship empty without a further
  // call for the count or the list.
  ToolInterface repository = object.Tool(kRep);
  if (repository.Flag("IsReplicated") && repository.Number("NumberOfReplicas") >= 1) fill::Names(object, member, result);
}

void AdditionalGroups(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  // With a count of 0 the list is not requested and the relationship stays empty.
  if (object.Tool(kRep).Number("NumberOfAdditionalGroups") >= 1) fill::Names(object, member, result);
}

void Locks(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  // This function fills both Locks and AllLocks: the row decides which of the tool's lists is
  // read. A list the tool does not give leaves the relationship empty.
  IKvCollectionPtr items = object.Tool(kRep).TryCollection(member.ToolMember());
  if (!items) return;
  const long count = items->Count();
  // The list's name and the 1-based position go with each lock as its selector and index.
  // LocateLock takes the same pair back: the third lock of AllLocks carries "AllLocks" and 3, and
  // is found again as item 3 of that list. Counting from 0 or passing another name would break
  // that round trip.
  for (long i = 1; i <= count; ++i) AddAttached(result, Kind::Lock, &object, items->Item(i), member.name, i);
}

// A row's first name is the one the schema shows. Where the tool calls the member something else,
// a second name follows the interface: ReplicasStringArray is asked for as Replicas. Without a
// second name the shown name is also the one asked for, as with Locks and AllLocks.
constexpr MemberRow kRepository[] = {
    Property("TagName", VT_BSTR, 2, kRep, nullptr, read::Text),
    Property("Host", VT_BSTR, 2, kRep, nullptr, read::Text),
    Property("IsMounted", VT_BOOL, 0, kRep, nullptr, read::Flag),
    Property("IsReplicated", VT_BOOL, 0, kRep, nullptr, read::Flag),
    Property("NumberOfReplicas", VT_I4, 0, kRep, nullptr, read::ReplicaCount),
    Property("ThisReplica", VT_BSTR, 0, kRep, nullptr, read::WhenReplicated),
    Property("Group", VT_BSTR, 0, kRep, nullptr, read::Text),
    Property("NumberOfAdditionalGroups", VT_I4, 0, kRep, nullptr, read::Number),
    Property("Owner", VT_BSTR, 0, kRep, nullptr, read::Text),
    Property("HasMSDOSTextMode", VT_BOOL, 0, kRep, nullptr, read::Flag),
    Relationship(1, "HyperlinkTypes", "HyperlinkType", 1, kRep, nullptr, fill::CollectionOrNone),
    Relationship(3, "AllHyperlinkTypes", "HyperlinkType", 1, kRep, nullptr, fill::CollectionOrNone),
    Relationship(1, "TriggerTypes", "TriggerType", 1, kRep, nullptr, fill::CollectionOrNone),
    Relationship(3, "AllTriggerTypes", "TriggerType", 1, kRep, nullptr, fill::CollectionOrNone),
    Relationship(1, "AttributeTypes", "AttributeType", 1, kRep, nullptr, fill::CollectionOrNone),
    Relationship(3, "AllAttributeTypes", "AttributeType", 1, kRep, nullptr, fill::CollectionOrNone),
    Relationship(1, "BranchTypes", "BranchType", 1, kRep, nullptr, fill::CollectionOrNone),
    Relationship(3, "AllBranchTypes", "BranchType", 1, kRep, nullptr, fill::CollectionOrNone),
    Relationship(1, "LabelTypes", "LabelType", 1, kRep, nullptr, fill::CollectionOrNone),
    Relationship(3, "AllLabelTypes", "LabelType", 1, kRep, nullptr, fill::CollectionOrNone),
    Relationship(3, "Locks", "Lock", 1, kRep, nullptr, Locks),
    Relationship(3, "AllLocks", "Lock", 1, kRep, nullptr, Locks),
    Relationship(3, "ReplicasStringArray", "Name", 1, kRep, "Replicas", Replicas),
    Relationship(3, "AdditionalGroupsStringArray", "Name", 1, kRep, "AdditionalGroups", AdditionalGroups),
};

const IID& kPrjRep = IID_ProjectRepository;

// TagName is declared here again, read through the project repository's own interface, because the
// ProjectDYX locator key and identifying property refer to it by name.
constexpr MemberRow kProjectRepository[] = {
    Property("DefaultPromotionLevel", VT_BSTR, 0, kPrjRep, nullptr, read::Text),
    Property("NumberOfPromotionLevels", VT_I4, 0, kPrjRep, nullptr, read::Number),
    Property("TagName", VT_BSTR, 0, kPrjRep, nullptr, read::Text),
    Relationship(1, "Components", "Component", 1, kPrjRep, nullptr, fill::Collection),
    Relationship(1, "Projects", "Project", 1, kPrjRep, nullptr, fill::Collection),
    Relationship(1, "RootFolder", "Folder", 0, kPrjRep, nullptr, fill::Object),
};

// The repository (or project repository) of that tag, from the application.
bool LocateRepository(FRWArguments& arguments, FRWInternalObjectReference& result, const char* kind, const char* type) {
  // Two names are needed because the tool's lookup kind and the adapter's type name differ here:
  // "Repository" becomes a DYX and "ProjectRepository" a ProjectDYX. LocateInApplication uses one
  // name for both and would not do. A tag without a repository raises kRepositoryNotFound with the
  // tag as its insert.
  const _bstr_t tag = ArgumentText(arguments, 1);
  const IUnknownPtr repository = ToolInterface(Application(), IKvApplication::iid).Lookup(kind, tag);
  if (!repository) throw FRWException(kRepositoryNotFound, static_cast<const OLECHAR*>(tag));
  return result.SetNativeObjectByTypeName(_bstr_t(type), repository);
}

bool LocateDYX(FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateRepository(arguments, result, "Repository", "DYX");
}

bool LocateProjectDYX(FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateRepository(arguments, result, "ProjectRepository", "ProjectDYX");
}

long FillRepositoryTag(FRWInternalObjectReference& reference, FRWLocatorSink& sink) {
  return FillTagKey(reference, sink, kRep);
}

long FillProjectRepositoryTag(FRWInternalObjectReference& reference, FRWLocatorSink& sink) {
  return FillTagKey(reference, sink, kPrjRep);
}

// Name and Value have no tool object behind them. The object is made from the argument's text
// itself, so nothing is looked up and there is no "not found" result; both callers return true.
void LocateByText(FRWArguments& arguments, FRWInternalObjectReference& result, Kind kind) {
  FRWObjectReference<CVcText> made(new CVcText(ArgumentText(arguments, 1)));
  result.SetTypeByName(KindText(kind), made.Get());
}

bool LocateName(FRWArguments& arguments, FRWInternalObjectReference& result) {
  LocateByText(arguments, result, Kind::Name);
  return true;
}

bool LocateValue(FRWArguments& arguments, FRWInternalObjectReference& result) {
  LocateByText(arguments, result, Kind::Value);
  return true;
}

}  // namespace

bool LocateInApplication(FRWArguments& arguments, FRWInternalObjectReference& result, const char* kind,
                         unsigned long message) {
  // The kind serves twice, as the tool's lookup kind and as the adapter's type name, so this works
  // only for types named alike on both sides, such as View, Element and Version.
  const _bstr_t key = ArgumentText(arguments, 1);
  const IUnknownPtr found = FindInApplication(kind, key);
  if (!found) {
    // Any further message without an insert has to be added to this test, since the other branch
    // passes the key along.
    if (message == kCheckOutNotFound) throw FRWException(message);
    throw FRWException(message, key);
  }
  // The type is set by name, so the kind must also be the name of a registered type.
  return result.SetNativeObjectByTypeName(_bstr_t(kind), found);
}

long FillTagKey(FRWInternalObjectReference& reference, FRWLocatorSink& sink, REFIID iid) {
  // The object is first queried for the wanted interface, because the callback may be handed a
  // reference of another kind. In that case no key is written and 0 is returned.
  IKvObjectPtr object = QueryKind(reference.QueryNativeObject(), iid);
  if (!object) return 0;
  // Key 1 is the position at which the registrations using this callback declare TagName. The two
  // must stay in step, as the Locate functions read the tag back from argument 1.
  sink.SetKeyValue(1, _variant_t(ToolInterface(object, iid).Text("TagName")));
  return 1;
}

// These two wrappers let the other source files register the shared tables, which are local to
// this one.
void RegisterCreationProperties(FRWTypeRegistration& registration) { RegisterMembers(registration, kCreation); }
void RegisterLockMembers(FRWTypeRegistration& registration) { RegisterMembers(registration, kLockMembers); }

// DYXObject gets no locator of its own here. It is the parent type named by the relative locators
// of Attribute, Trigger and Lock, so its name must match the text used there.
void RegisterDYXObject(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kCreation);
  RegisterMembers(registration, kRepositoryObject);
}

// The lock members are registered first, which gives them the numbers before the repository's own
// members. Swapping the two calls would renumber both groups.
void RegisterDYX(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kLockMembers);
  RegisterMembers(registration, kRepository);
  registration.RegisterAbsoluteLocator(1, LocateDYX, 15);
  // The key belongs to the locator with the same number, here 1, and fills that locator's argument
  // 1. Its name must be that of a declared property.
  registration.RegisterLocatorKey(1, 1, u"TagName", _variant_t(), 1);
  registration.RegisterIdentifyingProperty(1, u"TagName", u"TagName");
  registration.GetType()->TypeCallback = FillRepositoryTag;
}

void RegisterProjectDYX(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kCreation);
  RegisterMembers(registration, kProjectRepository);
  // This locator is numbered 1111 where DYX uses 1. The key below must carry the same number, or
  // the tag would not belong to this locator.
  registration.RegisterAbsoluteLocator(1111, LocateProjectDYX, 15);
  registration.RegisterLocatorKey(1111, 1, u"TagName", _variant_t(), 1);
  registration.RegisterIdentifyingProperty(1, u"TagName", u"TagName");
  registration.GetType()->TypeCallback = FillProjectRepositoryTag;
}

// The property is bound straight to CVcText instead of going through a member table: LocateByText
// makes a CVcText, while the table's readers take a CVcObject. The Name that is read is the text
// given as the locator's key, so a Name can be made again from its own value.
void RegisterName(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  registration.RegisterProperty<CVcText>(u"Name", &CVcText::GetText, nullptr, VT_BSTR, 4, -1);
  registration.RegisterAbsoluteLocator(1, LocateName, 5);
  registration.RegisterLocatorKey(1, 1, u"Name", _variant_t(), 1);
}

// This is built like Name, with Value as both property and key, so that a plain text can appear
// under either type.
void RegisterValue(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  registration.RegisterProperty<CVcText>(u"Value", &CVcText::GetText, nullptr, VT_BSTR, 4, -1);
  registration.RegisterAbsoluteLocator(1, LocateValue, 5);
  registration.RegisterLocatorKey(1, 1, u"Value", _variant_t(), 1);
}

}  // namespace kestrove
