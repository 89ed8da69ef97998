// Views and regions, and the instances the version-control adapter keeps
// with the object they were found on: attributes, labels, triggers, locks
// and history records.
#include <string>

#include "adapters/versioncontrol/messages.h"
#include "adapters/versioncontrol/readers.h"
#include "adapters/versioncontrol/services.h"
#include "adapters/versioncontrol/types.h"
#include "platform/com/oleauto.h"

namespace kestrove {
namespace {

using namespace Kestrove;

// ---- views and regions

const IID& kViw = IID_View;
// BuildsShareableDOs is the opposite of the flag the tool offers: a BuildsNonShareableDOs of true
// is shown as false. The row therefore pairs the second name with the inverting reader, and
// changing one without the other would turn the answer round.
constexpr MemberRow kView[] = {
    Property("TagName", VT_BSTR, 2, kViw, nullptr, read::Text),
    Property("Host", VT_BSTR, 0, kViw, nullptr, read::Text),
    Property("ConfigSpec", VT_BSTR, 0, kViw, nullptr, read::Text),
    Property("DisplayableConfigSpec", VT_BSTR, 0, kViw, nullptr, read::Text),
    Property("IsActive", VT_BOOL, 0, kViw, nullptr, read::Flag),
    Property("IsSnapShot", VT_BOOL, 0, kViw, nullptr, read::Flag),
    Property("BuildsShareableDOs", VT_BOOL, 0, kViw, "BuildsNonShareableDOs", read::InverseFlag),
    Property("IsKPMView", VT_BOOL, 0, kViw, nullptr, read::Flag),
    Relationship(3, "CurrentActivity", "Activity", 0, kViw, nullptr, fill::Object),
};

bool LocateView(FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateInApplication(arguments, result, "View", kViewNotFound);
}

// This writes the tag under key 1, which is where LocateView expects it when the view is looked up
// again.
long FillViewTag(FRWInternalObjectReference& reference, FRWLocatorSink& sink) {
  return FillTagKey(reference, sink, kViw);
}

// The text the object was made with: a region's name, an instance's selector.
void StoredSelector(CVcObject& object, const MemberRow&, VARIANT* value) {
  *value = _variant_t(object.SelectorText().c_str()).Detach();
}

// The application's list of a region (asked with FALSE and the name).
void RegionList(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  // A region has no tool object of its own. LocateRegion makes it around the application, with the
  // region's name as its selector, so the application is what answers here and the selector says
  // for which region.
  IKvCollectionPtr items = object.Tool(IKvApplication::iid).Collection(member.ToolMember(), _variant_t(object.SelectorText().c_str()));
  // A missing list is raised as an error, so that it is not mistaken for a region without entries.
  if (!items) _com_issue_error(E_POINTER);
  AddItems(result, member.AddedType(), items);
}

// The second name in the DYXs row is the tool's name for the list, and RegionList asks for it
// through ToolMember(). The Views row has none and is asked for as Views.
constexpr MemberRow kRegion[] = {
    Property("Region", VT_BSTR, 4, IKvApplication::iid, nullptr, StoredSelector),
    Relationship(3, "DYXs", "DYX", 1, IKvApplication::iid, "Repositories", RegionList),
    Relationship(3, "Views", "View", 1, IKvApplication::iid, nullptr, RegionList),
};

// Whether `name` is a whole line of the tool's region list.
bool RegionListed(const std::string& name) {
  // The lines of the listing end in carriage return and line feed. Appending the carriage return
  // to the name ties the match to the end of a line, and the test in the loop ties it to the
  // start. The comparison is case-sensitive.
  const std::string listing = Narrow(RunToolCommand("lsregion"));
  const std::string wanted = name + "\r";
  // With "northeast" and "east" as the two lines, a search for "east" first hits position 5, where
  // the character before it is 'h'. It goes on from position 6 and matches at 11, right after the
  // line feed. Stopping at the first hit would wrongly report the region as unknown.
  for (size_t at = listing.find(wanted); at != std::string::npos; at = listing.find(wanted, at + 1))
    if (at == 0 || listing[at - 1] == '\n') return true;
  return false;
}

bool LocateRegion(FRWArguments& arguments, FRWInternalObjectReference& result) {
  std::string name = Narrow(ArgumentText(arguments, 1));
  // Only a name that was passed in is checked against the list. An empty one stands for the
  // default region, which is taken as DefaultRegion() returns it.
  if (!name.empty()) {
    // A failing list is the tool's failure, not a region it does not know
    // (515): a broken tool or store must not send the template's writer
    // looking for a misspelt region name.
    if (!RegionListed(name)) return false;
  } else {
    name = DefaultRegion();
  }
  // The application stands in as the native object and the name is kept as the selector, which is
  // what StoredSelector and RegionList read later. There is no owner, because a region is located
  // absolutely.
  FRWObjectReference<CVcObject> region = MakeAttached(Kind::Region, nullptr, Application(), name, 0);
  return result.SetTypeByName(u"Region", region.Get());
}

// ---- attributes, labels and triggers

// The name of the instance's type object.
void InstanceTypeName(CVcObject& object, const MemberRow& member, VARIANT* value) {
  // The row's interface decides how the object is asked, so one function serves attributes, labels
  // and triggers. An instance has no name of its own here; it goes by the name of its type object,
  // and a missing type object is an error.
  const IUnknownPtr type = object.Tool(*member.iid).Object("Type");
  if (!type) _com_issue_error(E_POINTER);
  *value = _variant_t(ToolInterface(type, IID_RepositoryObject).Text("Name")).Detach();
}

const IID& kAtr = IID_Attribute;
// Name and TypeName use the same reader and so give the same text. TypeName has to be present
// because RegisterInstance uses it as the locator key.
constexpr MemberRow kAttribute[] = {
    Property("Name", VT_BSTR, 4, kAtr, nullptr, InstanceTypeName),
    Property("TypeName", VT_BSTR, 4, kAtr, nullptr, InstanceTypeName),
    Property("Value", VT_VARIANT, 0, kAtr, nullptr, read::Value),
    Relationship(3, "DYX", "DYX", 0, kAtr, "Repository", fill::Object),
    Relationship(3, "Type", "AttributeType", 0, kAtr, nullptr, fill::Object),
};

const IID& kLbl = IID_Label;
constexpr MemberRow kLabel[] = {
    Property("TypeName", VT_BSTR, 4, kLbl, nullptr, InstanceTypeName),
    Relationship(3, "DYX", "DYX", 0, kLbl, "Repository", fill::Object),
    Relationship(3, "Type", "LabelType", 0, kLbl, nullptr, fill::Object),
};

const IID& kTrg = IID_Trigger;

void OnInheritanceList(CVcObject& object, const MemberRow& member, VARIANT* value) {
  // The answer depends on the object the trigger hangs on, which the tool's trigger alone does not
  // give here. Triggers and LocateInstance both pass that owner on when they make the object.
  FRWInternalObject* owner = object.AttachedOwner();
  if (!owner) _com_issue_error(E_POINTER);
  // The owner must answer the element interface, since that is where IsDirectory is asked for.
  const bool directory = ToolInterface(owner->GetNativeObject().GetInterfacePtr(), IID_Element).Flag("IsDirectory");
  value->vt = VT_BOOL;
  // For an owner that is not a directory the result is false, and the trigger's own flag is not
  // asked for.
  value->boolVal = directory && object.Tool(kTrg).Flag(member.ToolMember()) ? VARIANT_TRUE : VARIANT_FALSE;
}

// The spelling IsOnInheritenceList is both the name shown in the schema and, as the row has no
// second name, the one asked of the tool. Changing the letters would alter both.
constexpr MemberRow kTrigger[] = {
    Property("TypeName", VT_BSTR, 4, kTrg, nullptr, InstanceTypeName),
    Property("IsOnInheritenceList", VT_BOOL, 4, kTrg, nullptr, OnInheritanceList),
    Property("IsOnAttachedList", VT_BOOL, 4, kTrg, nullptr, read::Flag),
    Relationship(3, "DYX", "DYX", 0, kTrg, "Repository", fill::Object),
    Relationship(3, "Type", "TriggerType", 0, kTrg, nullptr, fill::Object),
};

// The instance of a kind that the parent knows under the type name given.
bool LocateInstance(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result,
                    Kind kind) {
  // A relative locator needs its parent, so a missing one is an error and not a "not found".
  if (!context) _com_issue_error(E_POINTER);
  const _bstr_t typeName = ArgumentText(arguments, 1);
  IUnknownPtr native = context->GetNativeObject();
  IUnknownPtr found;
  // The kinds differ in how they treat an unsuitable parent. For an attribute a parent that is not
  // a repository object returns false, while for a label a parent that is not a version raises a
  // message. In all three branches a type name the parent does not know raises that kind's own
  // message.
  if (kind == Kind::Attribute) {
    IKvObjectPtr parent = QueryKind(native, IID_RepositoryObject);
    if (!parent) return false;
    found = ToolInterface(parent, IID_RepositoryObject).Lookup("Attribute", typeName);
    if (!found) throw FRWException(kAttributeNotFound, typeName);
  } else if (kind == Kind::Label) {
    IKvObjectPtr version = QueryKind(native, IID_Version);
    if (!version) throw FRWException(kLabelParentNotFound, typeName);
    found = ToolInterface(version, IID_Version).Lookup("Label", typeName);
    // This message takes two inserts, the label type and the path. The path is read through the
    // file interface of the same version object.
    if (!found) throw FRWException(kLabelNotFound, typeName, ToolInterface(version, IID_File).Text("Path"));
  } else {
    found = ToolInterface(native, IID_Element).Lookup("Trigger", typeName);
    if (!found) throw FRWException(kTriggerNotFound, typeName);
  }
  // The parent is kept as the owner, which OnInheritanceList relies on. The selector is empty and
  // the index 0 because an instance is found by its type name alone.
  FRWObjectReference<CVcObject> made = MakeAttached(kind, context, found, "", 0);
  return result.SetTypeByName(KindText(kind), made.Get());
}

bool LocateAttribute(FRWInternalObject* c, FRWArguments& a, FRWInternalObjectReference& r) {
  return LocateInstance(c, a, r, Kind::Attribute);
}
bool LocateLabel(FRWInternalObject* c, FRWArguments& a, FRWInternalObjectReference& r) {
  return LocateInstance(c, a, r, Kind::Label);
}
bool LocateTrigger(FRWInternalObject* c, FRWArguments& a, FRWInternalObjectReference& r) {
  return LocateInstance(c, a, r, Kind::Trigger);
}

// The locator hangs on the parent type's name: a label is found under a Version, attributes and
// triggers under a DYXObject. Key 1 is TypeName, which LocateInstance reads as argument 1.
void RegisterInstance(FRWTypeRegistration& registration, std::span<const MemberRow> members, const OLECHAR* parent,
                      FRWRelativeLocator locate) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, members);
  registration.RegisterRelativeLocator(1, parent, locate, 5);
  registration.RegisterLocatorKey(1, 1, u"TypeName", _variant_t(), 1);
}

// ---- locks and history records

const IID& kLck = IID_Lock;

// This is the position stored when the lock object was made, for example 3 for the third entry of
// AllLocks. It is not asked of the tool.
void StoredIndex(CVcObject& object, const MemberRow&, VARIANT* value) { *value = _variant_t(object.Index()).Detach(); }

void LockComment(CVcObject& object, const MemberRow&, VARIANT* value) {
  // The comment comes from the lock's creation record. A lock without such a record gives an empty
  // text instead of an error.
  const IUnknownPtr record = CreationRecordOf(object.Native());
  *value = _variant_t(record ? ToolInterface(record, IID_HistoryRecord).Text("Comment") : _bstr_t("")).Detach();
}

void LockCreationRecord(CVcObject& object, const MemberRow&, FRWArtifactAdapterCollection* result) {
  // The record is tied to the lock and carries "CreationRecord" as its selector, the same word
  // LocateHistoryRecord knows.
  AddAttached(result, Kind::HistoryRecord, &object, CreationRecordOf(object.Native()), "CreationRecord");
}

void LockExemptUsers(CVcObject& object, const MemberRow&, FRWArtifactAdapterCollection* result) {
  // The users come as one array value and are added as Name objects one by one. If the tool gives
  // no value, the relationship stays empty.
  if (std::optional<_variant_t> users = object.Tool(kLck).TryValue("ExemptUsers")) NamesFromArray(*users, result);
}

// Selector and Index are the two locator keys. Both are answered from what was stored with the
// object, so they repeat the values by which the lock was reached.
constexpr MemberRow kLock[] = {
    Property("Selector", VT_BSTR, 0, kLck, nullptr, StoredSelector),
    Property("Index", VT_I4, 0, kLck, nullptr, StoredIndex),
    Property("Comment", VT_BSTR, 5, kLck, nullptr, LockComment),
    Property("IsObsolete", VT_BOOL, 0, kLck, nullptr, read::Flag),
    Property("NumberOfExemptUsers", VT_I4, 0, kLck, nullptr, read::Number),
    Relationship(3, "LockedObject", "DYXObject", 0, kLck, nullptr, fill::TypedObject),
    Relationship(3, "DYX", "DYX", 0, kLck, "Repository", fill::Object),
    Relationship(1, "CreationRecord", "HistoryRecord", 0, kLck, nullptr, LockCreationRecord),
    Relationship(3, "ExemptUsersStringArray", "Name", 1, kLck, nullptr, LockExemptUsers),
};

bool LocateLock(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  if (!context) _com_issue_error(E_POINTER);
  // The parent's type name is needed because only repositories have lock lists; an ordinary object
  // has just its own lock.
  const std::string parentType = Narrow(context->GetType()->GetName());
  const std::string selector = Narrow(ArgumentText(arguments, 1));
  _variant_t index;
  const _variant_t given = arguments.GetArgument(2);
  // The index may arrive as text or another type and is converted to a long, so "3" becomes 3.
  // This happens before the selector is looked at, so an index that cannot be converted is an
  // error even for "Lock", where it does not choose anything.
  vorm::com::CheckResult(VariantChangeType(&index.GetVARIANT(), &given, 0, VT_I4), nullptr, GUID_NULL);
  IUnknownPtr lock;
  // "Lock" means the object's own single lock and works for any parent. The list selectors come
  // after it, and a word that is none of the three is rejected before the parent's type is
  // checked.
  if (selector == "Lock") {
    lock = LockOf(context->GetNativeObject());
  } else if (selector != "Locks" && selector != "AllLocks") {
    throw FRWException(kInvalidSelectorName, selector, "Lock");
  } else if (parentType != "DYX" && parentType != "ProjectDYX") {
    // A project repository is a repository too: a lock listed there is
    // written under it by the core, and must be found there again.
    throw FRWException(kInvalidParentClass, parentType, "Lock");
  } else {
    // Locks and AllLocks are separate lists, so the same index can mean different locks. The
    // selector must name the list in which the position was counted.
    IKvCollectionPtr locks = ToolInterface(context->GetNativeObject().GetInterfacePtr(), IID_Repository)
                                 .Collection(selector == "Locks" ? "Locks" : "AllLocks");
    if (!locks) _com_issue_error(E_POINTER);
    lock = locks->Item(index.lVal);
  }
  if (!lock) return false;
  // Selector and index are stored with the object, so that its Selector and Index properties give
  // back the keys it was found by.
  FRWObjectReference<CVcObject> made = MakeAttached(Kind::Lock, context, lock, selector, index.lVal);
  return result.SetTypeByName(u"Lock", made.Get());
}

const IID& kHis = IID_HistoryRecord;
// Selector, Date and EventKind double as the three locator keys. A change to the text that Date
// gives must be matched in FindRecord, which compares the formatted date as text.
constexpr MemberRow kHistoryRecord[] = {
    Property("UserLoginName", VT_BSTR, 0, kHis, nullptr, read::Text),
    Property("UserFullName", VT_BSTR, 0, kHis, nullptr, read::Text),
    Property("Group", VT_BSTR, 0, kHis, nullptr, read::Text),
    Property("Host", VT_BSTR, 0, kHis, nullptr, read::Text),
    Property("Comment", VT_BSTR, 5, kHis, nullptr, read::Text),
    Property("Selector", VT_BSTR, 4, kHis, nullptr, StoredSelector),
    Property("Date", VT_BSTR, 0, kHis, nullptr, read::DateText),
    Property("EventKind", VT_BSTR, 0, kHis, nullptr, read::Text),
    Relationship(3, "DYX", "DYX", 0, kHis, "Repository", fill::Object),
};

// The first record of the object's history with that date text and event kind.
IUnknownPtr FindRecord(IUnknown* native, const std::string& date, const std::string& eventKind) {
  IKvCollectionPtr records = HistoryOf(native);
  // An object without any history gets its own message, so that it can be told apart from a
  // history in which no record matches.
  if (!records || records->Count() == 0) throw FRWException(kNoHistoryRecords);
  const long count = records->Count();
  for (long i = 1; i <= count; ++i) {
    const IUnknownPtr record = records->Item(i);
    // An empty entry is passed over and does not end the search.
    if (!record) continue;
    ToolInterface history(record, kHis);
    // The date is compared in its formatted form, exactly as text, so the argument must be written
    // the way FormatDateText writes it. The event kind is compared too, since records may share a
    // date.
    if (FormatDateText(history.Date("Date")) == date && Narrow(history.Text("EventKind")) == eventKind) return record;
  }
  throw FRWException(kHistoryRecordNotFound, date);
}

bool LocateHistoryRecord(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  if (!context) _com_issue_error(E_POINTER);
  const std::string parentType = Narrow(context->GetType()->GetName());
  const std::string selector = Narrow(ArgumentText(arguments, 1));
  // The arguments are read in the order of the keys: selector, date, event kind. The last two
  // matter only when the history is searched.
  const std::string date = Narrow(ArgumentText(arguments, 2));
  const std::string eventKind = Narrow(ArgumentText(arguments, 3));
  IUnknownPtr native = context->GetNativeObject();
  IUnknownPtr record;
  // A lock is handled before the repository-object test and is asked for its own CreationRecord.
  // Selector, date and event kind play no part under this parent.
  if (parentType == "Lock") {
    record = ToolInterface(native, kLck).TryObject("CreationRecord");
  } else if (!QueryKind(native, IID_RepositoryObject)) {
    return false;
  } else if (selector == "CreationRecord") {
    // Here the selector alone settles which record is meant, so date and event kind are ignored.
    record = CreationRecordOf(native);
  } else {
    // Any other selector leads to a search of the history. FindRecord throws when nothing matches,
    // so the null test below concerns the two creation-record branches.
    record = FindRecord(native, date, eventKind);
  }
  if (!record) return false;
  // The index is 0 because history records are found by date and event kind, not by position.
  FRWObjectReference<CVcObject> made = MakeAttached(Kind::HistoryRecord, context, record, selector, 0);
  return result.SetTypeByName(u"HistoryRecord", made.Get());
}

}  // namespace

// TagName has to agree in the member table, the locator key and the identifying property, since
// each refers to it by name. The callback is what writes the key back from a view object.
void RegisterView(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kView);
  registration.RegisterAbsoluteLocator(1, LocateView, 15);
  registration.RegisterLocatorKey(1, 1, u"TagName", _variant_t(), 1);
  registration.RegisterIdentifyingProperty(1, u"TagName", u"TagName");
  registration.GetType()->TypeCallback = FillViewTag;
}

// Region has neither an identifying property nor a callback, since its native object is the
// application, which does not tell one region from another.
void RegisterRegion(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kRegion);
  registration.RegisterAbsoluteLocator(1, LocateRegion, 15);
  registration.RegisterLocatorKey(1, 1, u"Region", _variant_t(), 1);
}

void RegisterAttribute(FRWTypeRegistration& registration) {
  RegisterInstance(registration, kAttribute, u"DYXObject", LocateAttribute);
}
void RegisterLabel(FRWTypeRegistration& registration) {
  RegisterInstance(registration, kLabel, u"Version", LocateLabel);
}
void RegisterTrigger(FRWTypeRegistration& registration) {
  RegisterInstance(registration, kTrigger, u"DYXObject", LocateTrigger);
}

// A lock shows CreatedBy and CreatedOn ahead of its own members. The two keys stand in the order
// in which LocateLock reads its arguments, selector first and index second.
void RegisterLock(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterCreationProperties(registration);
  RegisterMembers(registration, kLock);
  registration.RegisterRelativeLocator(1, u"DYXObject", LocateLock, 5);
  registration.RegisterLocatorKey(1, 1, u"Selector", _variant_t(), 1);
  registration.RegisterLocatorKey(1, 2, u"Index", _variant_t(), 1);
}

void RegisterHistoryRecord(FRWTypeRegistration& registration) {
  // A relative locator names one parent type, so a history record gets one locator for each type
  // listed. The position in the list gives its number: Lock is 1, DYX is 2 and CheckedOutFile is
  // 13. A new parent belongs at the end, or the later ones are renumbered.
  static const OLECHAR* const kParents[] = {u"Lock", u"DYX", u"Activity", u"Hyperlink", u"Branch", u"AttributeType",
                                            u"BranchType", u"HyperlinkType", u"LabelType", u"TriggerType", u"Element",
                                            u"Version", u"CheckedOutFile"};
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kHistoryRecord);
  long number = 0;
  for (const OLECHAR* parent : kParents) {
    // The number is raised before use, so numbering starts at 1, and the three keys below are
    // attached to that same number.
    registration.RegisterRelativeLocator(++number, parent, LocateHistoryRecord, 5);
    registration.RegisterLocatorKey(number, 1, u"Selector", _variant_t(), 1);
    registration.RegisterLocatorKey(number, 2, u"Date", _variant_t(), 1);
    registration.RegisterLocatorKey(number, 3, u"EventKind", _variant_t(), 1);
  }
}

}  // namespace kestrove
