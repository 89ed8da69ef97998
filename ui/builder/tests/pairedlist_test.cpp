// The paired command list read from template documents: pairing, the
// report of marks without a partner (and their leaving the list), the
// bounded walk over LINK regions, and renumbering after deletions.
#include <gtest/gtest.h>

#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "ui/builder/pairedcommandlist.h"
#include "ui/builder/tests/builder_support.h"

using namespace buildertest;
using doctest::ScriptDialogs;
using vorm::builder::PairedCommandList;

namespace {

class PairedListTest : public BuilderTest {
 protected:
  std::string Tags(const PairedCommandList& list) {
    std::string out;
    for (AnnotationCommand* e = list.head(); e != nullptr; e = e->next)
      out += std::string(1, e->tag()) + (e->isEnd ? "/" : "") + "@" + std::to_string(e->position) + " ";
    return out;
  }
  PairedCommandList Read() { return PairedCommandList(app->GetActiveDocument()->GetComments()); }
};


TEST_F(PairedListTest, AWellFormedTemplatePairsEveryMarkWithoutABox) {
  const std::string limit = "S:l:Shop:Thing:t:Shop:Thing::";
  Build("<OPEN|" + std::string(kOpenStore) + "><MASTER|" + kMasterStock + "><REPEAT|" + kRepeatStock + "><LIMIT|" + limit +
        "><LIMIT|" + limit + "><ENDLIM|" + limit + "><ENDLIM|" + limit + "><ENDREP|" + kRepeatStock + "><ENDMAST|" +
        kMasterStock + ">");
  PairedCommandList list = Read();
  EXPECT_EQ(std::string(list.report().c_str()), "M40190");
  AnnotationCommand* open = list.head();
  AnnotationCommand* master = open->next;
  AnnotationCommand* outer = master->next->next;
  AnnotationCommand* inner = outer->next;
  EXPECT_EQ(open->partner, open);
  EXPECT_EQ(inner->partner, inner->next) << "the innermost pair first";
  EXPECT_EQ(outer->partner, inner->next->next);
  EXPECT_EQ(master->partner->position, 8);
}

TEST_F(PairedListTest, BlocksGeneratedWithinTheTemplateLeaveItsSectionsPaired) {
  // Generated within itself, a section keeps its marks, and each written block
  // stands framed by LINK marks between the MASTER start and the REPEAT.
  // The pairing looks past them on purpose: the document is whole and
  // generates again, and must not be reported as broken.
  const std::string block = "<LINK|Shop:Book:b1>a<ENDLINK|Shop:Book:b1><LINK|Shop:Book:b2>b<ENDLINK|Shop:Book:b2>";
  Build("<OPEN|" + std::string(kOpenStore) + "><MASTER|" + kMasterStock + ">" + block + "<REPEAT|" + kRepeatStock +
        ">x<ENDREP|" + kRepeatStock + "><ENDMAST|" + kMasterStock + ">");
  PairedCommandList list = Read();
  EXPECT_EQ(std::string(list.report().c_str()), "M40190");
  EXPECT_EQ(Tags(list), "C@0 M@1 L@2 L/@4 L@5 L/@7 R@8 R/@10 M/@11 ");
}

TEST_F(PairedListTest, MarksWithoutAPartnerAreReportedOnceAndLeaveTheList) {
  struct Case {
    std::string layout;
    const char* left;
    const char* inReport;
  } cases[] = {
      {"<ENDLIM|S:l:Shop:Thing:t:Shop:Thing::><OPEN|" + std::string(kOpenStore) + ">", "C@1 ", "M55207"},
      {"<LIMIT|S:l:Shop:Thing:t:Shop:Thing::>a<OPEN|" + std::string(kOpenStore) + ">", "C@2 ", "M55208"},
      {"<MASTER|" + kMasterStock + ">x<ENDMAST|" + kMasterStock + ">", "", "M55203"},
      {"<REPEAT|" + std::string(kRepeatStock) + ">x<ENDREP|" + kRepeatStock + ">", "", "M55206"},
  };
  for (const Case& c : cases) {
    Build(c.layout);
    auto driver = ScriptDialogs("messagebox ok\n");
    PairedCommandList list = Read();
    EXPECT_EQ(Tags(list), c.left) << c.layout;
    EXPECT_NE(list.report().indexOf(c.inReport), -1) << list.report().c_str();
    EXPECT_EQ(list.report().indexOf("M40184"), 0);
    EXPECT_EQ(driver->RemainingAnswers(), 0u);
  }
}

TEST_F(PairedListTest, SkippingLinksEndsAtTheListsEndWhenALinkHasNoEnd) {
  PairedCommandList list;
  list.append(new AnnotationCommand("<DUMMY>"));
  list.append(new AnnotationCommand(kOpenStore));
  list.reset();
  EXPECT_EQ(list.skipLinks(), nullptr);

  PairedCommandList closed;
  closed.append(new AnnotationCommand("<DUMMY>"));
  closed.append(new AnnotationCommand("<DUMMY>"));
  closed.append(new AnnotationCommand(kRepeatStock));
  closed.reset();
  AnnotationCommand* repeat = closed.skipLinks();
  ASSERT_NE(repeat, nullptr);
  EXPECT_TRUE(repeat->isRepeat());
}

TEST_F(PairedListTest, RemovingARepeatsMarksShiftsTheInsideByTwoAndTheRestByFour) {
  Build("<MASTER|" + kMasterStock + "><REPEAT|" + kRepeatStock + "><OPEN|" + std::string(kOpenBook) + "><ENDREP|" +
        kRepeatStock + "><ENDMAST|" + kMasterStock + "><OPEN|" + kOpenStore + ">");
  PairedCommandList list = Read();
  list.removeCommandEntries(list.head()->next, 0, 0);
  EXPECT_EQ(Tags(list), "C@0 C@1 ");

  Build("<LIMIT|S:l:Shop:Thing:t:Shop:Thing::>ab<ENDLIM|S:l:Shop:Thing:t:Shop:Thing::><OPEN|" +
        std::string(kOpenStore) + ">");
  PairedCommandList limits = Read();
  limits.removeCommandEntries(limits.head(), -4, 1);
  EXPECT_EQ(Tags(limits), "C@0 ");
}

TEST_F(PairedListTest, AChangedCommandMovesOnlyTheEntriesBehindItsEnd) {
  // Deliberately from behind the end: the comment editor has already placed
  // the end entry, and the commands inside a LIMIT have not moved.
  const std::string limit = "S:l:Shop:Thing:t:Shop:Thing::";
  Build("<LIMIT|" + limit + "><LIMIT|" + limit + ">a<ENDLIM|" + limit + "><ENDLIM|" + limit + "><OPEN|" +
        std::string(kOpenStore) + ">");
  PairedCommandList list = Read();
  EXPECT_EQ(Tags(list), "S@0 S@1 S/@3 S/@4 C@5 ");
  list.splitRepeatEntry(list.head(), 3);
  EXPECT_EQ(Tags(list), "S@0 S@1 S/@3 S/@4 C@8 ");
}

}  // namespace
