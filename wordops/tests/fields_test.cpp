// Bringing fields up to date: the walk over the main text in both modes,
// tables of contents, and the date fields of the remote report.
#include "wordops/tests/word_support.h"
#include "wordops/wordfields.h"
#include "platform/word/model/document.h"

using namespace addintest;

namespace {

using vorm::word::Story;

// Each field's code and its result, in order.
std::vector<std::string> FieldTexts(const _ApplicationPtr& app) {
  std::vector<std::string> out;
  app->GetActiveWindow()->GetView()->PutShowAll(VARIANT_TRUE);  // hidden results too
  FieldsPtr fields = app->GetActiveDocument()->GetFields();
  for (LONG i = 1; i <= fields->GetCount(); ++i) {
    FieldPtr f = fields->Item(i);
    out.push_back(TextOf(f->GetCode()->GetText()) + " = " + TextOf(f->GetResult()->GetText()));
  }
  return out;
}

// Fields with results that updating changes: SEQ counts from 1, TOC gets
// its (longer) entries text, CREATEDATE a date; FORMTEXT and INCLUDEPICTURE
// are the kinds a walk may leave alone.
void FieldDocument(vorm::word::Document& d, bool hiddenSequence) {
  d.insertText(Story::Main, 0, "Heading\rA B C D E F\rend");
  // Inserted back to front so the positions stay simple.
  d.addField(Story::Main, 18, 18, "SEQ n", "old");
  d.addField(Story::Main, 16, 16, "SEQ n", "old");
  d.addField(Story::Main, 14, 14, "FORMTEXT", "typed by the user");
  d.addField(Story::Main, 12, 12, "INCLUDEPICTURE \"nowhere.png\"", "old picture");
  d.addField(Story::Main, 10, 10, "CREATEDATE", "old date");
  d.addField(Story::Main, 8, 8, "TOC \\o \"1-3\"", "old toc");
  if (hiddenSequence) {
    const auto f = d.fieldAt(Story::Main, 5);  // the first SEQ
    const auto info = d.field(f);
    vorm::word::CharacterFormat hidden;
    hidden.hidden = true;
    d.applyCharacterFormat(Story::Main, info.start, info.end, hidden);
  }
}

}  // namespace

TEST_F(WordTest, ADocumentWithoutFieldsOnlyGetsItsTextSelected) {
  NewDocument("no fields\rat all");
  Select(2, 3);
  UpdateDocumentFields(1);
  EXPECT_EQ(Selected(), At(0, 17));
  EXPECT_EQ(MainText(), "no fields/at all/");
}

TEST_F(WordTest, Mode1UpdatesEverythingButFormText) {
  OpenBuilt([](vorm::word::Document& d) { FieldDocument(d, false); });
  UpdateDocumentFields(1);
  const std::vector<std::string> fields = FieldTexts(app);
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_NE(fields[0], "TOC \\o \"1-3\" = old toc");
  EXPECT_NE(fields[1], "CREATEDATE = old date");
  EXPECT_EQ(fields[3], "FORMTEXT = typed by the user");
  EXPECT_EQ(fields[4], "SEQ n = 1");
  EXPECT_EQ(fields[5], "SEQ n = 2") << "the walk reaches the end although the table of contents grew";
}

TEST_F(WordTest, Mode0LeavesPicturesAndHiddenSequencesAlone) {
  OpenBuilt([](vorm::word::Document& d) { FieldDocument(d, true); });
  UpdateDocumentFields(0);
  const std::vector<std::string> fields = FieldTexts(app);
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_NE(fields[0], "TOC \\o \"1-3\" = old toc");
  EXPECT_EQ(fields[2], "INCLUDEPICTURE \"nowhere.png\" = old picture");
  EXPECT_EQ(fields[3], "FORMTEXT = typed by the user");
  EXPECT_EQ(fields[4], "SEQ n = old") << "hidden: not updated";
  EXPECT_NE(fields[5], "SEQ n = old") << "visible: updated";
}

TEST_F(WordTest, TablesOfContentsAreUpdated) {
  NewDocument("nothing");
  EXPECT_NO_THROW(UpdateTablesOfContents());
  OpenBuilt([](vorm::word::Document& d) { FieldDocument(d, false); });
  UpdateTablesOfContents();
  const std::vector<std::string> fields = FieldTexts(app);
  EXPECT_NE(fields[0], "TOC \\o \"1-3\" = old toc");
  EXPECT_EQ(fields[1], "CREATEDATE = old date") << "only tables of contents";
}

// Where the fields that begin in a stretch stand, read through the object
// model: a link with a field in its text, and one that begins before the
// stretch and is not listed.
TEST_F(WordTest, FieldsBeginningInAStretchGiveTheirExtents) {
  std::vector<vorm::word::FieldInfo> expected;
  OpenBuilt([&](vorm::word::Document& d) {
    d.insertText(Story::Main, 0, "Before here and there\rend");
    d.addHyperlink(7, 11, "https://example.org", "");
    const vorm::word::FieldInfo link = d.field(d.fieldAt(Story::Main, 1));
    d.addField(Story::Main, link.resultStart + 1, link.resultStart + 1, "SEQ n", "1");
    d.addHyperlink(0, 6, "https://example.org/before", "");
    for (int32_t i = 1; i <= d.fieldCount(Story::Main); ++i) expected.push_back(d.field(d.fieldAt(Story::Main, i)));
  });
  ASSERT_EQ(expected.size(), 3u);
  const std::vector<FieldExtent> found = FieldsBeginningIn(expected[1].start, expected[1].end);
  ASSERT_EQ(found.size(), 2u);
  for (size_t i = 0; i < found.size(); ++i) {
    const vorm::word::FieldInfo& field = expected[i + 1];
    EXPECT_EQ(found[i].start, field.start);
    EXPECT_EQ(found[i].resultStart, field.resultStart);
    EXPECT_EQ(found[i].resultEnd, field.resultEnd);
    EXPECT_EQ(found[i].end, field.end);
    EXPECT_EQ(found[i].type, field.type);
  }
  EXPECT_TRUE(FieldsBeginningIn(expected[0].start + 1, expected[1].start).empty());
}
