// Establishing one enclosing command in the binding context when it cannot
// be bound: which commands become markers in the error report, which set
// the context's status instead, and that nothing is bound by a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messageids.h"
#include "generator/core/activesections.h"
#include "generator/core/bindingcontext.h"
#include "generator/core/tests/generatortest.h"

namespace gentest {
namespace {

using namespace vorm::generator;

constexpr const char* kStoreOpen = "C:shop:Shop:Store:StoreName=^SMain";
constexpr const char* kStockRepeat = "R:r:Shop:Thing:shop:Shop:Store:N=Stock:";
constexpr const char* kThingLink = "Shop:Thing:Code=T1";

class BindingContextTest : public GeneratorTest {};

TEST_F(BindingContextTest, ACommandThatCannotBeBoundIsMarkedOrSetsTheContextStatus) {
  struct Case {
    const char* name;
    int kind;
    const char* command;
    const char* link;
    bool answer;            // establish's result
    int contextCode;        // the context status afterwards
    std::vector<std::string> markers;
    int sections;           // MASTER sections pushed
  } cases[] = {
      {"an OPEN that does not read", 0, "C:shop:Nowhere", "", false, 0, {}, 0},
      {"an OPEN of a domain that is not there", 0, "C:x:Nowhere:Thing:Code=^ST1", "", false, 0, {}, 0},
      {"a REPEAT under a LINK without a text", 1, kStockRepeat, "", true, kStatusNotAvailable, {}, 0},
      {"a LINK text that does not read", 1, kStockRepeat, "not an object", false, 0, {"0:Invalid primary link"}, 0},
      {"a REPEAT under a LINK that does not read", 1, "R:r:", kThingLink, false, 0, {"0:Invalid replicator data"}, 0},
      {"a MASTER that does not read", 2, "R:r:", "", false, 0, {"0:Invalid replicator data"}, 0},
      {"a LIMIT that does not read", 3, "S:l:", "", false, 0, {"0:Invalid stipulator data"}, 0},
      {"a LIMIT over a source not bound", 3, "S:l:Shop:Thing:r:Shop:Thing::==A:Shop:Thing::Title:SBeta", "", false, 0,
       {"0:M40142"}, 0},
      {"a LIMIT that selects nothing", 3, "S:l:Shop:Store:shop:Shop:Store::==A:Shop:Store::StoreName:SNowhere", "", true,
       kStatusValueNotBound, {}, 0},
      {"an OTHERWISE", 3, "S:x:Shop:Thing:r:Shop:Thing:..OTHERWISE", "", false, 0, {}, 0},
      {"an OMIT", 3, "S:x:Shop:Thing:r:Shop:Thing:..OMIT", "", false, 0, {}, 0},
      {"a kind of its own", 7, kStockRepeat, kThingLink, false, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    report.clearEntries();
    ResetActiveSections();
    BindingContext context(&report);
    // The store is open around every command, as in a template.
    VormStatus opened;
    ASSERT_EQ(context.bindConnector(VormString(kStoreOpen), VormElement(), opened), 1) << opened.getText().str();
    EXPECT_EQ(context.establish(c.kind, VormString(c.command), VormString(c.link), VormElement()), c.answer);
    EXPECT_EQ(context.contextStatus().getCode(), c.contextCode) << context.contextStatus().getText().str();
    EXPECT_EQ(report.markers, c.markers);
    EXPECT_EQ(context.depth(), 1);  // nothing more bound
    EXPECT_EQ(ActiveSectionCount(), c.sections);
  }
}

// The reasons the context keeps, with their messages: a REPEAT whose LINK
// has no text, and a LIMIT that leaves the element out.
TEST_F(BindingContextTest, TheContextStatusNamesWhyTheElementCannotBeBound) {
  BindingContext linkless(&report);
  EXPECT_TRUE(linkless.establish(1, VormString(kStockRepeat), VormString(""), VormElement()));
  EXPECT_EQ(linkless.contextStatus().getText().str(), "M40408 - M40224");

  BindingContext limited(&report);
  VormStatus opened;
  ASSERT_EQ(limited.bindConnector(VormString(kStoreOpen), VormElement(), opened), 1);
  EXPECT_TRUE(limited.establish(3, VormString("S:l:Shop:Store:shop:Shop:Store::==A:Shop:Store::StoreName:SNowhere"),
                                VormString(""), VormElement()));
  EXPECT_EQ(limited.contextStatus().getText().str(), "M40283");
  EXPECT_TRUE(report.markers.empty());
}

// Without an observer nothing is reported: only the answer and the context
// status tell the caller.
TEST_F(BindingContextTest, WithoutAnObserverAFailureIsOnlyItsAnswer) {
  BindingContext context;
  EXPECT_FALSE(context.establish(1, VormString(kStockRepeat), VormString("not an object"), VormElement()));
  EXPECT_FALSE(context.establish(3, VormString("S:l:"), VormString(""), VormElement()));
  EXPECT_TRUE(context.contextStatus().isOk());
  EXPECT_EQ(context.depth(), 0);
  EXPECT_TRUE(report.markers.empty());
}

// A MASTER that reads is handed to the sections being expanded, never
// bound in the context; a REPEAT under a LINK that names its object is.
TEST_F(BindingContextTest, AMasterGoesToTheSectionsAndALinkedRepeatIsBound) {
  BindingContext context(&report);
  EXPECT_FALSE(context.establish(2, VormString(kStockRepeat), VormString(""), VormElement()));
  EXPECT_EQ(ActiveSectionCount(), 1);
  EXPECT_EQ(context.depth(), 0);
  EXPECT_FALSE(context.establish(1, VormString(kStockRepeat), VormString(kThingLink), VormElement()));
  EXPECT_EQ(context.depth(), 1);
  EXPECT_TRUE(report.markers.empty()) << report.markers.front();
}

}  // namespace
}  // namespace gentest
