// The version-control tool's store: every object of the tool, its members,
// its lists and the failures to answer for them, kept in SQLite. A store is
// a database file, or a plain-SQL fixture (a file whose name ends in
// ".sql", or a text) loaded into a fresh database in memory. Every read
// goes to the database: nothing is cached, so what the tool answers is
// what the store holds at that moment.
//
// Tables (the fixture fills them with INSERT statements; README.md):
//   objects(id, kind)                          one row per object
//   members(object, member, value)             text, integer or real values
//   links(object, member, position, target, argument)
//                                              objects a member leads to, in
//                                              position order; `argument`
//                                              selects entries ('' for none)
//   lists(object, member, position, value, column, target)
//                                              arrays: row `position`, cell
//                                              `column` (0 unless the array
//                                              has two dimensions); a cell
//                                              holds a value or an object
//   lookups(scope, kind, key, target)          what an object finds by key
//   faults(object, member, hresult)            the failure a member answers
//
// Every value is a bound parameter; no text of a caller reaches a
// statement's text. One store may be used from several threads: one lock
// guards its connection.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorm::sql {
class Connection;
}

namespace vorm::kestrove {

// A value of the store as SQLite keeps it.
struct StoredValue {
  enum class Type { Null, Integer, Real, Text };
  Type type = Type::Null;
  long long integer = 0;
  double real = 0;
  std::string text;
};

// One cell of a list member.
struct ListCell {
  long row = 0;
  long column = 0;
  StoredValue value;
  std::string target;  // an object's id, or empty
};

// A store that cannot be opened or read.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Store {
 public:
  // A database file (opened read-only) or, for a name ending in ".sql", the
  // fixture in that file loaded into memory. Raises StoreError.
  static std::unique_ptr<Store> Open(const std::string& path);
  // A fixture text loaded into a fresh database in memory.
  static std::unique_ptr<Store> FromFixture(const std::string& sql);
  // Writes a fixture text into a new database file (replacing none: an
  // existing file is refused). Raises StoreError.
  static void CreateDatabase(const std::string& sql, const std::string& path);

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The kind of an object; empty when the store has no such object.
  std::string Kind(const std::string& id);
  // The failure recorded for (object, member); S_OK for none.
  long Fault(const std::string& id, const std::string& member);
  // A plain member; empty when the object has no such member.
  std::optional<StoredValue> Member(const std::string& id, const std::string& member);
  // The targets of a member in position order; `argument` empty: all.
  std::vector<std::string> Links(const std::string& id, const std::string& member, const std::string& argument);
  // The cells of a list member by row and column; empty when none.
  std::optional<std::vector<ListCell>> List(const std::string& id, const std::string& member);
  // What `scope` finds under (kind, key).
  std::optional<std::string> Lookup(const std::string& scope, const std::string& kind, const std::string& key);
  // The objects whose `member` leads to `target`.
  std::vector<std::string> Referrers(const std::string& member, const std::string& target);
  // The first object whose plain member `member` holds the text `value`.
  std::optional<std::string> FindByMember(const std::string& member, const std::string& value);
  // Every plain member of an object, by name.
  std::vector<std::pair<std::string, StoredValue>> Members(const std::string& id);
  // The objects of a kind, by id.
  std::vector<std::string> ObjectsOfKind(const std::string& kind);

 private:
  explicit Store(std::unique_ptr<vorm::sql::Connection> db);
  // Runs a script, raising StoreError with `what` and SQLite's words.
  static void Run(vorm::sql::Connection& db, const std::string& sql, const char* what);
  // The schema and a fixture written in one transaction.
  static void Fill(vorm::sql::Connection& db, const std::string& sql);

  std::mutex mutex_;
  std::unique_ptr<vorm::sql::Connection> db_;
};

}  // namespace vorm::kestrove
