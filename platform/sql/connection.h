// One open SQLite database: opening it (the handle is closed however the
// opening ends), running a script of statements, and the one place where a
// failure of its statements is reported, in the owner's own terms when the
// owner asks for that (OnFailure), else as vorm::sql::Error.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/sql/error.h"

struct sqlite3;

namespace vorm::sql {

class Connection {
 public:
  // Turns a failure into the owner's own error by throwing it. When it
  // returns, the Error itself is thrown.
  using Raise = std::function<void(const Error&)>;

  // Opens the database at `path` (":memory:" for a fresh one in memory)
  // with SQLite's open flags (SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE,
  // SQLITE_OPEN_CREATE, SQLITE_OPEN_NOFOLLOW ...). A failure throws Error
  // with Action::kOpen and SQLite's words.
  Connection(const std::string& path, int flags);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Every later failure of this connection and its statements goes to
  // `raise` first.
  void OnFailure(Raise raise) { raise_ = std::move(raise); }

  // Runs every statement of `script` in turn; stops at the first failure
  // and raises it (Action::kExecute).
  void Execute(const std::string& script);
  // How long a statement waits for another program's lock on the file.
  void SetBusyTimeout(int milliseconds);
  // The row id of the last row this connection inserted.
  std::int64_t LastInsertId() const;

  // Raises a failure of SQLite with result code `code`: with SQLite's
  // words for it, or with `words` when given.
  [[noreturn]] void Fail(Action action, int code) const;
  [[noreturn]] void Fail(Action action, int code, const std::string& words) const;

  sqlite3* handle() const { return db_.get(); }

 private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  std::unique_ptr<sqlite3, Close> db_;
  Raise raise_;
};

}  // namespace vorm::sql
