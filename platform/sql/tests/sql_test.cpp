// The SQL helper over databases of its own: each kind of bind read back as
// SQLite stored it, NULL read by each reader, binds that fail (never a
// parameter silently left NULL), a statement reused after a reset, failures
// raised in the owner's terms, and transactions.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/sql/connection.h"
#include "platform/sql/error.h"
#include "platform/sql/statement.h"
#include "platform/sql/tests/heaplimit.h"
#include "platform/sql/transaction.h"
#include "platform/testsupport/test_folders.h"

namespace vorm::sql {
namespace {

constexpr int kCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// A bound value comes back with the type SQLite keeps and the same value,
// bytes past a NUL included.
TEST(SqlStatement, EachBindIsStoredWithItsType) {
  Connection db(":memory:", kCreate);
  const std::string withNul("a\0b", 3);
  struct Case {
    const char* what;
    std::function<void(Statement&)> bind;
    const char* type;
    Value value;
  } cases[] = {
      {"integer", [](Statement& s) { s.Bind(std::int64_t{-9007199254740993}); }, "integer",
       std::int64_t{-9007199254740993}},
      {"text", [&](Statement& s) { s.Bind(withNul); }, "text", withNul},
      {"empty text", [](Statement& s) { s.Bind(std::string()); }, "text", std::string()},
      {"real", [](Statement& s) { s.BindReal(2.5); }, "real", 2.5},
      {"blob", [](Statement& s) { s.BindBlob(std::string("\x00\xff", 2)); }, "blob", std::string("\x00\xff", 2)},
      {"null", [](Statement& s) { s.BindNull(); }, "null", std::monostate{}},
      {"no text", [](Statement& s) { s.BindOptional(std::nullopt); }, "null", std::monostate{}},
      {"a text", [](Statement& s) { s.BindOptional(std::string("x")); }, "text", std::string("x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Statement statement(db, "SELECT typeof(?1), ?1");
    c.bind(statement);
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.Text(0), c.type);
    EXPECT_EQ(statement.ValueAt(1), c.value);
    EXPECT_FALSE(statement.Step());
  }
}

// The one rule for NULL: each typed reader gives its empty value; only the
// readers that can say "none" tell NULL from "" and 0.
TEST(SqlStatement, NullReadsAsTheEmptyValueUnlessTheReaderCanSayNone) {
  Connection db(":memory:", kCreate);
  Statement statement(db, "SELECT NULL, '', 0");
  ASSERT_TRUE(statement.Step());
  EXPECT_TRUE(statement.IsNull(0));
  EXPECT_EQ(statement.Text(0), "");
  EXPECT_EQ(statement.Blob(0), "");
  EXPECT_EQ(statement.Integer(0), 0);
  EXPECT_EQ(statement.Real(0), 0.0);
  EXPECT_EQ(statement.OptionalText(0), std::nullopt);
  EXPECT_EQ(statement.ValueAt(0), Value{});
  EXPECT_FALSE(statement.IsNull(1));
  EXPECT_EQ(statement.OptionalText(1), std::optional<std::string>(""));
  EXPECT_EQ(statement.ValueAt(1), Value{std::string()});
  EXPECT_EQ(statement.ValueAt(2), Value{std::int64_t{0}});
}

// A bind that fails (too long, no room for SQLite's copy, no such
// parameter) is raised, and nothing is written with the parameter left
// NULL; stepping with a parameter never bound is refused alike.
TEST(SqlStatement, AFailingBindIsRaisedAndWritesNothing) {
  Connection db(":memory:", kCreate);
  db.Execute("CREATE TABLE t(a, b)");
  sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, 100000);
  const std::string tooLong(100001, 'x');
  const std::string large(50000, 'x');
  struct Case {
    const char* what;
    std::function<void(Statement&)> bind;
    int code;
  } cases[] = {
      {"a text too long", [&](Statement& s) { s.Bind(std::int64_t{1}).Bind(tooLong).Step(); }, SQLITE_TOOBIG},
      {"bytes too long", [&](Statement& s) { s.Bind(std::int64_t{1}).BindBlob(tooLong).Step(); }, SQLITE_TOOBIG},
      {"no room for its copy",
       [&](Statement& s) {
         const testing::HeapLimit limit(32768);
         s.Bind(std::int64_t{1}).Bind(large).Step();
       },
       SQLITE_NOMEM},
      {"one bind too many", [](Statement& s) { s.Bind(std::int64_t{1}).BindNull().Bind("c").Step(); }, SQLITE_RANGE},
      {"one left unbound", [](Statement& s) { s.Bind(std::int64_t{1}).Step(); }, SQLITE_RANGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Statement insert(db, "INSERT INTO t(a, b) VALUES(?, ?)");
    try {
      c.bind(insert);
      ADD_FAILURE() << "no failure";
    } catch (const Error& error) {
      EXPECT_EQ(error.action(), Action::kBind);
      EXPECT_EQ(error.code(), c.code) << error.what();
    }
  }
  Statement count(db, "SELECT count(*) FROM t");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.Integer(0), 0);
}

// After a reset the statement runs again with new values; its old ones
// are gone, so a parameter not bound again is refused, not reused.
TEST(SqlStatement, AStatementIsReusedAfterAReset) {
  Connection db(":memory:", kCreate);
  db.Execute("CREATE TABLE t(n INTEGER, name TEXT)");
  Statement insert(db, "INSERT INTO t VALUES(?, ?)");
  for (std::int64_t n : {1, 2, 3}) {
    insert.Bind(n).Bind("row " + std::to_string(n));
    EXPECT_FALSE(insert.Step());
    insert.Reset();
  }
  EXPECT_EQ(db.LastInsertId(), 3);
  EXPECT_THROW(insert.Bind(std::int64_t{4}).Step(), Error);

  Statement select(db, "SELECT name FROM t WHERE n >= ? ORDER BY n");
  std::vector<std::string> names;
  for (std::int64_t from : {3, 2}) {
    select.Bind(from);
    while (select.Step()) names.push_back(select.Text(0));
    select.Reset();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"row 3", "row 2", "row 3"}));
}

struct OwnError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Each failure says what was being done, with SQLite's code and words, and
// goes through the owner's own error once the owner asks for it.
TEST(SqlConnection, FailuresSayWhatFailedInTheOwnersTerms) {
  const std::string missing = vorm::testing::NewFolder("sql") + "/missing.db";
  try {
    Connection none(missing, SQLITE_OPEN_READONLY);
    ADD_FAILURE() << "opened";
  } catch (const Error& error) {
    EXPECT_EQ(error.action(), Action::kOpen);
    EXPECT_EQ(error.code(), SQLITE_CANTOPEN);
    EXPECT_STREQ(error.what(), "unable to open database file");
  }

  Connection db(":memory:", kCreate);
  db.Execute("CREATE TABLE t(n INTEGER NOT NULL)");
  struct Case {
    const char* what;
    std::function<void()> run;
    Action action;
    int code;
    const char* words;
  } cases[] = {
      {"prepare", [&] { Statement(db, "SELECT missing FROM t"); }, Action::kPrepare, SQLITE_ERROR,
       "no such column: missing"},
      {"step", [&] { Statement(db, "INSERT INTO t VALUES(?)").BindNull().Step(); }, Action::kStep, SQLITE_CONSTRAINT,
       "NOT NULL constraint failed: t.n"},
      {"script", [&] { db.Execute("INSERT INTO t VALUES(1); INSERT INTO nowhere VALUES(1)"); }, Action::kExecute,
       SQLITE_ERROR, "no such table: nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.OnFailure(nullptr);
    try {
      c.run();
      ADD_FAILURE() << "no failure";
    } catch (const Error& error) {
      EXPECT_EQ(error.action(), c.action);
      EXPECT_EQ(error.code(), c.code);
      EXPECT_STREQ(error.what(), c.words);
    }
    db.OnFailure([](const Error& error) { throw OwnError(std::string("own: ") + error.what()); });
    try {
      c.run();
      ADD_FAILURE() << "no failure";
    } catch (const OwnError& error) {
      EXPECT_EQ(error.what(), std::string("own: ") + c.words);
    }
  }
}

// A transaction keeps its changes only when committed; one that ends
// otherwise, by a failure or not, leaves the database as it was.
TEST(SqlTransaction, OnlyACommittedTransactionKeepsItsChanges) {
  Connection db(":memory:", kCreate);
  db.Execute("CREATE TABLE t(n)");
  const auto count = [&] {
    Statement statement(db, "SELECT count(*) FROM t");
    statement.Step();
    return statement.Integer(0);
  };
  {
    Transaction transaction(db);
    db.Execute("INSERT INTO t VALUES(1)");
  }
  EXPECT_EQ(count(), 0);
  try {
    Transaction transaction(db);
    db.Execute("INSERT INTO t VALUES(1); INSERT INTO nowhere VALUES(1)");
    transaction.Commit();
  } catch (const Error&) {
  }
  EXPECT_EQ(count(), 0);
  {
    Transaction transaction(db);
    db.Execute("INSERT INTO t VALUES(1)");
    transaction.Commit();
  }
  EXPECT_EQ(count(), 1);
}

}  // namespace
}  // namespace vorm::sql
