// The structure check and the evaluation walk over command lists built by
// hand: nesting errors and their markers, MASTER sections becoming one LINK
// region per object, regions of objects that left the set, recursion names.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "generator/core/generator.h"
#include "generator/core/tests/generatortest.h"

namespace gentest {
namespace {

using vorm::generator::RecursionName;
using vorm::generator::VormDocumentGenerator;

constexpr const char* kOpen = "C:shop:Shop:Store:StoreName=^SMain";
constexpr const char* kMaster = "M:r:Shop:Thing:shop:Shop:Store:N=Stock:";
constexpr const char* kRepeat = "R:r:Shop:Thing:shop:Shop:Store:N=Stock:";
constexpr const char* kTitle = "F:r:Shop:Thing::Title:SUAA:";

class WalkTest : public GeneratorTest {
 protected:
  // A generator over the list in the mode.
  VormDocumentGenerator& over(std::unique_ptr<AnnotationCommandList> list, int mode) {
    generator = std::make_unique<VormDocumentGenerator>(VormGenDoc(), report);
    generator->setReportMode(mode);
    generator->setCommandList(std::move(list));
    return *generator;
  }
  // A report section of values keeps its objects until the expansion asks
  // for its regions, a run at a time: here every region of every section.
  void makeWaitingRegions() {
    for (AnnotationCommand* entry = generator->commandList()->head(); entry; entry = entry->next) {
      if (!entry->isMaster() || entry->isEnd) continue;
      while (generator->pendingBlockCount(*entry) > 0) {
        generator->commandList()->setCurrent(generator->repeatOfMaster(entry));
        if (generator->makePendingBlocks(*entry) == 0) break;
      }
    }
  }
  // The texts of the LINK start entries in order.
  std::vector<std::string> links() {
    std::vector<std::string> out;
    for (AnnotationCommand* entry = generator->commandList()->head(); entry; entry = entry->next)
      if (entry->isLink() && !entry->isEnd) out.push_back(entry->textString().str());
    return out;
  }
  std::unique_ptr<VormDocumentGenerator> generator;
};

TEST_F(WalkTest, StructureErrorsAreMarkedWhereTheyStand) {
  struct Case {
    std::vector<std::string> list;
    int code;
    std::string marker;
  } cases[] = {
      {{"R:x", "R:x/"}, kStatusInvalidRepeatedSection, "0:M40415 (REPEAT)"},
      {{"Shop:Thing:Code=T1", "R:x", "R:x/", "Shop:Thing:Code=T1/"}, kStatusDocumentNotGenerated, "0:M40345"},
      {{"F:f", "F:f/", "Shop:Thing:Code=T1/"}, kStatusDocumentNotGenerated, "20:M40349"},
      {{"F:f", "S:l:Shop:Thing:s:Shop:Thing::/"}, kStatusDocumentNotGenerated, "10:M40348"},
      {{kMaster, kRepeat, kTitle, kTitle + std::string("/"), kRepeat + std::string("/"), kMaster + std::string("/")},
       kStatusOk, ""},
  };
  for (const Case& c : cases) {
    report.clearEntries();
    VormDocumentGenerator& walk = over(ListOf(c.list), 1);
    walk.checkStructure();
    EXPECT_EQ(walk.status().getCode(), c.code) << *c.list.begin();
    EXPECT_EQ(report.markers.empty() ? "" : report.markers.front(), c.marker) << *c.list.begin();
  }
  AnnotationCommand* master = generator->commandList()->head();
  EXPECT_EQ(master->repeatStart, 10);
  EXPECT_EQ(master->repeatEnd, 40);
  EXPECT_EQ(master->repeatExtent, 50 - 10 - 1);
  EXPECT_FALSE(master->isLeaf == false);
}

TEST_F(WalkTest, AMasterSectionGetsOneLinkRegionPerObjectInSetOrder) {
  VormDocumentGenerator& walk =
      over(ListOf({kOpen, kMaster, kRepeat, kTitle, "F:r:Shop:Thing::Title:SUAA:/",
                   "R:r:Shop:Thing:shop:Shop:Store:N=Stock:/", "M:r:Shop:Thing:shop:Shop:Store:N=Stock:/"}),
           1);
  walk.checkStructure();
  ASSERT_TRUE(walk.status().isOk());
  walk.evaluateCommands();
  ASSERT_TRUE(walk.status().isOk()) << walk.status().getText().str();
  EXPECT_TRUE(report.markers.empty()) << report.markers.front();
  makeWaitingRegions();
  const std::vector<std::string> found = links();
  ASSERT_EQ(found.size(), 4u);
  const char* keys[] = {"T1", "B1", "N1", "B2"};
  for (size_t i = 0; i < found.size(); ++i) EXPECT_NE(found[i].find(keys[i]), std::string::npos) << found[i];
  EXPECT_EQ(walk.commandList()->head()->next->objectCount, 4);
  // The regions come before the section's REPEAT, which the expansion
  // finds behind them; each is closed by its own end entry.
  AnnotationCommand* link = walk.commandList()->head()->next->next;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(link->isLink() && !link->isEnd);
    ASSERT_NE(link->partner, nullptr);
    EXPECT_TRUE(link->partner->isEnd && link->partner->equals(*link));
    link = link->partner->next;
  }
  EXPECT_TRUE(link->isRepeat() && !link->isEnd);
  EXPECT_EQ(walk.repeatOfMaster(walk.commandList()->head()->next), link);
  // The regions' commands count as entries of the list, as the walk's steps over them do.
  EXPECT_EQ(walk.commandList()->count(), 7 + 4 * 4);
  EXPECT_EQ(walk.commandList()->displayCount(), 2 + 4 * 2);
}

// A report section of values, or of values and LIMITs of values, makes
// its regions when the expansion asks for them, a run at a time, each run
// in front of the REPEAT behind the regions made before; the list counts
// them all from the evaluation on. A section whose region is evaluated per
// block (an OMIT, which looks for its MASTER from its copy; a LIMIT holding
// an OPEN), and a document's section, make theirs when evaluated.
TEST_F(WalkTest, AReportSectionOfValuesMakesItsRegionsARunAtATime) {
  const std::string limit = "S:l:Shop:Thing:r:Shop:Thing::<A:Shop:Thing::Price:N10";
  const std::string omit = "S:Omit_r:Shop:Thing:r:Shop:Thing:..OMIT";
  const std::string open = "C:s:Shop:Store:StoreName=^SMain";
  struct Case {
    const char* what;
    std::vector<std::string> inner;
    int mode;
    int waiting;
  } cases[] = {
      {"report, values", {kTitle, kTitle + std::string("/")}, 1, 4},
      {"report, a LIMIT of values", {limit, kTitle, kTitle + std::string("/"), limit + "/"}, 1, 4},
      {"report, an OMIT", {omit, omit + "/"}, 1, 0},
      {"report, a LIMIT holding an OPEN", {limit, open, limit + "/"}, 1, 0},
      {"document, values", {kTitle, kTitle + std::string("/")}, 0, 0},
      {"document, a LIMIT of values", {limit, limit + "/"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> texts = {kOpen, kMaster, kRepeat};
    texts.insert(texts.end(), c.inner.begin(), c.inner.end());
    texts.insert(texts.end(), {kRepeat + std::string("/"), kMaster + std::string("/")});
    VormDocumentGenerator& walk = over(ListOf(texts), c.mode);
    walk.setMaxNumRepeatBlocks(3);
    walk.checkStructure();
    walk.evaluateCommands();
    ASSERT_TRUE(walk.status().isOk()) << walk.status().getText().str();
    AnnotationCommandList& list = *walk.commandList();
    AnnotationCommand* master = list.head()->next;
    AnnotationCommand* repeat = walk.repeatOfMaster(master);
    ASSERT_NE(repeat, nullptr);
    EXPECT_EQ(walk.pendingBlockCount(*master), c.waiting);
    EXPECT_EQ(links().size(), c.waiting > 0 ? 0u : 4u);
    EXPECT_EQ(list.count(), static_cast<int>(texts.size()) + 4 * (2 + static_cast<int>(c.inner.size())));
    if (c.waiting == 0) continue;
    const int counted = list.count();
    for (const int run : {3, 1, 0}) {
      list.setCurrent(repeat);
      EXPECT_EQ(walk.makePendingBlocks(*master), run);
      if (run > 0) {
        // The run's first region is current.
        EXPECT_TRUE(list.current().isLink() && !list.current().isEnd);
      }
    }
    EXPECT_EQ(walk.pendingBlockCount(*master), 0);
    EXPECT_EQ(list.count(), counted);
    const std::vector<std::string> found = links();
    ASSERT_EQ(found.size(), 4u);
    const char* keys[] = {"T1", "B1", "N1", "B2"};
    for (size_t i = 0; i < found.size(); ++i) EXPECT_NE(found[i].find(keys[i]), std::string::npos) << found[i];
    EXPECT_EQ(walk.repeatOfMaster(master), repeat);
  }
}

// A section of values inside another's blocks waits in a report as a
// section of its own does: each outer block's copy of it keeps its objects
// and makes no region until the expansion asks, and the regions then made
// name the same objects in the same order as the document's, which makes
// them as it evaluates.
TEST_F(WalkTest, ANestedSectionOfValuesWaitsInEachOuterBlock) {
  const std::string outer = "b:Shop:Book:shop:Shop:Store:N=Stock:";
  const std::string inner = "o:Shop:Thing:shop:Shop:Store:N=Stock:";
  const std::vector<std::string> texts = {kOpen,
                                          "M:" + outer,
                                          "R:" + outer,
                                          "F:b:Shop:Book::Title:SAAA:",
                                          "F:b:Shop:Book::Title:SAAA:/",
                                          "M:" + inner,
                                          "R:" + inner,
                                          "F:o:Shop:Thing::Code:SAAA:",
                                          "F:o:Shop:Thing::Code:SAAA:/",
                                          "R:" + inner + "/",
                                          "M:" + inner + "/",
                                          "R:" + outer + "/",
                                          "M:" + outer + "/"};
  std::vector<std::string> made[2];
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    VormDocumentGenerator& walk = over(ListOf(texts), mode);
    walk.checkStructure();
    walk.evaluateCommands();
    ASSERT_TRUE(walk.status().isOk()) << walk.status().getText().str();
    int waiting = 0, copies = 0;
    for (AnnotationCommand* entry = walk.commandList()->head(); entry; entry = entry->next) {
      if (!entry->isMaster() || entry->isEnd || entry == walk.commandList()->head()->next) continue;
      ++copies;
      waiting += walk.pendingBlockCount(*entry);
    }
    // The outer section's blocks, each with a copy of the inner section.
    EXPECT_GT(copies, 1);
    EXPECT_EQ(waiting > 0, mode == 1);
    const size_t before = links().size();
    makeWaitingRegions();
    EXPECT_EQ(links().size() > before, mode == 1);
    made[mode] = links();
  }
  EXPECT_EQ(made[1], made[0]);
}

// A region of values only (in a report, values and LIMITs of values) is
// walked from the section's REPEAT for every block; a region whose commands
// are evaluated or renamed per block (an OPEN, a nested section, a deeper
// recursion level) gets a copy of its own.
TEST_F(WalkTest, OnlyARegionOfValuesIsWalkedInPlaceOfACopy) {
  const std::string limit = "S:l:Shop:Thing:r:Shop:Thing::<A:Shop:Thing::Price:N10";
  const std::string recursive = "R:v:Shop:Book:shop:Shop:Store:N=Stock:|b1:Shop:Book:v:Shop:Book:U=Author.N=Books:";
  const std::string recursiveMaster = "M" + recursive.substr(1);
  struct Case {
    const char* what;
    std::vector<std::string> list;
    // The entries of each new LINK region between its start and its end.
    int inner;
  } cases[] = {
      {"values", {kOpen, kMaster, kRepeat, kTitle, kTitle + std::string("/"), kRepeat + std::string("/"),
                  kMaster + std::string("/")}, 0},
      {"a LIMIT", {kOpen, kMaster, kRepeat, limit, limit + "/", kRepeat + std::string("/"), kMaster + std::string("/")},
       0},
      {"an OPEN", {kOpen, kMaster, kRepeat, "C:s:Shop:Store:StoreName=^SMain", kRepeat + std::string("/"),
                   kMaster + std::string("/")}, 1},
      {"a recursion", {kOpen, recursiveMaster, recursive, "F:v:Shop:Book::Title:SAAA:", "F:v:Shop:Book::Title:SAAA:/",
                       recursive + "/", recursiveMaster + "/"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    report.clearEntries();
    VormDocumentGenerator& walk = over(ListOf(c.list), 1);
    walk.setMaxRecursionLevel(1);
    walk.checkStructure();
    walk.evaluateCommands();
    makeWaitingRegions();
    // The test data leave a book without an author, whose deeper level does
    // not evaluate; the first book's region is made before.
    if (c.inner >= 0) {
      ASSERT_TRUE(walk.status().isOk()) << walk.status().getText().str();
    }
    AnnotationCommand* link = walk.commandList()->head()->next->next;
    ASSERT_TRUE(link->isLink() && !link->isEnd);
    int inner = 0;
    for (AnnotationCommand* entry = link->next; entry && entry != link->partner; entry = entry->next) ++inner;
    EXPECT_EQ(link->walksRepeat, c.inner == 0);
    // A recursion level copies the region and a nested section of the next level.
    if (c.inner < 0) {
      EXPECT_GT(inner, 2);
    } else {
      EXPECT_EQ(inner, c.inner);
    }
  }
}

TEST_F(WalkTest, EachNewLinkStartCarriesTheObjectItsTextNames) {
  VormDocumentGenerator& walk = over(ListOf({kOpen, kMaster, kRepeat, kRepeat + std::string("/"),
                                             kMaster + std::string("/")}),
                                     1);
  walk.checkStructure();
  walk.evaluateCommands();
  ASSERT_TRUE(walk.status().isOk()) << walk.status().getText().str();
  makeWaitingRegions();
  int starts = 0;
  for (AnnotationCommand* entry = walk.commandList()->head(); entry; entry = entry->next) {
    if (!entry->isLink() || entry->isEnd) continue;
    ++starts;
    VormStatus status;
    ASSERT_FALSE(entry->boundObject().isUndefined()) << entry->textString().str();
    EXPECT_EQ(entry->boundObject().writeImage(status).str(), entry->textString().str());
    ASSERT_NE(entry->partner, nullptr);
    EXPECT_TRUE(entry->partner->isEnd);
    EXPECT_TRUE(entry->partner->equals(*entry));
  }
  EXPECT_EQ(starts, 4);
}

TEST_F(WalkTest, RegionsOfADocumentAreKeptMatchedOrMarkedWhenTheirObjectLeft) {
  // The first pass writes the regions; a second pass over them adds none.
  auto list = ListOf({kOpen, kMaster, kRepeat, "R:r:Shop:Thing:shop:Shop:Store:N=Stock:/",
                      "M:r:Shop:Thing:shop:Shop:Store:N=Stock:/"});
  VormDocumentGenerator& first = over(std::move(list), 0);
  first.checkStructure();
  first.evaluateCommands();
  ASSERT_TRUE(first.status().isOk());
  const std::vector<std::string> written = links();
  ASSERT_EQ(written.size(), 4u);

  // An object that is no longer in the store: the same regions plus one for T2.
  std::vector<std::string> again = {kOpen, kMaster};
  const std::string gone = std::string(written[0]).replace(written[0].find("T1"), 2, "T2");
  for (const std::string& link : {gone, written[0], written[1], written[2], written[3]}) {
    again.push_back(link);
    again.push_back(link + "/");
  }
  for (const std::string& end : {std::string(kRepeat), kRepeat + std::string("/"), kMaster + std::string("/")})
    again.push_back(end);
  VormDocumentGenerator& second = over(ListOf(again), 0);
  second.checkStructure();
  second.evaluateCommands();
  ASSERT_TRUE(second.status().isOk()) << second.status().getText().str();
  EXPECT_EQ(links().size(), 5u);
  AnnotationCommand* left = second.commandList()->head()->next->next;
  EXPECT_TRUE(left->unmatchedMark0);
  EXPECT_FALSE(left->matched);
  EXPECT_TRUE(left->next->next->matched);
}

TEST_F(WalkTest, MasterSectionErrors) {
  struct Case {
    std::vector<std::string> list;
    int mode;
    int code;
    std::string marker;
  } cases[] = {
      {{kMaster, "M:r:Shop:Thing:shop:Shop:Store:N=Stock:/"}, 1, kStatusInvalidMasterSection, "0:M40372 (MASTER r)"},
      {{kOpen, kMaster, "Shop:Thing:Code=T1", "Shop:Thing:Code=T1/", kRepeat,
        "R:r:Shop:Thing:shop:Shop:Store:N=Stock:/", "M:r:Shop:Thing:shop:Shop:Store:N=Stock:/"},
       1, kStatusDocumentNotGenerated, "20:M40199"},
      {{kOpen, "R:x"}, 1, kStatusInvalidDomainEntry, "10:M40458"},
  };
  for (const Case& c : cases) {
    report.clearEntries();
    VormDocumentGenerator& walk = over(ListOf(c.list), c.mode);
    walk.evaluateCommands();
    EXPECT_EQ(walk.status().getCode(), c.code) << c.marker;
    EXPECT_EQ(report.markers.empty() ? "" : report.markers.front(), c.marker);
  }
}

// Deliberately, within the document (mode 0) a LINK region whose
// evaluation fails the run ends the section's loop over its objects: the
// run fails and keeps nothing, so the regions of the objects after it are
// neither made nor evaluated, and the failure is told once, where it stands
// (generator/README.md, Decisions).
TEST_F(WalkTest, ALinkRegionThatFailsTheRunEndsTheLoopOverTheObjects) {
  VormDocumentGenerator& walk =
      over(ListOf({kOpen, kMaster, kRepeat, "M:x", "R:x", "R:x/", "M:x/", "R:r:Shop:Thing:shop:Shop:Store:N=Stock:/",
                   "M:r:Shop:Thing:shop:Shop:Store:N=Stock:/"}),
           0);
  walk.checkStructure();
  ASSERT_TRUE(walk.status().isOk()) << walk.status().getText().str();
  walk.evaluateCommands();
  // The first object's region holds a MASTER that does not read.
  EXPECT_EQ(walk.status().getCode(), kStatusUnreadableForm) << walk.status().getText().str();
  EXPECT_EQ(report.markers.size(), 1u);
  EXPECT_EQ(links().size(), 1u) << "the objects after the failing region get no region";
}

TEST_F(WalkTest, AnOpenThatFindsNoObjectIsMarkedAndTheWalkGoesOn) {
  VormDocumentGenerator& walk = over(ListOf({"C:shop:Shop:Store:StoreName=^SNowhere", "C:b:Shop:Book:Code=^SB1"}), 1);
  walk.evaluateCommands();
  EXPECT_TRUE(walk.status().isOk());
  ASSERT_EQ(report.markers.size(), 1u);
  EXPECT_EQ(report.markers[0], "0:M40440");
}

// Generation cannot reach these rows: a template's LIMIT without its end
// fails the pairing check before anything is expanded, and a LINK comment's
// text is an object image, never a stored OPEN or LIMIT text. So the
// expansion runs over a list built by hand, and the look-up of a command
// text is called directly.
TEST_F(WalkTest, ALimitWithoutItsEndAndCommandTextsThatDoNotReadAreMarked) {
  const std::string limit = "S:l:Shop:Thing:r:Shop:Thing::";
  VormDocumentGenerator& walk = over(ListOf({limit}), 1);
  walk.expandCommands();
  EXPECT_EQ(walk.status().getCode(), kStatusDocumentNotGenerated);
  // Named in the words the template shows, not as the stored text.
  EXPECT_EQ(report.markers, std::vector<std::string>{"0:M40445 (LIMIT l)"});

  struct Case {
    const char* text;
    bool found;
    std::string marker;  // "" for none
    bool failed;         // the run's status
  } cases[] = {
      {"C:shop:Shop:Store:StoreName=^SMain", true, "", false},
      {"C:shop:Shop:Store:StoreName=^SNowhere", false, "", false},  // reads, names nothing
      {"C:shop:Shop", false, "30:M40208 [C:shop:Shop]", true},
      {"S:l:Shop", false, "30:M40206 [S:l:Shop]", true},
      {"Shop:Thing:Code=T99", false, "30:M40207 [Shop:Thing:Code=T99] (report)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    report.clearEntries();
    VormDocumentGenerator& look = over(ListOf({}), 1);
    const VormObject object = look.objectOfCommandText(c.text, 30);
    EXPECT_EQ(!object.isUndefined(), c.found);
    EXPECT_EQ(report.markers.empty() ? "" : report.markers.front(), c.marker);
    EXPECT_EQ(!look.status().isOk(), c.failed) << look.status().getText().str();
  }
}

// A chained REPEAT copies its region one level deeper for each object,
// down to MaxRecursionLevel: each level's section follows the relation from
// the level above under a name of its own, and the values and LIMITs copied
// into it select from that name.
TEST_F(WalkTest, EachRecursionLevelSelectsFromTheLevelAbove) {
  const std::string recursive = "R:v:Shop:Book:shop:Shop:Store:N=Stock:|b1:Shop:Book:v:Shop:Book:U=Author.N=Books:";
  const std::string master = "M" + recursive.substr(1);
  const std::string title = "F:v:Shop:Book::Title:SAAA:";
  const std::string limit = "S:l:Shop:Book:v:Shop:Book::";
  VormDocumentGenerator& walk =
      over(ListOf({kOpen, master, recursive, title, title + "/", limit, limit + "/", recursive + "/", master + "/"}), 0);
  walk.setMaxRecursionLevel(2);
  walk.checkStructure();
  walk.evaluateCommands();

  std::map<int, std::set<std::string>> selecting;  // DISPLAY and LIMIT texts by level
  std::set<std::string> nestedMasters;
  for (AnnotationCommand* entry = walk.commandList()->head(); entry; entry = entry->next) {
    const std::string text = entry->textString().str();
    EXPECT_EQ(text.find("Subv3"), std::string::npos) << text;
    if (entry->isMaster() && !entry->isEnd && entry->insideMaster) nestedMasters.insert(text);
    if (entry->isDisplay() || entry->isLimit()) selecting[entry->recursionLevel].insert(text);
  }
  struct Level {
    int level;
    std::string master;
    std::set<std::string> selecting;
  } levels[] = {
      {0, "", {title, limit}},
      {1, "M:Subv1:Shop:Book:^1:v:Shop:Book:U=Author.N=Books:",
       {"F:Subv1:Shop:Book::Title:SAAA:", "S:l:Shop:Book:Subv1:Shop:Book::"}},
      {2, "M:Subv2:Shop:Book:^2:Subv1:Shop:Book:U=Author.N=Books:",
       {"F:Subv2:Shop:Book::Title:SAAA:", "S:l:Shop:Book:Subv2:Shop:Book::"}},
  };
  for (const Level& level : levels) {
    SCOPED_TRACE(level.level);
    if (!level.master.empty()) EXPECT_EQ(nestedMasters.count(level.master), 1u);
    EXPECT_EQ(selecting[level.level], level.selecting);
  }
  EXPECT_EQ(nestedMasters.size(), 2u);
}

TEST_F(WalkTest, ARecursionLevelReplacesTheLastCharacterOfTheName) {
  struct Case {
    const char* name;
    int level;
    const char* expected;
  } cases[] = {
      {"Sub1", 2, "Sub2"},         {"x9", 10, "x10"}, {"x10", 11, "x111"}, {"x111", 12, "x1112"},
      {"SubPart21", 2, "SubPart22"}, {"", 1, "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(RecursionName(c.name, c.level), c.expected) << c.name;
}

}  // namespace
}  // namespace gentest
