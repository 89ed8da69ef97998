// The command list read from a template's comments: letters, pairing, the
// stop at an END that does not pair, and the walks over the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/tableinfotext.h"
#include "generator/core/generator.h"
#include "generator/core/packedtexts.h"
#include "generator/core/tests/generatortest.h"

namespace gentest {
namespace {

using ListTest = GeneratorTest;

TEST_F(ListTest, CommentTextsGiveTheirLettersOrAreDropped) {
  struct Case {
    const char* text;
    char tag;
  } cases[] = {
      {"<DUMMY>", 'L'},       {"<dummy>", 0},         {"<DUMMY_WOA_OPEN>", 'C'},
      {"X:a:Shop:Thing", 'X'}, {"Z:a:b", 0},          {"Shop:Thing:Code=T1", 'L'},
      {"Nowhere:Thing", 0},    {"M:r:Shop:Thing", 'M'}, {"", 0},
  };
  for (const Case& c : cases) {
    AnnotationCommand entry(c.text);
    EXPECT_EQ(entry.tag(), c.tag) << c.text;
    EXPECT_EQ(entry.isEmpty(), c.tag == 0) << c.text;
  }
  EXPECT_TRUE(AnnotationCommand(nullptr).isEmpty());
}

// Master tables: the sections whose MASTER marks the saved tables name are
// numbered in document order; the commands inside them are marked, those of
// other sections are not.
TEST_F(ListTest, MasterTableSectionsAreNumberedFromOneInDocumentOrder) {
  const auto section = [](const std::string& master, const std::string& inner) {
    return "<MASTER|" + master + "><REPEAT|R:r:Shop:Thing:s:Shop:Store:N=Stock:>" + inner +
           "<ENDREP|R:r:Shop:Thing:s:Shop:Store:N=Stock:><ENDMAST|" + master + ">";
  };
  const std::string display = "<DISPLAY|F:r:Shop:Thing::Code:SAAA:>x<ENDDISP|F:r:Shop:Thing::Code:SAAA:>";
  const std::string table = "M:r:Shop:Thing:s:Shop:Store:N=Stock:" + NewTableInfoText(true);
  Build("a" + section(table, display) + "b" + section("M:r:Shop:Thing:s:Shop:Store:N=Stock:", display) + "c" +
        section(table + " ", display) + "\r");
  std::unique_ptr<AnnotationCommandList> list = ListOfDocument(true);
  std::vector<AnnotationCommand*> masters;
  for (AnnotationCommand* entry = list->head(); entry; entry = entry->next)
    if (entry->isMaster() && !entry->isEnd) masters.push_back(entry);
  ASSERT_EQ(masters.size(), 3u);
  std::vector<vorm::generator::SavedTable> tables(2);
  tables[0].number = 1;
  tables[0].masterPosition = masters[0]->position;
  tables[1].number = 2;
  tables[1].masterPosition = masters[2]->position;
  vorm::generator::NumberMasterTables(*list, tables);
  // Per entry: letter, end, tableMaster, tableNumber, inTableMaster.
  std::vector<std::string> marks;
  for (AnnotationCommand* entry = list->head(); entry; entry = entry->next)
    marks.push_back(std::string(1, entry->tag()) + (entry->isEnd ? "/" : "") + std::to_string(entry->tableMaster) +
                    std::to_string(entry->tableNumber) + std::to_string(entry->inTableMaster));
  EXPECT_EQ(marks, (std::vector<std::string>{"M110", "R000", "F001", "F/001", "R/000", "M/110",
                                             "M000", "R000", "F000", "F/000", "R/000", "M/000",
                                             "M120", "R000", "F001", "F/001", "R/000", "M/120"}));
}

TEST_F(ListTest, RegionsPairInnermostFirstAndCarryTheirMarks) {
  Build("a<REPEAT|R:x>b<REPEAT|R:x>c<ENDREP|R:x>d<ENDREP|R:x>e<OPEN|C:o:Shop:Store:StoreName=^SMain>");
  auto list = ListOfDocument(true);
  EXPECT_EQ(Entries(*list), (std::vector<std::string>{"R:x", "R:x", "R:x/end", "R:x/end",
                                                      "C:o:Shop:Store:StoreName=^SMain"}));
  AnnotationCommand* first = list->head();
  AnnotationCommand* second = first->next;
  EXPECT_EQ(second->partner, second->next);
  EXPECT_EQ(first->partner, list->tail()->previous);
  EXPECT_EQ(first->position, 1);
  EXPECT_EQ(list->count(), 5);
}

TEST_F(ListTest, AnEndThatDiffersEndsTheListAndLeavesTheSelectionThere) {
  Build("a<REPEAT|R:x>b<ENDREP|R:y>c<DISPLAY|F:z>d<ENDDISP|F:z>");
  auto list = ListOfDocument(true);
  EXPECT_EQ(Entries(*list), std::vector<std::string>{"R:x"});
  EXPECT_EQ(Selected(), (std::pair<long, long>{3, 3}));
  // The END that ended it is kept aside, at its mark, for a run to report.
  const AnnotationCommand* stray = list->strayEnd();
  ASSERT_NE(stray, nullptr);
  EXPECT_EQ(stray->textString().str(), "R:y");
  EXPECT_TRUE(stray->isEnd);
  EXPECT_EQ(stray->position, 3);
  EXPECT_EQ(list->unendedRegion(), nullptr);
  EXPECT_EQ(ListOfDocument(false)->strayEnd(), nullptr);
  Build("a<REPEAT|R:x>b<ENDREP|R:x>c");
  EXPECT_EQ(ListOfDocument(true)->strayEnd(), nullptr);
  // An END of the region around the open one: the open one lacks its end.
  Build("a<REPEAT|R:x>b<REPEAT|R:y>c<ENDREP|R:x>d");
  list = ListOfDocument(true);
  ASSERT_NE(list->strayEnd(), nullptr);
  ASSERT_NE(list->unendedRegion(), nullptr);
  EXPECT_EQ(list->unendedRegion()->textString().str(), "R:y");
  EXPECT_EQ(list->unendedRegion()->position, 3);
}

TEST_F(ListTest, WithoutMarksEveryCommandIsKeptUnpaired) {
  Build("a<REPEAT|R:x>b<ENDREP|R:y>c");
  auto list = ListOfDocument(false);
  EXPECT_EQ(Entries(*list), (std::vector<std::string>{"R:x", "R:y"}));
  EXPECT_EQ(list->head()->position, -1);
}

TEST_F(ListTest, SkipRegionPassesNestedMastersWhole) {
  auto list = ListOf({"R:x", "M:m", "R:x", "R:x/", "M:m/", "F:f", "R:x/", "C:after"});
  list->reset();
  ASSERT_TRUE(list->skipRegion(true));
  EXPECT_EQ(list->current().textString(), "C:after");

  auto open = ListOf({"R:x", "M:m", "F:f"});
  open->reset();
  EXPECT_FALSE(open->skipRegion(false));
  EXPECT_EQ(open->current().textString(), "M:m");
}

TEST_F(ListTest, NavigationPastTheEndsGivesTheEmptyEntry) {
  auto list = ListOf({"R:x", "R:x/"});
  list->reset();
  list->next();
  EXPECT_TRUE(list->next().isEmpty());
  EXPECT_FALSE(list->hasCurrent());
  EXPECT_TRUE(list->current().isEmpty());
  EXPECT_EQ(list->previous().textString(), "R:x");
  EXPECT_TRUE(list->previous().isEmpty() == false);
  EXPECT_TRUE(list->previous().isEmpty());
}

TEST_F(ListTest, EditsKeepCountsAndLinks) {
  auto list = ListOf({"R:x", "F:f", "F:f/", "R:x/"});
  EXPECT_EQ(list->displayCount(), 2);
  list->reset();
  list->next();
  list->removeCurrent();
  EXPECT_EQ(list->current().textString(), "F:f");
  EXPECT_EQ(list->displayCount(), 1);
  list->replaceCurrent(AnnotationCommand("M:m"));
  EXPECT_EQ(list->displayCount(), 0);
  list->insertAfterCurrent(new AnnotationCommand("X:y"));
  EXPECT_EQ(Entries(*list), (std::vector<std::string>{"R:x", "M:m", "X:y", "R:x/end"}));
  EXPECT_EQ(list->displayCount(), 1);
  list->truncateAtCurrent();
  EXPECT_EQ(Entries(*list), (std::vector<std::string>{"R:x", "M:m"}));
  EXPECT_EQ(list->tail(), &list->current());
}

TEST_F(ListTest, AWrittenRegionDropsItsEntriesUnlessItHoldsASectionOfItsOwn) {
  // The region from the second entry to the last but one, with or without
  // a nested section.
  const std::vector<std::string> leaf = {"M:m", "Shop:Thing:Code=T1", "F:f", "F:f/", "F:g", "F:g/",
                                         "Shop:Thing:Code=T1/", "M:m/"};
  const std::vector<std::string> nested = {"M:m", "Shop:Thing:Code=T1", "F:f", "F:f/", "M:n", "Shop:Book:Code=B1",
                                           "F:g", "F:g/", "Shop:Book:Code=B1/", "M:n/", "Shop:Thing:Code=T1/", "M:m/"};
  struct Case {
    const std::vector<std::string>* texts;
    // The block walked its section's REPEAT region.
    bool walksRepeat;
    // The walk stands inside the region (a command stopped it short), or
    // past its end as after a written block.
    bool walkInside;
    std::vector<std::string> after;
  } cases[] = {
      {&leaf, false, false, {"M:m", "Shop:Thing:Code=T1", "Shop:Thing:Code=T1/end", "M:m/end"}},
      {&leaf, false, true, {"M:m", "Shop:Thing:Code=T1", "Shop:Thing:Code=T1/end", "M:m/end"}},
      {&leaf, true, true, {"M:m", "Shop:Thing:Code=T1", "Shop:Thing:Code=T1/end", "M:m/end"}},
      {&leaf, true, false, {"M:m", "Shop:Thing:Code=T1", "M:m/end"}},
      {&nested, false, false, {}},
  };
  for (const Case& c : cases) {
    auto list = ListOf(*c.texts);
    AnnotationCommand* start = list->head()->next;
    AnnotationCommand* end = list->tail()->previous;
    start->partner = end;
    start->walksRepeat = c.walksRepeat;
    VormStatus read;
    start->setObject(VormObject(VormString("Shop:Thing:Code=T1"), read));
    ASSERT_FALSE(start->boundObject().isUndefined());
    AnnotationCommand* walk = c.walkInside ? start->next : list->tail();
    list->setCurrent(walk);
    const int count = list->count();
    const int displays = list->displayCount();

    // An end that does not follow the start changes nothing.
    list->releaseWritten(end, start);
    EXPECT_EQ(Entries(*list).size(), c.texts->size());
    EXPECT_FALSE(start->boundObject().isUndefined());

    list->releaseWritten(start, end);
    const std::vector<std::string> whole = Entries(*ListOf(*c.texts));
    EXPECT_EQ(Entries(*list), c.after.empty() ? whole : c.after) << c.texts->size();
    EXPECT_TRUE(start->boundObject().isUndefined());
    // The start never names an entry that is gone.
    const bool endGone = c.walksRepeat && !c.walkInside;
    EXPECT_EQ(start->partner, endGone ? nullptr : end);
    EXPECT_EQ(&list->current(), c.walkInside ? end : walk);
    EXPECT_EQ(list->count(), count);
    EXPECT_EQ(list->displayCount(), displays);
  }
}

// A written LINK start leaves the list for its text alone only when nothing
// pairs with it and no walk stands on it; the LINK starts before it give
// their texts first (in list order) and stay, unless one names no block.
TEST_F(ListTest, AWrittenLinkStartGivesUpItsEntryOnlyWhenNothingReadsItAgain) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    int link;  // the LINK start's place in the list
    bool partnered;
    bool current;
    bool retired;
    std::vector<std::string> taken;  // the texts taken, in order
  } cases[] = {
      {"after the template's commands", {"C:o", "M:m", "Shop:Thing:Code=T1", "M:m/"}, 2, false, false, true,
       {"Shop:Thing:Code=T1"}},
      {"first in the list", {"Shop:Thing:Code=T1", "M:m/"}, 0, false, false, true, {"Shop:Thing:Code=T1"}},
      {"behind another LINK start, which holds it",
       {"M:m", "Shop:Book:Code=B1", "M:n", "Shop:Thing:Code=T1", "M:n/", "Shop:Book:Code=B1/", "M:m/"}, 3, false,
       false, true, {"Shop:Book:Code=B1", "Shop:Thing:Code=T1"}},
      {"behind two LINK starts", {"M:m", "Shop:Book:Code=B1", "Shop:Book:Code=B2", "Shop:Thing:Code=T1", "M:m/"}, 3,
       false, false, true, {"Shop:Book:Code=B1", "Shop:Book:Code=B2", "Shop:Thing:Code=T1"}},
      {"behind a LINK start that names no block", {"M:m", "<DUMMY>", "Shop:Thing:Code=T1", "M:m/"}, 2, false, false,
       false, {}},
      {"still paired with its end", {"M:m", "Shop:Thing:Code=T1", "M:m/"}, 1, true, false, false, {}},
      {"where the walk stands", {"M:m", "Shop:Thing:Code=T1", "M:m/"}, 1, false, true, false, {}},
      {"an end", {"M:m", "Shop:Thing:Code=T1/", "M:m/"}, 1, false, false, false, {}},
      {"no LINK", {"M:m", "F:f", "M:m/"}, 1, false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = ListOf(c.texts);
    AnnotationCommand* link = list->head();
    for (int i = 0; i < c.link; ++i) link = link->next;
    if (c.partnered) link->partner = link->next;
    list->setCurrent(c.current ? link : list->tail());
    const int count = list->count();
    std::vector<std::string> after = Entries(*list);
    if (c.retired) after.erase(after.begin() + c.link);
    EXPECT_EQ(list->retireWrittenLink(link), c.retired);
    EXPECT_EQ(Entries(*list), after);
    EXPECT_EQ(list->count(), count);
    PackedTexts::Cursor at;
    std::vector<std::string> taken;
    while (const char* text = list->writtenLinkTexts().read(at)) taken.push_back(text);
    EXPECT_EQ(taken, c.taken);
  }
}

// A LINK start whose text was taken ahead of its retirement gives it once:
// a block holding another, retired after the one it holds.
TEST_F(ListTest, ALinkStartWhoseTextWasTakenGivesItOnce) {
  auto list = ListOf({"M:m", "Shop:Book:Code=B1", "Shop:Thing:Code=T1", "Shop:Book:Code=B2", "M:m/"});
  list->setCurrent(list->tail());
  AnnotationCommand* outer = list->head()->next;
  ASSERT_TRUE(list->retireWrittenLink(outer->next));
  EXPECT_TRUE(outer->textTaken);
  ASSERT_TRUE(list->retireWrittenLink(outer));
  ASSERT_TRUE(list->retireWrittenLink(list->head()->next));
  EXPECT_EQ(Entries(*list), (std::vector<std::string>{"M:m", "M:m/end"}));
  PackedTexts::Cursor at;
  std::vector<std::string> taken;
  while (const char* text = list->writtenLinkTexts().read(at)) taken.push_back(text);
  EXPECT_EQ(taken, (std::vector<std::string>{"Shop:Book:Code=B1", "Shop:Thing:Code=T1", "Shop:Book:Code=B2"}));
}

TEST_F(ListTest, WrittenLinkTextsKeepTheirOrderAndGoWithTheList) {
  auto list = ListOf({"M:m", "Shop:Thing:Code=T1", "Shop:Book:Code=B1", "M:m/"});
  list->setCurrent(list->tail());
  ASSERT_TRUE(list->retireWrittenLink(list->head()->next));
  ASSERT_TRUE(list->retireWrittenLink(list->head()->next));
  EXPECT_EQ(Entries(*list), (std::vector<std::string>{"M:m", "M:m/end"}));
  PackedTexts::Cursor at;
  EXPECT_STREQ(list->writtenLinkTexts().read(at), "Shop:Thing:Code=T1");
  EXPECT_STREQ(list->writtenLinkTexts().read(at), "Shop:Book:Code=B1");
  EXPECT_EQ(list->writtenLinkTexts().read(at), nullptr);
  list->clear();
  EXPECT_EQ(list->writtenLinkTexts().size(), 0u);
}

// Texts of every length, across the blocks they are packed in, one longer
// than a block, texts sharing their start with the one before, read back in
// order; a taking reading, which lets the blocks
// behind it go, gives the same texts (the sanitizer sees a text read from a
// block let go too soon).
TEST(PackedTextsTest, TextsComeBackInOrderAcrossBlocks) {
  for (const bool taking : {false, true}) {
    SCOPED_TRACE(taking ? "take" : "read");
    PackedTexts texts;
    std::vector<std::string> kept;
    for (int i = 0; i < 3000; ++i) kept.push_back(std::string(static_cast<size_t>(i % 97), static_cast<char>('a' + i % 26)));
    kept.push_back(std::string(200000, 'x'));
    kept.push_back("");
    kept.push_back("last");
    // Texts that share the part before their key with the one before them,
    // more or less of it, a shared part longer than 127 and 16,383 bytes,
    // the same text twice, and a text that is the start of the one before.
    const std::string path = "Shop:Record:Shop|File(Path='" + std::string(150, 'p') + "')|Record(Key='K";
    for (int i = 0; i < 3000; ++i) kept.push_back(path + std::to_string(i * 7) + "')");
    kept.push_back(kept.back());
    kept.push_back(path);
    kept.push_back(std::string(20000, 'y') + "a");
    kept.push_back(std::string(20000, 'y') + "b");
    kept.push_back("Shop");
    for (const std::string& text : kept) texts.append(text.c_str());
    EXPECT_EQ(texts.size(), kept.size());
    PackedTexts::Cursor at;
    std::vector<std::string> read;
    const auto next = [&] { return taking ? texts.take(at) : texts.read(at); };
    while (const char* text = next()) read.push_back(text);
    EXPECT_EQ(read, kept);
    EXPECT_EQ(next(), nullptr);
  }
}

TEST_F(ListTest, DummyAndWoaScansKeepAListWithoutCurrentSo) {
  auto list = ListOf({"R:x", "<DUMMY>", "C:s:WOA:Thing:A=^Sx", "F:f"});
  EXPECT_TRUE(HasDummyCommands(*list));
  EXPECT_FALSE(list->hasCurrent());
  EXPECT_TRUE(HasWoaOpen(*list));
  EXPECT_FALSE(HasWoaOpen(*ListOf({"C:s:Shop:Store:A=^Sx", "F:s:WOA:x"})));
  EXPECT_FALSE(HasDummyCommands(*ListOf({"R:x"})));

  list->reset();
  EXPECT_TRUE(HasDummyCommands(*list));
  EXPECT_EQ(list->current().textString(), "C:s:WOA:Thing:A=^Sx");
}

}  // namespace
}  // namespace gentest
