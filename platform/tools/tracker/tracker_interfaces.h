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
//
// A session that is logged on gives a token of its log-on: a random text
// that the client application takes in place of the password, for the
// same database, set and user, while a session of that user and database
// stays logged on and the user keeps a log-in. A client keeps the token,
// not the password.
//
// The tracker's client, "Murrel.Application2", is reached through the
// function tables of three dual interfaces: the application logs a user on
// and gives an application session; the session opens a record's window;
// the window shows itself. Their operations sit at fixed vtable slots
// (counted from 0, QueryInterface); the slots between them are
// placeholders answering E_NOTIMPL. The tracker has no screen of its own
// here: a record's window is a message box through the dialog driver.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/interfaces.h"

namespace Murrel {

inline constexpr CLSID CLSID_Session = VORM_GUID("{8E3C51D2-6B1F-4E0A-9B57-2C4D7A1E93F6}");
inline constexpr const char* kSessionProgId = "MURREL.SESSION";
inline constexpr const char* kTrackerKey = "SOFTWARE\\Murrel\\Tracker";
inline constexpr const char* kDatabaseFolderValue = "DatabaseFolder";

inline constexpr CLSID CLSID_Application = VORM_GUID("{5B7D0E94-2C1A-4F63-8E2B-91A4C6D3F017}");
inline constexpr const char* kApplicationProgId = "Murrel.Application2";

// The tracker's failure codes. A database that cannot be opened is
// answered by why: it does not exist, another program keeps it locked
// (after a wait), it is damaged, or the file is no tracker database. This
// tracker never answers kNoSuchDatabase, which clients take for a refused
// log-in.
inline constexpr HRESULT kLogonRefused = static_cast<HRESULT>(0x800435A5);
inline constexpr HRESULT kNoSuchDatabase = static_cast<HRESULT>(0x800435A6);
inline constexpr HRESULT kDatabaseMissing = static_cast<HRESULT>(0x800435A7);
inline constexpr HRESULT kDatabaseLocked = static_cast<HRESULT>(0x800435A8);
inline constexpr HRESULT kDatabaseCorrupt = static_cast<HRESULT>(0x800435A9);
inline constexpr HRESULT kNotADatabase = static_cast<HRESULT>(0x800435AA);
inline constexpr HRESULT kNotFound = static_cast<HRESULT>(0x800435B0);
// An application log-on that asks to join an open session finds none.
inline constexpr HRESULT kNoOpenSession = static_cast<HRESULT>(0x800435B2);

// Session members.
enum SessionMember : DISPID {
  kSessionRecordTypes = 5,          // () -> array of names, the first list
  kSessionRunQuery = 10,            // (query definition) -> result set
  kSessionFindByDisplayName = 12,   // (record type, display name) -> record
  kSessionRecordById = 13,          // (record type, dbid) -> record
  kSessionRecordTypeDef = 15,       // (record type of the first list) -> record-type definition
  kSessionLogon = 21,               // (user, password, database, session kind, database set)
  kSessionLogoff = 22,              // () ends the log-on
  kSessionLogonToken = 27,          // () -> the log-on's token (below)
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

struct IMurrelAppSession;
struct IMurrelRecordWindow;

#define VORM_MURREL_PLACEHOLDER(n) \
  virtual HRESULT Slot##n##_() { return E_NOTIMPL; }

// The client application.
struct IMurrelApplication : IDispatch {
  static constexpr IID iid = VORM_GUID("{D3B22DBE-A626-449D-ABC2-AB5F2EBD6E99}");
  VORM_MURREL_PLACEHOLDER(7)
  // Logs the user on to the database of the set (both VT_BSTR texts). With
  // `joinOpen` TRUE it only joins a session this application has open for
  // that database, set and user (kNoOpenSession when it has none); with
  // FALSE it logs on anew. `password` is the user's password or the token
  // of a session's log-on (above); a wrong one gives kLogonRefused.
  // `role`, `host` and `mode` are empty texts.
  virtual HRESULT raw_Logon(VARIANT role, VARIANT user, VARIANT password, VARIANT database, VARIANT databaseSet,
                            VARIANT host, VARIANT mode, VARIANT joinOpen, IMurrelAppSession** session) = 0;  // 8
};

// A user's session in the client application.
struct IMurrelAppSession : IDispatch {
  static constexpr IID iid = VORM_GUID("{59BF150B-EC7E-477F-82CD-0F7238986D29}");
  VORM_MURREL_PLACEHOLDER(7)
  // Ends the log-on; later calls fail with E_UNEXPECTED.
  virtual HRESULT raw_EndSession() = 0;  // 8
  VORM_MURREL_PLACEHOLDER(9)
  VORM_MURREL_PLACEHOLDER(10)
  // The window of the record of that type and database id (kNotFound when
  // there is none); `view` and `tab` may be omitted.
  virtual HRESULT raw_OpenRecordWindow(VARIANT recordType, VARIANT dbid, VARIANT view, VARIANT tab,
                                       IMurrelRecordWindow** window) = 0;  // 11
};

// A record's window.
struct IMurrelRecordWindow : IDispatch {
  static constexpr IID iid = VORM_GUID("{3C4F1434-8BB3-4FB6-98C8-36452F5FDD57}");
  VORM_MURREL_PLACEHOLDER(7)
  VORM_MURREL_PLACEHOLDER(8)
  VORM_MURREL_PLACEHOLDER(9)
  // Shows the record: its type, id and display name, then each field with
  // its text; `owner` may be omitted.
  virtual HRESULT raw_Show(VARIANT owner) = 0;  // 10
};

#undef VORM_MURREL_PLACEHOLDER

}  // namespace Murrel
