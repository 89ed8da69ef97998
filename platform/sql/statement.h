// One prepared SQLite statement: its parameters bound in order, its rows
// stepped through, its columns read. Every value a caller gives is a bound
// parameter, never part of the statement's text.
//
// Every failure is raised through the statement's connection (a failed
// prepare, a failed step, and a failed bind too: a value that could not be
// bound would leave its parameter NULL and so write or find the wrong rows).
// Stepping with a parameter left unbound is refused for the same reason.
//
// NULL: each typed reader reads a NULL as the empty value of its type, the
// way SQLite converts it: "" for Text and Blob, 0 for Integer and Real. A
// caller that tells NULL from "" or 0 asks IsNull, OptionalText (no text)
// or ValueAt (std::monostate).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/sql/connection.h"

struct sqlite3_stmt;

namespace vorm::sql {

// A column's value with its type as SQLite holds it: NULL, an integer, a
// real, or a text (a blob's bytes read as a text).
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

class Statement {
 public:
  // Prepares the first statement of `sql` on `connection`, which must
  // outlive it.
  Statement(const Connection& connection, const std::string& sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Each binds the next parameter (the first, then the second ...).
  Statement& Bind(std::int64_t number);
  Statement& Bind(const std::string& text);
  Statement& BindReal(double number);
  Statement& BindBlob(const std::string& bytes);
  Statement& BindNull();
  // The text, or NULL when there is none.
  Statement& BindOptional(const std::optional<std::string>& text);

  // The next row: true while there is one, false at the end.
  bool Step();
  // Back to before the first row, with every parameter unbound, to be
  // bound and stepped again.
  void Reset();

  int ColumnCount() const;
  bool IsNull(int column) const;
  std::string Text(int column) const;
  std::optional<std::string> OptionalText(int column) const;
  std::int64_t Integer(int column) const;
  double Real(int column) const;
  std::string Blob(int column) const;
  Value ValueAt(int column) const;

 private:
  Statement& Bound(int rc);

  const Connection* connection_;
  sqlite3_stmt* statement_ = nullptr;
  int bound_ = 0;
};

}  // namespace vorm::sql
