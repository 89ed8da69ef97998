// The tool's store over SQLite (store.h).
#include "platform/tools/versioncontrol/store.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <variant>

#include "platform/sql/connection.h"
#include "platform/sql/error.h"
#include "platform/sql/statement.h"
#include "platform/sql/transaction.h"

namespace vorm::kestrove {
namespace {

// Keeps the tool's objects in six SQLite tables and answers questions about them, one statement a
// question, under one lock. A store comes from a database file opened read-only, or from a fixture
// run over this schema in memory; CreateDatabase writes the same two scripts to a file. SQLite's
// failures leave as StoreError: through catch blocks while a database is opened and filled,
// through the handler the constructor sets afterwards. No foreign key ties the tables, so a link
// may start from an id that has no row in objects. The `value` columns have no declared type, so 3
// and '3' stay different values.
constexpr const char* kSchema = R"sql(
CREATE TABLE objects(id TEXT PRIMARY KEY, kind TEXT NOT NULL);
CREATE TABLE members(object TEXT NOT NULL, member TEXT NOT NULL, value, PRIMARY KEY(object, member));
CREATE TABLE links(object TEXT NOT NULL, member TEXT NOT NULL, position INTEGER NOT NULL DEFAULT 0,
                   target TEXT NOT NULL, argument TEXT NOT NULL DEFAULT '');
CREATE TABLE lists(object TEXT NOT NULL, member TEXT NOT NULL, position INTEGER NOT NULL, value,
                   "column" INTEGER NOT NULL DEFAULT 0, target TEXT);
CREATE TABLE lookups(scope TEXT NOT NULL, kind TEXT NOT NULL, key TEXT NOT NULL, target TEXT NOT NULL);
CREATE TABLE faults(object TEXT NOT NULL, member TEXT NOT NULL, hresult INTEGER NOT NULL);
)sql";

using vorm::sql::Connection;
using vorm::sql::Statement;

// The store's words for a failure of SQLite once it is open.
void RaiseStoreError(const vorm::sql::Error& error) {
  // Because this throws, the read methods need no try block of their own.
  throw StoreError(std::string("The tool's store cannot be read: ") + error.what());
}

// A plain member's value as the tool answers it.
StoredValue ValueOf(const Statement& statement, int column) {
  // The type is taken from the value read, not from the column, as one column can hold integers in
  // some rows and texts in others. Whatever is none of the three types below leaves Type::Null,
  // with zeros and an empty text.
  StoredValue value;
  const vorm::sql::Value read = statement.ValueAt(column);
  if (const auto* integer = std::get_if<std::int64_t>(&read)) {
    value.type = StoredValue::Type::Integer;
    value.integer = *integer;
  } else if (const auto* real = std::get_if<double>(&read)) {
    value.type = StoredValue::Type::Real;
    value.real = *real;
  } else if (const auto* text = std::get_if<std::string>(&read)) {
    value.type = StoredValue::Type::Text;
    value.text = *text;
  }
  return value;
}

// Opens a database, or raises StoreError with `failure` and SQLite's words.
std::unique_ptr<Connection> OpenDatabase(const std::string& path, int flags, const std::string& failure) {
  // The connection has no failure handler yet at this point, so the SQL layer's own error is
  // caught and reworded here.
  try {
    return std::make_unique<Connection>(path, flags);
  } catch (const vorm::sql::Error& error) {
    throw StoreError(failure + ": " + error.what());
  }
}

std::string ReadFile(const std::string& path) {
  // Binary mode hands SQLite the bytes as the file has them, line ends inside quoted texts
  // included.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw StoreError("The tool's store " + path + " cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test must come first: for a text shorter than `end` the subtraction would wrap round.
  // "a.sql" compares from 5 - 4 = 1 and matches; "a.SQL" does not, as case counts.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// The handler is set only here, after any fixture has been loaded; until then errors arrive as
// vorm::sql::Error, which Run catches to add its own words.
Store::Store(std::unique_ptr<Connection> db) : db_(std::move(db)) { db_->OnFailure(&RaiseStoreError); }

// Defined here because the header only declares Connection, and destroying the unique_ptr needs
// the whole type.
Store::~Store() = default;

void Store::Run(Connection& db, const std::string& sql, const char* what) {
  try {
    // Only the schema and fixture texts are run as scripts; the read methods bind their arguments
    // instead.
    db.Execute(sql);
  } catch (const vorm::sql::Error& error) {
    throw StoreError(std::string(what) + ": " + error.what());
  }
}

std::unique_ptr<Store> Store::FromFixture(const std::string& sql) {
  // A database in memory lives as long as its connection, so this same connection is filled and
  // then handed to the Store.
  std::unique_ptr<Connection> db =
      OpenDatabase(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "The tool's store cannot be made in memory");
  // The schema goes first, since the fixture's INSERT statements need its tables.
  Run(*db, kSchema, "The tool's store cannot be made");
  Run(*db, sql, "The tool's fixture cannot be loaded");
  return std::unique_ptr<Store>(new Store(std::move(db)));
}

std::unique_ptr<Store> Store::Open(const std::string& path) {
  if (path.empty()) throw StoreError("No store of the tool is set up");
  // The name alone decides, not the content. A fixture is read once, here, so later edits of its
  // file show only in a store opened afterwards.
  if (EndsWith(path, ".sql")) return FromFixture(ReadFile(path));
  // Without SQLITE_OPEN_CREATE a missing file is a failure rather than a new, empty database.
  return std::unique_ptr<Store>(
      new Store(OpenDatabase(path, SQLITE_OPEN_READONLY, "The tool's store " + path + " cannot be opened")));
}

void Store::CreateDatabase(const std::string& sql, const std::string& path) {
  // This check stays outside the try block: the handler below removes the file at `path`, which
  // would delete the existing store that is being refused.
  if (std::filesystem::exists(path)) throw StoreError("The tool's store " + path + " exists already");
  try {
    std::unique_ptr<Connection> db =
        OpenDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "The tool's store " + path + " cannot be made");
    Fill(*db, sql);
  } catch (const StoreError&) {
    // `db` belongs to the try block, so the connection is closed before its file is removed.
    // Taking an error_code keeps a failed removal from throwing in place of the first error, which
    // is rethrown.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    throw;
  }
}

void Store::Fill(Connection& db, const std::string& sql) {
  try {
    // Schema and fixture share one commit. A StoreError from Run passes the catch below untouched,
    // as that one takes only the SQL layer's errors, such as those of the transaction itself.
    vorm::sql::Transaction transaction(db);
    Run(db, kSchema, "The tool's store cannot be made");
    Run(db, sql, "The tool's fixture cannot be loaded");
    transaction.Commit();
  } catch (const vorm::sql::Error& error) {
    throw StoreError(std::string("The tool's store cannot be written: ") + error.what());
  }
}

std::string Store::Kind(const std::string& id) {
  // Declared before the statement, the lock is released after it, so the statement is also
  // finished under the lock. The other read methods keep the same order.
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(*db_, "SELECT kind FROM objects WHERE id = ?");
  statement.Bind(id);
  return statement.Step() ? statement.Text(0) : std::string();
}

// SQLite holds 0x80004005 as the positive 2147500037; the mask and the 32-bit cast make it
// -2147467259, the value of E_FAIL. Where long has 64 bits, a plain cast would stay positive and
// compare unequal.
long Store::Fault(const std::string& id, const std::string& member) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(*db_, "SELECT hresult FROM faults WHERE object = ? AND member = ?");
  statement.Bind(id).Bind(member);
  // Kept as written: 0x80004005 is read as the 32-bit code it names.
  return statement.Step() ? static_cast<long>(static_cast<int32_t>(statement.Integer(0) & 0xFFFFFFFF)) : 0;
}

std::optional<StoredValue> Store::Member(const std::string& id, const std::string& member) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(*db_, "SELECT value FROM members WHERE object = ? AND member = ?");
  statement.Bind(id).Bind(member);
  // No row gives nullopt, while a row whose value is NULL gives a StoredValue of Type::Null.
  if (!statement.Step()) return std::nullopt;
  return ValueOf(statement, 0);
}

std::vector<std::string> Store::Links(const std::string& id, const std::string& member, const std::string& argument) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty argument makes the first half of the OR true, which lets all entries through. Entries
  // of equal position follow in the order of their rowid.
  Statement statement(*db_,
                      "SELECT target FROM links WHERE object = ? AND member = ? AND (? = '' OR argument = ?) "
                      "ORDER BY position, rowid");
  // `argument` is bound twice, once for each of the two marks in the OR.
  statement.Bind(id).Bind(member).Bind(argument).Bind(argument);
  std::vector<std::string> targets;
  while (statement.Step()) targets.push_back(statement.Text(0));
  return targets;
}

std::optional<std::vector<ListCell>> Store::List(const std::string& id, const std::string& member) {
  std::lock_guard<std::mutex> lock(mutex_);
  // "column" is a keyword of SQL and has to stay quoted.
  Statement statement(*db_,
                      "SELECT position, \"column\", value, target FROM lists WHERE object = ? AND member = ? "
                      "ORDER BY position, \"column\", rowid");
  statement.Bind(id).Bind(member);
  std::vector<ListCell> cells;
  while (statement.Step()) {
    ListCell cell;
    cell.row = static_cast<long>(statement.Integer(0));
    cell.column = static_cast<long>(statement.Integer(1));
    cell.value = ValueOf(statement, 2);
    cell.target = statement.Text(3);
    cells.push_back(std::move(cell));
  }
  // A list without cells leaves no trace in the table, so it cannot be told from a missing one.
  if (cells.empty()) return std::nullopt;
  return cells;
}

std::optional<std::string> Store::Lookup(const std::string& scope, const std::string& kind, const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(*db_, "SELECT target FROM lookups WHERE scope = ? AND kind = ? AND key = ?");
  statement.Bind(scope).Bind(kind).Bind(key);
  if (!statement.Step()) return std::nullopt;
  return statement.Text(0);
}

std::vector<std::string> Store::Referrers(const std::string& member, const std::string& target) {
  std::lock_guard<std::mutex> lock(mutex_);
  // DISTINCT matters when one object leads to the target from several positions or under several
  // arguments.
  Statement statement(*db_, "SELECT DISTINCT object FROM links WHERE member = ? AND target = ? ORDER BY object");
  statement.Bind(member).Bind(target);
  std::vector<std::string> objects;
  while (statement.Step()) objects.push_back(statement.Text(0));
  return objects;
}

std::optional<std::string> Store::FindByMember(const std::string& member, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The value is bound as text and the column converts nothing, so a member holding the integer 3
  // is not found by "3". Ordering by id makes the answer the same each time when several objects
  // match.
  Statement statement(*db_, "SELECT object FROM members WHERE member = ? AND value = ? ORDER BY object LIMIT 1");
  statement.Bind(member).Bind(value);
  if (!statement.Step()) return std::nullopt;
  return statement.Text(0);
}

std::vector<std::pair<std::string, StoredValue>> Store::Members(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(*db_, "SELECT member, value FROM members WHERE object = ? ORDER BY member");
  statement.Bind(id);
  std::vector<std::pair<std::string, StoredValue>> members;
  while (statement.Step()) members.emplace_back(statement.Text(0), ValueOf(statement, 1));
  return members;
}

std::vector<std::string> Store::ObjectsOfKind(const std::string& kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Rowid order follows insertion here, not the ids: the regions 'west' and 'east', inserted in
  // that order, come out as west, east.
  Statement statement(*db_, "SELECT id FROM objects WHERE kind = ? ORDER BY rowid");
  statement.Bind(kind);
  std::vector<std::string> objects;
  while (statement.Step()) objects.push_back(statement.Text(0));
  return objects;
}

}  // namespace vorm::kestrove
