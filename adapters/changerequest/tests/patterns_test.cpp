// The core's pattern conditions as the tracker's terms, run by the
// tracker's store over values of every shape a text field may hold: the
// tracker gives every record the core's own match keeps, and for a prefix
// on text values exactly those.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "adapters/changerequest/names.h"
#include "platform/com/comdef.h"
#include "platform/kdvicore/filterexpression.h"
#include "platform/sql/statement.h"
#include "platform/testsupport/test_folders.h"
#include "platform/tools/tracker/store.h"

namespace murrel {
namespace {

using vorm::kdvi::FilterOp;
using vorm::tracker::Store;

constexpr long kShortText = 1;

// A headline as SQL, and whether it is kept as text.
struct Stored {
  std::string sql;
  bool text;
};

// Texts with several lines, control characters, bytes that are no UTF-8,
// letters in the other case, commas and regular-expression characters;
// numbers, an empty text and a record without the field.
const Stored kValues[] = {
    {"'abc'", true},        {"'abcdef'", true},       {"'abc' || char(10) || 'x'", true},
    {"'ab'", true},         {"'abd'", true},          {"'abc' || char(127)", true},
    {"'Abc'", true},        {"'ABC'", true},          {"'xabc'", true},
    {"''", true},           {"NULL", true},           {"CAST(x'616263ff' AS TEXT)", true},
    {"CAST(x'ff616263' AS TEXT)", true},              {"'ab' || char(233)", true},
    {"char(233)", true},    {"char(233) || 'a'", true}, {"char(234)", true},
    {"'a,b'", true},        {"'a,c'", true},          {"'v1.2.3'", true},
    {"'v1x2'", true},       {"'a\\b'", true},         {"'a]'", true},
    {"'a*'", true},         {"'a+b?c'", true},        {"'4'", true},
    {"42", false},          {"4.5", false},           {"123", false},
};

class PatternsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = vorm::testing::NewFolder("patterns") + "/Patterns.db";
    std::string sql =
        "INSERT INTO record_types(name, list, display_field) VALUES ('defect', 0, 'headline');\n"
        "INSERT INTO fields(record_type, name, kind, ref_type) VALUES ('defect', 'headline', 1, NULL);\n";
    for (std::size_t i = 0; i < std::size(kValues); ++i) {
      const std::string dbid = std::to_string(i + 1);
      sql += "INSERT INTO records(record_type, dbid) VALUES ('defect', " + dbid + ");\n";
      if (kValues[i].sql != "NULL")
        sql += "INSERT INTO field_values VALUES ('defect', " + dbid + ", 'headline', " + kValues[i].sql + ");\n";
    }
    Store::Create(path, sql);
    store_ = Store::Open(path);
  }

  // The records the tracker gives for a term on the headline.
  std::set<std::int64_t> Selected(const TrackerTerm& term) {
    vorm::tracker::QuerySpec query;
    query.recordType = "defect";
    query.displayFields = {"dbid"};
    Add(query.filter, term);
    vorm::sql::Statement rows = store_->Prepare(store_->Build(query));
    std::set<std::int64_t> dbids;
    while (rows.Step()) dbids.insert(rows.Integer(0));
    return dbids;
  }

  // The headline as the core reads it: the tracker's text of the value
  // through a BSTR; empty for a record without it.
  std::string CoreText(std::int64_t dbid) {
    return vorm::com::NarrowAsThroughBstr(vorm::tracker::ValueText(store_->FieldValue("defect", dbid, "headline")));
  }

  std::shared_ptr<Store> store_;

 private:
  static void Add(vorm::tracker::FilterGroup& group, const TrackerTerm& term) {
    if (!term.IsGroup()) {
      group.conditions.push_back({"headline", static_cast<int>(term.code), term.value});
      return;
    }
    vorm::tracker::FilterGroup sub;
    sub.orGroup = term.orGroup;
    for (const TrackerTerm& each : term.terms) Add(sub, each);
    group.groups.push_back(sub);
  }
};

TEST_F(PatternsTest, TheTrackerGivesWhatTheCoresMatchKeeps) {
  struct Case {
    std::string pattern;
    bool exactForTexts;  // a prefix range; LIKE ignores the case of letters
  };
  const Case cases[] = {
      {"^abc.*", true},      {"abc.*$", true},     {"^ab.*", true},          {"^\xC3\xA9.*", true},
      {"^a,b.*", true},      {"^v1\\.2.*", true},  {"^a\\\\.*", true},       {"^a\\*.*", true},
      {"^a+b?.*", true},     {"^4.*", true},       {"^12.*", true},          {".*bc.*", false},
      {".*,.*", false},      {".*\xC3\xA9.*", false},
  };
  for (const Case& c : cases) {
    for (const FilterOp op : {FilterOp::Matches, FilterOp::NotMatches}) {
      const long code = op == FilterOp::Matches ? 6 : 7;
      SCOPED_TRACE(std::to_string(code) + " " + c.pattern);
      const std::optional<TrackerTerm> term = TrackerOperator(code, c.pattern, kShortText);
      if (!term) {
        EXPECT_EQ(code, 7) << "only NOT MATCHES with letters falls back";
        continue;
      }
      const std::set<std::int64_t> selected = Selected(*term);
      const std::shared_ptr<vorm::kdvi::FilterNode> condition = vorm::kdvi::MakeCondition("Headline", op, c.pattern);
      for (std::size_t i = 0; i < std::size(kValues); ++i) {
        const std::int64_t dbid = static_cast<std::int64_t>(i + 1);
        vorm::kdvi::FilterSubject subject;
        subject.property = [&](const std::string&) { return CoreText(dbid); };
        const bool kept = vorm::kdvi::Passes(*condition, subject);
        const bool given = selected.count(dbid) != 0;
        if (c.exactForTexts && kValues[i].text) {
          EXPECT_EQ(given, kept) << kValues[i].sql;
        } else if (kept) {
          EXPECT_TRUE(given) << kValues[i].sql << " is kept by the core";
        }
      }
    }
  }
}

}  // namespace
}  // namespace murrel
