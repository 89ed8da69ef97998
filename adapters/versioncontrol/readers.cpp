// The readers and fillers shared by the version-control adapter's types (readers.h).
#include "adapters/versioncontrol/readers.h"

#include <optional>
#include <string>

#include "adapters/versioncontrol/messages.h"
#include "adapters/versioncontrol/services.h"
#include "platform/com/oleauto.h"

namespace kestrove {
namespace {

// The old content is cleared first so that a string already held is freed. Detach then hands the
// new string over to the caller's variant, which must free it. The variant must be initialised on
// entry, since clearing reads its type.
void PutText(VARIANT* value, const _bstr_t& text) {
  VariantClear(value);
  *value = _variant_t(text).Detach();
}

void PutBool(VARIANT* value, bool flag) {
  VariantClear(value);
  // The type and the value are set by hand because a variant's true is VARIANT_TRUE, which is -1,
  // and not the 1 a C++ bool converts to.
  value->vt = VT_BOOL;
  value->boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
}

// Whether the repository a member of the object leads to is replicated.
bool RepositoryIsReplicated(CVcObject& object, const MemberRow& member) {
  const IUnknownPtr repository = object.Tool(*member.iid).Object(member.ToolMember());
  // A missing repository is raised as an error; answering false would pass it off as one that is
  // not replicated.
  if (!repository) _com_issue_error(E_POINTER);
  return ToolInterface(repository, Kestrove::IID_Repository).Flag("IsReplicated");
}

// The login name, ".", and the group of a history record.
_bstr_t UserOf(IUnknown* record) {
  // Login name "ann" in group "dev" gives "ann.dev". Both parts come from the same record, and a
  // failure to read either is raised.
  ToolInterface history(record, Kestrove::IID_HistoryRecord);
  return history.Text("UserLoginName") + _bstr_t(".") + history.Text("Group");
}

// The order in which an object's kind decides where its lock is asked.
constexpr const IID* kLockableKinds[] = {
    &Kestrove::IID_Repository,    &Kestrove::IID_Element,    &Kestrove::IID_Branch,
    &Kestrove::IID_Activity,      &Kestrove::IID_AttributeType, &Kestrove::IID_BranchType,
    &Kestrove::IID_HyperlinkType, &Kestrove::IID_LabelType, &Kestrove::IID_TriggerType,
    &Kestrove::IID_Component,     &Kestrove::IID_KPMObject};

}  // namespace

IUnknownPtr FindInApplication(const char* kind, const _bstr_t& key) {
  try {
    return ToolInterface(Application(), IKvApplication::iid).Lookup(kind, key);
  } catch (const _com_error& error) {
    // The lookup reports an absent object by raising E_FAIL, which falls through to the null
    // below. Any other error is rethrown unchanged, so a broken connection is not mistaken for a
    // missing object.
    if (error.Error() != E_FAIL) throw;
  }
  return nullptr;
}

// Gives the interface through which a kind is read when the member's row does not name one, as in
// ObjectName's default case. Region stands for the application itself, and DYX for the repository.
const IID& KindIid(Kind kind) {
  switch (kind) {
    case Kind::Region: return IKvApplication::iid;
    case Kind::View: return Kestrove::IID_View;
    case Kind::DYX: return Kestrove::IID_Repository;
    case Kind::ProjectDYX: return Kestrove::IID_ProjectRepository;
    case Kind::Activity: return Kestrove::IID_Activity;
    case Kind::Hyperlink: return Kestrove::IID_Hyperlink;
    case Kind::Branch: return Kestrove::IID_Branch;
    case Kind::AttributeType: return Kestrove::IID_AttributeType;
    case Kind::BranchType: return Kestrove::IID_BranchType;
    case Kind::HyperlinkType: return Kestrove::IID_HyperlinkType;
    case Kind::LabelType: return Kestrove::IID_LabelType;
    case Kind::TriggerType: return Kestrove::IID_TriggerType;
    case Kind::File: return Kestrove::IID_File;
    case Kind::Element: return Kestrove::IID_Element;
    case Kind::Version: return Kestrove::IID_Version;
    case Kind::CheckedOutFile: return Kestrove::IID_CheckedOutFile;
    case Kind::Baseline: return Kestrove::IID_Baseline;
    case Kind::Component: return Kestrove::IID_Component;
    case Kind::Folder: return Kestrove::IID_Folder;
    case Kind::Project: return Kestrove::IID_Project;
    case Kind::Stream: return Kestrove::IID_Stream;
    case Kind::KPMObject: return Kestrove::IID_KPMObject;
    case Kind::ProjectPolicy: return Kestrove::IID_ProjectPolicy;
    case Kind::Attribute: return Kestrove::IID_Attribute;
    case Kind::Label: return Kestrove::IID_Label;
    case Kind::Trigger: return Kestrove::IID_Trigger;
    case Kind::Lock: return Kestrove::IID_Lock;
    case Kind::HistoryRecord: return Kestrove::IID_HistoryRecord;
    // Reached by DYXObject, Name and Value, which have no case of their own. A new kind without a
    // case also lands here and would be read as a plain repository object.
    default: return Kestrove::IID_RepositoryObject;
  }
}

// Two sorts of object carry a creation record, and the interface the object answers to decides
// which is read. The lock branch is what lets LockRecord pass a lock in here. An object with
// neither interface gives null.
IUnknownPtr CreationRecordOf(IUnknown* object) {
  if (IKvObjectPtr repositoryObject = QueryKind(object, Kestrove::IID_RepositoryObject))
    return ToolInterface(repositoryObject, Kestrove::IID_RepositoryObject).TryObject("CreationRecord");
  if (IKvObjectPtr lock = QueryKind(object, Kestrove::IID_Lock))
    return ToolInterface(lock, Kestrove::IID_Lock).TryObject("CreationRecord");
  return nullptr;
}

IKvCollectionPtr HistoryOf(IUnknown* object) {
  ToolInterface repositoryObject(object, Kestrove::IID_RepositoryObject);
  IKvCollection* items = nullptr;
  // The raw form returns the result code instead of raising it, which the checks below need to
  // tell success, E_FAIL and other failures apart.
  const HRESULT hr = repositoryObject.Get()->raw_Collection(_bstr_t("HistoryRecords"), _variant_t(""), &items);
  // Takes over the list before the code is checked, without adding a reference, so it is released
  // on each way out, the raising one included.
  IKvCollectionPtr history(items, false);
  if (hr == S_OK) return history;
  // S_OK has returned already. E_FAIL and a success code such as S_FALSE pass this test and give
  // null; E_ACCESSDENIED, for example, is raised.
  if (hr != E_FAIL && FAILED(hr)) vorm::com::CheckResult(hr, repositoryObject.Get(), repositoryObject.Iid());
  return nullptr;
}

// The first interface in kLockableKinds that the object answers to is the one asked for the lock.
// Null means the object can be locked but has no lock now; an object with none of these interfaces
// raises kNoLockRelationship instead. LockState, LockRecord and the fillers rely on that
// difference.
IUnknownPtr LockOf(IUnknown* object) {
  for (const IID* iid : kLockableKinds)
    if (IKvObjectPtr kind = QueryKind(object, *iid)) return ToolInterface(kind, *iid).TryObject("Lock");
  throw FRWException(kNoLockRelationship);
}

void NamesFromArray(const _variant_t& array, FRWArtifactAdapterCollection* result) {
  // A value that is not an array, or an array variant holding no array, adds no names and is not
  // an error.
  if (!(array.vt & VT_ARRAY) || !array.parray) return;
  // The starting bounds describe an empty range, so the loop does not run if neither can be read.
  // Bounds of 0 and 2 give three names, and the upper bound is included.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array.parray, 1, &lower);
  SafeArrayGetUBound(array.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    // A fresh variant for each element, freed at the end of its round. The element is fetched as a
    // whole VARIANT, so the array has to be one of variants, not of bare strings.
    _variant_t element;
    // A name that cannot be read fails the list, E_FAIL included: ending
    // the walk quietly would show the names before it as the whole list.
    vorm::com::CheckResult(SafeArrayGetElement(array.parray, &i, &element.GetVARIANT()), nullptr, GUID_NULL);
    AddText(result, Kind::Name, VariantText(element));
  }
}

namespace read {

void Text(CVcObject& object, const MemberRow& member, VARIANT* value) {
  PutText(value, object.Tool(*member.iid).Text(member.ToolMember()));
}

// Where the tool gives no text, the value is left exactly as it came in, so the caller must pass
// it in empty.
void TextOrEmpty(CVcObject& object, const MemberRow& member, VARIANT* value) {
  if (std::optional<_bstr_t> text = object.Tool(*member.iid).TryText(member.ToolMember())) PutText(value, *text);
}

void Flag(CVcObject& object, const MemberRow& member, VARIANT* value) {
  PutBool(value, object.Tool(*member.iid).Flag(member.ToolMember()));
}

// A flag the tool cannot give reads as false, and the reader of the value cannot tell the two
// apart. Flag above raises in that case.
void FlagFalseOnFail(CVcObject& object, const MemberRow& member, VARIANT* value) {
  PutBool(value, object.Tool(*member.iid).TryFlag(member.ToolMember()).value_or(false));
}

void InverseFlag(CVcObject& object, const MemberRow& member, VARIANT* value) {
  PutBool(value, !object.Tool(*member.iid).Flag(member.ToolMember()));
}

// Unlike the text and flag readers, this one and Value below overwrite the variant without
// clearing it, so it must come in holding nothing that needs freeing.
void Number(CVcObject& object, const MemberRow& member, VARIANT* value) {
  *value = _variant_t(object.Tool(*member.iid).Number(member.ToolMember())).Detach();
}

void Value(CVcObject& object, const MemberRow& member, VARIANT* value) {
  *value = object.Tool(*member.iid).Value(member.ToolMember()).Detach();
}

void ValueOrEmpty(CVcObject& object, const MemberRow& member, VARIANT* value) {
  if (std::optional<_variant_t> stored = object.Tool(*member.iid).TryValue(member.ToolMember()))
    *value = stored->Detach();
}

// The flag is stored as a 16-bit integer, -1 or 0, not as a VT_BOOL. With no flag to read, the
// value keeps its incoming state.
void InRange(CVcObject& object, const MemberRow& member, VARIANT* value) {
  if (std::optional<bool> flag = object.Tool(*member.iid).TryFlag(member.ToolMember())) {
    value->vt = VT_I2;
    value->iVal = *flag ? -1 : 0;
  }
}

void DateText(CVcObject& object, const MemberRow& member, VARIANT* value) {
  PutText(value, FormatDateText(object.Tool(*member.iid).Date(member.ToolMember())).c_str());
}

void Master(CVcObject& object, const MemberRow& member, VARIANT* value) {
  // The member only leads to the repository for the replication test. The name itself is read from
  // the object, through the same interface, and an unreplicated repository leaves the value
  // untouched.
  if (RepositoryIsReplicated(object, member)) PutText(value, object.Tool(*member.iid).Text("MasterReplicaName"));
}

void WhenReplicated(CVcObject& object, const MemberRow& member, VARIANT* value) {
  // Here the object is itself the repository, so one interface answers both the test and the
  // member. Master, by contrast, has to follow the member to get there.
  ToolInterface repository = object.Tool(*member.iid);
  if (repository.Flag("IsReplicated")) PutText(value, repository.Text(member.ToolMember()));
}

// An unreplicated repository counts as 0 and is not asked for the member; the value is a number in
// both cases.
void ReplicaCount(CVcObject& object, const MemberRow& member, VARIANT* value) {
  ToolInterface repository = object.Tool(*member.iid);
  *value = _variant_t(repository.Flag("IsReplicated") ? repository.Number(member.ToolMember()) : 0L).Detach();
}

// The object's kind, not the member's row, decides which property serves as the name, so one
// reader can stand in the rows of many types.
void ObjectName(CVcObject& object, const MemberRow& member, VARIANT* value) {
  switch (object.GetKind()) {
    case Kind::DYX:
    case Kind::ProjectDYX:
      return PutText(value, object.Tool(Kestrove::IID_Repository).Text("TagName"));
    // A hyperlink is shown by the name of its type, so a missing type is raised as an error.
    case Kind::Hyperlink: {
      const IUnknownPtr type = object.Tool(Kestrove::IID_Hyperlink).Object("Type");
      if (!type) _com_issue_error(E_POINTER);
      return PutText(value, ToolInterface(type, Kestrove::IID_HyperlinkType).Text("Name"));
    }
    case Kind::File:
    case Kind::Element:
    case Kind::Version:
    case Kind::CheckedOutFile:
      return PutText(value, object.Tool(Kestrove::IID_File).Text("ExtendedPath"));
    case Kind::Branch: {
      ToolInterface branch = object.Tool(Kestrove::IID_Branch);
      const IUnknownPtr element = branch.Object("Element");
      if (!element) _com_issue_error(E_POINTER);
      // The element's path and the branch's path are joined with nothing between them: "P" and
      // "/main" give "P/main".
      return PutText(value, ToolInterface(element, Kestrove::IID_File).Text("ExtendedPath") + branch.Text("BranchPath"));
    }
    // These kinds read their name through the interface they share, not through the one KindIid
    // gives for each.
    case Kind::Baseline:
    case Kind::Component:
    case Kind::Folder:
    case Kind::Project:
    case Kind::Stream:
      return PutText(value, object.Tool(Kestrove::IID_KPMObject).Text("Name"));
    default:
      return PutText(value, object.Tool(KindIid(object.GetKind())).Text("Name"));
  }
  (void)member;
}

void Selector(CVcObject& object, const MemberRow& member, VARIANT* value) {
  // A project's selector is put together here from its name and its repository's tag: "web" in a
  // repository tagged "/p" gives "project:web@/p". Errors on this path are raised, since it lies
  // outside the try block below.
  if (object.GetKind() == Kind::Project) {
    ToolInterface project = object.Tool(Kestrove::IID_KPMObject);
    const IUnknownPtr repository = project.Object("ProjectRepository");
    if (!repository) _com_issue_error(E_POINTER);
    return PutText(value, _bstr_t("project:") + project.Text("Name") + _bstr_t("@") +
                              ToolInterface(repository, Kestrove::IID_Repository).Text("TagName"));
  }
  // The tool's own selector; any failure leaves the value empty.
  try {
    IKvApplicationPtr application = Application();
    IKvObjectPtr repositoryObject = QueryKind(object.Native(), Kestrove::IID_RepositoryObject);
    BSTR selector = nullptr;
    // The raw call keeps a failed answer from raising; the value is then simply not set. On
    // success the tool's string is taken over without a copy, and is freed with the temporary that
    // holds it.
    if (application && repositoryObject && SUCCEEDED(application->raw_SelectorOf(repositoryObject, &selector)))
      PutText(value, _bstr_t(selector, false));
  } catch (const _com_error&) {
    VariantClear(value);
  }
  (void)member;
}

// The type name is worked out from the object at run time, through its general repository
// interface, and the member's row plays no part.
void TypeName(CVcObject& object, const MemberRow& member, VARIANT* value) {
  PutText(value, TypeNameForObject(object.Tool(Kestrove::IID_RepositoryObject).Get()).c_str());
  (void)member;
}

void CreatedBy(CVcObject& object, const MemberRow&, VARIANT* value) {
  // An object without a creation record leaves the value as it was; CreatedOn does the same.
  if (IUnknownPtr record = CreationRecordOf(object.Native())) PutText(value, UserOf(record));
}

void CreatedOn(CVcObject& object, const MemberRow&, VARIANT* value) {
  if (IUnknownPtr record = CreationRecordOf(object.Native()))
    PutText(value, FormatDateText(ToolInterface(record, Kestrove::IID_HistoryRecord).Date("Date")).c_str());
}

void LockState(CVcObject& object, const MemberRow&, VARIANT* value) {
  const IUnknownPtr lock = LockOf(object.Native());
  // An obsolete object carries a lock too, so the flag is looked at before "Locked" is given. Only
  // a null lock reads as "Unlocked"; a kind that cannot be locked has already raised in LockOf.
  PutText(value, !lock ? "Unlocked" : ToolInterface(lock, Kestrove::IID_Lock).Flag("IsObsolete") ? "Obsolete" : "Locked");
}

// The creation record of the object's lock; null when unlocked or without one.
IUnknownPtr LockRecord(CVcObject& object) {
  // Shared by the three readers below, which leave their value untouched on null. The record
  // belongs to the lock, so they report who locked the object and when, not who created it.
  const IUnknownPtr lock = LockOf(object.Native());
  return lock ? CreationRecordOf(lock) : nullptr;
}

void LockedBy(CVcObject& object, const MemberRow&, VARIANT* value) {
  if (IUnknownPtr record = LockRecord(object)) PutText(value, UserOf(record));
}

void LockedOn(CVcObject& object, const MemberRow&, VARIANT* value) {
  if (IUnknownPtr record = LockRecord(object))
    PutText(value, FormatDateText(ToolInterface(record, Kestrove::IID_HistoryRecord).Date("Date")).c_str());
}

void LockDescription(CVcObject& object, const MemberRow&, VARIANT* value) {
  if (IUnknownPtr record = LockRecord(object))
    PutText(value, ToolInterface(record, Kestrove::IID_HistoryRecord).Text("Comment"));
}

}  // namespace read

namespace fill {

void Object(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  AddNative(result, member.AddedType(), object.Tool(*member.iid).Object(member.ToolMember()));
}

void ObjectOrNone(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  AddNative(result, member.AddedType(), object.Tool(*member.iid).TryObject(member.ToolMember()));
}

void Collection(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  IKvCollectionPtr items = object.Tool(*member.iid).Collection(member.ToolMember());
  // A null list is an error here, in contrast to CollectionOrNone, which asks through the Try
  // form.
  if (!items) _com_issue_error(E_POINTER);
  AddItems(result, member.AddedType(), items);
}

void CollectionOrNone(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  AddItems(result, member.AddedType(), object.Tool(*member.iid).TryCollection(member.ToolMember()));
}

void TypedObject(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  const IUnknownPtr end = object.Tool(*member.iid).Object(member.ToolMember());
  // The added type comes from the object found, not from the member's row, because the far end can
  // be of different types. A null end adds nothing.
  if (end) AddNative(result, TypeNameForObject(end).c_str(), end);
}

void Attributes(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  IKvCollectionPtr items = object.Tool(*member.iid).TryCollection(member.ToolMember());
  if (!items) return;
  const long count = items->Count();
  // The tool's collections count from 1, so the last index equals the count. Each attribute is
  // attached to the object it was read from.
  for (long i = 1; i <= count; ++i) AddAttached(result, Kind::Attribute, &object, items->Item(i));
}

void CreationRecord(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  // The same kind of object is also added by HistoryRecords below; the name passed here tells the
  // two relationships apart.
  AddAttached(result, Kind::HistoryRecord, &object, CreationRecordOf(object.Native()), "CreationRecord");
  (void)member;
}

void HistoryRecords(CVcObject& object, const MemberRow&, FRWArtifactAdapterCollection* result) {
  IKvCollectionPtr items = HistoryOf(object.Native());
  // Null is an object without history and adds nothing. Failures other than E_FAIL have already
  // been raised by HistoryOf and do not end up here.
  if (!items) return;
  const long count = items->Count();
  for (long i = 1; i <= count; ++i) AddAttached(result, Kind::HistoryRecord, &object, items->Item(i), "HistoryRecords");
}

void Lock(CVcObject& object, const MemberRow&, FRWArtifactAdapterCollection* result) {
  AddAttached(result, Kind::Lock, &object, LockOf(object.Native()), "Lock", 0);
}

void ExemptUsers(CVcObject& object, const MemberRow&, FRWArtifactAdapterCollection* result) {
  const IUnknownPtr lock = LockOf(object.Native());
  // An unlocked object has no exempt users, so the list stays as it is. A lock that gives no such
  // value adds nothing either.
  if (!lock) return;
  if (std::optional<_variant_t> users = ToolInterface(lock, Kestrove::IID_Lock).TryValue("ExemptUsers"))
    NamesFromArray(*users, result);
}

void Names(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  // Value raises when the member cannot be read, so a failure does not pass for an empty list,
  // unlike the Try form used for exempt users.
  NamesFromArray(object.Tool(*member.iid).Value(member.ToolMember()), result);
}

}  // namespace fill
}  // namespace kestrove
