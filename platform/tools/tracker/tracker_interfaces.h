// What the change-request tracker "Murrel" offers its clients: the session
// class by which a client opens one tracker database, and the member
// numbers of the objects reached from it. Every object is late-bound
// (IDispatch, members by number); lists come back as arrays of VARIANTs
// holding texts, numbers as 32-bit integers.
//
// Where the tracker keeps its databases: the registry value
//   HKEY_LOCAL_MACHINE\SOFTWARE\Murrel\Tracker  DatabaseFolder
// names a folder (without it, "murrel" in the user's data folder); the
// database Db of the database set Set is the file <folder>/Set/Db.db
// (<folder>/Db.db without a set).
#pragma once

#include "platform/com/guid.h"
#include "platform/com/interfaces.h"

namespace Murrel {

inline constexpr CLSID CLSID_Session = VORM_GUID("{8E3C51D2-6B1F-4E0A-9B57-2C4D7A1E93F6}");
inline constexpr const char* kSessionProgId = "MURREL.SESSION";
inline constexpr const char* kTrackerKey = "SOFTWARE\\Murrel\\Tracker";
inline constexpr const char* kDatabaseFolderValue = "DatabaseFolder";

// The tracker's failure codes.
inline constexpr HRESULT kLogonRefused = static_cast<HRESULT>(0x800435A5);
inline constexpr HRESULT kNoSuchDatabase = static_cast<HRESULT>(0x800435A6);
inline constexpr HRESULT kNotFound = static_cast<HRESULT>(0x800435B0);

// Session members.
enum SessionMember : DISPID {
  kSessionRecordTypes = 5,          // () -> array of names, the first list
  kSessionRunQuery = 10,            // (query definition) -> result set
  kSessionFindByDisplayName = 12,   // (record type, display name) -> record
  kSessionRecordById = 13,          // (record type, dbid) -> record
  kSessionRecordTypeDef = 15,       // (record type of the first list) -> record-type definition
  kSessionLogon = 21,               // (user, password, database, session kind, database set)
  kSessionLogoff = 22,              // () ends the log-on
  kSessionMasterAccess = 28,        // ("MASTR", user, database set) -> VARIANT
  kSessionNewQuery = 30,            // (record type) -> query definition
  kSessionDatabase = 31,            // () -> database object
  kSessionPrepare = 32,             // (VARIANT&, VARIANT&)
  kSessionWorkspace = 43,           // () -> workspace
  kSessionAuxRecordTypes = 47,      // () -> array of names, the second list
  kSessionAuxRecordTypeDef = 48,    // (record type of the second list) -> record-type definition
  kSessionStart = 60,               // () -> TRUE
};

enum DatabaseMember : DISPID { kDatabaseName = 1, kDatabaseDescription = 5 };
enum WorkspaceMember : DISPID { kWorkspaceQuery = 3, kWorkspaceQueryNames = 14 };
enum RecordTypeMember : DISPID {
  kRecordTypeName = 1,
  kRecordTypeFieldNames = 2,
  kRecordTypeFieldKind = 5,
  kRecordTypeReferenced = 14,
};
enum QueryMember : DISPID {
  kQueryType = 1,                // property: 1 list, 2 report, 3 chart
  kQuerySql = 2,                 // property: the statement, values as "?"
  kQueryIsDirty = 3,
  kQueryDisplayFields = 5,       // property: display-field collection
  kQueryIsAggregated = 6,
  kQueryAddDisplayField = 9,     // (path)
  kQueryStartFilter = 10,        // (1 all, 2 any) -> filter node
  kQueryIsFamily = 14,
};
enum CollectionMember : DISPID { kCollectionItem = 0, kCollectionCount = 1 };
enum DisplayFieldMember : DISPID { kDisplayFieldPath = 1 };
enum FilterMember : DISPID { kFilterGroup = 1, kFilterCondition = 2 };
enum ResultMember : DISPID {
  kResultColumnName = 2,   // (column from 1) -> text
  kResultColumnCount = 3,
  kResultColumnValue = 4,  // (column from 1) -> VARIANT
  kResultMoveNext = 5,     // () -> 1 when a row is current
  kResultExecute = 6,
  kResultRecordType = 16,
  kResultExecuteAndCount = 19,
  kResultRowCount = 20,
  kResultRowRecordType = 21,
};
enum RecordMember : DISPID {
  kRecordAttachmentFields = 1,  // property: attachment field collection
  kRecordDisplayName = 11,
  kRecordDbid = 14,
  kRecordField = 29,            // (field) -> field object
};
enum FieldMember : DISPID { kFieldText = 7, kFieldList = 8 };
enum AttachmentFieldMember : DISPID { kAttachmentFieldName = 1, kAttachmentFieldItems = 3 };
enum AttachmentMember : DISPID { kAttachmentFileName = 1, kAttachmentIdentity = 4, kAttachmentWrite = 5 };

}  // namespace Murrel
