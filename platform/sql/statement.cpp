// One prepared SQLite statement (statement.h).
#include "platform/sql/statement.h"

#include <sqlite3.h>

#include <utility>

namespace vorm::sql {

// Only the first statement of `sql` is compiled, since the null last argument drops whatever
// follows it. On failure SQLite leaves `statement_` null, so the throw from Fail leaks nothing
// although the destructor won't run.
Statement::Statement(const Connection& connection, const std::string& sql) : connection_(&connection) {
  const int rc = sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement_, nullptr);
  if (rc != SQLITE_OK) connection.Fail(Action::kPrepare, rc);
}

Statement::~Statement() { sqlite3_finalize(statement_); }

// The source is left with a null statement, which its destructor may finalize as a no-op. `bound_`
// comes along, so binding goes on at the next parameter.
Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), statement_(std::exchange(other.statement_, nullptr)), bound_(other.bound_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  // Without this check a self-move would finalize the statement and then keep the dead handle.
  if (this != &other) {
    sqlite3_finalize(statement_);
    connection_ = other.connection_;
    statement_ = std::exchange(other.statement_, nullptr);
    bound_ = other.bound_;
  }
  return *this;
}

// The counter has already moved on when a bind fails; only Reset takes it back to the first
// parameter.
Statement& Statement::Bound(int rc) {
  if (rc != SQLITE_OK) connection_->Fail(Action::kBind, rc);
  return *this;
}

// SQLite numbers parameters from 1, so `bound_` is raised before use: from 0, the first call binds
// 1 and the second 2.
Statement& Statement::Bind(std::int64_t number) { return Bound(sqlite3_bind_int64(statement_, ++bound_, number)); }

Statement& Statement::Bind(const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary may be gone before Step. The
  // explicit size keeps bytes past a NUL.
  return Bound(sqlite3_bind_text64(statement_, ++bound_, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Statement& Statement::BindReal(double number) { return Bound(sqlite3_bind_double(statement_, ++bound_, number)); }

Statement& Statement::BindBlob(const std::string& bytes) {
  return Bound(sqlite3_bind_blob64(statement_, ++bound_, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}

Statement& Statement::BindNull() { return Bound(sqlite3_bind_null(statement_, ++bound_)); }

Statement& Statement::BindOptional(const std::optional<std::string>& text) { return text ? Bind(*text) : BindNull(); }

bool Statement::Step() {
  // With two parameters and one bound, 1 < 2 raises "parameter 2 ..." before SQLite runs anything.
  if (bound_ < sqlite3_bind_parameter_count(statement_))
    connection_->Fail(Action::kBind, SQLITE_RANGE,
                      "parameter " + std::to_string(bound_ + 1) + " of the statement is not bound");
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) connection_->Fail(Action::kStep, rc);
  return false;
}

void Statement::Reset() {
  // A failure of the last step was raised then; reset repeats its code.
  sqlite3_reset(statement_);
  // sqlite3_reset alone keeps the old values bound.
  sqlite3_clear_bindings(statement_);
  bound_ = 0;
}

int Statement::ColumnCount() const { return sqlite3_column_count(statement_); }

bool Statement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::string Statement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // The size is asked after the text, because sqlite3_column_text may convert the value and so
  // change its length.
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

std::optional<std::string> Statement::OptionalText(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

std::int64_t Statement::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

double Statement::Real(int column) const { return sqlite3_column_double(statement_, column); }

std::string Statement::Blob(int column) const {
  // SQLite gives a null pointer for a zero-length blob as well as for NULL; both become "".
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

Value Statement::ValueAt(int column) const {
  switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_NULL:
      return std::monostate{};
    case SQLITE_INTEGER:
      return Integer(column);
    case SQLITE_FLOAT:
      return Real(column);
    default:
      return Text(column);
  }
}

}  // namespace vorm::sql
