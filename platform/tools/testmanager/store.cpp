// The project store over SQLite: every value is a bound parameter.
#include "platform/tools/testmanager/store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <map>
#include <utility>

namespace vorm::testmanager {
namespace {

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

// One prepared statement with its parameters bound in order.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
      throw StoreError(std::string("The project store cannot prepare a statement: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(const std::string& text) {
    sqlite3_bind_text(statement_, ++bound_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(std::int64_t number) {
    sqlite3_bind_int64(statement_, ++bound_, number);
    return *this;
  }
  Statement& BindOptional(const std::optional<std::string>& text) {
    if (text) return Bind(*text);
    sqlite3_bind_null(statement_, ++bound_);
    return *this;
  }
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw StoreError(std::string("The project store failed: ") + sqlite3_errmsg(db_));
  }
  std::optional<std::string> Text(int column) {
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
  }
  std::string TextOr(int column) { return Text(column).value_or(""); }
  std::int64_t Number(int column) { return sqlite3_column_int64(statement_, column); }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  int bound_ = 0;
};

void DigestFunction(sqlite3_context* context, int, sqlite3_value** values) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  const std::string digest = PasswordDigest(text ? text : "");
  sqlite3_result_text(context, digest.c_str(), -1, SQLITE_TRANSIENT);
}

std::mutex& OpenStoresMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<std::string, std::weak_ptr<Store>>& OpenStores() {
  static std::map<std::string, std::weak_ptr<Store>> stores;
  return stores;
}

// SHA-256 (FIPS 180-4) of a text.
std::array<std::uint8_t, 32> Sha256(const std::string& message) {
  static const std::uint32_t k[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::string data = message;
  const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
  data.push_back(static_cast<char>(0x80));
  while (data.size() % 64 != 56) data.push_back('\0');
  for (int i = 7; i >= 0; --i) data.push_back(static_cast<char>((bits >> (i * 8)) & 0xff));
  auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
  for (size_t chunk = 0; chunk < data.size(); chunk += 64) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
      w[i] = 0;
      for (int b = 0; b < 4; ++b) w[i] = (w[i] << 8) | static_cast<std::uint8_t>(data[chunk + i * 4 + b]);
    }
    for (int i = 16; i < 64; ++i) {
      const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
      const std::uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      hh = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
  }
  std::array<std::uint8_t, 32> digest{};
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

}  // namespace

std::string PasswordDigest(const std::string& password) {
  std::string hex;
  char byte[3];
  for (std::uint8_t value : Sha256(password)) {
    std::snprintf(byte, sizeof byte, "%02x", value);
    hex += byte;
  }
  return hex;
}

Store::Store(const std::string& path) : path_(path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw StoreError("The project store " + path + " cannot be opened: " + message);
  }
  sqlite3_create_function(db_, "password_digest", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &DigestFunction,
                          nullptr, nullptr);
  try {
    Execute(kSchema);
  } catch (const StoreError&) {
    sqlite3_close(db_);
    throw;
  }
}

Store::~Store() { sqlite3_close(db_); }

std::shared_ptr<Store> Store::Open(const std::string& path) {
  std::lock_guard<std::mutex> hold(OpenStoresMutex());
  std::weak_ptr<Store>& entry = OpenStores()[path];
  std::shared_ptr<Store> store = entry.lock();
  if (!store) {
    store = std::make_shared<Store>(path);
    entry = store;
  }
  return store;
}

void Store::Create(const std::string& path, const std::string& fixtureSql) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) throw StoreError("The project store " + path + " exists already");
  Store store(path);
  store.Execute(fixtureSql);
}

void Store::Execute(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError("The project store failed: " + message);
  }
}

std::optional<std::string> Store::Kind(ObjectId object) {
  Statement statement(db_, "SELECT kind FROM object WHERE id = ?");
  statement.Bind(object);
  return statement.Step() ? statement.Text(0) : std::nullopt;
}

std::optional<std::string> Store::Column(ObjectId object, const char* column) {
  Statement statement(db_, std::string(column) == "uid" ? "SELECT uid FROM object WHERE id = ?"
                                                        : "SELECT name FROM object WHERE id = ?");
  statement.Bind(object);
  return statement.Step() ? statement.Text(0) : std::nullopt;
}

std::optional<StoredValue> Store::Property(ObjectId object, const std::string& name) {
  Statement statement(db_, "SELECT vt, value FROM prop WHERE obj = ? AND name = ?");
  statement.Bind(object).Bind(name);
  if (!statement.Step()) return std::nullopt;
  return StoredValue{statement.TextOr(0), statement.Text(1)};
}

void Store::SetProperty(ObjectId object, const std::string& name, const StoredValue& value) {
  Statement statement(db_, "INSERT OR REPLACE INTO prop(obj, name, vt, value) VALUES(?, ?, ?, ?)");
  statement.Bind(object).Bind(name).Bind(value.vt).BindOptional(value.text);
  statement.Step();
}

std::vector<ObjectId> Store::Related(ObjectId owner, const std::string& relation) {
  Statement statement(db_, "SELECT target FROM rel WHERE owner = ? AND rel = ? ORDER BY pos");
  statement.Bind(owner).Bind(relation);
  std::vector<ObjectId> targets;
  while (statement.Step()) targets.push_back(statement.Number(0));
  return targets;
}

ObjectId Store::Owner(ObjectId target, const std::string& relation) {
  Statement statement(db_, "SELECT owner FROM rel WHERE target = ? AND rel = ? ORDER BY owner, pos");
  statement.Bind(target).Bind(relation);
  return statement.Step() ? statement.Number(0) : 0;
}

void Store::AddRelated(ObjectId owner, const std::string& relation, ObjectId target) {
  Statement statement(db_,
                      "INSERT INTO rel(owner, rel, pos, target) "
                      "VALUES(?1, ?2, (SELECT COALESCE(MAX(pos), 0) + 1 FROM rel WHERE owner = ?1 AND rel = ?2), ?3)");
  statement.Bind(owner).Bind(relation).Bind(target);
  statement.Step();
}

void Store::RemoveRelated(ObjectId owner, const std::string& relation, ObjectId target) {
  Statement statement(db_, "DELETE FROM rel WHERE owner = ? AND rel = ? AND target = ?");
  statement.Bind(owner).Bind(relation).Bind(target);
  statement.Step();
}

ObjectId Store::Find(const std::string& kind, const char* column, const std::string& text) {
  Statement statement(db_, std::string(column) == "uid" ? "SELECT id FROM object WHERE kind = ? AND uid = ? ORDER BY id"
                                                        : "SELECT id FROM object WHERE kind = ? AND name = ? ORDER BY id");
  statement.Bind(kind).Bind(text);
  return statement.Step() ? statement.Number(0) : 0;
}

ObjectId Store::FirstOfKind(const std::string& kind) {
  Statement statement(db_, "SELECT id FROM object WHERE kind = ? ORDER BY id");
  statement.Bind(kind);
  return statement.Step() ? statement.Number(0) : 0;
}

ObjectId Store::NewObject(const std::string& kind, const std::string& uid, const std::string& name) {
  Statement statement(db_, "INSERT INTO object(kind, uid, name) VALUES(?, ?, ?)");
  statement.Bind(kind).Bind(uid).Bind(name);
  statement.Step();
  return sqlite3_last_insert_rowid(db_);
}

std::vector<ListEntry> Store::List(ObjectId owner, const std::string& list) {
  Statement statement(db_, "SELECT name, number, vt, value FROM list WHERE owner = ? AND list = ? ORDER BY pos");
  statement.Bind(owner).Bind(list);
  std::vector<ListEntry> entries;
  while (statement.Step())
    entries.push_back({statement.TextOr(0), static_cast<long>(statement.Number(1)), {statement.TextOr(2), statement.Text(3)}});
  return entries;
}

long Store::StepCount(ObjectId owner) {
  Statement statement(db_, "SELECT COUNT(*) FROM step WHERE owner = ?");
  statement.Bind(owner);
  return statement.Step() ? static_cast<long>(statement.Number(0)) : 0;
}

std::optional<StepTexts> Store::Step(ObjectId owner, long position) {
  Statement statement(db_,
                      "SELECT type, description, note, expected, expected_file FROM step WHERE owner = ? "
                      "ORDER BY pos LIMIT 1 OFFSET ?");
  statement.Bind(owner).Bind(static_cast<std::int64_t>(position - 1));
  if (position < 1 || !statement.Step()) return std::nullopt;
  return StepTexts{statement.TextOr(0), statement.TextOr(1), statement.TextOr(2), statement.TextOr(3), statement.TextOr(4)};
}

std::optional<Fault> Store::FaultOf(ObjectId object, long dispid) {
  Statement statement(db_, "SELECT hresult, description FROM fault WHERE obj = ? AND dispid = ?");
  statement.Bind(object).Bind(static_cast<std::int64_t>(dispid));
  if (!statement.Step()) return std::nullopt;
  return Fault{static_cast<long>(static_cast<std::int32_t>(statement.Number(0))), statement.Text(1)};
}

bool Store::CheckLogin(const std::string& user, const std::string& password) {
  Statement statement(db_, "SELECT password_digest FROM login WHERE user = ?");
  statement.Bind(user);
  return statement.Step() && statement.TextOr(0) == PasswordDigest(password);
}

}  // namespace vorm::testmanager
