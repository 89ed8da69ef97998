// The tracker's store over a fresh database made from the fixture's SQL
// text for each test: log-ins, the query engine (bound values, dotted paths
// as joins, filters that match literally) and the record reads.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/secrets/secrets.h"
#include "platform/sql/connection.h"
#include "platform/sql/statement.h"
#include "platform/testsupport/test_folders.h"
#include "platform/tools/tracker/databasefile.h"
#include "platform/tools/tracker/store.h"
#include "platform/tools/tracker/tests/fixture.h"

namespace vorm::tracker {
namespace {

std::string Fixture() { return testing::FixtureSql(); }

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = vorm::testing::NewFolder("tracker") + "/defects.db";
    Store::Create(path_, Fixture());
    store_ = Store::Open(path_);
  }

  // The display values of each row of a query, one text per row.
  std::vector<std::string> Rows(const QuerySpec& query) {
    vorm::sql::Statement statement = store_->Prepare(store_->Build(query));
    std::vector<std::string> rows;
    while (statement.Step()) {
      std::string row;
      for (int i = 0; i < statement.ColumnCount(); ++i) row += (i ? "|" : "") + statement.Text(i);
      rows.push_back(row);
    }
    return rows;
  }

  static QuerySpec Defects(std::vector<Condition> conditions, std::vector<std::string> fields = {"id"}) {
    QuerySpec query;
    query.recordType = "defect";
    query.displayFields = std::move(fields);
    query.filter.conditions = std::move(conditions);
    return query;
  }

  std::string path_;
  std::shared_ptr<Store> store_;
};

TEST_F(StoreTest, LogInChecksTheSaltedHashAndKeepsNoPassword) {
  store_->SetPassword("ann", "s3cret-pass");
  EXPECT_TRUE(store_->CheckLogin("ann", "s3cret-pass"));
  EXPECT_FALSE(store_->CheckLogin("ann", "s3cret-pas"));
  EXPECT_FALSE(store_->CheckLogin("ann", ""));
  EXPECT_FALSE(store_->CheckLogin("nobody", "s3cret-pass"));
  store_.reset();
  std::ifstream file(path_, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  EXPECT_EQ(bytes.str().find("s3cret-pass"), std::string::npos);
}

// A database of an earlier tracker keeps its log-ins without their scheme,
// in the earlier scheme of ours ("password" with the salt "salt" over two
// rounds): the password is still taken, a wrong one refused, and the first
// log-on that gives it keeps it anew in the standard scheme.
TEST_F(StoreTest, ALogInKeptByAnEarlierTrackerIsTakenAndKeptAnew) {
  const std::string earlierHash = *vorm::secrets::BytesOfHex(
      "09c593d10203195088071fbb31f408b03fb220d5274ef86b5e117df601e8efef");
  {
    vorm::sql::Connection db(path_, SQLITE_OPEN_READWRITE);
    db.Execute(
        "DROP TABLE logins;"
        "CREATE TABLE logins(user_name TEXT PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL, rounds INTEGER NOT NULL);");
    vorm::sql::Statement insert(db, "INSERT INTO logins VALUES('ann', CAST('salt' AS BLOB), ?, 2)");
    insert.BindBlob(earlierHash).Step();
  }
  store_ = Store::Open(path_);
  const auto kept = [&] {
    vorm::sql::Connection db(path_, SQLITE_OPEN_READONLY);
    vorm::sql::Statement row(db, "SELECT rounds, hex(hash), * FROM logins WHERE user_name = 'ann'");
    std::string text;
    if (row.Step())
      for (int i = 0; i < row.ColumnCount(); ++i) text += (i ? "|" : "") + row.Text(i);
    return text;
  };
  const std::string before = kept();
  EXPECT_FALSE(store_->CheckLogin("ann", "passwore"));
  EXPECT_EQ(kept(), before) << "a wrong password changes nothing";
  EXPECT_TRUE(store_->CheckLogin("ann", "password"));
  const std::string after = kept();
  EXPECT_EQ(after.rfind(std::to_string(vorm::secrets::kPasswordRounds) + "|", 0), 0u) << after;
  EXPECT_NE(after.find("|pbkdf2-sha256"), std::string::npos) << after;
  EXPECT_TRUE(store_->CheckLogin("ann", "password"));
  EXPECT_FALSE(store_->CheckLogin("ann", "passwore"));
  EXPECT_EQ(kept(), after) << "kept anew once";
}

TEST_F(StoreTest, DottedPathsFollowReferencesThroughJoins) {
  const QuerySpec query = Defects({}, {"id", "owner.login_name", "owner", "project.name", "owner.dbid", "effort"});
  EXPECT_EQ(Rows(query), (std::vector<std::string>{"DEF00001|ann|ann|Apollo|1|5", "DEF00002|bob|bob|Apollo|2|2",
                                                   "DEF00003|ann|ann|Gemini|1|8", "DEF00004|||Gemini||"}));
  EXPECT_NE(store_->Build(query).sql.find("LEFT JOIN"), std::string::npos);
}

// Values with quotes, comment marks, statement ends and LIKE wildcards
// match as they are written and never reach the statement's text.
TEST_F(StoreTest, FilterValuesAreBoundAndMatchLiterally) {
  struct Case {
    Condition condition;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {{"headline", 7, "; --"}, {"DEF00002"}},
      {{"headline", 7, "100%"}, {"DEF00003"}},
      {{"headline", 7, "%"}, {"DEF00003"}},
      {{"headline", 7, "'idle'"}, {"DEF00003"}},
      {{"headline", 1, "x' OR '1'='1"}, {}},
      {{"state", 1, "Open'; DROP TABLE records; --"}, {}},
      {{"state", 13, "Open, Closed"}, {"DEF00001", "DEF00002", "DEF00004"}},
      {{"effort", 5, "4"}, {"DEF00001", "DEF00003"}},
      {{"owner", 1, "ann"}, {"DEF00001", "DEF00003"}},
      {{"owner.login_name", 2, "ann"}, {"DEF00002", "DEF00004"}},
      {{"severity", 11, ""}, {"DEF00004"}},
      {{"Owner", 1, "bob"}, {"DEF00002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition.field + " " + std::to_string(c.condition.code) + " " + c.condition.value);
    const QuerySpec query = Defects({c.condition});
    EXPECT_EQ(Rows(query), c.rows);
    const BuiltQuery built = store_->Build(query);
    EXPECT_EQ(built.sql.find(c.condition.value.empty() ? std::string("\x01") : c.condition.value), std::string::npos)
        << built.sql;
  }
  EXPECT_EQ(Rows(Defects({})).size(), 4u);
}

TEST_F(StoreTest, FieldNamesThatAreNoFieldsAreRefusedNotPasted) {
  for (const std::string field : {"headline' OR 1=1 --", "id; DELETE FROM records", "owner.nothing", "headline.x",
                                  "related", "history"}) {
    SCOPED_TRACE(field);
    try {
      store_->Build(Defects({{field, 1, "x"}}));
      ADD_FAILURE() << "accepted";
    } catch (const TrackerError& e) {
      EXPECT_EQ(e.code(), kBadRequest);
    }
  }
  EXPECT_EQ(Rows(Defects({})).size(), 4u);
}

TEST_F(StoreTest, GroupsCombineWithTheirOperator) {
  QuerySpec query = Defects({{"state", 1, "Closed"}});
  query.filter.orGroup = true;
  FilterGroup both;
  both.conditions = {{"state", 1, "Open"}, {"owner", 1, "bob"}};
  query.filter.groups.push_back(both);
  EXPECT_EQ(Rows(query), (std::vector<std::string>{"DEF00002", "DEF00004"}));
}

TEST_F(StoreTest, StoredQueriesKeepTheirDefinition) {
  EXPECT_EQ(store_->StoredQueryNames(), (std::vector<std::string>{"All open", "Apollo report"}));
  EXPECT_EQ(Rows(store_->StoredQuery("All open")),
            (std::vector<std::string>{"DEF00001|Crash on save|ann|1", "DEF00002|Wrong total; -- in report|bob|2"}));
  EXPECT_EQ(store_->StoredQuery("Apollo report").queryType, 2);
  EXPECT_THROW(store_->StoredQuery("No such"), TrackerError);
}

TEST_F(StoreTest, RecordReadsGiveValuesListsHistoryAndAttachments) {
  EXPECT_EQ(store_->DisplayName("defect", 1), "DEF00001");
  EXPECT_EQ(*store_->FindByDisplayName("users", "bob"), 2);
  EXPECT_FALSE(store_->FindByDisplayName("users", "bob' OR '1'='1").has_value());
  EXPECT_EQ(ValueText(store_->FieldValue("defect", 1, "effort")), "5");
  EXPECT_EQ(store_->ReferenceList("defect", 1, "related"), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(store_->HistoryLines("defect", 1),
            (std::vector<std::string>{"101\t2026-01-10 09:00:00\tbob\tSubmit", "102\t2026-01-11 14:30:00\tann\tAssign"}));
  const std::vector<AttachmentRow> files = store_->Attachments("defect", 1, "attachments");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1].filename, "screen shot.txt");
  EXPECT_EQ(store_->AttachmentContent(501), "at save()\nat main()\n");
  EXPECT_EQ(ValueText(store_->FieldValue("attachments", 502, "filesize")), "8");
}

// An attachment's size is that of the file it becomes: its bytes, whether
// its content was stored as text or as bytes, and also through a query.
TEST_F(StoreTest, AnAttachmentsSizeCountsTheBytesOfItsFile) {
  ASSERT_EQ(sqlite3_exec(store_->handle(),
                         "INSERT INTO attachments(dbid, record_type, record_dbid, field, position, filename, content) "
                         "VALUES (601, 'defect', 2, 'attachments', 0, 'trace.txt', 'trace \xc3\xbc' || char(10)),"
                         "       (602, 'defect', 2, 'attachments', 1, 'blob.bin', x'74c3bc0a')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::string file = vorm::testing::NewFolder("attachment") + "/trace.txt";
  ASSERT_TRUE(WriteContent(file, store_->AttachmentContent(601)));
  EXPECT_EQ(std::filesystem::file_size(file), 9u);
  EXPECT_EQ(ValueText(store_->FieldValue("attachments", 601, "filesize")), "9");
  EXPECT_EQ(ValueText(store_->FieldValue("attachments", 602, "filesize")), "4");
  QuerySpec sizes;
  sizes.recordType = "attachments";
  sizes.displayFields = {"filename", "filesize"};
  sizes.filter.conditions = {{"filesize", 6, "9"}};
  EXPECT_EQ(Rows(sizes), (std::vector<std::string>{"trace.log|20", "trace.txt|9"}));
}

// The count a result set gives is the number of rows its query gives, with
// filters through joins, dotted columns and the attachments, also where a
// join finds two values of one field (the attachments' values come from the
// attachments and from the values table alike).
TEST_F(StoreTest, ACountIsTheNumberOfRowsTheQueryGives) {
  ASSERT_EQ(sqlite3_exec(store_->handle(),
                         "INSERT INTO field_values(record_type, dbid, field, value) "
                         "VALUES ('attachments', 501, 'description', 'A second description')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  QuerySpec attachments;
  attachments.recordType = "attachments";
  attachments.displayFields = {"filename", "description"};
  QuerySpec small = attachments;
  small.displayFields = {"filename"};
  small.filter.conditions = {{"filesize", 3, "10"}};
  struct Case {
    const char* what;
    QuerySpec query;
    std::size_t rows;
  };
  const Case cases[] = {
      {"every defect, dotted columns", Defects({}, {"id", "owner.login_name", "project.name", "effort"}), 4},
      {"a filter through a reference", Defects({{"owner.login_name", 2, "ann"}}, {"id", "headline"}), 2},
      {"a list of values", Defects({{"state", 13, "Open, Closed"}}, {"id", "owner"}), 3},
      {"none", Defects({{"headline", 1, "nothing like it"}}), 0},
      {"attachments, one with two descriptions", attachments, 4},
      {"attachments by size", small, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Rows(c.query).size(), c.rows);
    EXPECT_EQ(store_->Count(store_->Build(c.query)), static_cast<std::int64_t>(c.rows));
  }
}

// The rows of a query come as they are read: the first is there without the
// values of every record gathered or the rows sorted first (SQLite's own
// counters of the statement, never a clock).
TEST_F(StoreTest, TheFirstRowComesBeforeTheRestAreRead) {
  constexpr int kRecords = 3000;
  const std::string counted = "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                              std::to_string(1000 + kRecords - 1) + ") ";
  const std::string more = counted + "INSERT INTO records(record_type, dbid) SELECT 'defect', i FROM n;" + counted +
                           "INSERT INTO field_values(record_type, dbid, field, value) "
                           "SELECT 'defect', i, 'id', printf('DEF%08d', i) FROM n "
                           "UNION ALL SELECT 'defect', i, 'owner', 1 FROM n;";
  ASSERT_EQ(sqlite3_exec(store_->handle(), more.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  const BuiltQuery built =
      store_->Build(Defects({{"owner.login_name", 1, "ann"}}, {"id", "headline", "owner.login_name", "project.name"}));
  vorm::sql::Statement statement = store_->Prepare(built);
  ASSERT_TRUE(statement.Step());
  EXPECT_EQ(statement.Text(0), "DEF00001");
  sqlite3_stmt* running = sqlite3_next_stmt(store_->handle(), nullptr);
  while (running != nullptr && built.sql != sqlite3_sql(running)) running = sqlite3_next_stmt(store_->handle(), running);
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(sqlite3_stmt_status(running, SQLITE_STMTSTATUS_SORT, 0), 0);
  EXPECT_EQ(sqlite3_stmt_status(running, SQLITE_STMTSTATUS_AUTOINDEX, 0), 0);
  EXPECT_LT(sqlite3_stmt_status(running, SQLITE_STMTSTATUS_VM_STEP, 0), kRecords);
  EXPECT_EQ(store_->Count(built), kRecords + 2);
}

// A database that cannot be opened says why, each with its own code and
// SQLite's own words: there is none, another program keeps it locked for
// longer than the wait, it is damaged, or the file is no tracker database.
TEST_F(StoreTest, ADatabaseThatCannotBeOpenedSaysWhy) {
  const std::string good = path_;
  store_.reset();
  sqlite3* holder = nullptr;  // another program's connection, holding a lock
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    long code;
    const char* words;
  } cases[] = {
      {"missing", [](const std::string&) {}, kDatabaseMissing, "does not exist"},
      {"locked",
       [&](const std::string& file) {
         std::filesystem::copy_file(good, file);
         ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
       },
       kDatabaseLocked, "database is locked"},
      {"damaged",
       [&](const std::string& file) {
         std::filesystem::copy_file(good, file);
         std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
         bytes.seekp(200);  // the schema, past the file's header
         bytes << std::string(3800, 'Z');
       },
       kDatabaseCorrupt, "database disk image is malformed"},
      // The start of its last page overwritten: found when it is opened, not
      // by what a later answer lacks.
      {"a damaged page",
       [&](const std::string& file) {
         std::filesystem::copy_file(good, file);
         const auto size = std::filesystem::file_size(file);
         std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
         bytes.seekp(static_cast<std::streamoff>(size - 4096));
         bytes << std::string(64, 'Z');
       },
       kDatabaseCorrupt, "is damaged"},
      {"text", [](const std::string& file) { vorm::testing::WriteFile(file, "Defects, as a list\n"); }, kNotADatabase,
       "Defects.db is not a tracker database: file is not a database"},
      {"another database",
       [](const std::string& file) {
         sqlite3* other = nullptr;
         sqlite3_open(file.c_str(), &other);
         sqlite3_exec(other, "CREATE TABLE notes(text)", nullptr, nullptr, nullptr);
         sqlite3_close(other);
       },
       kNotADatabase, "is not a tracker database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = vorm::testing::NewFolder("broken") + "/Defects.db";
    c.make(file);
    try {
      Store::Open(file);
      ADD_FAILURE() << "opened";
    } catch (const TrackerError& e) {
      EXPECT_EQ(e.code(), c.code) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
    sqlite3_close(holder);
    holder = nullptr;
  }
}

// Another program's lock that goes within the wait is waited out.
TEST_F(StoreTest, ALockThatGoesSoonIsWaitedOut) {
  store_.reset();
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([holder] {
    // What is tested: the lock goes while the store waits for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  });
  std::shared_ptr<Store> store;
  EXPECT_NO_THROW(store = Store::Open(path_));
  release.join();
  sqlite3_close(holder);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->DisplayName("defect", 1), "DEF00001");
}

}  // namespace
}  // namespace vorm::tracker
