// The names of new OPEN and REPEAT commands: no blanks, and a REPEAT name
// that no other command defines, however many the alias already names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/commandbuilder/commandnames.h"

using vorm::commandbuilder::OpenCommandName;
using vorm::commandbuilder::RepeatCommandName;

namespace {

TEST(CommandNames, AnOpenIsNamedAfterItsDomainAndClassWithoutBlanks) {
  struct Case {
    const char* domain;
    const char* cls;
    const char* name;
  } cases[] = {
      {"Shop", "Store", "Shop_Store"},
      // Blanks become "_" on purpose: the OPEN editor refuses a name with one.
      {"Book Shop", "Rare Book", "Book_Shop_Rare_Book"},
      {"Files", "Folder\tTree", "Files_Folder_Tree"},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenCommandName(c.domain, c.cls).str(), c.name);
}

TEST(CommandNames, ARepeatTakesTheFirstNameNoCommandDefines) {
  struct Case {
    std::set<std::string> used;
    const char* name;
  } cases[] = {
      {{}, "Thing"},
      {{"Thing"}, "Stock"},
      {{"Thing", "Stock"}, "Thing2"},
      {{"Thing", "Stock", "Thing2", "Thing3"}, "Thing4"},
  };
  for (const Case& c : cases) {
    const VormString name =
        RepeatCommandName("Thing", "Stock", [&](const VormString& n) { return c.used.count(n.str()) > 0; });
    EXPECT_EQ(name.str(), c.name);
  }
  // Past "Thing999" the count goes on instead of reusing a name in use
  // (deliberate: stopping at 999 would name two commands alike).
  std::set<std::string> used{"Thing", "Stock"};
  for (int n = 2; n <= 999; ++n) used.insert("Thing" + std::to_string(n));
  EXPECT_EQ(RepeatCommandName("Thing", "Stock", [&](const VormString& n) { return used.count(n.str()) > 0; }).str(),
            "Thing1000");
}

}  // namespace
