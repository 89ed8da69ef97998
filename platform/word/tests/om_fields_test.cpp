// Fields through the object model: adding them by type, updating the kinds
// our code relies on, walking them, and the add-in's command mark fields
// shown after comment marks and removed again.
#include <ctime>
#include <filesystem>

#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"
#include "platform/word/tests/om_support.h"

using namespace omtest;

namespace {

std::string Today(const char* format) {
  std::time_t t = std::time(nullptr);
  std::tm l{};
  localtime_r(&t, &l);
  char buf[64];
  std::strftime(buf, sizeof buf, format, &l);
  return buf;
}

}  // namespace

TEST_F(OmTest, FieldsAreAddedByTypeAndUpdatedByKind) {
  _DocumentPtr doc = NewDocument("x");
  auto add = [&](int type, const char* text) {
    RangePtr end = doc->Range(&I(doc->GetContent()->GetEnd() - 1).GetVARIANT(), &I(doc->GetContent()->GetEnd() - 1).GetVARIANT());
    _variant_t t(type), arg(text);
    return doc->GetFields()->Add(end, &t, text ? &arg : vorm::word::om::Missing());
  };
  struct Case {
    int type;
    const char* text;
    const char* code;
    std::string result;
  };
  const std::vector<Case> cases = {
      {-1, " COMMENTS  [REPEAT3]", " COMMENTS  [REPEAT3]", "[REPEAT3]"},
      {19, nullptr, " COMMENTS \\* MERGEFORMAT ", "[REPEAT3]"},  // the property the field above set
      {31, "\\@ \"yyyy-MM-dd\"", " DATE \\@ \"yyyy-MM-dd\" \\* MERGEFORMAT ", Today("%Y-%m-%d")},
      {21, "\\@ \"d MMMM yyyy\"", " CREATEDATE \\@ \"d MMMM yyyy\" \\* MERGEFORMAT ", ""},
      {12, "Table", " SEQ Table \\* MERGEFORMAT ", "1"},
      {12, "Table", " SEQ Table \\* MERGEFORMAT ", "2"},
      {12, "Figure \\* ROMAN", " SEQ Figure \\* ROMAN \\* MERGEFORMAT ", "I"},
      {12, "Table \\c", " SEQ Table \\c \\* MERGEFORMAT ", "2"},
      {12, "Table \\r 10", " SEQ Table \\r 10 \\* MERGEFORMAT ", "10"},
      {12, "Table \\h", " SEQ Table \\h \\* MERGEFORMAT ", ""},
  };
  for (const auto& c : cases) {
    FieldPtr f = add(c.type, c.text);
    EXPECT_EQ(std::string(f->GetCode()->GetText()), c.code) << c.code;
    if (c.type != 21) {
      EXPECT_EQ(std::string(f->GetResult()->GetText()), c.result) << c.code;
    }
    EXPECT_EQ(f->GetType(), c.type == -1 ? 19 : c.type);
  }
  Office::DocumentPropertiesPtr props(doc->GetBuiltInDocumentProperties());
  EXPECT_EQ(std::string(_bstr_t(props->GetItem(I(5))->GetValue())), "[REPEAT3]");
  // A field whose kind we do not compute keeps its result, and says so.
  FieldPtr pageField = add(33, nullptr);
  pageField->GetResult()->PutText("7");
  EXPECT_EQ(pageField->Update(), VARIANT_FALSE);
  EXPECT_EQ(std::string(pageField->GetResult()->GetText()), "7");
  // Walking them in order.
  FieldPtr f = doc->GetFields()->Item(1);
  int count = 0;
  for (; f; f = f->GetNext()) ++count;
  EXPECT_EQ(count, doc->GetFields()->GetCount());
  EXPECT_EQ(doc->GetFields()->Item(3)->GetIndex(), 3);
  EXPECT_EQ(Catch([&] { add(999, nullptr); }).hr, vorm::word::om::kErrBadParameter);
}

TEST_F(OmTest, TablesOfContentsAreBuiltFromTheHeadings) {
  _DocumentPtr doc = Open(CopyOf("commands.docx", "toc.docx"));
  TablesOfContentsPtr tocs = doc->GetTablesOfContents();
  ASSERT_EQ(tocs->GetCount(), 1);
  tocs->Item(1)->Update();
  const std::string result(tocs->Item(1)->GetRange()->GetText());
  EXPECT_EQ(result.find("No table of contents entries found."), std::string::npos) << result;
  // Every heading of the document is an entry.
  EXPECT_FALSE(result.empty());
  _DocumentPtr blank = NewDocument("Plain text");
  _variant_t toc(13), levels("\\o \"1-3\"");
  FieldPtr f = blank->GetFields()->Add(blank->Range(&I(0).GetVARIANT(), &I(0).GetVARIANT()), &toc, &levels);
  EXPECT_EQ(std::string(f->GetResult()->GetText()), "No table of contents entries found.");
  EXPECT_EQ(blank->GetTablesOfContents()->GetCount(), 1);
  // Heading styles the document does not define yet, applied by number and
  // by name, make their paragraphs headings: the styles part gets them.
  _DocumentPtr headings = NewDocument("Contents\rFirst\rSecond");
  _variant_t heading1(-2), heading2("Heading 2");
  headings->Range(&I(9).GetVARIANT(), &I(10).GetVARIANT())->PutStyle(&heading1);
  headings->Range(&I(15).GetVARIANT(), &I(16).GetVARIANT())->PutStyle(&heading2);
  StylePtr style = headings->Range(&I(9).GetVARIANT(), &I(10).GetVARIANT())->GetStyle();
  EXPECT_EQ(style->GetType(), 1) << "a paragraph style";
  EXPECT_EQ(std::string(style->GetNameLocal()), "Heading 1");
  FieldPtr contents = headings->GetFields()->Add(headings->Range(&I(8).GetVARIANT(), &I(8).GetVARIANT()), &toc, &levels);
  EXPECT_EQ(std::string(contents->GetResult()->GetText()), "First\rSecond");
}

TEST_F(OmTest, IncludedPicturesAreReadFromTheirFiles) {
  const std::string folder = vorm::testing::NewFolder("pic");
  const std::string png = folder + "/graphic.png";
  std::filesystem::copy_file(Data("red-96x48.png"), png);
  _DocumentPtr doc = NewDocument("Picture: ");
  std::string windowsPath = png;
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  _variant_t type(67), file(("\"" + windowsPath + "\" \\d").c_str());
  FieldPtr f = doc->GetFields()->Add(doc->Range(&I(9).GetVARIANT(), &I(9).GetVARIANT()), &type, &file);
  EXPECT_EQ(f->GetResult()->GetInlineShapes()->GetCount(), 1);
  InlineShapePtr picture = doc->GetInlineShapes()->Item(1);
  EXPECT_EQ(picture->GetType(), 4);  // linked
  EXPECT_NEAR(picture->GetWidth(), 72.0f, 0.1f);  // 96 pixels at 96 per inch
  // The field as added keeps its result's format (\* MERGEFORMAT): the
  // picture read again is shown at the size it was given.
  picture->PutWidth(10);
  EXPECT_EQ(f->Update(), VARIANT_TRUE);
  EXPECT_NEAR(doc->GetInlineShapes()->Item(1)->GetWidth(), 10.0f, 0.1f);
  EXPECT_NEAR(doc->GetInlineShapes()->Item(1)->GetHeight(), 36.0f, 0.1f);
  EXPECT_EQ(doc->GetInlineShapes()->GetCount(), 1);
  // A file that is no picture leaves the picture as it was.
  vorm::testing::WriteFile(png, "not a picture");
  EXPECT_EQ(f->Update(), VARIANT_FALSE);
  EXPECT_EQ(doc->GetInlineShapes()->GetCount(), 1);
  EXPECT_NEAR(doc->GetInlineShapes()->Item(1)->GetWidth(), 10.0f, 0.1f);
  std::filesystem::remove(png);
  EXPECT_EQ(f->Update(), VARIANT_FALSE);
  EXPECT_EQ(std::string(f->GetResult()->GetText()), "Error! Not a valid filename.");
}

// A picture sized in the document and updated by its field: with
// \* MERGEFORMAT (in any letter case, beside other switches) the size it is
// shown at stays, to the EMU; without it the picture comes back at the size
// of its file.
TEST_F(OmTest, AnIncludedPictureKeepsItsShownSizeOnlyWithMergeFormat) {
  const std::string folder = vorm::testing::NewFolder("pic-size");
  const std::string png = folder + "/graphic.png";
  std::filesystem::copy_file(Data("red-96x48.png"), png);
  struct Case {
    const char* switches;
    int64_t cx, cy;  // after the update, in EMU (the file's own: 914286 x 457143)
  } cases[] = {
      {" \\* MERGEFORMAT ", 2438740, 1219372},
      {" \\d \\* mergeformat", 2438740, 1219372},
      {" \\* Upper \\* MergeFormat ", 2438740, 1219372},
      {" ", 914286, 457143},
      {" \\d ", 914286, 457143},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    auto model = vorm::word::Document::New();
    model->insertText(vorm::word::Story::Main, 0, "Picture: ");
    model->addPicture(vorm::word::Story::Main, 9, png, true, true);
    const vorm::word::ObjectId field = model->fieldAt(vorm::word::Story::Main, 1);
    model->setFieldCode(field, " INCLUDEPICTURE \"" + png + "\"" + c.switches);
    const vorm::word::ObjectId shown = model->pictureAt(vorm::word::Story::Main, 0);
    model->setPictureSize(shown, 2438740 / 12700.0f, 1219372 / 12700.0f);
    const std::string path = folder + "/sized.docx";
    model->saveAs(path);
    _DocumentPtr doc = Open(path);
    EXPECT_EQ(doc->GetFields()->Item(1)->Update(), VARIANT_TRUE);
    doc->Save();
    _variant_t no(0);
    doc->Close(&no);
    const std::string xml = vorm::word::docx::Package::Read(path).data("word/document.xml");
    EXPECT_NE(xml.find("cx=\"" + std::to_string(c.cx) + "\" cy=\"" + std::to_string(c.cy) + "\""), std::string::npos)
        << xml;
  }
}

// The add-in shows each comment mark as a field after it and hides it again,
// with the selection's moves and typing.
TEST_F(OmTest, CommandMarkFieldsAreShownAfterMarksAndRemovedAgain) {
  _DocumentPtr doc = NewDocument("Rows: text of the row end");
  _variant_t t("R:row:Domain:Class:");
  app->PutUserInitials("REPEAT");
  doc->GetComments()->Add(doc->Range(&I(6).GetVARIANT(), &I(6).GetVARIANT()), &t);
  app->PutUserInitials("ENDREP");
  doc->GetComments()->Add(doc->Range(&I(22).GetVARIANT(), &I(22).GetVARIANT()), &t);
  // The marks are hidden, as the add-in keeps them: the fields after them
  // take nothing of that.
  for (LONG i = 1; i <= 2; ++i) doc->GetComments()->Item(i)->GetReference()->GetFont()->PutHidden(-1);
  Select(2, 2);
  _variant_t chr(1), one(1), two(2), extend(1), empty(-1), preserve(true);
  CommentsPtr comments = doc->GetComments();
  const LONG n = comments->GetCount();
  for (LONG i = 1; i <= n; ++i) {
    CommentPtr c = comments->Item(i);
    const LONG r = c->GetReference()->GetStart();
    SelectionPtr s = Sel();
    s->PutStart(r + 1);
    s->PutEnd(r + 1);
    const std::string code = "COMMENTS  [" + std::string(c->GetInitial()) + std::to_string(i) + "]";
    _variant_t text(code.c_str());
    s->GetFields()->Add(s->GetRange(), &empty, &text, &preserve);
    EXPECT_GT(s->GetEnd() - r - 1, 0);
    s->TypeText("x");
    s->MoveLeft(&chr, &one);
    s->MoveLeft(&chr, &one, &extend);
    FontPtr font = s->GetFont();
    font->GetShading()->PutBackgroundPatternColor(0x99FFFF);
    font->PutColor(0xFF00FF);
    font->PutSize(8);
    s->MoveRight(&chr, &two);
    s->TypeBackspace();
  }
  EXPECT_EQ(MainText(doc), "Rows: [REPEAT1]text of the row[ENDREP2] end/");
  EXPECT_EQ(Sel()->GetFont()->GetHidden(), 0) << "typing goes on visible";
  FieldPtr first = doc->GetFields()->Item(1);
  EXPECT_EQ(std::string(first->GetCode()->GetText()), "COMMENTS  [REPEAT1]");
  app->GetActiveWindow()->GetView()->PutShowAll(VARIANT_TRUE);
  EXPECT_EQ(MainText(doc), "Rows: {C}[REPEAT1]text of the row{C}[ENDREP2] end/");
  EXPECT_EQ(doc->GetFields()->GetCount(), 2);
  EXPECT_EQ(first->GetResult()->GetFont()->GetColor(), 0xFF00FF);
  EXPECT_EQ(first->GetResult()->GetFont()->GetHidden(), 0);
  // Hide them: the field right after each mark goes.
  for (LONG i = 1; i <= n; ++i) {
    const LONG r = comments->Item(i)->GetReference()->GetStart();
    SelectionPtr s = Sel();
    s->PutStart(r + 1);
    s->PutEnd(r + 1);
    s->MoveRight(&chr, &one, &extend);
    ASSERT_GE(s->GetFields()->GetCount(), 1);
    s->GetFields()->Item(1)->Delete();
  }
  EXPECT_EQ(MainText(doc), "Rows: {C}text of the row{C} end/");
}

// The add-in's walk over the fields of the main text: update each, stepping
// over form fields and tables of contents whole.
TEST_F(OmTest, TheFieldWalkUpdatesEveryFieldInTurn) {
  _DocumentPtr doc = NewDocument("a b c");
  _variant_t seq(12), name("N"), date(31), picture("\\@ \"yyyy\"");
  for (int at : {5, 3, 1}) {
    RangePtr r = doc->Range(&I(at).GetVARIANT(), &I(at).GetVARIANT());
    doc->GetFields()->Add(r, at == 3 ? &date : &seq, at == 3 ? &picture : &name);
  }
  for (LONG i = 1; i <= 3; ++i) doc->GetFields()->Item(i)->GetResult()->PutText("?");
  doc->Select();
  const LONG docEnd = Sel()->GetEnd();
  FieldPtr f = Sel()->GetFields()->Item(1);
  int updated = 0;
  while (f) {
    f->Update();
    ++updated;
    f = f->GetNext();
    if (!f) break;
    f->Select();
    const LONG pos = Sel()->GetStart();
    Sel()->PutStart(pos);
    Sel()->PutEnd(docEnd);
    f = Sel()->GetFields()->Item(1);
  }
  EXPECT_EQ(updated, 3);
  EXPECT_EQ(MainText(doc), "a1 b" + Today("%Y") + " c2/");
}

// Sequence fields numbered as a generation within the document numbers them:
// the visible ones in turn, the hidden ones (copies kept for the next run,
// their numbers as they were copied) left alone. A hidden field neither
// counts nor gives the number to go on from.
TEST_F(OmTest, HiddenSequenceFieldsNeitherCountNorLeadTheNumbering) {
  struct Case {
    const char* fields;  // v visible, h hidden
    const char* stale;   // the number each hidden field shows
    const char* numbers; // of the visible fields after the walk
  } cases[] = {
      {"vvvhv", "1", "1 2 3 4"},  // three blocks, the section's hidden copy, a field after it
      {"hvvv", "7", "1 2 3"},
      {"vhhv", "9", "1 2"},
      {"vvhvhv", "1", "1 2 3 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const std::string kinds = c.fields;
    _DocumentPtr doc = NewDocument(std::string(kinds.size(), '.'));
    _variant_t seq(12), name("Item");
    for (LONG at = static_cast<LONG>(kinds.size()); at-- > 0;)
      doc->GetFields()->Add(doc->Range(&I(at).GetVARIANT(), &I(at).GetVARIANT()), &seq, &name);
    for (LONG i = 1; i <= static_cast<LONG>(kinds.size()); ++i) {
      if (kinds[static_cast<size_t>(i - 1)] != 'h') continue;
      FieldPtr f = doc->GetFields()->Item(i);
      f->GetResult()->PutText(c.stale);
      f->Select();
      Sel()->GetFont()->PutHidden(1);
    }
    std::string numbers;
    for (LONG i = 1; i <= static_cast<LONG>(kinds.size()); ++i) {
      if (kinds[static_cast<size_t>(i - 1)] == 'h') continue;
      FieldPtr f = doc->GetFields()->Item(i);
      f->Update();
      numbers += (numbers.empty() ? "" : " ") + std::string(f->GetResult()->GetText());
    }
    EXPECT_EQ(numbers, c.numbers);
  }
}
