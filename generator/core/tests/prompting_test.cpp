// What is filled in before a run: a remote report's locator bound to the
// OPEN commands it names, and the values a REPEAT's condition asks for.
#include <gtest/gtest.h>

#include "commands/connector.h"
#include "generator/core/generator.h"
#include "generator/core/locatoritems.h"
#include "generator/core/tests/generatortest.h"
#include "generator/prompts/promptcontroller.h"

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

// A REPEAT over the store's things whose condition asks for the title.
const std::string kAsked = "r:Shop:Thing:shop:Shop:Store:N=Stock:==A:Shop:Thing::Title:S" + PromptMarker().str();

// Pairs the starts and ends of a list of nested regions, as reading the
// marks does.
void PairRegions(AnnotationCommandList& list) {
  std::vector<AnnotationCommand*> open;
  for (AnnotationCommand* entry = list.head(); entry; entry = entry->next) {
    if (!entry->isEnd) {
      open.push_back(entry);
      continue;
    }
    entry->partner = open.back();
    open.back()->partner = entry;
    open.pop_back();
  }
}

class ConditionsTest : public GeneratorTest {
 protected:
  // Asks the list's prompted conditions, its regions paired, with the
  // answer "Guide" typed into the prompt dialog for the first value; the
  // status of the prompts.
  VormStatus AnswerGuide(AnnotationCommandList& list) {
    PairRegions(list);
    VormDocumentGenerator generator(VormGenDoc(), report);
    VormStatus status;
    auto dialogs = doctest::ScriptDialogs(
        "dialog 1508\n"
        "  select 1735 #0\n"
        "  set 1701 \"Guide\"\n"
        "  click ok\n");
    generator.promptForConditions(list, status);
    EXPECT_FALSE(dialogs->Failed()) << dialogs->TranscriptText();
    return status;
  }
};

TEST_F(ConditionsTest, TheAnswerGoesIntoTheRepeatAndTheMasterThatMirrorsIt) {
  struct Case {
    const char* what;
    std::string master;  // the MASTER's text after its tag
    bool mirrors;
  } cases[] = {
      {"a MASTER of the same text", kAsked, true},
      {"a MASTER whose table part follows its REPEAT's text", kAsked + "TABLEINFO:A:1:", true},
      {"a MASTER over other objects", "m:Shop:Book:shop:Shop:Store:N=Stock:", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = ListOf({"M:" + c.master, "R:" + kAsked, "R:" + kAsked + "/", "M:" + c.master + "/"});
    EXPECT_TRUE(AnswerGuide(*list).isOk());
    const std::string repeat = list->head()->next->textString().str();
    EXPECT_EQ(repeat.find(PromptMarker().str()), std::string::npos) << repeat;
    EXPECT_NE(repeat.find("SGuide"), std::string::npos) << repeat;
    const std::string body = repeat.substr(1);
    const std::string suffix = c.master.size() > kAsked.size() ? c.master.substr(kAsked.size()) : "";
    const std::string master = c.mirrors ? "M" + body + suffix : "M:" + c.master;
    EXPECT_EQ(Entries(*list),
              (std::vector<std::string>{master, repeat, repeat + "/end", master + "/end"}));
  }
}

TEST_F(ConditionsTest, TheAnswerGoesIntoALimitAndItsEnd) {
  const std::string limit = "S:l:Shop:Thing:t:Shop:Thing::==A:Shop:Thing::Title:S" + PromptMarker().str();
  auto list = ListOf({limit, limit + "/"});
  EXPECT_TRUE(AnswerGuide(*list).isOk());
  const std::string asked = list->head()->textString().str();
  EXPECT_NE(asked.find("SGuide"), std::string::npos) << asked;
  EXPECT_EQ(Entries(*list), (std::vector<std::string>{asked, asked + "/end"}));
}

TEST_F(ConditionsTest, ARepeatThatDoesNotReadStopsThePromptsWithItsStatus) {
  // The section after it would ask: no dialog may open.
  auto list = ListOf({"R:r:Nowhere:Thing", "R:r:Nowhere:Thing/", "R:" + kAsked, "R:" + kAsked + "/"});
  VormDocumentGenerator generator(VormGenDoc(), report);
  VormStatus status;
  auto dialogs = doctest::ScriptDialogs();
  generator.promptForConditions(*list, status);
  EXPECT_FALSE(dialogs->Failed()) << dialogs->TranscriptText();
  EXPECT_FALSE(status.isOk());
  EXPECT_EQ(list->head()->next->next->textString(), "R:" + kAsked);
}

}  // namespace
}  // namespace gentest
