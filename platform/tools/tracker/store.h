// The tracker's database: one SQLite file per tracker database, holding its
// record types and fields, records and their field values, reference lists,
// attachments with their contents, history entries, stored queries and the
// log-ins (password hashes only). The COM objects of the tracker
// (objects.h) read everything through this class.
//
// Queries: a query definition (record type, display fields, filter tree)
// becomes one SELECT. Every value of a filter is a bound parameter; field
// names choose which schema rows a join reads and are bound as well, so
// nothing a caller gives is ever part of the statement's text. A dotted
// display path ("owner.login_name") follows reference fields through joins.
// A query's rows stream in the order of the records' key: the first row
// comes without the rest being read, and the count reads no display column.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/sql/connection.h"
#include "platform/sql/statement.h"

struct sqlite3;

namespace vorm::tracker {

// The tracker's own failure codes (tracker_interfaces.h).
inline constexpr long kLogonRefused = static_cast<long>(0x800435A5);
inline constexpr long kDatabaseMissing = static_cast<long>(0x800435A7);
inline constexpr long kDatabaseLocked = static_cast<long>(0x800435A8);
inline constexpr long kDatabaseCorrupt = static_cast<long>(0x800435A9);
inline constexpr long kNotADatabase = static_cast<long>(0x800435AA);
inline constexpr long kNotFound = static_cast<long>(0x800435B0);
inline constexpr long kBadRequest = static_cast<long>(0x80070057);  // E_INVALIDARG
inline constexpr long kStoreFailure = static_cast<long>(0x80004005);  // E_FAIL

class TrackerError : public std::runtime_error {
 public:
  TrackerError(long code, const std::string& text) : std::runtime_error(text), code_(code) {}
  long code() const { return code_; }

 private:
  long code_;
};

// The refusal of a user's log-on to a database: kLogonRefused, with words
// that tell neither which of the two was wrong nor whether the user exists.
TrackerError LogonRefusal(const std::string& user, const std::string& database);

// Field kinds as the tracker numbers them.
enum FieldKind : int {
  kShortText = 1,
  kMultiLineText = 2,
  kInteger = 3,
  kDateTime = 4,
  kReference = 5,
  kReferenceList = 6,
  kAttachmentList = 7,
  kIdentifier = 8,
  kState = 9,
  kJournal = 10,
  kNumber = 11,
};

struct FieldDef {
  std::string name;
  int kind = kShortText;
  std::string refType;
};

struct RecordTypeDef {
  std::string name;
  int list = 0;  // 0: the record types of the first list, 1: the second
  std::string displayField;
  std::vector<FieldDef> fields;
  // The field of that name: exactly, else ignoring case and the characters
  // that names drop when callers normalise them.
  const FieldDef* Find(const std::string& name) const;
};

struct Condition {
  std::string field;
  int code = 1;
  std::string value;
};

struct FilterGroup {
  bool orGroup = false;
  std::vector<FilterGroup> groups;
  std::vector<Condition> conditions;
};

struct QuerySpec {
  std::string recordType;
  std::vector<std::string> displayFields;
  FilterGroup filter;
  int queryType = 1;
  bool isDirty = false;
  bool isAggregated = false;
  bool isFamily = false;
};

using Param = std::variant<std::int64_t, std::string>;

// A query's statement, and the statement that counts its rows; both take
// `params`.
struct BuiltQuery {
  std::string sql;
  std::string countSql;
  std::vector<Param> params;
};

// A field value as the store holds it.
using Value = vorm::sql::Value;
std::string ValueText(const Value& value);

struct AttachmentRow {
  std::int64_t dbid = 0;
  std::string field;
  std::string filename;
};

class Store {
 public:
  // Opens an existing database file, waiting a while (kBusyTimeoutMs) for
  // another program's lock on it to go. Raises kDatabaseMissing when there
  // is no such file, kDatabaseLocked when it stays locked, kDatabaseCorrupt
  // when it is damaged and kNotADatabase when it is no tracker database,
  // each with SQLite's own words; kStoreFailure for any other failure.
  static std::shared_ptr<Store> Open(const std::string& path);
  // Makes a new database file from the tracker's schema and the SQL text of
  // a fixture. An existing file is refused; a failure leaves no file.
  static void Create(const std::string& path, const std::string& fixtureSql);

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Users and their passwords (kept as salted, stretched hashes, each with
  // its scheme). A log-in kept under an earlier scheme, or with fewer
  // rounds than now, is kept anew when its password is next given.
  void SetPassword(const std::string& user, const std::string& password);
  bool CheckLogin(const std::string& user, const std::string& password);
  // Whether the user has a log-in at all.
  bool HasLogin(const std::string& user);

  std::string Setting(const std::string& name);

  std::vector<std::string> RecordTypeNames(int list);
  const RecordTypeDef& RecordType(const std::string& name);  // kNotFound when none
  const RecordTypeDef* FindRecordType(const std::string& name);

  std::vector<std::string> StoredQueryNames();
  QuerySpec StoredQuery(const std::string& name);  // kNotFound when none

  BuiltQuery Build(const QuerySpec& query);
  // A statement over the query, with its values bound.
  vorm::sql::Statement Prepare(const BuiltQuery& query);
  // The number of rows the query gives.
  std::int64_t Count(const BuiltQuery& query);

  bool RecordExists(const std::string& type, std::int64_t dbid);
  std::optional<std::int64_t> FindByDisplayName(const std::string& type, const std::string& name);
  std::string DisplayName(const std::string& type, std::int64_t dbid);
  Value FieldValue(const std::string& type, std::int64_t dbid, const std::string& field);
  std::vector<std::int64_t> ReferenceList(const std::string& type, std::int64_t dbid, const std::string& field);
  std::vector<std::string> HistoryLines(const std::string& type, std::int64_t dbid);
  std::vector<AttachmentRow> Attachments(const std::string& type, std::int64_t dbid, const std::string& field);
  std::string AttachmentContent(std::int64_t dbid);

  sqlite3* handle() const { return db_->handle(); }

 private:
  explicit Store(std::unique_ptr<vorm::sql::Connection> db);
  static void Fill(const std::string& path, const std::string& fixtureSql);
  bool LoginsKeepScheme();
  void StoreAgain(const std::string& user, const std::string& password);

  std::unique_ptr<vorm::sql::Connection> db_;
  std::vector<std::unique_ptr<RecordTypeDef>> types_;
};

// How long a statement waits for another program's lock on the database.
inline constexpr int kBusyTimeoutMs = 5000;

}  // namespace vorm::tracker
