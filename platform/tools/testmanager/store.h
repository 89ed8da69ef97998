// The test manager's project store: one SQLite database per project, the
// database file being the project's path. Every object of the project is a
// row of `object`; its named properties and the values of its fixed members
// are rows of `prop` (a fixed member's value is stored under "#<dispid>"),
// its ordered relations `rel`, its value lists `list`, its design steps
// `step`. `login` holds who may open the project (the password as a
// salted, stretched hash, StoredPasswordText, never as written), `fault` the
// failures a caller wants provoked (object 0 is the automation object; a
// fault at member 0 of an object makes every collection that lists it fail
// to give it at its position).
//
// A fixture is plain SQL text run against a fresh database; it may call
// password_digest('...') to fill `login`. Stores are shared per path
// within a process, so that two opens of one project see one state.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorm::sql {
class Connection;
}

namespace vorm::testmanager {

using ObjectId = std::int64_t;

// A failure of the store (the file cannot be opened, a statement fails).
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stored value: its type word ("BSTR", "I4", "I2", "BOOL", "DATE", "R8",
// "NULL", "EMPTY") and its text.
struct StoredValue {
  std::string vt;
  std::optional<std::string> text;
};

struct ListEntry {
  std::string name;
  long number = 0;
  StoredValue value;
};

struct StepTexts {
  std::string type, description, note, expected, expectedFile;
};

struct Fault {
  long hresult = 0;
  std::optional<std::string> description;
};

enum class LoginCheck {
  kAccepted,
  kRefused,
  // The stored password is not in the form StoredPasswordText writes (an
  // older test manager's plain digest): it is refused whatever is given,
  // until the password is set again.
  kSetAgain,
};

class Store {
 public:
  // Opens (creating the tables when missing) the database at `path`.
  explicit Store(const std::string& path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The store of a path, shared while anyone holds it.
  static std::shared_ptr<Store> Open(const std::string& path);
  // A fresh database file at `path` (replacing none: an existing file is
  // refused) filled by the fixture text.
  static void Create(const std::string& path, const std::string& fixtureSql);

  const std::string& path() const { return path_; }
  std::mutex& mutex() { return mutex_; }

  void Execute(const std::string& sql);
  std::optional<std::string> Kind(ObjectId object);
  std::optional<std::string> Column(ObjectId object, const char* column);  // "uid" or "name"
  std::optional<StoredValue> Property(ObjectId object, const std::string& name);
  void SetProperty(ObjectId object, const std::string& name, const StoredValue& value);
  // Targets of a relation in order; 0 stands for a null target.
  std::vector<ObjectId> Related(ObjectId owner, const std::string& relation);
  // The first owner holding the target in the relation, or 0.
  ObjectId Owner(ObjectId target, const std::string& relation);
  void AddRelated(ObjectId owner, const std::string& relation, ObjectId target);
  void RemoveRelated(ObjectId owner, const std::string& relation, ObjectId target);
  // The first object of a kind whose column equals the text, or 0.
  ObjectId Find(const std::string& kind, const char* column, const std::string& text);
  ObjectId FirstOfKind(const std::string& kind);
  ObjectId NewObject(const std::string& kind, const std::string& uid, const std::string& name);
  std::vector<ListEntry> List(ObjectId owner, const std::string& list);
  long StepCount(ObjectId owner);
  std::optional<StepTexts> Step(ObjectId owner, long position);
  std::optional<Fault> FaultOf(ObjectId object, long dispid);
  LoginCheck CheckLogin(const std::string& user, const std::string& password);
  // Sets the user's password, adding the user when new.
  void SetPassword(const std::string& user, const std::string& password);

 private:
  void StoreAgain(const std::string& user, const std::string& password);
  std::string path_;
  std::unique_ptr<vorm::sql::Connection> db_;
  std::mutex mutex_;
};

// What the store keeps of a password, with a fresh salt:
// "<scheme>:<rounds>:<salt>:<hash>", salt and hash in hexadecimal, the
// scheme "pbkdf2-sha256". A password kept under the earlier scheme
// ("hmac-sha256") is still checked, and kept anew at its next log-in.
std::string StoredPasswordText(const std::string& password);

}  // namespace vorm::testmanager
