// An open SQLite database (connection.h).
#include "platform/sql/connection.h"

#include <sqlite3.h>

namespace vorm::sql {

void Connection::Close::operator()(sqlite3* db) const { sqlite3_close(db); }

Connection::Connection(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  db_.reset(db);  // closed however this ends; SQLite gives a handle even when it fails
  if (rc != SQLITE_OK) Fail(Action::kOpen, rc);
}

Connection::~Connection() = default;

void Connection::Execute(const std::string& script) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_.get(), script.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return;
  const std::string words = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  Fail(Action::kExecute, rc, words);
}

void Connection::SetBusyTimeout(int milliseconds) {
  const int rc = sqlite3_busy_timeout(db_.get(), milliseconds);
  if (rc != SQLITE_OK) Fail(Action::kOpen, rc);
}

std::int64_t Connection::LastInsertId() const { return sqlite3_last_insert_rowid(db_.get()); }

void Connection::Fail(Action action, int code) const {
  // The connection's message belongs to its last failure; a call that
  // failed without setting it (or no handle at all) has SQLite's words for
  // the code.
  const bool own = db_ && sqlite3_errcode(db_.get()) == code;
  Fail(action, code, own ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code));
}

void Connection::Fail(Action action, int code, const std::string& words) const {
  const Error error(action, code, words);
  if (raise_) raise_(error);
  throw error;
}

}  // namespace vorm::sql
