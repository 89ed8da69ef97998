// MurqDatabase: one tracker database opened with one user's log-on, the
// entry point of the domain. It is made only by its absolute locator,
// which logs on; it holds the tracker session through which every later
// call on that database goes, the schema of its record types and stored
// queries (read again at each request for its types), the cache of its
// record objects and the folder of its attachment files.
//
// The password serves the log-on alone and the adapter's copy of it is
// wiped at once (the core's copies are the core's: see README). The database
// keeps the token the tracker gives for its log-on instead, out of every
// property, id and log line: the tracker's client logs on with it when one
// of the database's records is shown in the tracker's window, and it is
// wiped when the database goes. When the database goes it logs off, so that
// no log-on of the user stays open on the tracker's side, and deletes its
// files.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "adapters/changerequest/attachfiles.h"
#include "adapters/framework/framework.h"
#include "platform/tools/tracker/tracker_interfaces.h"

namespace murrel {

class MurqRecord;

inline constexpr const OLECHAR* kDatabaseType = u"MurqDatabase";
inline constexpr const OLECHAR* kQueryType = u"Query";
inline constexpr const OLECHAR* kRecordType = u"Record";
inline constexpr const OLECHAR* kAttachmentsType = u"Attachments";
inline constexpr const OLECHAR* kHistoryType = u"History";
inline constexpr const OLECHAR* kUsersType = u"Users";
inline constexpr const OLECHAR* kGroupsType = u"Groups";

struct FieldEntry {
  long code = 0;
  std::string key;
  std::string trackerName;
  std::string referencedKey;
};

enum EntryKind : int { kFirstList = 0, kSecondList = 1, kStoredQuery = 2 };

struct SchemaEntry {
  std::string name;
  std::string key;
  std::string targetKey;
  int kind = kFirstList;
  short recordTypeId = 0;
  short queryTypeId = 0;
  std::vector<FieldEntry> fields;

  // The field whose key is `fieldKey`; none when there is no such field.
  const FieldEntry* FindField(const std::string& fieldKey) const;
};

struct LogonData {
  std::string databaseName;
  std::string userName;
  std::string databaseSet;
  std::string sessionType;
  bool minimizeSpace = false;
};

// A locator argument as text; the database a relative locator starts from
// (E_INVALIDARG for another object).
std::string LocatorArgumentText(FRWArguments& arguments, long position);
class MurqDatabase;
MurqDatabase& ContextDatabase(FRWInternalObject* context);

class MurqDatabase : public FRWInternalCOMObject {
 public:
  MurqDatabase() = default;
  MurqDatabase(IUnknown* session, LogonData logon, std::string token);
  ~MurqDatabase() override;

  static void Register(FRWTypeRegistration& registration);
  static bool Logon(FRWArguments& arguments, FRWInternalObjectReference& result);
  static bool CheckLogonArguments(FRWArguments& arguments);

  HRESULT SetNativeObject(IUnknown* object) override;
  bool CanReleaseResources() override { return true; }
  long GetResourceState() override { return 1; }
  void ReleaseResources() override;
  bool RegisterOwnTypes(FRWTypeDeclarationTable& table) override;
  bool GetRelatedArtifacts(short relationshipId, short typeId, short elementTypeId,
                           FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter,
                           long value) override;

  // Properties.
  HRESULT GetQualifiedName(VARIANT* value);
  HRESULT GetDatabaseName(VARIANT* value);
  HRESULT GetDescription(VARIANT* value);
  HRESULT GetMinimizeSpace(VARIANT* value);
  HRESULT GetDatabaseSet(VARIANT* value);
  HRESULT GetSessionType(VARIANT* value);

  // Relationships.
  bool ListQueries(FRWArtifactAdapterCollection* collection);
  bool ListUsers(FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter, long value);
  bool ListGroups(FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter, long value);
  bool ListHistory(FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter, long value);

  // The records of a schema entry (a record type, filtered when the filter
  // can be given to the tracker, or a stored query).
  bool QueryRelated(const std::string& key, FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter);
  // Display fields of the definition, then the collection's rows on demand.
  bool RunQuery(IDispatch* definition, FRWArtifactAdapterCollection* collection);
  std::string GetResultRecordType(IDispatch* definition);

  const SchemaEntry* FindEntry(const std::string& key);
  const SchemaEntry* FindEntryByName(const std::string& name);
  const FieldEntry* FindField(const std::string& typeKey, const std::string& fieldKey);

  // The tracker client's session of this database's log-on (the adapter
  // instance's, CMurrelAdapterInstance::GetApplicationSession); null when
  // the tracker refuses it.
  _com_ptr_t<Murrel::IMurrelAppSession> GetApplicationSession();
  std::string TrackerDatabaseName();
  bool IsEnterpriseSession() const;
  IDispatch* Session() const { return session_; }
  const LogonData& Logon() const { return logon_; }

  // Declared types by name, wherever the database's artifact declared them.
  FRWInternalObjectType* TypeNamed(const std::string& name);
  short TypeIdNamed(const std::string& name);
  IFRWTypeContainerBase* Container();

  // The record cache: it holds no record alive.
  FRWObjectReference<MurqRecord> CachedRecord(const std::string& key);
  void CacheRecord(const std::string& key, MurqRecord* record);
  void ForgetRecord(const std::string& key, MurqRecord* record);

  AttachmentFolder& Attachments() { return attachments_; }
  std::recursive_mutex& Mutex() { return mutex_; }

 private:
  void ReadSchema();
  // Reads the schema when it is not read yet.
  void EnsureSchema();
  // Has the database's artifact declare its types when nobody asked for
  // them yet, so that a record locator finds the record types.
  void EnsureTypesDeclared();
  bool ReadList(DISPID namesMember, DISPID definitionMember, int kind);
  void ReadFields(SchemaEntry& entry, DISPID definitionMember);
  void ReadStoredQueries();
  void AddEntry(SchemaEntry entry);
  void DeclareTypes(FRWTypeDeclarationTable& table);
  IDispatchPtr BuildFilteredQuery(const SchemaEntry& entry, IRelatedArtifactFilter* filter, std::string& reason);
  void Report(const std::string& text);

  IDispatchPtr session_;
  LogonData logon_;
  std::string token_;  // of the session's log-on
  std::vector<SchemaEntry> schema_;
  // The schema reads so far, and the stored queries the last one left out
  // (and logged): a listing of the queries that read the schema on its way
  // has said already which of them are left out.
  unsigned schemaReads_ = 0;
  std::set<std::string> queriesLeftOut_;
  std::map<std::string, MurqRecord*> records_;
  AttachmentFolder attachments_;
  bool typesDeclared_ = false;
  std::recursive_mutex mutex_;
};

}  // namespace murrel
