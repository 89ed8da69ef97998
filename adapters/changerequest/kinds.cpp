// The tracker's own kinds of record: attachments, history entries, users
// and groups (record.h), each with its members and one locator.
#include "adapters/changerequest/messages.h"
#include "adapters/changerequest/names.h"
#include "adapters/changerequest/record.h"
#include "adapters/changerequest/trackercall.h"

namespace murrel {
namespace {

// Describes four kinds of tracker record to the core and finds single records of them on request.
// Each Register hands over the kind's properties and relationships, then one relative locator
// whose callback is the kind's Locate. When the core calls it, Locate reads the key as argument 1
// and fills the result reference. Attachments are looked up within a parent record, while history
// entries, users and groups are looked up from the context's database.
constexpr char kDescription[] = "Description";
constexpr char kFilesize[] = "Filesize";
constexpr char kFilename[] = "Filename";
constexpr char kEntityDbid[] = "Entity_dbid";
constexpr char kEntityFielddefId[] = "Entity_fielddef_id";
constexpr char kEntitydefId[] = "Entitydef_id";
constexpr char kEntitydefName[] = "Entitydef_name";
constexpr char kActionTimestamp[] = "Action_timestamp";
constexpr char kUserName[] = "User_name";
constexpr char kActionName[] = "Action_name";
constexpr char kOldState[] = "Old_state";
constexpr char kNewState[] = "New_state";
constexpr char kExpiredTimestamp[] = "Expired_timestamp";
constexpr char kComments[] = "Comments";
constexpr char kLoginName[] = "Login_name";
constexpr char kMasterDbid[] = "Master_dbid";
constexpr char kFullname[] = "Fullname";
constexpr char kPhone[] = "Phone";
constexpr char kEmail[] = "Email";
constexpr char kMiscInfo[] = "Misc_info";
constexpr char kIsSuperuser[] = "Is_superuser";
constexpr char kIsAppbuilder[] = "Is_appbuilder";
constexpr char kIsUserMaint[] = "Is_user_maint";
constexpr char kName[] = "Name";
constexpr char kHistory[] = "History";
constexpr char kGroups[] = "Groups";

// The same number goes to RegisterRelativeLocator and to Key, which ties the key to its locator.
// Each type registers a single locator, so one number serves them all.
constexpr long kLocator = 1;

// The name is a template argument, so every field gets a getter of its own that knows its name
// without being passed it. This is why the names above are arrays at namespace scope: a string
// literal cannot be a template argument.
template <class T, const char* Name>
void Property(FRWTypeRegistration& registration, long flags) {
  registration.RegisterProperty<T>(Wide(Name).c_str(), &T::template NamedProperty<Name>, nullptr, VT_BSTR, flags);
}

template <class T, const char* Name>
void Relationship(FRWTypeRegistration& registration, const OLECHAR* target) {
  // The text made by Wide lives only until this call ends, so the pointer to it is good for the
  // registration call alone.
  registration.RegisterSingleRelationship<T>(3, Wide(Name).c_str(), target, &T::template NamedRelationship<Name>, 1,
                                             nullptr, nullptr, 0);
}

// The locator's one key. A key on a property of the base type (Dbid) is
// not the type's own, so the core takes it as a plain argument of that name.
void Key(FRWTypeRegistration& registration, const OLECHAR* property) {
  // Both ways register the key at position 1, so a Locate reads it with
  // LocatorArgumentText(arguments, 1) whichever one the core accepted.
  if (!registration.RegisterLocatorKey(kLocator, 1, property, _variant_t(), 1))
    registration.RegisterLocatorArgument(kLocator, 1, property, VT_BSTR, 0, -1, _variant_t(), 1);
}

}  // namespace

void MurqAttachment::Register(FRWTypeRegistration& registration) {
  using T = MurqAttachment;
  registration.RegisterProperty<T>(u"FullPath", &T::GetFullPath, nullptr, VT_BSTR, 4);
  Property<T, kDescription>(registration, 5);
  Property<T, kFilesize>(registration, 0);
  Property<T, kFilename>(registration, 0);
  Property<T, kEntityDbid>(registration, 0);
  Property<T, kEntityFielddefId>(registration, 0);
  Relationship<T, kHistory>(registration, kHistoryType);
  // The context type here is a record, not the database as for the other kinds, and Locate depends
  // on that. The key is registered only once the locator itself was accepted.
  if (registration.RegisterRelativeLocator(kLocator, kRecordType, &T::Locate, 15)) Key(registration, u"Dbid");
}

bool MurqAttachment::Locate(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  auto* parent = dynamic_cast<MurqRecord*>(context);
  // The cast gives null for a missing context as well as for one that is no record, so both end in
  // E_INVALIDARG before the arguments are read.
  if (!parent) _com_issue_error(E_INVALIDARG);
  const std::string id = LocatorArgumentText(arguments, 1);
  long position = 0;
  std::string field;
  // An id the parent does not hold is an ordinary miss, answered with false and no exception. On
  // success, position and field say where in the parent the attachment sits.
  if (!parent->FindAttachment(id, position, field)) return false;
  FRWObjectReference<MurqRecord> attachment = FindOrCreateRecord("Attachments", id, parent->Database());
  // The field it was found in, so that its file is read from there.
  attachment->SetAttachmentPlace(parent, field, position);
  return result.SetTypeByName(kAttachmentsType, attachment, nullptr, parent->Database().Container());
}

void MurqAttachment::GetContextReference(FRWInternalObjectReference& reference) {
  // Without a parent the reference is left as the caller passed it.
  if (MurqRecord* parent = Parent()) reference.SetInternalObject(parent);
}

HRESULT MurqAttachment::GetFullPath(VARIANT* value) {
  GetNamedValue("FullPath", value, nullptr);
  return S_OK;
}

void MurqHistory::Register(FRWTypeRegistration& registration) {
  using T = MurqHistory;
  Property<T, kEntityDbid>(registration, 0);
  Property<T, kEntitydefId>(registration, 0);
  Property<T, kEntitydefName>(registration, 0);
  Property<T, kActionTimestamp>(registration, 0);
  Property<T, kUserName>(registration, 0);
  Property<T, kActionName>(registration, 0);
  Property<T, kOldState>(registration, 0);
  Property<T, kNewState>(registration, 0);
  Property<T, kExpiredTimestamp>(registration, 0);
  Property<T, kComments>(registration, 0);
  if (registration.RegisterRelativeLocator(kLocator, kDatabaseType, &T::Locate, 10)) Key(registration, u"Dbid");
}

bool MurqHistory::Locate(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  // History entries are looked up by dbid, where users and groups go through LocateByIdAs with a
  // name as their key.
  return LocateByDbidAs(ContextDatabase(context), "History", LocatorArgumentText(arguments, 1), result);
}

void MurqUser::Register(FRWTypeRegistration& registration) {
  using T = MurqUser;
  Property<T, kLoginName>(registration, 4);
  Property<T, kMasterDbid>(registration, 0);
  Property<T, kFullname>(registration, 0);
  Property<T, kPhone>(registration, 0);
  Property<T, kEmail>(registration, 0);
  Property<T, kMiscInfo>(registration, 0);
  // Registered by hand because its getter is not the by-name one that Property would bind.
  registration.RegisterProperty<T>(u"Encrypted_password", &T::GetEncryptedPassword, nullptr, VT_BSTR, 0);
  Property<T, kIsSuperuser>(registration, 0);
  Property<T, kIsAppbuilder>(registration, 0);
  Property<T, kIsUserMaint>(registration, 0);
  Relationship<T, kHistory>(registration, kHistoryType);
  Relationship<T, kGroups>(registration, kGroupsType);
  // Login_name is among the properties this type registers itself, unlike the Dbid that keys
  // attachments and history entries.
  if (registration.RegisterRelativeLocator(kLocator, kDatabaseType, &T::Locate, 10)) Key(registration, u"Login_name");
}

bool MurqUser::Locate(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateByIdAs(ContextDatabase(context), "Users", LocatorArgumentText(arguments, 1), result);
}

// Reports success without touching the VARIANT, so the caller finds in it what it held before and
// no password is read here.
HRESULT MurqUser::GetEncryptedPassword(VARIANT*) { return S_OK; }

void MurqGroup::Register(FRWTypeRegistration& registration) {
  using T = MurqGroup;
  Property<T, kName>(registration, 4);
  Property<T, kMasterDbid>(registration, 0);
  Relationship<T, kHistory>(registration, kHistoryType);
  // A group's key is its Name, so the text Locate passes on is that name and not a dbid.
  if (registration.RegisterRelativeLocator(kLocator, kDatabaseType, &T::Locate, 10)) Key(registration, u"Name");
}

bool MurqGroup::Locate(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateByIdAs(ContextDatabase(context), "Groups", LocatorArgumentText(arguments, 1), result);
}

}  // namespace murrel
