// The tool's store over SQLite (store.h).
#include "platform/tools/versioncontrol/store.h"

#include <sqlite3.h>

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace vorm::kestrove {
namespace {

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

// One prepared statement with its parameters bound in order.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
      throw StoreError(std::string("The tool's store cannot be read: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(const std::string& text) {
    sqlite3_bind_text(statement_, ++bound_, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // The next row; false at the end.
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw StoreError(std::string("The tool's store cannot be read: ") + sqlite3_errmsg(db_));
  }
  std::string Text(int column) {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement_, column)) : "";
  }
  long long Integer(int column) { return sqlite3_column_int64(statement_, column); }
  StoredValue Value(int column) {
    StoredValue value;
    switch (sqlite3_column_type(statement_, column)) {
      case SQLITE_INTEGER:
        value.type = StoredValue::Type::Integer;
        value.integer = Integer(column);
        break;
      case SQLITE_FLOAT:
        value.type = StoredValue::Type::Real;
        value.real = sqlite3_column_double(statement_, column);
        break;
      case SQLITE_NULL:
        break;
      default:
        value.type = StoredValue::Type::Text;
        value.text = Text(column);
        break;
    }
    return value;
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  int bound_ = 0;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw StoreError("The tool's store " + path + " cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

Store::Store(sqlite3* db) : db_(db) {}

Store::~Store() { sqlite3_close(db_); }

void Store::Run(sqlite3* db, const std::string& sql, const char* what) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return;
  std::string text = std::string(what) + ": " + (message ? message : sqlite3_errmsg(db));
  sqlite3_free(message);
  throw StoreError(text);
}

sqlite3* Store::OpenMemory() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw StoreError("The tool's store cannot be made in memory");
  }
  return db;
}

std::unique_ptr<Store> Store::FromFixture(const std::string& sql) {
  sqlite3* db = OpenMemory();
  try {
    Run(db, kSchema, "The tool's store cannot be made");
    Run(db, sql, "The tool's fixture cannot be loaded");
  } catch (const StoreError&) {
    sqlite3_close(db);
    throw;
  }
  return std::unique_ptr<Store>(new Store(db));
}

std::unique_ptr<Store> Store::Open(const std::string& path) {
  if (path.empty()) throw StoreError("No store of the tool is set up");
  if (EndsWith(path, ".sql")) return FromFixture(ReadFile(path));
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw StoreError("The tool's store " + path + " cannot be opened: " + message);
  }
  return std::unique_ptr<Store>(new Store(db));
}

void Store::CreateDatabase(const std::string& sql, const std::string& path) {
  if (std::filesystem::exists(path)) throw StoreError("The tool's store " + path + " exists already");
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw StoreError("The tool's store " + path + " cannot be made");
  }
  try {
    Run(db, "BEGIN", "The tool's store cannot be written");
    Run(db, kSchema, "The tool's store cannot be made");
    Run(db, sql, "The tool's fixture cannot be loaded");
    Run(db, "COMMIT", "The tool's store cannot be written");
  } catch (const StoreError&) {
    sqlite3_close(db);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    throw;
  }
  sqlite3_close(db);
}

std::string Store::Kind(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(db_, "SELECT kind FROM objects WHERE id = ?");
  statement.Bind(id);
  return statement.Step() ? statement.Text(0) : std::string();
}

long Store::Fault(const std::string& id, const std::string& member) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(db_, "SELECT hresult FROM faults WHERE object = ? AND member = ?");
  statement.Bind(id).Bind(member);
  // Kept as written: 0x80004005 is read as the 32-bit code it names.
  return statement.Step() ? static_cast<long>(static_cast<int32_t>(statement.Integer(0) & 0xFFFFFFFF)) : 0;
}

std::optional<StoredValue> Store::Member(const std::string& id, const std::string& member) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(db_, "SELECT value FROM members WHERE object = ? AND member = ?");
  statement.Bind(id).Bind(member);
  if (!statement.Step()) return std::nullopt;
  return statement.Value(0);
}

std::vector<std::string> Store::Links(const std::string& id, const std::string& member, const std::string& argument) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(db_,
                      "SELECT target FROM links WHERE object = ? AND member = ? AND (? = '' OR argument = ?) "
                      "ORDER BY position, rowid");
  statement.Bind(id).Bind(member).Bind(argument).Bind(argument);
  std::vector<std::string> targets;
  while (statement.Step()) targets.push_back(statement.Text(0));
  return targets;
}

std::optional<std::vector<ListCell>> Store::List(const std::string& id, const std::string& member) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(db_,
                      "SELECT position, \"column\", value, target FROM lists WHERE object = ? AND member = ? "
                      "ORDER BY position, \"column\", rowid");
  statement.Bind(id).Bind(member);
  std::vector<ListCell> cells;
  while (statement.Step()) {
    ListCell cell;
    cell.row = static_cast<long>(statement.Integer(0));
    cell.column = static_cast<long>(statement.Integer(1));
    cell.value = statement.Value(2);
    cell.target = statement.Text(3);
    cells.push_back(std::move(cell));
  }
  if (cells.empty()) return std::nullopt;
  return cells;
}

std::optional<std::string> Store::Lookup(const std::string& scope, const std::string& kind, const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(db_, "SELECT target FROM lookups WHERE scope = ? AND kind = ? AND key = ?");
  statement.Bind(scope).Bind(kind).Bind(key);
  if (!statement.Step()) return std::nullopt;
  return statement.Text(0);
}

std::vector<std::string> Store::Referrers(const std::string& member, const std::string& target) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(db_, "SELECT DISTINCT object FROM links WHERE member = ? AND target = ? ORDER BY object");
  statement.Bind(member).Bind(target);
  std::vector<std::string> objects;
  while (statement.Step()) objects.push_back(statement.Text(0));
  return objects;
}

std::optional<std::string> Store::FindByMember(const std::string& member, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(db_, "SELECT object FROM members WHERE member = ? AND value = ? ORDER BY object LIMIT 1");
  statement.Bind(member).Bind(value);
  if (!statement.Step()) return std::nullopt;
  return statement.Text(0);
}

std::vector<std::pair<std::string, StoredValue>> Store::Members(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(db_, "SELECT member, value FROM members WHERE object = ? ORDER BY member");
  statement.Bind(id);
  std::vector<std::pair<std::string, StoredValue>> members;
  while (statement.Step()) members.emplace_back(statement.Text(0), statement.Value(1));
  return members;
}

std::vector<std::string> Store::ObjectsOfKind(const std::string& kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement statement(db_, "SELECT id FROM objects WHERE kind = ? ORDER BY rowid");
  statement.Bind(kind);
  std::vector<std::string> objects;
  while (statement.Step()) objects.push_back(statement.Text(0));
  return objects;
}

}  // namespace vorm::kestrove
