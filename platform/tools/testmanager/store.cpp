// The project store over SQLite: every value is a bound parameter.
#include "platform/tools/testmanager/store.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "platform/secrets/secrets.h"
#include "platform/sql/connection.h"
#include "platform/sql/error.h"
#include "platform/sql/statement.h"

namespace vorm::testmanager {
namespace {

using vorm::sql::Statement;

// A statement that meets another program's lock holds up its thread for as long as five seconds
// before it fails.
constexpr int kBusyTimeoutMs = 5000;

// IF NOT EXISTS lets this text run on each open without touching existing rows. The keys carry
// behaviour: object.id is SQLite's rowid, so NewObject can read it back, and the primary keys of
// prop and login are what make INSERT OR REPLACE overwrite a row. rel has no key, so a target may
// stand twice in one relation.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS object(id INTEGER PRIMARY KEY, kind TEXT NOT NULL, uid TEXT, name TEXT);
CREATE TABLE IF NOT EXISTS prop(obj INTEGER NOT NULL, name TEXT NOT NULL, vt TEXT NOT NULL DEFAULT 'BSTR', value,
                                PRIMARY KEY(obj, name));
CREATE TABLE IF NOT EXISTS rel(owner INTEGER NOT NULL, rel TEXT NOT NULL, pos INTEGER NOT NULL, target INTEGER);
CREATE TABLE IF NOT EXISTS list(owner INTEGER NOT NULL, list TEXT NOT NULL, pos INTEGER NOT NULL, name TEXT,
                                number INTEGER DEFAULT 0, vt TEXT NOT NULL DEFAULT 'BSTR', value);
CREATE TABLE IF NOT EXISTS step(owner INTEGER NOT NULL, pos INTEGER NOT NULL, type TEXT, description TEXT, note TEXT,
                                expected TEXT, expected_file TEXT);
CREATE TABLE IF NOT EXISTS login(user TEXT PRIMARY KEY, password_digest TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS fault(obj INTEGER NOT NULL, dispid INTEGER NOT NULL, hresult INTEGER NOT NULL, description TEXT);
)";

// The store's words for a failure of SQLite.
void RaiseStoreError(const vorm::sql::Error& error) {
  // Both paths throw, so the failing call never returns to its caller with a half-done result.
  if (error.action() == vorm::sql::Action::kPrepare)
    throw StoreError(std::string("The project store cannot prepare a statement: ") + error.what());
  throw StoreError(std::string("The project store failed: ") + error.what());
}

// The failure handler is set on a finished connection, so an error while opening has to be turned
// into a StoreError here.
std::unique_ptr<vorm::sql::Connection> OpenDatabase(const std::string& path) {
  try {
    // SQLITE_OPEN_CREATE makes a missing file instead of failing, so opening a store does not by
    // itself prove that the project existed.
    return std::make_unique<vorm::sql::Connection>(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  } catch (const vorm::sql::Error& error) {
    throw StoreError("The project store " + path + " cannot be opened: " + error.what());
  }
}

// SQL NULL arrives as a null pointer and is hashed as the empty text. SQLITE_TRANSIENT makes
// SQLite take its own copy, which it needs because the digest dies with this call.
void DigestFunction(sqlite3_context* context, int, sqlite3_value** values) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  const std::string digest = StoredPasswordText(text ? text : "");
  sqlite3_result_text(context, digest.c_str(), -1, SQLITE_TRANSIENT);
}

std::mutex& OpenStoresMutex() {
  static std::mutex mutex;
  return mutex;
}
// Weak pointers let a store close when its last user drops it; the expired entry stays and is
// filled again by the next open. Touch the map only while holding OpenStoresMutex.
std::map<std::string, std::weak_ptr<Store>>& OpenStores() {
  static std::map<std::string, std::weak_ptr<Store>> stores;
  return stores;
}

// The stored password a text of StoredPasswordText holds; none for any
// other text.
std::optional<vorm::secrets::StoredPassword> ReadStoredPassword(const std::string& text) {
  // For "hmac-sha256:2:73616c74:09c5..." the colons are at 11, 13 and 22, giving rounds "2" and a
  // four-byte salt. A plain digest has no colon: npos + 1 wraps to 0, each search misses again,
  // and the text is turned down.
  const size_t first = text.find(':'), second = text.find(':', first + 1), third = text.find(':', second + 1);
  if (third == std::string::npos) return std::nullopt;
  const std::optional<vorm::secrets::PasswordScheme> scheme = vorm::secrets::SchemeNamed(text.substr(0, first));
  if (!scheme) return std::nullopt;
  const std::string rounds = text.substr(first + 1, second - first - 1);
  // Nine digits at most keep the number within an int (999999999 fits), so std::stoi below can
  // neither overflow nor meet a non-digit.
  if (rounds.empty() || rounds.size() > 9 || rounds.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const std::optional<std::string> salt = vorm::secrets::BytesOfHex(text.substr(second + 1, third - second - 1));
  const std::optional<std::string> hash = vorm::secrets::BytesOfHex(text.substr(third + 1));
  vorm::secrets::StoredPassword stored;
  // The hash goes into a buffer of fixed size, so its length must match exactly before the copy.
  if (!salt || !hash || hash->size() != stored.hash.size()) return std::nullopt;
  stored.scheme = *scheme;
  stored.salt = *salt;
  stored.rounds = std::stoi(rounds);
  std::copy(hash->begin(), hash->end(), stored.hash.begin());
  return stored;
}

}  // namespace

// ReadStoredPassword is the inverse and must change along with this format. Numbers and
// hexadecimal hold no colon, so the fields split unambiguously.
std::string StoredPasswordText(const std::string& password) {
  // The salt is new on each call, so two texts of one password differ; check a password through
  // PasswordMatches, not by comparing texts.
  const vorm::secrets::StoredPassword stored = vorm::secrets::StorePassword(password);
  return std::string(vorm::secrets::SchemeName(stored.scheme)) + ":" + std::to_string(stored.rounds) + ":" + vorm::secrets::HexText(stored.salt) +
         ":" + vorm::secrets::HexText({reinterpret_cast<const char*>(stored.hash.data()), stored.hash.size()});
}

Store::Store(const std::string& path) : path_(path), db_(OpenDatabase(path)) {
  // Another program's lock on the project is waited out for a while, as
  // the tracker does, rather than failing the first statement at once.
  db_->SetBusyTimeout(kBusyTimeoutMs);
  // Set before the first statement, so that a failure in the schema already surfaces as a
  // StoreError.
  db_->OnFailure(&RaiseStoreError);
  // SQLite keeps functions per connection, so each store registers its own before any fixture can
  // call it.
  sqlite3_create_function(db_->handle(), "password_digest", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          &DigestFunction, nullptr, nullptr);
  Execute(kSchema);
}

// Defined here because the header only declares Connection, and destroying the unique_ptr needs
// the complete type.
Store::~Store() = default;

std::shared_ptr<Store> Store::Open(const std::string& path) {
  std::lock_guard<std::mutex> hold(OpenStoresMutex());
  // The lock is held through construction, so two threads opening one path cannot build two
  // stores. If the constructor throws, the entry stays empty and a later open tries again.
  std::weak_ptr<Store>& entry = OpenStores()[path];
  std::shared_ptr<Store> store = entry.lock();
  if (!store) {
    store = std::make_shared<Store>(path);
    entry = store;
  }
  return store;
}

void Store::Create(const std::string& path, const std::string& fixtureSql) {
  // Made here, readable by its owner alone (it holds the password hashes),
  // before SQLite opens it; an existing file is never taken over.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) throw StoreError("The project store " + path + " exists already");
    throw StoreError("The project store " + path + " cannot be made: " + std::strerror(errno));
  }
  ::close(fd);
  // This store is local and not entered in OpenStores; it closes on return. Its constructor makes
  // the tables that the fixture text then fills.
  Store store(path);
  store.Execute(fixtureSql);
}

// The text runs as it stands, without parameters, which suits the schema and fixtures; single
// values go through the binding methods below.
void Store::Execute(const std::string& sql) { db_->Execute(sql); }

std::optional<std::string> Store::Kind(ObjectId object) {
  Statement statement(*db_, "SELECT kind FROM object WHERE id = ?");
  statement.Bind(object);
  return statement.Step() ? statement.OptionalText(0) : std::nullopt;
}

// A column name cannot be a bound parameter, so one of two fixed texts is picked; anything but
// "uid" reads the name.
std::optional<std::string> Store::Column(ObjectId object, const char* column) {
  Statement statement(*db_, std::string(column) == "uid" ? "SELECT uid FROM object WHERE id = ?"
                                                        : "SELECT name FROM object WHERE id = ?");
  statement.Bind(object);
  return statement.Step() ? statement.OptionalText(0) : std::nullopt;
}

std::optional<StoredValue> Store::Property(ObjectId object, const std::string& name) {
  Statement statement(*db_, "SELECT vt, value FROM prop WHERE obj = ? AND name = ?");
  statement.Bind(object).Bind(name);
  if (!statement.Step()) return std::nullopt;
  // An empty result means no such property, while a property holding NULL comes back with its type
  // word and no text.
  return StoredValue{statement.Text(0), statement.OptionalText(1)};
}

// The type word and the value are replaced together, so a property never keeps the old type with a
// new value.
void Store::SetProperty(ObjectId object, const std::string& name, const StoredValue& value) {
  Statement statement(*db_, "INSERT OR REPLACE INTO prop(obj, name, vt, value) VALUES(?, ?, ?, ?)");
  statement.Bind(object).Bind(name).Bind(value.vt).BindOptional(value.text);
  statement.Step();
}

std::vector<ObjectId> Store::Related(ObjectId owner, const std::string& relation) {
  Statement statement(*db_, "SELECT target FROM rel WHERE owner = ? AND rel = ? ORDER BY pos");
  statement.Bind(owner).Bind(relation);
  std::vector<ObjectId> targets;
  while (statement.Step()) targets.push_back(statement.Integer(0));
  return targets;
}

// When several owners hold the target, the lowest owner id wins.
ObjectId Store::Owner(ObjectId target, const std::string& relation) {
  Statement statement(*db_, "SELECT owner FROM rel WHERE target = ? AND rel = ? ORDER BY owner, pos");
  statement.Bind(target).Bind(relation);
  return statement.Step() ? statement.Integer(0) : 0;
}

void Store::AddRelated(ObjectId owner, const std::string& relation, ObjectId target) {
  // ?1 and ?2 are used twice but bound once. The new row goes one past the highest position: after
  // 1, 2 and 5 comes 6, and an empty relation starts at 1.
  Statement statement(*db_,
                      "INSERT INTO rel(owner, rel, pos, target) "
                      "VALUES(?1, ?2, (SELECT COALESCE(MAX(pos), 0) + 1 FROM rel WHERE owner = ?1 AND rel = ?2), ?3)");
  statement.Bind(owner).Bind(relation).Bind(target);
  statement.Step();
}

// Removes each matching row, duplicates included, and does nothing when there is none. The others
// keep their positions; gaps are harmless because only the order is read.
void Store::RemoveRelated(ObjectId owner, const std::string& relation, ObjectId target) {
  Statement statement(*db_, "DELETE FROM rel WHERE owner = ? AND rel = ? AND target = ?");
  statement.Bind(owner).Bind(relation).Bind(target);
  statement.Step();
}

// Among equal matches the lowest id is returned, so the answer is stable.
ObjectId Store::Find(const std::string& kind, const char* column, const std::string& text) {
  Statement statement(*db_, std::string(column) == "uid" ? "SELECT id FROM object WHERE kind = ? AND uid = ? ORDER BY id"
                                                        : "SELECT id FROM object WHERE kind = ? AND name = ? ORDER BY id");
  statement.Bind(kind).Bind(text);
  return statement.Step() ? statement.Integer(0) : 0;
}

ObjectId Store::FirstOfKind(const std::string& kind) {
  Statement statement(*db_, "SELECT id FROM object WHERE kind = ? ORDER BY id");
  statement.Bind(kind);
  return statement.Step() ? statement.Integer(0) : 0;
}

ObjectId Store::NewObject(const std::string& kind, const std::string& uid, const std::string& name) {
  Statement statement(*db_, "INSERT INTO object(kind, uid, name) VALUES(?, ?, ?)");
  statement.Bind(kind).Bind(uid).Bind(name);
  statement.Step();
  // The last id belongs to the connection, so no other insert may run on this store between the
  // step and this read.
  return db_->LastInsertId();
}

std::vector<ListEntry> Store::List(ObjectId owner, const std::string& list) {
  Statement statement(*db_, "SELECT name, number, vt, value FROM list WHERE owner = ? AND list = ? ORDER BY pos");
  statement.Bind(owner).Bind(list);
  std::vector<ListEntry> entries;
  while (statement.Step())
    entries.push_back({statement.Text(0), static_cast<long>(statement.Integer(1)), {statement.Text(2), statement.OptionalText(3)}});
  return entries;
}

long Store::StepCount(ObjectId owner) {
  Statement statement(*db_, "SELECT COUNT(*) FROM step WHERE owner = ?");
  statement.Bind(owner);
  return statement.Step() ? static_cast<long>(statement.Integer(0)) : 0;
}

std::optional<StepTexts> Store::Step(ObjectId owner, long position) {
  Statement statement(*db_,
                      "SELECT type, description, note, expected, expected_file FROM step WHERE owner = ? "
                      "ORDER BY pos LIMIT 1 OFFSET ?");
  // Positions count from 1 over the rows in pos order, whatever the pos values are: position 2
  // skips one row.
  statement.Bind(owner).Bind(static_cast<std::int64_t>(position - 1));
  // SQLite treats a negative OFFSET as 0, so without the first test position 0 would return the
  // first step.
  if (position < 1 || !statement.Step()) return std::nullopt;
  return StepTexts{statement.Text(0), statement.Text(1), statement.Text(2), statement.Text(3), statement.Text(4)};
}

std::optional<Fault> Store::FaultOf(ObjectId object, long dispid) {
  Statement statement(*db_, "SELECT hresult, description FROM fault WHERE obj = ? AND dispid = ?");
  statement.Bind(object).Bind(static_cast<std::int64_t>(dispid));
  if (!statement.Step()) return std::nullopt;
  // Going through 32 bits makes both spellings of an HRESULT equal: 2147500037 (0x80004005)
  // becomes -2147467259, the value of E_FAIL.
  return Fault{static_cast<long>(static_cast<std::int32_t>(statement.Integer(0))), statement.OptionalText(1)};
}

LoginCheck Store::CheckLogin(const std::string& user, const std::string& password) {
  Statement statement(*db_, "SELECT password_digest FROM login WHERE user = ?");
  statement.Bind(user);
  const bool known = statement.Step();
  // Empty both for an unknown user and for an unreadable stored text; `known` tells the two apart
  // below.
  const std::optional<vorm::secrets::StoredPassword> stored =
      known ? ReadStoredPassword(statement.Text(0)) : std::nullopt;
  // An unknown user, and one whose password must be set again, cost the
  // same work as a known one.
  const bool matches = vorm::secrets::PasswordMatches(password, stored ? &*stored : nullptr);
  // Tested before the match, so the answer is the same whichever password was given.
  if (known && !stored) return LoginCheck::kSetAgain;
  if (!matches) return LoginCheck::kRefused;
  // Only a matched password may be stored anew, and the dereference relies on a null stored form
  // never matching.
  if (vorm::secrets::ShouldStoreAgain(*stored)) StoreAgain(user, password);
  return LoginCheck::kAccepted;
}

// A password kept under an earlier scheme, or with fewer rounds, is kept
// anew while it is at hand. A store that cannot be written now (another
// program's lock, a read-only file) keeps the old form until a later
// log-in: the log-on itself went through.
void Store::StoreAgain(const std::string& user, const std::string& password) {
  // Only StoreError is swallowed, the form RaiseStoreError gives to SQLite failures; any other
  // exception still reaches the caller of CheckLogin.
  try {
    SetPassword(user, password);
  } catch (const StoreError&) {
  }
}

// Writes the current scheme with a fresh salt, whatever form the row held before, which is how
// StoreAgain upgrades an older one.
void Store::SetPassword(const std::string& user, const std::string& password) {
  Statement statement(*db_, "INSERT OR REPLACE INTO login(user, password_digest) VALUES(?, ?)");
  statement.Bind(user).Bind(StoredPasswordText(password));
  statement.Step();
}

}  // namespace vorm::testmanager
