// Copy, cut and paste through the clipboard: ranges holding comment marks,
// fields, pictures and table rows arrive whole, in the same or another
// document; the clipboard also offers their text.
#include <cstring>
#include <filesystem>

#include "platform/win/clipboard.h"
#include "platform/win/memory.h"
#include "platform/word/model/document.h"
#include "platform/word/tests/om_support.h"

using namespace omtest;

namespace {

std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "<busy>";
  std::string out;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    HGLOBAL block = reinterpret_cast<HGLOBAL>(h);
    out = static_cast<const char*>(GlobalLock(block));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return out;
}

// A template: a heading, a table of three rows (a command comment in the
// second) and a closing line.
std::string TemplateFile() {
  using namespace vorm::word;
  auto m = Document::New();
  m->insertText(Story::Main, 0, "Title\rEnd");
  const ObjectId t = m->addTable(Story::Main, 6, 3, 2);
  m->insertText(Story::Main, m->cell(t, 1, 1).start, "h1");
  m->insertText(Story::Main, m->cell(t, 2, 1).start, "v1");
  m->insertText(Story::Main, m->cell(t, 2, 2).start, "v2");
  m->insertText(Story::Main, m->cell(t, 3, 1).start, "f1");
  const CellInfo c = m->cell(t, 2, 1);
  m->addComment(c.start, c.start, "R:row:Domain:Class:", "Vorm", "REPEAT");
  const std::string path = vorm::testing::NewFolder("tpl") + "/template.docx";
  m->saveAs(path);
  return path;
}

}  // namespace

TEST_F(OmTest, CopiedRangesCarryMarksAndFieldsIntoAnotherDocument) {
  _DocumentPtr source = NewDocument("Value: ");
  app->PutUserInitials("DISPLAY");
  _variant_t text("F:name:Domain:Class::Name:");
  source->GetComments()->Add(source->Range(&I(7).GetVARIANT(), &I(7).GetVARIANT()), &text);
  _variant_t seq(12), name("N");
  source->GetFields()->Add(source->Range(&I(8).GetVARIANT(), &I(8).GetVARIANT()), &seq, &name);
  const std::string png = vorm::testing::NewFolder("clip") + "/p.png";
  std::filesystem::copy_file(Data("red-96x48.png"), png);
  _variant_t at(source->Range(&I(7).GetVARIANT(), &I(7).GetVARIANT()).GetInterfacePtr());
  source->GetInlineShapes()->AddPicture(png.c_str(), vorm::word::om::Missing(), vorm::word::om::Missing(), &at);
  const LONG end = source->GetContent()->GetEnd() - 1;
  RangePtr all = source->Range(&I(0).GetVARIANT(), &I(end).GetVARIANT());
  EXPECT_EQ(ShowText(all->GetText()), "Value: {P}{C}1");
  all->Copy();
  EXPECT_EQ(ShowText(_bstr_t(ClipboardText().c_str())), "Value: {P}{C}1");

  _DocumentPtr target = NewDocument("Before after");
  app->PutUserInitials("XX");
  Select(7, 7);
  Sel()->Paste();
  EXPECT_EQ(MainText(target), "Before Value: {P}{C}1after/");
  EXPECT_EQ(Sel()->GetStart(), 7 + 35);  // after what was pasted: text, picture, mark and the field's 26 positions
  EXPECT_EQ(Sel()->GetEnd(), 7 + 35);
  ASSERT_EQ(target->GetComments()->GetCount(), 1);
  CommentPtr c = target->GetComments()->Item(1);
  EXPECT_EQ(std::string(c->GetInitial()), "DISPLAY");
  EXPECT_EQ(std::string(c->GetRange()->GetText()), "F:name:Domain:Class::Name:");
  EXPECT_EQ(target->GetFields()->GetCount(), 1);
  EXPECT_EQ(target->GetInlineShapes()->GetCount(), 1);
  // Pasting again numbers the comments in order.
  Select(0, 0);
  Sel()->Paste();
  EXPECT_EQ(target->GetComments()->GetCount(), 2);
  EXPECT_EQ(target->GetComments()->Item(2)->GetReference()->GetStart(), 15 + 35);
  // A range pastes into itself and takes in what was pasted.
  RangePtr r = target->Range(&I(0).GetVARIANT(), &I(0).GetVARIANT());
  r->Paste();
  EXPECT_EQ(r->GetEnd(), 35);
  // The pasted document saves and reads back with its objects.
  const std::string out = vorm::testing::NewFolder("clip") + "/out.docx";
  _variant_t file(out.c_str());
  target->SaveAs(&file);
  target->Close();
  _DocumentPtr reread = Open(out);
  EXPECT_EQ(reread->GetComments()->GetCount(), 3);
  EXPECT_EQ(reread->GetInlineShapes()->GetCount(), 3);
}

TEST_F(OmTest, CutMovesTextAndAnEmptySelectionCannotBeCopied) {
  _DocumentPtr doc = NewDocument("abc def");
  const Raised empty = Catch([&] { Sel()->Copy(); });
  EXPECT_EQ(empty.hr, vorm::word::om::kErrNotAvailable);
  EXPECT_NE(empty.description.find("empty"), std::string::npos);
  Select(0, 4);
  Sel()->Cut();
  EXPECT_EQ(MainText(doc), "def/");
  Select(3, 3);
  Sel()->TypeText(" ");
  Sel()->Paste();
  EXPECT_EQ(MainText(doc), "def abc /");
  // What another program put on the clipboard arrives as text.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const char plain[] = "plain\r\ntext";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof plain);
  std::memcpy(GlobalLock(block), plain, sizeof plain);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  Select(0, 0);
  Sel()->Paste();
  EXPECT_EQ(MainText(doc), "plain/textdef abc /");
}

// The generator's row copy: a template row with its command comment is
// copied into the report's table and the report's row at the cursor removed.
TEST_F(OmTest, TableRowsPasteAsRowsOfTheTableAtTheCursor) {
  _DocumentPtr tpl = Open(TemplateFile());
  EXPECT_EQ(MainText(tpl), "Title/h1###{C}v1#v2##f1###End/");
  _variant_t tplFile(std::string(tpl->GetFullName()).c_str());
  _DocumentPtr report = app->GetDocuments()->Add(&tplFile);
  // Copy the template's second row.
  tpl->Activate();
  TablePtr t = tpl->GetTables()->Item(1);
  t->GetRows()->Item(2)->Select();
  EXPECT_EQ(long(Sel()->GetInformation(13)), 2);
  Sel()->Copy();
  // Paste it over the report's third row: it becomes a row above, then the old one goes.
  report->Activate();
  TablePtr rt = report->GetTables()->Item(1);
  const LONG b = rt->Cell(3, 1)->GetRange()->GetStart();
  Select(b, b);
  Sel()->Paste();
  EXPECT_EQ(rt->GetRows()->GetCount(), 4);
  rt->GetRows()->Item(4)->Delete();
  EXPECT_EQ(MainText(report), "Title/h1###{C}v1#v2##{C}v1#v2##End/");
  EXPECT_EQ(report->GetComments()->GetCount(), 2);
  EXPECT_EQ(report->GetComments()->Item(2)->GetReference()->GetStart(), 19);
  EXPECT_EQ(std::string(report->GetComments()->Item(2)->GetInitial()), "REPEAT");
  // Rows added like their neighbours.
  RowPtr added = rt->GetRows()->Add();
  EXPECT_EQ(added->GetIndex(), 4);
  EXPECT_EQ(rt->GetRows()->GetCount(), 4);
  _variant_t before(rt->GetRows()->Item(1).GetInterfacePtr());
  EXPECT_EQ(rt->GetRows()->Add(&before)->GetIndex(), 1);
  EXPECT_EQ(rt->GetRows()->GetCount(), 5);
}

// Comments pasted among others: ranges held on the comments' texts keep
// their texts, those after the pasted ones too, and the pasted comments
// bring theirs.
TEST_F(OmTest, PastedCommentsLeaveRangesOnTheOtherCommentsTexts) {
  _DocumentPtr doc = NewDocument("abc");
  for (int letter = 2; letter >= 0; --letter) {
    _variant_t text(std::string(1, static_cast<char>('A' + letter)).c_str());
    doc->GetComments()->Add(doc->Range(&I(letter).GetVARIANT(), &I(letter + 1).GetVARIANT()), &text);
  }
  std::vector<RangePtr> held;
  for (long i = 1; i <= 3; ++i) held.push_back(doc->GetComments()->Item(i)->GetRange());
  const long afterSecond = doc->GetComments()->Item(2)->GetReference()->GetEnd();
  doc->Range(&I(0).GetVARIANT(), &I(afterSecond).GetVARIANT())->Copy();
  const long beforeC = doc->GetComments()->Item(3)->GetReference()->GetStart() - 1;
  Select(beforeC, beforeC);
  Sel()->Paste();
  ASSERT_EQ(doc->GetComments()->GetCount(), 5);
  const char* const texts[] = {"A", "B", "A", "B", "C"};
  for (long i = 1; i <= 5; ++i)
    EXPECT_EQ(std::string(doc->GetComments()->Item(i)->GetRange()->GetText()), texts[i - 1]) << i;
  const char* const heldTexts[] = {"A", "B", "C"};
  for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(std::string(held[i]->GetText()), heldTexts[i]) << i;
}
