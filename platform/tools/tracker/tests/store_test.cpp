// The tracker's store over a fresh database made from the fixture's SQL
// text for each test: log-ins, the query engine (bound values, dotted paths
// as joins, filters that match literally) and the record reads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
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
    sqlite3_stmt* stmt = store_->Prepare(store_->Build(query));
    std::vector<std::string> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        row += (i ? "|" : "") + std::string(text ? text : "");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(stmt);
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

}  // namespace
}  // namespace vorm::tracker
