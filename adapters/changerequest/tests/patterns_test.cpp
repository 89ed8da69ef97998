// The core's pattern and comparison conditions as the tracker's terms, run
// by the tracker's store over values of every shape a text, integer or
// number field may hold: the tracker gives every record the core's own
// match or comparison keeps, and for a prefix on text values exactly those.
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

constexpr long kShortText = 1, kInteger = 3, kNumber = 11;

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
    {"'9'", true},          {"'10'", true},           {"'1'", true},
    {"'1.0'", true},        {"' 5'", true},           {"'1e1'", true},
    {"'-3'", true},         {"'inf'", true},          {"CAST(x'8061' AS TEXT)", true},
    {"char(65533) || 'abc'", true},
};

// Efforts (an integer field) and amounts (a number field): numbers, the
// empty text and missing values; reals that the tracker writes with 15
// digits, as the core then reads them ("3").
const std::string kEfforts[] = {"5", "9", "10", "1", "-3", "0", "''", "NULL"};
const std::string kAmounts[] = {"4.5", "3", "2.9999999999999996", "3.0000000000000004", "-0.5", "10", "1e20", "NULL"};

// The fields of the stored records, each holding its values in records of
// its own (the other fields of those records are missing).
struct Column {
  const char* name;
  long kind;
  std::vector<std::string> values;
};

std::vector<Column> Columns() {
  Column headline{"headline", kShortText, {}};
  for (const Stored& value : kValues) headline.values.push_back(value.sql);
  return {headline, {"effort", kInteger, {std::begin(kEfforts), std::end(kEfforts)}},
          {"amount", kNumber, {std::begin(kAmounts), std::end(kAmounts)}}};
}

class PatternsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = vorm::testing::NewFolder("patterns") + "/Patterns.db";
    std::string sql = "INSERT INTO record_types(name, list, display_field) VALUES ('defect', 0, 'headline');\n";
    for (const Column& column : Columns()) {
      sql += "INSERT INTO fields(record_type, name, kind, ref_type) VALUES ('defect', '" + std::string(column.name) +
             "', " + std::to_string(column.kind) + ", NULL);\n";
      for (const std::string& value : column.values) {
        const std::string dbid = std::to_string(++records_);
        sql += "INSERT INTO records(record_type, dbid) VALUES ('defect', " + dbid + ");\n";
        if (value != "NULL")
          sql += "INSERT INTO field_values VALUES ('defect', " + dbid + ", '" + column.name + "', " + value + ");\n";
      }
    }
    Store::Create(path, sql);
    store_ = Store::Open(path);
  }

  // The records the tracker gives for a term on a field.
  std::set<std::int64_t> Selected(const TrackerTerm& term, const std::string& field = "headline") {
    vorm::tracker::QuerySpec query;
    query.recordType = "defect";
    query.displayFields = {"dbid"};
    Add(query.filter, term, field);
    vorm::sql::Statement rows = store_->Prepare(store_->Build(query));
    std::set<std::int64_t> dbids;
    while (rows.Step()) dbids.insert(rows.Integer(0));
    return dbids;
  }

  // A field as the core reads it: the tracker's text of the value through
  // a BSTR; empty for a record without it.
  std::string CoreText(std::int64_t dbid, const std::string& field = "headline") {
    return vorm::com::NarrowAsThroughBstr(vorm::tracker::ValueText(store_->FieldValue("defect", dbid, field)));
  }

  std::shared_ptr<Store> store_;
  std::int64_t records_ = 0;

 private:
  static void Add(vorm::tracker::FilterGroup& group, const TrackerTerm& term, const std::string& field) {
    if (!term.IsGroup()) {
      group.conditions.push_back({field, static_cast<int>(term.code), term.value});
      return;
    }
    vorm::tracker::FilterGroup sub;
    sub.orGroup = term.orGroup;
    for (const TrackerTerm& each : term.terms) Add(sub, each, field);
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
      {".*,.*", false},      {".*\xC3\xA9.*", false}, {"abc", false},          {"^.*bc", false},
      {"^ab$", false},       {"a+b?c", false},     {"4", false},             {"a,b", false},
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

// Comparisons go to the tracker where it gives every record the core's
// comparison keeps: the core compares as numbers when both sides read as
// numbers ("9" < "10", "1.0" = "1"), else as texts byte-wise, and reads a
// missing value as the empty text; the tracker compares a text field's
// stored text with the value as text, and numbers before every text.
TEST_F(PatternsTest, TheTrackerGivesWhatTheCoresComparisonKeeps) {
  struct Case {
    const char* field;
    long code;  // the core's operator
    std::string value;
    bool taken;  // the tracker is asked; else the core filters itself
  };
  const std::string kReplaced = "\xEF\xBF\xBD";  // what the core reads for bytes that are no UTF-8
  const Case cases[] = {
      {"headline", 0, "1", false},       {"headline", 0, "abc", true},    {"headline", 0, "", true},
      {"headline", 0, "1e1", false},     {"headline", 0, "5", false},     {"headline", 1, "1", true},
      {"headline", 1, "abc", true},      {"headline", 1, "", true},       {"headline", 2, "10", false},
      {"headline", 2, "abd", true},      {"headline", 2, "", true},       {"headline", 3, "10", false},
      {"headline", 3, "abc", true},      {"headline", 3, "", true},       {"headline", 4, "9", false},
      {"headline", 4, "+", true},        {"headline", 4, "abc", true},    {"headline", 4, "", true},
      {"headline", 5, "9", false},       {"headline", 5, "a", true},      {"headline", 5, "", true},
      {"headline", 4, "\xC3\xA9", false},                               {"headline", 2, "\xF0\x9F\x98\x80", false},
      {"headline", 0, kReplaced + "abc", false},                          {"headline", 0, "\xC3\xA9", true},
      {"headline", 10, "abc,ab", true},  {"headline", 10, "abc,1", false}, {"headline", 10, ",abc", false},
      {"effort", 0, "5", true},          {"effort", 0, "1.5", false},     {"effort", 0, "", true},
      {"effort", 1, "5", true},          {"effort", 1, "2.5", true},      {"effort", 2, "10", true},
      {"effort", 2, "-1", true},         {"effort", 3, "5", true},        {"effort", 4, "5", true},
      {"effort", 4, "2.5", false},       {"effort", 5, "-3", true},       {"effort", 2, "abc", true},
      {"effort", 4, "+", true},          {"effort", 5, "", true},         {"effort", 0, "1234567890123456789", false},
      {"effort", 10, "5,9", true},       {"effort", 10, "5.000,1.0", true},  {"amount", 0, "3", true},
      {"amount", 3, "3", true},          {"amount", 5, "3", true},        {"amount", 2, "3", true},
      {"amount", 4, "3", true},          {"amount", 0, "4.5", false},     {"amount", 2, "4.5", false},
      {"amount", 4, "1e19", false},      {"amount", 10, "3,10", false},   {"effort", 10, "5,1.5", false},
      {"effort", 3, "4.000", true},      {"amount", 0, "3.000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.code) + " '" + c.value + "'");
    const long kind = c.field == std::string("headline") ? kShortText : c.field == std::string("effort") ? kInteger : kNumber;
    const std::optional<TrackerTerm> term = TrackerOperator(c.code, c.value, kind);
    EXPECT_EQ(term.has_value(), c.taken);
    if (!term) continue;
    const std::set<std::int64_t> selected = Selected(*term, c.field);
    const std::shared_ptr<vorm::kdvi::FilterNode> condition =
        vorm::kdvi::MakeCondition(c.field, *vorm::kdvi::FilterOpFromCode(c.code), c.value);
    for (std::int64_t dbid = 1; dbid <= records_; ++dbid) {
      vorm::kdvi::FilterSubject subject;
      subject.property = [&](const std::string&) { return CoreText(dbid, c.field); };
      if (vorm::kdvi::Passes(*condition, subject))
        EXPECT_TRUE(selected.count(dbid)) << "record " << dbid << " (" << CoreText(dbid, c.field) << ") is kept by the core";
    }
  }
}

}  // namespace
}  // namespace murrel
