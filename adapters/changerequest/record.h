// MurqRecord: one record of a tracker database, of any record type. It
// answers a fixed set of properties and the relationship Database, and
// every other name by looking up the field of that name in the database's
// schema: a plain field gives its text, a reference its record, a list of
// references, attachments or history entries their records. Field values
// are read once and kept for the record's life; records are shared through
// the database's record cache, so one tracker record is one object for as
// long as anybody holds it.
//
// MurqAttachment, MurqHistory, MurqUser and MurqGroup are the records of
// the tracker's own kinds, with members of their own (kinds.cpp).
#pragma once

#include <memory>
#include <string>

#include "adapters/changerequest/database.h"
#include "adapters/changerequest/fieldmap.h"
#include "adapters/framework/framework.h"

namespace murrel {

class MurqRecord : public FRWInternalCOMObject {
 public:
  MurqRecord() = default;
  ~MurqRecord() override;

  static void Register(FRWTypeRegistration& registration);
  static bool LocateByDbid(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result);
  static bool LocateById(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result);
  // The record locators with a fixed record type (for the kinds).
  static bool LocateByDbidAs(MurqDatabase& database, const std::string& type, const std::string& id,
                             FRWInternalObjectReference& result);
  static bool LocateByIdAs(MurqDatabase& database, const std::string& type, const std::string& name,
                           FRWInternalObjectReference& result);

  // Set once by FindOrCreateRecord.
  void Init(MurqDatabase* database, const std::string& typeName, const std::string& id);

  bool GetProperty(const OLECHAR* name, short typeId, short propertyId, VARIANT* value) override;
  bool GetRelatedArtifacts(short relationshipId, short typeId, short elementTypeId,
                           FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter,
                           long value) override;
  void GetContextReference(FRWInternalObjectReference& reference) override;
  // A record is shown in the tracker's window, through the client's session
  // of its database's log-on; a refused log-on fails with message 1005 (the
  // log says the tracker's reason), so that the caller reports it as any
  // failed request rather than taking the record for shown. The window is
  // opened under the tracker's own name of the record type, the name the
  // tracker knows.
  bool CanShowDetails() override { return true; }
  void ShowDetails() override;

  HRESULT GetDbidProperty(VARIANT* value);
  HRESULT GetRecordTypeProperty(VARIANT* value);
  HRESULT GetIdProperty(VARIANT* value);
  HRESULT GetIsActive(VARIANT* value);
  HRESULT GetVersion(VARIANT* value);
  HRESULT GetLockVersion(VARIANT* value);
  HRESULT GetLockedBy(VARIANT* value);
  bool ListDatabase(FRWArtifactAdapterCollection* collection);

  // The value of a property or relationship name: the value, or related
  // records added to `collection` (when given); false when it has none.
  bool GetNamedValue(const std::string& name, VARIANT* value, FRWArtifactAdapterCollection* collection);
  std::shared_ptr<FieldValue> GetFieldValue(const std::string& trackerName);
  bool GetFieldText(const std::string& trackerName, std::string& text);
  bool FindCachedFieldText(const std::string& name, std::string& text);

  std::string GetRecordType();
  std::string GetId();
  std::string GetDbid();
  const std::string& RecordId() const { return id_; }
  MurqDatabase& Database() const { return *database_; }
  std::shared_ptr<FieldMap>& Fields() { return fields_; }

  void LoadEntity();
  IDispatchPtr ToolRecord();
  void SetToolRecord(IDispatch* record) { toolRecord_ = record; }

  // Attachments (on the parent record).
  IDispatchPtr GetAttachmentField(const std::string& trackerName);
  IDispatchPtr GetAttachmentAt(const std::string& trackerName, long position);
  IDispatchPtr FindAttachment(const std::string& id, long& position, std::string& field);
  // On an attachment record: its parent, field and position.
  void SetAttachmentPlace(MurqRecord* parent, const std::string& field, long position);
  std::string AttachmentFullPath();
  MurqRecord* Parent() const { return parent_; }

  // A property or relationship of the kinds answered by the named value of its own name.
  template <const char* Name>
  HRESULT NamedProperty(VARIANT* value) {
    GetNamedValue(Name, value, nullptr);
    return S_OK;
  }
  template <const char* Name>
  bool NamedRelationship(FRWArtifactAdapterCollection* collection) {
    _variant_t scratch;
    return GetNamedValue(Name, &scratch, collection);
  }

 protected:
  bool AddRelated(FRWArtifactAdapterCollection* collection, const std::string& typeKey, MurqRecord* record);

 private:
  bool ReferenceValue(const FieldEntry& field, const FieldValue& value, FRWArtifactAdapterCollection* collection);
  bool ReferenceListValue(const FieldEntry& field, FRWArtifactAdapterCollection* collection);
  bool AttachmentListValue(const FieldEntry& field, FRWArtifactAdapterCollection* collection);
  bool HistoryValue(const FieldValue& value, bool latestOnly, FRWArtifactAdapterCollection* collection);

  FRWObjectReference<MurqRecord> parent_;
  IDispatchPtr toolRecord_;
  FRWObjectReference<MurqDatabase> database_;
  std::string typeName_;
  std::string attachmentField_;
  long attachmentPosition_ = 0;
  std::string id_;
  std::shared_ptr<FieldMap> fields_ = std::make_shared<FieldMap>();
  std::string cacheKey_;
};

// The shared record of a record type and id text, made when absent;
// FRWException 1006 when the type is not declared.
FRWObjectReference<MurqRecord> FindOrCreateRecord(const std::string& typeName, const std::string& id,
                                                  MurqDatabase& database);
FRWObjectReference<MurqRecord> RecordFromDbid(const std::string& typeName, std::int32_t dbid, MurqDatabase& database);
FRWObjectReference<MurqRecord> RecordFromEntity(const std::string& typeName, IDispatch* toolRecord,
                                                MurqDatabase& database);
// The record of a map's "dbid", which takes the map's values it lacks; none without one.
FRWObjectReference<MurqRecord> RecordFromPrefetchedFields(MurqDatabase& database,
                                                          const std::shared_ptr<FieldMap>& map,
                                                          const std::string& typeName);
// The tool record of a display name; none when the tracker has no such record.
IDispatchPtr FindEntityByDisplayName(MurqDatabase& database, const std::string& typeName, const std::string& name);

class MurqAttachment : public MurqRecord {
 public:
  bool CanShowDetails() override { return false; }
  static void Register(FRWTypeRegistration& registration);
  static bool Locate(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result);
  void GetContextReference(FRWInternalObjectReference& reference) override;
  HRESULT GetFullPath(VARIANT* value);
};

class MurqHistory : public MurqRecord {
 public:
  bool CanShowDetails() override { return false; }
  static void Register(FRWTypeRegistration& registration);
  static bool Locate(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result);
};

class MurqUser : public MurqRecord {
 public:
  static void Register(FRWTypeRegistration& registration);
  static bool Locate(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result);
  // A user's password hash is never served: a report is read by others, and
  // a hash in it could be broken at leisure to the password.
  HRESULT GetEncryptedPassword(VARIANT* value);
};

class MurqGroup : public MurqRecord {
 public:
  bool CanShowDetails() override { return false; }
  static void Register(FRWTypeRegistration& registration);
  static bool Locate(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result);
};

}  // namespace murrel
