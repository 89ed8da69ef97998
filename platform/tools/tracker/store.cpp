// The tracker's database over SQLite (store.h).
#include "platform/tools/tracker/store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/secrets/secrets.h"
#include "platform/sql/error.h"
#include "platform/sql/transaction.h"

namespace vorm::tracker {
namespace {

// The tracker's own tables. Field values are kept one row per field.
constexpr const char* kSchema = R"SQL(
CREATE TABLE settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE record_types(name TEXT PRIMARY KEY, list INTEGER NOT NULL DEFAULT 0, display_field TEXT NOT NULL);
CREATE TABLE fields(record_type TEXT NOT NULL, name TEXT NOT NULL, kind INTEGER NOT NULL, ref_type TEXT,
                    PRIMARY KEY(record_type, name));
CREATE TABLE records(record_type TEXT NOT NULL, dbid INTEGER NOT NULL, PRIMARY KEY(record_type, dbid));
CREATE TABLE field_values(record_type TEXT NOT NULL, dbid INTEGER NOT NULL, field TEXT NOT NULL, value,
                          PRIMARY KEY(record_type, dbid, field));
CREATE TABLE reference_lists(record_type TEXT NOT NULL, dbid INTEGER NOT NULL, field TEXT NOT NULL,
                             position INTEGER NOT NULL, target_dbid INTEGER NOT NULL);
CREATE TABLE attachments(dbid INTEGER PRIMARY KEY, record_type TEXT NOT NULL, record_dbid INTEGER NOT NULL,
                         field TEXT NOT NULL, position INTEGER NOT NULL, filename TEXT NOT NULL,
                         description TEXT NOT NULL DEFAULT '', content BLOB NOT NULL DEFAULT x'');
CREATE TABLE stored_queries(name TEXT PRIMARY KEY, record_type TEXT NOT NULL, query_type INTEGER NOT NULL DEFAULT 1,
                            display_fields TEXT NOT NULL DEFAULT '', is_dirty INTEGER NOT NULL DEFAULT 0,
                            is_aggregated INTEGER NOT NULL DEFAULT 0, is_family INTEGER NOT NULL DEFAULT 0);
CREATE TABLE stored_query_conditions(query TEXT NOT NULL, position INTEGER NOT NULL, field TEXT NOT NULL,
                                     code INTEGER NOT NULL, value TEXT NOT NULL DEFAULT '');
CREATE TABLE logins(user_name TEXT PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL, rounds INTEGER NOT NULL,
                    scheme TEXT NOT NULL DEFAULT 'hmac-sha256');
INSERT INTO record_types VALUES('attachments', 0, 'filename');
INSERT INTO fields VALUES('attachments', 'filename', 1, NULL), ('attachments', 'description', 2, NULL),
  ('attachments', 'filesize', 3, NULL), ('attachments', 'entity_dbid', 3, NULL),
  ('attachments', 'entity_fielddef_id', 1, NULL);
)SQL";

// The views through which queries and records read: they add the
// attachments as records of the type "attachments", so that queries reach
// them like any other. They are made for each connection, so that every
// database reads through the views of this program, whatever views an
// older one stored in the file (these shadow them). An attachment's size
// is that of the file it becomes: its bytes, not its characters.
constexpr const char* kViews = R"SQL(
CREATE TEMP VIEW all_records AS
  SELECT record_type, dbid FROM records UNION ALL SELECT 'attachments', dbid FROM attachments;
CREATE TEMP VIEW all_values AS
  SELECT record_type, dbid, field, value FROM field_values
  UNION ALL SELECT 'attachments', dbid, 'filename', filename FROM attachments
  UNION ALL SELECT 'attachments', dbid, 'description', description FROM attachments
  UNION ALL SELECT 'attachments', dbid, 'filesize', length(CAST(content AS BLOB)) FROM attachments
  UNION ALL SELECT 'attachments', dbid, 'entity_dbid', record_dbid FROM attachments
  UNION ALL SELECT 'attachments', dbid, 'entity_fielddef_id', field FROM attachments;
)SQL";

// The record type whose records and values the views add to the tables.
constexpr const char* kAttachmentsType = "attachments";

// Where a query reads a record type's records and values: the views only
// for the attachments, the tables for any other type, whose rows are all in
// them. A join over a table finds the joined record's value by the table's
// key as each row is read; over the views it would gather every value of
// the type first.
const char* RecordsOf(const std::string& type) { return type == kAttachmentsType ? "all_records" : "records"; }
const char* ValuesOf(const std::string& type) { return type == kAttachmentsType ? "all_values" : "field_values"; }

// The tracker's code for a failure of SQLite.
long FailureCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return kDatabaseLocked;
    case SQLITE_CORRUPT:
      return kDatabaseCorrupt;
    case SQLITE_NOTADB:
      return kNotADatabase;
    default:
      return kStoreFailure;
  }
}

using vorm::sql::Statement;

// The tracker's words and code for a failure of SQLite on an open database.
void RaiseTrackerError(const vorm::sql::Error& error) {
  throw TrackerError(FailureCode(error.code()), std::string("The tracker's database failed: ") + error.what());
}

TrackerError Unreadable(const std::string& path, const vorm::sql::Error& error) {
  const long code = FailureCode(error.code());
  if (code == kDatabaseCorrupt)
    return TrackerError(code, "The tracker database " + path + " is damaged: " + error.what());
  if (code == kNotADatabase)
    return TrackerError(code, "The file " + path + " is not a tracker database: " + error.what());
  return TrackerError(code, "The tracker database " + path + " cannot be read: " + error.what());
}

// A page of the file damaged anywhere would otherwise show only by what it
// does to a later answer (a record type or a record missing): the file's
// structure is checked once, when it is opened.
void CheckStructure(vorm::sql::Connection& db, const std::string& path) {
  Statement check(db, "PRAGMA quick_check(1)");
  if (!check.Step()) return;
  std::string verdict = check.Text(0);
  if (verdict == "ok") return;
  // SQLite's verdict names the schema on a line of its own first; the rest
  // says where.
  constexpr std::string_view kSchemaLine = "*** in database main ***\n";
  if (verdict.rfind(kSchemaLine, 0) == 0) verdict.erase(0, kSchemaLine.size());
  std::replace(verdict.begin(), verdict.end(), '\n', ' ');
  throw TrackerError(kDatabaseCorrupt, "The tracker database " + path + " is damaged (" + verdict + ")");
}

// Opens a tracker database file for reading and writing, waiting out
// another program's lock for a while, with the views of this program.
std::unique_ptr<vorm::sql::Connection> Connect(const std::string& path) {
  std::unique_ptr<vorm::sql::Connection> db;
  try {
    db = std::make_unique<vorm::sql::Connection>(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
    db->SetBusyTimeout(kBusyTimeoutMs);
    // A file that is no tracker database fails here rather than later.
    db->Execute("SELECT count(*) FROM record_types");
  } catch (const vorm::sql::Error& error) {
    if (error.code() == SQLITE_ERROR)
      throw TrackerError(kNotADatabase, "The file " + path + " is not a tracker database: " + error.what());
    throw Unreadable(path, error);
  }
  try {
    CheckStructure(*db, path);
  } catch (const vorm::sql::Error& error) {
    throw Unreadable(path, error);
  }
  try {
    db->Execute(kViews);
  } catch (const vorm::sql::Error& error) {
    throw Unreadable(path, error);
  }
  return db;
}

// Names compare without regard to case and without the characters that
// callers drop when they turn a field name into one of theirs.
std::string LooseName(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (std::string_view("\\ /-&:'>").find(c) != std::string_view::npos) continue;
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

bool IsWholeNumber(const std::string& text) {
  if (text.empty()) return false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size() || text.size() - i > 18) return false;
  for (; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// LIKE with "\" as escape: the value's own "%", "_" and "\" match themselves.
std::string ContainsPattern(const std::string& value) {
  std::string pattern = "%";
  for (char c : value) {
    if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
    pattern.push_back(c);
  }
  return pattern + "%";
}

std::vector<std::string> SplitList(const std::string& text, char separator) {
  std::vector<std::string> items;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(separator, from);
    std::string item = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
    const std::size_t b = item.find_first_not_of(' '), e = item.find_last_not_of(' ');
    item = b == std::string::npos ? std::string() : item.substr(b, e - b + 1);
    if (!item.empty()) items.push_back(item);
    if (at == std::string::npos) return items;
    from = at + 1;
  }
}

// Turns a query definition into SQL: the columns, the joins they need and
// the filter, each with its parameters in the order of its text.
class QueryBuilder {
 public:
  QueryBuilder(Store& store, const RecordTypeDef& base) : store_(store), base_(base) {}

  BuiltQuery Build(const QuerySpec& query) {
    std::string columns;
    std::vector<Param> columnParams;
    for (const std::string& path : query.displayFields) {
      columns += columns.empty() ? "" : ", ";
      columns += Resolve(path).expr;
    }
    if (columns.empty()) columns = "r.dbid";
    std::vector<Param> whereParams{base_.name};
    std::string where = "r.record_type = ?";
    const std::string filter = Group(query.filter, whereParams);
    if (filter != "1") where += " AND (" + filter + ")";
    const std::string from = std::string(" FROM ") + RecordsOf(base_.name) + " r" + joins_ + " WHERE " + where;
    BuiltQuery built;
    built.sql = "SELECT " + columns + from + " ORDER BY r.dbid";
    // The rows counted are a query of their own (LIMIT keeps SQLite from
    // merging it into the count), so that SQLite leaves out the joins that
    // only display columns read and that find one row at most.
    built.countSql = "SELECT count(*) FROM (SELECT r.dbid" + from + " LIMIT -1)";
    built.params = joinParams_;
    built.params.insert(built.params.end(), whereParams.begin(), whereParams.end());
    return built;
  }

 private:
  struct Resolved {
    std::string expr;
    int kind;
  };

  std::string Join(const std::string& key, const std::string& type, const std::string& dbidExpr,
                    const std::string& field) {
    auto found = aliases_.find(key);
    if (found != aliases_.end()) return found->second;
    const std::string alias = "j" + std::to_string(aliases_.size());
    joins_ += std::string(" LEFT JOIN ") + ValuesOf(type) + " " + alias + " ON " + alias + ".record_type = ? AND " +
              alias + ".dbid = " + dbidExpr + " AND " + alias + ".field = ?";
    joinParams_.push_back(type);
    joinParams_.push_back(field);
    aliases_[key] = alias;
    return alias;
  }

  Resolved Resolve(const std::string& path) {
    const RecordTypeDef* type = &base_;
    std::string dbidExpr = "r.dbid";
    std::string prefix;
    const std::vector<std::string> parts = SplitList(path, '.');
    if (parts.empty()) throw TrackerError(kBadRequest, "An empty field path cannot be used");
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const bool last = i + 1 == parts.size();
      if (last && LooseName(parts[i]) == "dbid") return {dbidExpr, kNumber};
      const FieldDef* field = type->Find(parts[i]);
      if (!field) throw TrackerError(kBadRequest, "The record type " + type->name + " has no field " + parts[i]);
      const std::string key = prefix + field->name;
      const std::string alias = Join(key, type->name, dbidExpr, field->name);
      if (last) {
        if (field->kind == kReference) {
          const RecordTypeDef& target = store_.RecordType(field->refType);
          const std::string shown = Join(key + ".", target.name, alias + ".value", target.displayField);
          return {shown + ".value", kReference};
        }
        if (field->kind == kReferenceList || field->kind == kAttachmentList || field->kind == kJournal)
          throw TrackerError(kBadRequest, "The list field " + field->name + " cannot be a column of a query");
        return {alias + ".value", field->kind};
      }
      if (field->kind != kReference)
        throw TrackerError(kBadRequest, "The field " + field->name + " of " + type->name + " is not a reference");
      type = &store_.RecordType(field->refType);
      dbidExpr = alias + ".value";
      prefix = key + ".";
    }
    throw TrackerError(kBadRequest, "The field path " + path + " cannot be read");
  }

  std::string Group(const FilterGroup& group, std::vector<Param>& params) {
    std::vector<std::string> parts;
    for (const FilterGroup& sub : group.groups) parts.push_back("(" + Group(sub, params) + ")");
    for (const Condition& condition : group.conditions) parts.push_back(Test(condition, params));
    if (parts.empty()) return "1";
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : group.orGroup ? " OR " : " AND ") + part;
    return text;
  }

  static Param Typed(const std::string& value, int kind) {
    if ((kind == kInteger || kind == kNumber) && IsWholeNumber(value)) return std::int64_t{std::stoll(value)};
    return value;
  }

  std::string Test(const Condition& condition, std::vector<Param>& params) {
    const Resolved field = Resolve(condition.field);
    const std::string& e = field.expr;
    static const std::map<int, const char*> kCompare = {{1, " = ?"}, {3, " < ?"}, {4, " <= ?"}, {5, " > ?"},
                                                         {6, " >= ?"}};
    if (auto found = kCompare.find(condition.code); found != kCompare.end()) {
      params.push_back(Typed(condition.value, field.kind));
      return e + found->second;
    }
    switch (condition.code) {
      case 2:
        params.push_back(Typed(condition.value, field.kind));
        return "(" + e + " IS NULL OR " + e + " <> ?)";
      case 7:
        params.push_back(ContainsPattern(condition.value));
        return e + " LIKE ? ESCAPE '\\'";
      case 8:
        params.push_back(ContainsPattern(condition.value));
        return "(" + e + " IS NULL OR " + e + " NOT LIKE ? ESCAPE '\\')";
      case 11:
        return "(" + e + " IS NULL OR " + e + " = '')";
      case 12:
        return "(" + e + " IS NOT NULL AND " + e + " <> '')";
      case 13: {
        std::string list;
        for (const std::string& item : SplitList(condition.value, ',')) {
          list += list.empty() ? "?" : ", ?";
          params.push_back(Typed(item, field.kind));
        }
        return list.empty() ? "0" : e + " IN (" + list + ")";
      }
      default:
        throw TrackerError(kBadRequest, "The tracker has no operator " + std::to_string(condition.code));
    }
  }

  Store& store_;
  const RecordTypeDef& base_;
  std::string joins_;
  std::vector<Param> joinParams_;
  std::map<std::string, std::string> aliases_;
};

}  // namespace

TrackerError LogonRefusal(const std::string& user, const std::string& database) {
  return TrackerError(kLogonRefused, "The tracker refused the log-on of " + user + " to the database " + database);
}

std::string ValueText(const Value& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* real = std::get_if<double>(&value)) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", *real);
    return buffer;
  }
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}

const FieldDef* RecordTypeDef::Find(const std::string& name) const {
  for (const FieldDef& field : fields)
    if (field.name == name) return &field;
  const std::string loose = LooseName(name);
  for (const FieldDef& field : fields)
    if (LooseName(field.name) == loose) return &field;
  return nullptr;
}

std::shared_ptr<Store> Store::Open(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw TrackerError(kDatabaseMissing, "The tracker database " + path + " does not exist");
  std::unique_ptr<vorm::sql::Connection> db = Connect(path);
  db->OnFailure(&RaiseTrackerError);
  return std::shared_ptr<Store>(new Store(std::move(db)));
}

// The database is made in a file of its own beside `path` and put in place
// only when it is whole, so that a failure leaves nothing behind and an
// existing file is never touched.
void Store::Create(const std::string& path, const std::string& fixtureSql) {
  std::string part = path + ".part-XXXXXX";
  const int fd = ::mkstemp(part.data());
  if (fd < 0) throw TrackerError(kStoreFailure, "The tracker database cannot be made: " + std::string(std::strerror(errno)));
  ::close(fd);
  try {
    Fill(part, fixtureSql);
    if (::link(part.c_str(), path.c_str()) != 0)
      throw TrackerError(kStoreFailure, "The tracker database cannot be made at " + path + ": " + std::strerror(errno));
  } catch (const TrackerError&) {
    ::unlink(part.c_str());
    throw;
  }
  ::unlink(part.c_str());
}

void Store::Fill(const std::string& path, const std::string& fixtureSql) {
  try {
    vorm::sql::Connection db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
    vorm::sql::Transaction transaction(db);
    db.Execute(kSchema + fixtureSql);
    transaction.Commit();
  } catch (const vorm::sql::Error& error) {
    throw TrackerError(kStoreFailure, std::string("The tracker database cannot be made: ") + error.what());
  }
}

Store::Store(std::unique_ptr<vorm::sql::Connection> db) : db_(std::move(db)) {}

Store::~Store() = default;

// A database made before the logins kept their scheme has no column for
// it: its passwords are all of the earlier scheme, whose name the column
// takes by default when it is added (and in the schema above).
namespace {
const char* EarlierScheme() { return vorm::secrets::SchemeName(vorm::secrets::PasswordScheme::kHmacChain); }
}  // namespace

bool Store::LoginsKeepScheme() {
  Statement stmt(*db_, "SELECT 1 FROM pragma_table_info('logins') WHERE name = 'scheme'");
  return stmt.Step();
}

void Store::SetPassword(const std::string& user, const std::string& password) {
  const vorm::secrets::StoredPassword stored = vorm::secrets::StorePassword(password);
  if (!LoginsKeepScheme())
    db_->Execute(std::string("ALTER TABLE logins ADD COLUMN scheme TEXT NOT NULL DEFAULT '") + EarlierScheme() + "'");
  Statement stmt(*db_, "INSERT OR REPLACE INTO logins(user_name, salt, hash, rounds, scheme) VALUES(?, ?, ?, ?, ?)");
  stmt.Bind(user).BindBlob(stored.salt).BindBlob(std::string(stored.hash.begin(), stored.hash.end()));
  stmt.Bind(std::int64_t{stored.rounds}).Bind(std::string(vorm::secrets::SchemeName(stored.scheme))).Step();
}

bool Store::CheckLogin(const std::string& user, const std::string& password) {
  Statement stmt(*db_, std::string("SELECT salt, hash, rounds, ") +
                           (LoginsKeepScheme() ? std::string("scheme") : "'" + std::string(EarlierScheme()) + "'") +
                           " FROM logins WHERE user_name = ?");
  stmt.Bind(user);
  // A hash of another length, or of a scheme not known, matches nothing,
  // after the same work.
  std::optional<vorm::secrets::StoredPassword> stored;
  std::optional<vorm::secrets::PasswordScheme> scheme;
  if (stmt.Step() && stmt.Blob(1).size() == vorm::secrets::Digest().size() &&
      (scheme = vorm::secrets::SchemeNamed(stmt.Text(3)))) {
    const std::string hash = stmt.Blob(1);
    stored.emplace();
    stored->scheme = *scheme;
    stored->salt = stmt.Blob(0);
    stored->rounds = static_cast<int>(stmt.Integer(2));
    std::copy(hash.begin(), hash.end(), stored->hash.begin());
  }
  const bool matches = vorm::secrets::PasswordMatches(password, stored ? &*stored : nullptr);
  if (matches && vorm::secrets::ShouldStoreAgain(*stored)) StoreAgain(user, password);
  return matches;
}

// A password kept under an earlier scheme, or with fewer rounds, is kept
// anew while it is at hand. A database that cannot be written now
// (another program's lock, a read-only file) keeps the old form until a
// later log-on: the log-on itself went through.
void Store::StoreAgain(const std::string& user, const std::string& password) {
  try {
    SetPassword(user, password);
  } catch (const TrackerError&) {
  }
}

bool Store::HasLogin(const std::string& user) {
  Statement stmt(*db_, "SELECT 1 FROM logins WHERE user_name = ?");
  stmt.Bind(user);
  return stmt.Step();
}

std::string Store::Setting(const std::string& name) {
  Statement stmt(*db_, "SELECT value FROM settings WHERE name = ?");
  stmt.Bind(name);
  return stmt.Step() ? stmt.Text(0) : std::string();
}

std::vector<std::string> Store::RecordTypeNames(int list) {
  Statement stmt(*db_, "SELECT name FROM record_types WHERE list = ? ORDER BY rowid");
  stmt.Bind(std::int64_t{list});
  std::vector<std::string> names;
  while (stmt.Step()) names.push_back(stmt.Text(0));
  return names;
}

const RecordTypeDef* Store::FindRecordType(const std::string& name) {
  for (const auto& type : types_)
    if (type->name == name) return type.get();
  Statement stmt(*db_, "SELECT name, list, display_field FROM record_types WHERE name = ?");
  stmt.Bind(name);
  if (!stmt.Step()) return nullptr;
  auto type = std::make_unique<RecordTypeDef>();
  type->name = stmt.Text(0);
  type->list = static_cast<int>(stmt.Integer(1));
  type->displayField = stmt.Text(2);
  Statement fields(*db_, "SELECT name, kind, ifnull(ref_type, '') FROM fields WHERE record_type = ? ORDER BY rowid");
  fields.Bind(name);
  while (fields.Step()) type->fields.push_back({fields.Text(0), static_cast<int>(fields.Integer(1)), fields.Text(2)});
  types_.push_back(std::move(type));
  return types_.back().get();
}

const RecordTypeDef& Store::RecordType(const std::string& name) {
  const RecordTypeDef* type = FindRecordType(name);
  if (!type) throw TrackerError(kNotFound, "The tracker database has no record type " + name);
  return *type;
}

std::vector<std::string> Store::StoredQueryNames() {
  Statement stmt(*db_, "SELECT name FROM stored_queries ORDER BY name");
  std::vector<std::string> names;
  while (stmt.Step()) names.push_back(stmt.Text(0));
  return names;
}

QuerySpec Store::StoredQuery(const std::string& name) {
  Statement stmt(*db_,
            "SELECT record_type, query_type, display_fields, is_dirty, is_aggregated, is_family "
            "FROM stored_queries WHERE name = ?");
  stmt.Bind(name);
  if (!stmt.Step()) throw TrackerError(kNotFound, "The workspace has no query " + name);
  QuerySpec query;
  query.recordType = stmt.Text(0);
  query.queryType = static_cast<int>(stmt.Integer(1));
  query.displayFields = SplitList(stmt.Text(2), ',');
  query.isDirty = stmt.Integer(3) != 0;
  query.isAggregated = stmt.Integer(4) != 0;
  query.isFamily = stmt.Integer(5) != 0;
  Statement conditions(*db_, "SELECT field, code, value FROM stored_query_conditions WHERE query = ? ORDER BY position");
  conditions.Bind(name);
  while (conditions.Step())
    query.filter.conditions.push_back({conditions.Text(0), static_cast<int>(conditions.Integer(1)), conditions.Text(2)});
  return query;
}

BuiltQuery Store::Build(const QuerySpec& query) { return QueryBuilder(*this, RecordType(query.recordType)).Build(query); }

namespace {

Statement Bound(vorm::sql::Connection& db, const std::string& sql, const std::vector<Param>& params) {
  Statement statement(db, sql);
  for (const Param& param : params) std::visit([&](const auto& value) { statement.Bind(value); }, param);
  return statement;
}

}  // namespace

Statement Store::Prepare(const BuiltQuery& query) { return Bound(*db_, query.sql, query.params); }

std::int64_t Store::Count(const BuiltQuery& query) {
  Statement statement = Bound(*db_, query.countSql, query.params);
  return statement.Step() ? statement.Integer(0) : 0;
}

bool Store::RecordExists(const std::string& type, std::int64_t dbid) {
  Statement stmt(*db_, "SELECT 1 FROM all_records WHERE record_type = ? AND dbid = ?");
  stmt.Bind(type).Bind(dbid);
  return stmt.Step();
}

std::optional<std::int64_t> Store::FindByDisplayName(const std::string& type, const std::string& name) {
  const RecordTypeDef& def = RecordType(type);
  Statement stmt(*db_, "SELECT dbid FROM all_values WHERE record_type = ? AND field = ? AND value = ? ORDER BY dbid");
  stmt.Bind(def.name).Bind(def.displayField).Bind(name);
  if (!stmt.Step()) return std::nullopt;
  return stmt.Integer(0);
}

std::string Store::DisplayName(const std::string& type, std::int64_t dbid) {
  const RecordTypeDef& def = RecordType(type);
  return ValueText(FieldValue(def.name, dbid, def.displayField));
}

Value Store::FieldValue(const std::string& type, std::int64_t dbid, const std::string& field) {
  Statement stmt(*db_, "SELECT value FROM all_values WHERE record_type = ? AND dbid = ? AND field = ?");
  stmt.Bind(type).Bind(dbid).Bind(field);
  return stmt.Step() ? stmt.ValueAt(0) : Value{};
}

std::vector<std::int64_t> Store::ReferenceList(const std::string& type, std::int64_t dbid, const std::string& field) {
  Statement stmt(*db_,
            "SELECT target_dbid FROM reference_lists WHERE record_type = ? AND dbid = ? AND field = ? "
            "ORDER BY position");
  stmt.Bind(type).Bind(dbid).Bind(field);
  std::vector<std::int64_t> targets;
  while (stmt.Step()) targets.push_back(stmt.Integer(0));
  return targets;
}

std::vector<std::string> Store::HistoryLines(const std::string& type, std::int64_t dbid) {
  Statement stmt(*db_,
            "SELECT e.dbid FROM all_values e JOIN all_values n ON n.record_type = 'history' AND n.dbid = e.dbid "
            "AND n.field = 'entitydef_name' AND n.value = ? "
            "WHERE e.record_type = 'history' AND e.field = 'entity_dbid' AND e.value = ? ORDER BY e.dbid");
  stmt.Bind(type).Bind(dbid);
  std::vector<std::string> lines;
  while (stmt.Step()) {
    const std::int64_t entry = stmt.Integer(0);
    std::string line = std::to_string(entry);
    for (const char* field : {"action_timestamp", "user_name", "action_name"})
      line += "\t" + ValueText(FieldValue("history", entry, field));
    lines.push_back(line);
  }
  return lines;
}

std::vector<AttachmentRow> Store::Attachments(const std::string& type, std::int64_t dbid, const std::string& field) {
  Statement stmt(*db_,
            "SELECT dbid, field, filename FROM attachments WHERE record_type = ? AND record_dbid = ? AND field = ? "
            "ORDER BY position, dbid");
  stmt.Bind(type).Bind(dbid).Bind(field);
  std::vector<AttachmentRow> rows;
  while (stmt.Step()) rows.push_back({stmt.Integer(0), stmt.Text(1), stmt.Text(2)});
  return rows;
}

std::string Store::AttachmentContent(std::int64_t dbid) {
  Statement stmt(*db_, "SELECT content FROM attachments WHERE dbid = ?");
  stmt.Bind(dbid);
  if (!stmt.Step()) throw TrackerError(kNotFound, "The tracker has no attachment " + std::to_string(dbid));
  return stmt.Blob(0);
}

}  // namespace vorm::tracker
