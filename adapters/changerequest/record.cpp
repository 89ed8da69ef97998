// Tracker records and their field values (record.h).
#include "adapters/changerequest/record.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "adapters/changerequest/messages.h"
#include "adapters/changerequest/names.h"
#include "adapters/changerequest/trackercall.h"
#include "platform/com/raisingcall.h"

namespace murrel {
namespace {

// Register enters each locator under one of these numbers and attaches its keys by the same
// number, so the two must stay different.
constexpr long kByDbid = 1;
constexpr long kById = 2;
// Used both as the served name of the history field and as the type name of the records that field
// leads to.
constexpr const char* kHistory = "History";
constexpr const char* kAttachments = "Attachments";

// FindOrCreateRecord, LocateByDbidAs and Init all build their key here, so a lookup meets what was
// stored. Type "Defect" with id "33" gives "Defect-%-33"; the id counts as text, so "033" would be
// another key.
std::string CacheKey(const std::string& typeName, const std::string& id) { return typeName + "-%-" + id; }

std::string Lowered(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The one secret a record holds: a user's password hash, which no template
// is served. Other fields are the database's own data, whatever their
// names ("password_policy" of a defect reads as any other field).
bool IsSecretField(const std::string& recordType, const std::string& name) {
  // Both sides are lowered because served names start with a capital: "Users" and
  // "Encrypted_password" must be caught just as the tracker's own lower-case spelling is.
  return Lowered(recordType) == "users" && Lowered(name) == "encrypted_password";
}

// The attachment's id: its identifying text up to the first line feed; none without one.
std::optional<std::string> AttachmentId(IDispatch* attachment) {
  const std::string text = TextOf(GetMember(attachment, Murrel::kAttachmentIdentity));
  const std::size_t feed = text.find('\n');
  if (feed == std::string::npos) return std::nullopt;
  // "17\nlog.txt" gives "17". A text that starts with the line feed gives an empty id, which is
  // not the same as none.
  return text.substr(0, feed);
}

long CountOf(IDispatch* collection) { return static_cast<long>(_variant_t(GetMember(collection, Murrel::kCollectionCount))); }

// Positions count from 0, as the loops over CountOf run. A missing item raises E_POINTER, so
// callers use the result without a null check.
IDispatchPtr ItemOf(IDispatch* collection, long position) {
  IDispatchPtr item = ObjectOf(CallMember(collection, Murrel::kCollectionItem, {_variant_t(position)}));
  if (!item) _com_issue_error(E_POINTER);
  return item;
}

}  // namespace

// Answers the cached record of this type and id, or makes, initialises and caches a new one. It
// does not ask the tracker whether the record exists: callers that take an id from outside check
// that first. A type whose objects are not MurqRecord is reported just like an unknown type.
FRWObjectReference<MurqRecord> FindOrCreateRecord(const std::string& typeName, const std::string& id,
                                                  MurqDatabase& database) {
  const std::string key = CacheKey(typeName, id);
  if (FRWObjectReference<MurqRecord> cached = database.CachedRecord(key)) return cached;
  FRWInternalObjectType* type = database.TypeNamed(typeName);
  if (!type) throw FRWException(kMsgUnknownObjectType, typeName);
  // This reference holds the new object while the raw pointer below is in use, up to the point
  // where the returned reference takes its own hold.
  FRWObjectReference<FRWInternalObject> object(type->CreateObject());
  auto* record = dynamic_cast<MurqRecord*>(object.Get());
  if (!record) throw FRWException(kMsgUnknownObjectType, typeName);
  record->SetType(type);
  // Init comes before CacheRecord, so that a record found in the cache has its database, id and
  // field map.
  record->Init(&database, typeName, id);
  database.CacheRecord(key, record);
  return FRWObjectReference<MurqRecord>(record);
}

// The plain decimal form makes the key equal to the one a locator builds from the text "33", so
// both reach the same cached record.
FRWObjectReference<MurqRecord> RecordFromDbid(const std::string& typeName, std::int32_t dbid, MurqDatabase& database) {
  return FindOrCreateRecord(typeName, std::to_string(dbid), database);
}

// Wraps a record the tracker has already handed over: its dbid is asked for to find the cache key,
// and the tracker's object is then passed on to the served record. The tracker's object must not
// be null, or E_POINTER is raised.
FRWObjectReference<MurqRecord> RecordFromEntity(const std::string& typeName, IDispatch* toolRecord,
                                                MurqDatabase& database) {
  if (!toolRecord) _com_issue_error(E_POINTER);
  const auto dbid = static_cast<std::int32_t>(static_cast<long>(_variant_t(CallMember(toolRecord, Murrel::kRecordDbid))));
  FRWObjectReference<MurqRecord> record = RecordFromDbid(typeName, dbid, database);
  record->SetToolRecord(toolRecord);
  return record;
}

// Makes a record from the fields a query row brought along. The result is an empty reference when
// there is no map, or when its "dbid" is missing or empty, since without that there is no id to
// cache the record under; ReferenceValue relies on this to choose its next step.
FRWObjectReference<MurqRecord> RecordFromPrefetchedFields(MurqDatabase& database, const std::shared_ptr<FieldMap>& map,
                                                          const std::string& typeName) {
  if (!map) return {};
  const std::shared_ptr<FieldValue> dbid = map->Find("dbid");
  if (!dbid || dbid->text.empty()) return {};
  FRWObjectReference<MurqRecord> record = FindOrCreateRecord(typeName, dbid->text, database);
  // The record may come from the cache and be in use elsewhere, so its field map is exchanged or
  // filled only under the lock that GetFieldValue also takes.
  std::lock_guard lock(database.Mutex());
  std::shared_ptr<FieldMap>& fields = record->Fields();
  if (fields == map) return record;
  if (!fields || fields->IsEmpty()) {
    // The row's map is taken over, not copied: fields read later through this record are added to
    // the same map.
    fields = map;
    return record;
  }
  // Values the record already has stay, and only missing ones are added. With State "Open" in the
  // record and State "Closed" and Owner "ann" in the row, State stays "Open" and Owner becomes
  // "ann".
  for (const auto& [name, value] : map->entries)
    if (!fields->Find(name)) fields->Insert(value);
  return record;
}

// Looks a record up by the text the tracker shows for it. The type must be given under the
// tracker's own name, which is why callers translate the served name through FindEntry first. Null
// means that there is no such record.
IDispatchPtr FindEntityByDisplayName(MurqDatabase& database, const std::string& typeName, const std::string& name) {
  try {
    return ObjectOf(CallMember(database.Session(), Murrel::kSessionFindByDisplayName,
                               {_variant_t(typeName.c_str()), _variant_t(name.c_str())}));
  } catch (const _com_error& e) {
    // Only "not found" means no record; any other failure of the tracker
    // fails the request, so that a broken tracker never reads as data.
    if (IsNotFound(e)) return nullptr;
    throw;
  }
}

MurqRecord::~MurqRecord() {
  // An object that CreateObject made but Init never reached has no database and was never cached,
  // so there is nothing to forget. The stored key is the one Init built, the same the record was
  // cached under.
  if (database_) database_->ForgetRecord(cacheKey_, this);
}

void MurqRecord::Init(MurqDatabase* database, const std::string& typeName, const std::string& id) {
  database_ = database;
  typeName_ = typeName;
  id_ = id;
  cacheKey_ = CacheKey(typeName, id);
  // The map starts empty but is never null after this, and the field readers use it without a
  // check.
  fields_ = std::make_shared<FieldMap>();
  // The native object is the session at first, because the tracker's own record is fetched only
  // when LoadEntity needs it.
  SetNativeObject(database->Session());
}

void MurqRecord::Register(FRWTypeRegistration& registration) {
  using T = MurqRecord;
  registration.RegisterProperty<T>(u"Dbid", &T::GetDbidProperty, nullptr, VT_BSTR, 0);
  registration.RegisterProperty<T>(u"Record_type", &T::GetRecordTypeProperty, nullptr, VT_BSTR, 5);
  registration.RegisterProperty<T>(u"Id", &T::GetIdProperty, nullptr, VT_BSTR, 4);
  registration.RegisterProperty<T>(u"Is_active", &T::GetIsActive, nullptr, VT_BSTR, 0);
  registration.RegisterProperty<T>(u"Version", &T::GetVersion, nullptr, VT_BSTR, 0);
  registration.RegisterProperty<T>(u"Lock_version", &T::GetLockVersion, nullptr, VT_BSTR, 0);
  registration.RegisterProperty<T>(u"Locked_by", &T::GetLockedBy, nullptr, VT_BSTR, 0);
  registration.RegisterSingleRelationship<T>(3, u"Database", kDatabaseType, &T::ListDatabase, 0, nullptr, nullptr, 0);
  const _variant_t none;
  // Key numbers 1 and 2 are the argument positions LocateByDbid reads back, so the order here and
  // there must change together. The same holds for LocateById below.
  if (registration.RegisterRelativeLocator(kByDbid, kDatabaseType, &T::LocateByDbid, 5)) {
    registration.RegisterLocatorKey(kByDbid, 1, u"Record_type", none, 1);
    registration.RegisterLocatorKey(kByDbid, 2, u"Dbid", none, 1);
  }
  if (registration.RegisterRelativeLocator(kById, kDatabaseType, &T::LocateById, 10)) {
    registration.RegisterLocatorKey(kById, 1, u"Record_type", none, 1);
    registration.RegisterLocatorKey(kById, 2, u"Id", none, 1);
  }
}

bool MurqRecord::LocateByDbid(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateByDbidAs(ContextDatabase(context), LocatorArgumentText(arguments, 1), LocatorArgumentText(arguments, 2), result);
}

bool MurqRecord::LocateById(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateByIdAs(ContextDatabase(context), LocatorArgumentText(arguments, 1), LocatorArgumentText(arguments, 2), result);
}

// Finds a record by type and dbid. A cached record is answered without asking the tracker;
// otherwise a small query for that one dbid proves that the record exists before an object is made
// for it, as FindOrCreateRecord would accept an unknown id.
bool MurqRecord::LocateByDbidAs(MurqDatabase& database, const std::string& type, const std::string& id,
                                FRWInternalObjectReference& result) {
  if (!database.TypeNamed(type)) throw FRWException(kMsgRecordTypeUndefined, type, database.TrackerDatabaseName());
  if (FRWObjectReference<MurqRecord> cached = database.CachedRecord(CacheKey(type, id)))
    return result.SetInternalObject(cached);
  // This stands after the cache lookup on purpose: an attachment that was listed through its
  // parent is cached and knows its place, while one that is not cached has no parent to be read
  // from.
  if (type == kAttachments) throw FRWException(kMsgAttachmentNeedsParent);
  const SchemaEntry* entry = database.FindEntry(type);
  IDispatch* session = database.Session();
  // The query is opened under the tracker's name of the type where the schema has an entry, and
  // under the given name otherwise.
  IDispatchPtr definition =
      ObjectOf(CallMember(session, Murrel::kSessionNewQuery, {_variant_t((entry ? entry->name : type).c_str())}));
  if (!definition) _com_issue_error(E_POINTER);
  CallMember(definition, Murrel::kQueryAddDisplayField, {_variant_t("dbid")});
  IDispatchPtr filter = ObjectOf(CallMember(definition, Murrel::kQueryStartFilter, {_variant_t(1L)}));
  if (!filter) _com_issue_error(E_POINTER);
  // The 1 is the tracker's operator for equality (kTrackerEqual). The dbid goes over as a number:
  // the text "33" becomes 33, and a text without leading digits becomes 0.
  CallMember(filter, Murrel::kFilterCondition, {_variant_t("dbid"), _variant_t(1L), _variant_t(static_cast<long>(LeadingNumber(id)))});
  IDispatchPtr rows = ObjectOf(CallMember(session, Murrel::kSessionRunQuery, {_variant_t(static_cast<IDispatch*>(definition))}));
  if (!rows) _com_issue_error(E_POINTER);
  CallMember(rows, Murrel::kResultExecute);
  // The result set has to be executed before its first move. An answer of 1 means a row was
  // reached; anything else is taken as no such record.
  if (static_cast<long>(_variant_t(CallMember(rows, Murrel::kResultMoveNext))) != 1)
    throw FRWException(kMsgRecordNotFound, type, id, database.TrackerDatabaseName());
  FRWObjectReference<MurqRecord> record = FindOrCreateRecord(type, id, database);
  return result.SetTypeByName(Wide(type).c_str(), record, nullptr, database.Container());
}

// Finds a record by type and display name. The tracker's answer is used only for its dbid, and the
// record is then cached under that number: a defect shown as "SAMPL00000033" with dbid 33 gets the
// key "Defect-%-33", so both locators lead to one object.
bool MurqRecord::LocateByIdAs(MurqDatabase& database, const std::string& type, const std::string& name,
                              FRWInternalObjectReference& result) {
  const short typeId = database.TypeIdNamed(type);
  if (!typeId) throw FRWException(kMsgRecordTypeUndefined, type, database.TrackerDatabaseName());
  if (type == kAttachments) throw FRWException(kMsgAttachmentNeedsParent);
  // The tracker is asked under its own name of the record type: it knows no
  // type of the served name ("Mytype" for its "my-type"), and would report
  // every record of such a type missing.
  const SchemaEntry* entry = database.FindEntry(type);
  IDispatchPtr tool = FindEntityByDisplayName(database, entry ? entry->name : type, name);
  if (!tool) throw FRWException(kMsgRecordNotFound, type, name, database.TrackerDatabaseName());
  const long dbid = static_cast<long>(_variant_t(CallMember(tool, Murrel::kRecordDbid)));
  FRWObjectReference<MurqRecord> record = FindOrCreateRecord(type, std::to_string(dbid), database);
  return result.SetTypeById(typeId, record, nullptr, database.Container());
}

// The types a database declares for itself are copies of the domain's,
// whose members reach the object here: the base's own members too.
bool MurqRecord::GetProperty(const OLECHAR* name, short, short, VARIANT* value) {
  using Getter = HRESULT (MurqRecord::*)(VARIANT*);
  // These names are matched first, with exact case, so "Id" is answered by GetId and not looked up
  // as a field. Every other name goes on to GetNamedValue.
  static const std::pair<const char*, Getter> kOwn[] = {
      {"Dbid", &MurqRecord::GetDbidProperty}, {"Record_type", &MurqRecord::GetRecordTypeProperty},
      {"Id", &MurqRecord::GetIdProperty}};
  // A null name is read as an empty one, since a string cannot be built from a null pointer.
  const std::string wanted = Narrow(name ? name : u"");
  for (const auto& [own, getter] : kOwn)
    if (wanted == own) return SUCCEEDED((this->*getter)(value));
  return GetNamedValue(wanted, value, nullptr);
}

bool MurqRecord::GetRelatedArtifacts(short relationshipId, short typeId, short, FRWArtifactAdapterCollection* collection,
                                     IRelatedArtifactFilter*, long) {
  // A relationship number has meaning only within the type that declares it, so the name is taken
  // from the type given by typeId, and from the record's own type when that one is not found.
  FRWInternalObjectType* declaring = database_->Container() ? database_->Container()->GetTypeById(typeId) : nullptr;
  if (!declaring) declaring = GetType();
  if (!declaring) return false;
  const std::string name = TextOf(_variant_t(declaring->GetRelationshipName(relationshipId)));
  if (name == "Database") return ListDatabase(collection);
  // GetNamedValue writes the text of a plain field even when a collection is given. That text
  // lands here and is dropped, and the collection stays as it was.
  _variant_t scratch;
  return GetNamedValue(name, &scratch, collection);
}

void MurqRecord::GetContextReference(FRWInternalObjectReference& reference) { reference.SetInternalObject(database_); }

HRESULT MurqRecord::GetDbidProperty(VARIANT* value) {
  SetTextValue(value, GetDbid());
  return S_OK;
}

HRESULT MurqRecord::GetRecordTypeProperty(VARIANT* value) {
  SetTextValue(value, GetRecordType());
  return S_OK;
}

HRESULT MurqRecord::GetIdProperty(VARIANT* value) {
  SetTextValue(value, GetId());
  return S_OK;
}

// The comma discards the result, so these four report S_OK even when the record has no such field,
// and the value is then left as the caller passed it. Exceptions still pass through.
HRESULT MurqRecord::GetIsActive(VARIANT* value) { return (GetNamedValue("Is_active", value, nullptr), S_OK); }
HRESULT MurqRecord::GetVersion(VARIANT* value) { return (GetNamedValue("Version", value, nullptr), S_OK); }
HRESULT MurqRecord::GetLockVersion(VARIANT* value) { return (GetNamedValue("Lock_version", value, nullptr), S_OK); }
HRESULT MurqRecord::GetLockedBy(VARIANT* value) { return (GetNamedValue("Locked_by", value, nullptr), S_OK); }

bool MurqRecord::ListDatabase(FRWArtifactAdapterCollection* collection) { return collection->AddObject(database_); }

// Without a collection or a record nothing is added and the answer is false. The list methods
// ignore that answer, so one refused element does not end a listing.
bool MurqRecord::AddRelated(FRWArtifactAdapterCollection* collection, const std::string& typeKey, MurqRecord* record) {
  if (!collection || !record) return false;
  return collection->AddObjectOfType(Wide(typeKey).c_str(), record, nullptr, database_->Container());
}

// Opens the record in a window of the tracker's application. It goes through the application
// session and its typed interface, not through the IDispatch session that the other methods call.
void MurqRecord::ShowDetails() {
  _com_ptr_t<Murrel::IMurrelAppSession> session = database_->GetApplicationSession();
  if (!session) throw FRWException(kMsgLogonFailed);
  const SchemaEntry* entry = database_->FindEntry(GetRecordType());
  if (!entry) throw FRWException(kMsgRecordTypeUndefined, GetRecordType(), database_->TrackerDatabaseName());
  Murrel::IMurrelRecordWindow* opened = nullptr;
  // The raw_ methods only return an HRESULT, and CheckResult turns a failed one into an error.
  // Hence the separate null check afterwards, for a call that succeeded without giving a window.
  vorm::com::CheckResult(session->raw_OpenRecordWindow(_variant_t(entry->name.c_str()),
                                                       _variant_t(static_cast<long>(LeadingNumber(GetDbid()))),
                                                       vtMissing, vtMissing, &opened),
                         session, Murrel::IMurrelAppSession::iid);
  if (!opened) _com_issue_error(E_POINTER);
  // The false takes over the reference the call returned without adding another; with true the
  // window would never be released.
  _com_ptr_t<Murrel::IMurrelRecordWindow> window(opened, false);
  vorm::com::CheckResult(window->raw_Show(vtMissing), window, Murrel::IMurrelRecordWindow::iid);
}

// Fetches the tracker's record on first need and keeps it, so records that are served from
// prefetched fields alone cost no call. The id must be the dbid as text, since its leading digits
// are what the tracker is asked for.
void MurqRecord::LoadEntity() {
  if (toolRecord_) return;
  const SchemaEntry* entry = database_->FindEntry(GetRecordType());
  if (!entry) throw FRWException(kMsgRecordTypeUndefined, GetRecordType(), database_->TrackerDatabaseName());
  IDispatchPtr tool = ObjectOf(CallMember(database_->Session(), Murrel::kSessionRecordById,
                                          {_variant_t(entry->name.c_str()), _variant_t(static_cast<long>(LeadingNumber(id_)))}));
  if (!tool) _com_issue_error(E_POINTER);
  // Kept as the IDispatch the tracker answers: every call on a record goes
  // through IDispatch by member number, so the record interface of its own
  // would be asked for and never called.
  toolRecord_ = tool;
}

// The result is not null: LoadEntity either leaves a record in place or raises, which is why
// callers pass it straight to CallMember.
IDispatchPtr MurqRecord::ToolRecord() {
  LoadEntity();
  return toolRecord_;
}

// Answers a field from the record's map, or reads it from the tracker and stores it there, so each
// field is read once. Null means the record has no such field; that outcome is not stored, and the
// next request asks again.
std::shared_ptr<FieldValue> MurqRecord::GetFieldValue(const std::string& trackerName) {
  // Held across the tracker calls as well. AttachmentFullPath comes here through GetDbid with the
  // same mutex already locked, so the mutex must let one thread lock it repeatedly.
  std::lock_guard lock(database_->Mutex());
  if (std::shared_ptr<FieldValue> cached = fields_->Find(trackerName)) return cached;
  IDispatchPtr field;
  try {
    field = ObjectOf(CallMember(ToolRecord(), Murrel::kRecordField, {_variant_t(trackerName.c_str())}));
  } catch (const _com_error& e) {
    // The record has no such field: no value. Any other failure of the
    // tracker fails the request instead of reading as an empty field.
    if (IsNotFound(e)) return nullptr;
    throw;
  }
  if (!field) return nullptr;
  return fields_->Add(trackerName, TextOf(CallMember(field, Murrel::kFieldText)));
}

// The result tells a missing field from an empty one: both give an empty text, but only the
// missing one gives false.
bool MurqRecord::GetFieldText(const std::string& trackerName, std::string& text) {
  const std::shared_ptr<FieldValue> value = GetFieldValue(trackerName);
  text = value ? value->text : std::string();
  return value != nullptr;
}

// Looks only at fields already read or brought by a query row, and never calls the tracker.
bool MurqRecord::FindCachedFieldText(const std::string& name, std::string& text) {
  std::lock_guard lock(database_->Mutex());
  const std::shared_ptr<FieldValue> value = fields_->Find(name);
  text = value ? value->text : std::string();
  return value != nullptr;
}

std::string MurqRecord::GetRecordType() {
  // Only a record that did not pass through Init lacks the name; it is then taken from the served
  // type and kept.
  if (typeName_.empty() && GetType()) typeName_ = TextOf(_variant_t(GetType()->GetName()));
  return typeName_;
}

std::string MurqRecord::GetId() {
  std::string text;
  // A query row may have brought the id under any of these spellings. Trying them first spares
  // loading the whole record, which the display name below requires.
  for (const char* name : {"id", "Id", "ID"})
    if (FindCachedFieldText(name, text)) return text;
  return TextOf(CallMember(ToolRecord(), Murrel::kRecordDisplayName));
}

std::string MurqRecord::GetDbid() {
  std::string text;
  GetFieldText("dbid", text);
  return text;
}

// Serves properties and relationships alike: without a collection a field gives its text, and with
// one a field that leads to records adds those records. False means the name is not served or the
// record has no such field.
bool MurqRecord::GetNamedValue(const std::string& requested, VARIANT* value, FRWArtifactAdapterCollection* collection) {
  // The tracker has no field of this name. It is the history field again, narrowed to its last
  // entry.
  const bool latestOnly = requested == "Latesthistory";
  const std::string name = latestOnly ? kHistory : requested;
  // Checked before any lookup, so the field is refused whether or not its value is already in the
  // map, and the answer looks like that for an unknown name.
  if (IsSecretField(GetRecordType(), name)) return false;
  if (GetRecordType() == kAttachments && name == "FullPath") {
    SetTextValue(value, AttachmentFullPath());
    return true;
  }
  const FieldEntry* field = database_->FindField(GetRecordType(), name);
  if (!field) return false;
  const std::shared_ptr<FieldValue> fieldValue = GetFieldValue(field->trackerName);
  if (!fieldValue) return false;
  // A reference asked for as a property gives its display text, and a plain field asked for as a
  // relationship gives its text and adds nothing.
  if (!HasReferencedType(field->code) || !collection) {
    SetTextValue(value, fieldValue->text);
    return true;
  }
  switch (field->code) {
    case kFieldReference: return ReferenceValue(*field, *fieldValue, collection);
    case kFieldReferenceList: return ReferenceListValue(*field, collection);
    case kFieldAttachments: return AttachmentListValue(*field, collection);
    // HasReferencedType lets only four kinds come this far, so what remains is the history. A kind
    // added there needs a case of its own here.
    default: return HistoryValue(*fieldValue, latestOnly, collection);
  }
}

// Adds the record a reference field points to, by the cheapest way open: from the fields the query
// row brought, or else by looking up the display text in the tracker. An empty reference is a
// success that adds nothing; a text that names no record gives false.
bool MurqRecord::ReferenceValue(const FieldEntry& field, const FieldValue& value, FRWArtifactAdapterCollection* collection) {
  std::string shown = value.text;
  if (value.nested) {
    // A reference left empty: its row brought an empty "dbid", which is no
    // record's id. Taken as one it would make a record the tracker does not
    // have, whose every field then fails.
    const std::shared_ptr<FieldValue> dbid = value.nested->Find("dbid");
    if (dbid && dbid->text.empty()) return true;
    if (FRWObjectReference<MurqRecord> record = RecordFromPrefetchedFields(*database_, value.nested, field.referencedKey)) {
      AddRelated(collection, field.referencedKey, record);
      return true;
    }
    // A row that brought the referenced record's fields without its dbid:
    // the reference is read from the tracker itself.
    IDispatchPtr fieldObject = ObjectOf(CallMember(ToolRecord(), Murrel::kRecordField, {_variant_t(field.trackerName.c_str())}));
    shown = fieldObject ? TextOf(CallMember(fieldObject, Murrel::kFieldText)) : std::string();
  }
  if (shown.empty()) return true;
  // The lookup needs the tracker's name of the type, while the record is cached and added under
  // the served key.
  const SchemaEntry* target = database_->FindEntry(field.referencedKey);
  IDispatchPtr tool = FindEntityByDisplayName(*database_, target ? target->name : field.referencedKey, shown);
  if (!tool) return false;
  AddRelated(collection, field.referencedKey, RecordFromEntity(field.referencedKey, tool, *database_));
  return true;
}

// The field's list holds display names, not ids, so each name costs a lookup of its own in the
// tracker. Missing and empty names are passed over.
bool MurqRecord::ReferenceListValue(const FieldEntry& field, FRWArtifactAdapterCollection* collection) {
  IDispatchPtr fieldObject = ObjectOf(CallMember(ToolRecord(), Murrel::kRecordField, {_variant_t(field.trackerName.c_str())}));
  if (!fieldObject) return true;
  const _variant_t list = CallMember(fieldObject, Murrel::kFieldList);
  const SchemaEntry* target = database_->FindEntry(field.referencedKey);
  for (const std::optional<std::string>& name : TextsOf(list)) {
    if (!name || name->empty()) continue;
    IDispatchPtr tool = FindEntityByDisplayName(*database_, target ? target->name : field.referencedKey, *name);
    AddRelated(collection, field.referencedKey, RecordFromEntity(field.referencedKey, tool, *database_));
  }
  return true;
}

bool MurqRecord::AttachmentListValue(const FieldEntry& field, FRWArtifactAdapterCollection* collection) {
  IDispatchPtr attachments = GetAttachmentField(field.trackerName);
  if (!attachments) _com_issue_error(E_POINTER);
  const long count = CountOf(attachments);
  for (long i = 0; i < count; ++i) {
    const std::optional<std::string> id = AttachmentId(ItemOf(attachments, i));
    // A skipped attachment still counts in i, so the stored position stays the tracker's own: when
    // the second of three has no id, the others keep positions 0 and 2.
    if (!id) continue;
    FRWObjectReference<MurqRecord> record = FindOrCreateRecord(field.referencedKey, *id, *database_);
    // The attachment is later read through its parent, so field and position are noted here;
    // AttachmentFullPath fails for a record that never got them.
    record->SetAttachmentPlace(this, field.trackerName, i);
    AddRelated(collection, field.referencedKey, record);
  }
  return true;
}

bool MurqRecord::HistoryValue(const FieldValue& value, bool latestOnly, FRWArtifactAdapterCollection* collection) {
  if (latestOnly) {
    // Zero means the text holds no entry, so nothing is added, and that still counts as success.
    if (const std::int32_t latest = LatestHistoryDbid(value.text))
      AddRelated(collection, kHistory, RecordFromDbid(kHistory, latest, *database_));
    return true;
  }
  std::string text = value.text;
  // Each pass takes the text before the first tab as an id and then drops everything through the
  // next line feed. "12\tOpen\n13\tClosed" adds 12, goes on with "13\tClosed", adds 13 and ends,
  // as no line feed is left.
  while (!text.empty()) {
    const std::size_t tab = text.find('\t');
    if (tab != std::string::npos) AddRelated(collection, kHistory, FindOrCreateRecord(kHistory, text.substr(0, tab), *database_));
    const std::size_t feed = text.find('\n');
    text = feed == std::string::npos ? std::string() : text.substr(feed + 1);
  }
  return true;
}

// Finds the attachments of one field by going through the record's attachment fields and comparing
// names exactly. Null means the record has no such field; AttachmentListValue treats that as an
// error.
IDispatchPtr MurqRecord::GetAttachmentField(const std::string& trackerName) {
  IDispatchPtr fields = ObjectOf(GetMember(ToolRecord(), Murrel::kRecordAttachmentFields));
  if (!fields) return nullptr;
  const long count = CountOf(fields);
  for (long i = 0; i < count; ++i) {
    IDispatchPtr field = ItemOf(fields, i);
    if (TextOf(GetMember(field, Murrel::kAttachmentFieldName)) == trackerName)
      return ObjectOf(GetMember(field, Murrel::kAttachmentFieldItems));
  }
  return nullptr;
}

// The position counts from 0 within the field, as AttachmentListValue stored it.
IDispatchPtr MurqRecord::GetAttachmentAt(const std::string& trackerName, long position) {
  IDispatchPtr attachments = GetAttachmentField(trackerName);
  if (!attachments) return nullptr;
  return ItemOf(attachments, position);
}

// Searches all attachment fields of this record in order and stops at the first match. Position
// and field name are written only when an attachment is found, and are left alone on null.
IDispatchPtr MurqRecord::FindAttachment(const std::string& id, long& position, std::string& fieldName) {
  IDispatchPtr fields = ObjectOf(GetMember(ToolRecord(), Murrel::kRecordAttachmentFields));
  if (!fields) return nullptr;
  const long count = CountOf(fields);
  for (long i = 0; i < count; ++i) {
    IDispatchPtr field = ItemOf(fields, i);
    IDispatchPtr attachments = ObjectOf(GetMember(field, Murrel::kAttachmentFieldItems));
    if (!attachments) continue;
    const long items = CountOf(attachments);
    for (long k = 0; k < items; ++k) {
      IDispatchPtr attachment = ItemOf(attachments, k);
      // An attachment without an id compares as different from every id, the empty one included.
      if (AttachmentId(attachment) != id) continue;
      position = k;
      fieldName = TextOf(GetMember(field, Murrel::kAttachmentFieldName));
      return attachment;
    }
  }
  return nullptr;
}

void MurqRecord::SetAttachmentPlace(MurqRecord* parent, const std::string& field, long position) {
  // The three values belong together, and AttachmentFullPath reads them under the same lock, so it
  // cannot see one from an earlier listing beside one from a later.
  std::lock_guard lock(database_->Mutex());
  parent_ = parent;
  attachmentField_ = field;
  attachmentPosition_ = position;
}

// The attachment's content in a file of the database's attachment folder:
// written on the first request and again when it has gone; a write the
// tracker did not do is a failure, never a path.
std::string MurqRecord::AttachmentFullPath() {
  std::lock_guard lock(database_->Mutex());
  if (!parent_) throw FRWException(kMsgAttachmentNeedsParent);
  IDispatchPtr attachment = parent_->GetAttachmentAt(attachmentField_, attachmentPosition_);
  if (!attachment) _com_issue_error(E_POINTER);
  const std::string fileName = TextOf(GetMember(attachment, Murrel::kAttachmentFileName));
  AttachmentFolder& folder = database_->Attachments();
  const std::string path =
      folder.PathFor(database_->TrackerDatabaseName() + "_attachment_" + GetDbid() + "_" + SafeBaseName(fileName));
  if (folder.HasFile(path)) return path;
  folder.CreateFile(path, fileName);
  bool written = false;
  try {
    written = static_cast<bool>(_variant_t(CallMember(attachment, Murrel::kAttachmentWrite, {_variant_t(path.c_str())})));
  } catch (const _com_error&) {
    // The file must go when the write fails. Left in place, it would satisfy HasFile on the next
    // request, and an incomplete file would be served as the content.
    folder.Remove(path);
    throw;
  }
  if (!written) {
    folder.Remove(path);
    throw FRWException(kMsgAttachmentNotWritten, fileName, "the tracker did not write its content");
  }
  return path;
}

}  // namespace murrel
