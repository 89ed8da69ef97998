// The user's tables outside the command regions, as a run within the
// document reads them before and after it writes: a region in a cell is
// left out of its table, a table wholly in a region is not the user's, and
// the first table that differs is named by its number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/output/keptables.h"
#include "generator/output/tests/output_support.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/range.h"

namespace outtest {
namespace {

using vorm::generator::FirstChangedTable;
using vorm::generator::KeptTable;
using vorm::generator::TablesOutsideRegions;

class KeptTablesTest : public OutputTest {
 protected:
  // The openings of the active document's tables outside the regions.
  std::vector<std::string> Openings() {
    const int end = static_cast<int>(app->GetActiveDocument()->GetContent()->GetEnd());
    std::vector<std::string> openings;
    for (const KeptTable& table : TablesOutsideRegions(0, end)) openings.push_back(table.opening);
    return openings;
  }
};

TEST_F(KeptTablesTest, TablesAreReadWithoutTheCommandRegions) {
  const std::string section = "<MASTER|M:r:Shop:Thing:>", sectionEnd = "<ENDMAST|M:r:Shop:Thing:>";
  const std::string value = "<DISPLAY|F:r:Shop:Thing::Title:SAAA:>x<ENDDISP|F:r:Shop:Thing::Title:SAAA:>";
  const struct {
    const char* what;
    std::string before;
    std::vector<std::vector<std::string>> cells;
    std::string after;
    std::vector<std::string> openings;
  } kCases[] = {
      {"a table of text", "Before\r", {{"Note", "Kept"}, {"Size", "3"}}, "After\r", {"Note Kept Size 3"}},
      {"a section and a value in its cells",
       "Before\r",
       {{"Note", "Kept " + section + "blocks" + sectionEnd + "here"}, {"Size " + value, "3"}},
       "After\r",
       {"Note Kept here Size 3"}},
      {"a table in a section", "Before " + section + "\r", {{"Note", "Kept"}}, sectionEnd + "After\r", {}},
      {"a table a section begins before and ends in",
       section + "Before\r",
       {{"Note", "Kept" + sectionEnd}, {"Size", "3"}},
       "After\r",
       {"Size 3"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    BuildTable(c.before, c.cells, c.after);
    EXPECT_EQ(Openings(), c.openings);
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

TEST_F(KeptTablesTest, TheFirstTableThatDiffersIsNamedByItsNumber) {
  const std::vector<KeptTable> before = {{"a", "a"}, {"b", "b"}};
  const struct {
    std::vector<KeptTable> after;
    int changed;
  } kCases[] = {
      {{{"a", "a"}, {"b", "b"}}, 0},
      {{{"a", "a"}, {"c", "c"}}, 2},
      {{{"a", "a"}}, 2},
      {{{"a", "a"}, {"b", "b"}, {"c", "c"}}, 3},
      {{{"x", "x"}, {"b", "b"}}, 1},
  };
  for (const auto& c : kCases) EXPECT_EQ(FirstChangedTable(before, c.after), c.changed);
}

}  // namespace
}  // namespace outtest
