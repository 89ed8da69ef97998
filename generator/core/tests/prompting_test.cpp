// What is filled in before a run: a remote report's locator bound to the
// OPEN commands it names, the values a REPEAT's or a LIMIT's condition
// asks for, and what the run is told of an OPEN that does not read.
#include <gtest/gtest.h>

#include "base/resources.h"
#include "commands/connector.h"
#include "document/documentmap.h"
#include "document/gendoc.h"
#include "generator/core/generator.h"
#include "generator/core/locatoritems.h"
#include "generator/core/tests/generatortest.h"
#include "generator/prompts/promptcontroller.h"
#include "platform/testsupport/test_folders.h"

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
      // Matched by name, on purpose (by place alone an argument would take
      // another's value): the item before it names no argument of the class.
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
      // Unreadable items leave the command as it was, on purpose: binding the
      // rest by place would give an argument another's value.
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

// `text` with its first `from` replaced by `to`.
std::string WithFirst(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

// A LIMIT that does not read is the walk's to mark: the prompts pass it
// over, leave the status as it was and still ask the REPEAT after it (a
// LIMIT after the REPEAT too, so that no later read hides its status). On
// purpose: one misspelt LIMIT must not leave the REPEATs after it unasked.
TEST_F(ConditionsTest, ALimitThatDoesNotReadIsPassedOverAndTheRepeatAfterItIsAsked) {
  const std::string asked = "S:l:Shop:Thing:t:Shop:Thing::==A:Shop:Thing::Title:S" + PromptMarker().str();
  const struct {
    const char* what;
    std::string limit;
  } cases[] = {
      {"an operator that is none", WithFirst(asked, "==A", "=?A")},
      {"a misspelt attribute", WithFirst(asked, "::Title:", "::Tilte:")},
      {"a class that is not there", WithFirst(asked, ":Shop:Thing::==", ":Shop:Nothing::==")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = ListOf({c.limit, c.limit + "/", "R:" + kAsked, "R:" + kAsked + "/", c.limit, c.limit + "/"});
    const VormStatus status = AnswerGuide(*list);
    EXPECT_TRUE(status.isOk()) << status.getText().str();
    EXPECT_EQ(list->head()->textString().str(), c.limit);
    EXPECT_EQ(list->tail()->textString().str(), c.limit);
    const std::string repeat = list->head()->next->next->textString().str();
    EXPECT_NE(repeat.find("SGuide"), std::string::npos) << repeat;
  }
}

// An OPEN that does not read, even after the OPENs before it are resolved,
// ends the prompts: the user is told why, then that generation ends, and
// the run keeps the reason for its end. The OPEN after it is not asked.
// The box says why on purpose: the sentence alone leaves the user to guess.
TEST_F(GeneratorTest, AnOpenThatDoesNotReadSaysWhyAndEndsThePrompts) {
  const struct {
    const char* what;
    const char* open;
    const char* said;  // in the first message box
  } cases[] = {
      {"a domain that is not registered", "C:x:Nowhere:Thing:Code=^ST1", "M62818 Nowhere"},
      {"a class its domain does not have", "C:x:Shop:Nothing:Code=^ST1", "M62819"},
  };
  // The texts of the messages it shows, each naming its number.
  const std::string texts = "62818\tM62818 %1\n62819\tM62819 %1\n62939\tM62939 %1\n40535\tM40535\n";
  ASSERT_TRUE(vorm::base::LoadResourceStrings(vorm::testing::WriteFile(vorm::testing::NewFolder("messages") + "/vorm.rsc", texts)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Build(std::string("Store <OPEN|C:s:Shop:Store:StoreName=^SMain>\rThing <OPEN|") + c.open +
          ">\rOther <OPEN|C:o:Shop:Store:StoreName=^S>\rEnd\r");
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    ASSERT_TRUE(status.isOk());
    auto dialogs = doctest::ScriptDialogs(std::string("messagebox ok text \"") + c.said +
                                          "\"\nmessagebox ok text \"M40535\"\n");
    VormDocumentGenerator generator(document, report);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(generator.promptForOpenArguments());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(dialogs->Failed()) << dialogs->TranscriptText();
    EXPECT_EQ(dialogs->RemainingAnswers(), 0u) << dialogs->TranscriptText();
    EXPECT_NE(log.find(std::string("*** ") + c.said), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace gentest
