// What is filled in before a run: a remote report's locator bound to the
// OPEN commands it names.
#include <gtest/gtest.h>

#include "commands/connector.h"
#include "generator/core/generator.h"
#include "generator/core/locatoritems.h"
#include "generator/core/tests/generatortest.h"

namespace gentest {
namespace {

using vorm::generator::LocatorItem;
using vorm::generator::ReadLocatorItems;
using vorm::generator::VormDocumentGenerator;

using LocatorTest = GeneratorTest;

// The value the OPEN's argument holds after binding, "" when none.
std::string BoundValue(const VormString& openText, const char* argument) {
  VormStatus status;
  Connector open(status, openText);
  if (!status.isOk()) return "<unreadable>";
  auto& assignments = open.getAssignments();
  for (std::uint32_t i = 0; i < assignments.Length(); ++i)
    if (assignments.ItemAt(i)->getAttribute().getName() == argument)
      return assignments.ItemAt(i)->getValue().getValue().toString().str();
  return "";
}

TEST_F(LocatorTest, ArgumentsTakeTheValuesTheLocatorNamesThemWith) {
  struct Case {
    const char* locator;
    const char* open;
    const char* argument;
    std::string value;
  } cases[] = {
      {"Shop:Store:StoreName=Main", "C:s:Shop:Store:StoreName=^S", "StoreName", "Main"},
      // Matched by name: the item before it names no argument of the class.
      {"Shop:Store:Code=S9,StoreName=Main", "C:s:Shop:Store:StoreName=^S", "StoreName", "Main"},
      {"Shop:Store:storename=Main", "C:s:Shop:Store:StoreName=^S", "StoreName", "Main"},
      // An item that names no argument fills, in order, one the OPEN leaves empty.
      {"Shop:Store:Path=Main", "C:s:Shop:Store:StoreName=^S", "StoreName", "Main"},
      {"Shop:Store:Path=Main,Code=S9", "C:s:Shop:Store:StoreName=^S", "StoreName", "Main"},
      // Quoted: commas, equals signs and escaped quotes belong to the value.
      {"Shop:Store:StoreName='Main, =\\'North\\''", "C:s:Shop:Store:StoreName=^S", "StoreName", "Main, ='North'"},
      {"Shop:Store:Path='a|b',StoreName='x|y'", "C:s:Shop:Store:StoreName=^S", "StoreName", "x|y"},
      // The class in a later segment.
      {"Shop:Person:Name=Ann|Store:StoreName=Main", "C:s:Shop:Store:StoreName=^S", "StoreName", "Main"},
      {"Shop:Person:Name=Ann|Store:StoreName=Main", "C:p:Shop:Person:Name=^S", "Name", "Ann"},
      // Unreadable items leave the command as it was.
      {"Shop:Store:StoreName='Main", "C:s:Shop:Store:StoreName=^S", "StoreName", ""},
      {"Shop:Store:StoreName", "C:s:Shop:Store:StoreName=^S", "StoreName", ""},
      // Another domain's locator binds nothing.
      {"Folvan:Store:StoreName=Main", "C:s:Shop:Store:StoreName=^S", "StoreName", ""},
  };
  for (const Case& c : cases) {
    auto list = ListOf({c.open});
    VormDocumentGenerator generator(VormGenDoc(), report);
    EXPECT_TRUE(generator.bindLocator(*list, c.locator));
    EXPECT_EQ(BoundValue(list->head()->textString(), c.argument), c.value) << c.locator;
  }
}

TEST_F(LocatorTest, ACommandWithAllItsArgumentsIsNotTouched) {
  auto list = ListOf({"C:s:Shop:Store:StoreName=^SMain"});
  VormDocumentGenerator generator(VormGenDoc(), report);
  generator.bindLocator(*list, "Shop:Store:StoreName=Other");
  EXPECT_EQ(list->head()->textString(), "C:s:Shop:Store:StoreName=^SMain");
  EXPECT_FALSE(list->hasCurrent());
}

TEST_F(LocatorTest, ItemsReadQuotedAndPlainValues) {
  std::vector<LocatorItem> items;
  ASSERT_TRUE(ReadLocatorItems("A=1,B='x,\\\\y',C=", items));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].value, "x,\\y");
  EXPECT_EQ(items[2].value, "");
  for (const char* bad : {"A", "A='x", "A='x'y", "=1"}) EXPECT_FALSE(ReadLocatorItems(bad, items)) << bad;
}

}  // namespace
}  // namespace gentest
