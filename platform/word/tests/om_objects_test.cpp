// The object model's smaller objects: tables and their borders, inline
// pictures, bookmarks, hyperlinks, windows and views, styles, list
// formatting and floating shapes.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/com/atl/guard.h"
#include "platform/testsupport/test_errors.h"
#include "platform/word/docx/package.h"
#include "platform/word/om/impl/object.h"
#include "platform/word/model/document.h"
#include "platform/word/tests/om_support.h"

using namespace omtest;

// What a member throws is answered at the object model's boundary, which
// lets nothing through: a value of no exception class included.
TEST_F(OmTest, WhateverAMemberThrowsBecomesItsHresult) {
  // A row holds a body that throws, the HRESULT that Guard must return for it, and the text that
  // must be left as the error description.
  struct Case {
    const char* name;
    std::function<void()> body;
    HRESULT hr;
    std::string description;
  };
  const Case cases[] = {
      {"a failure of the model", [] { vorm::word::om::Fail(E_INVALIDARG, "a bad index"); }, E_INVALIDARG, "a bad index"},
      {"a standard exception", [] { throw std::runtime_error("broken"); }, E_FAIL, "broken"},
      {"out of memory", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY, "Out of memory."},
      {"no exception class", [] { throw 42; }, E_UNEXPECTED, vorm::atl::kUnexpectedFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HRESULT hr = S_OK;
    // hr is assigned only if Guard returns, so an exception that escaped would leave S_OK behind
    // and fail the comparison below as well.
    EXPECT_NO_THROW(hr = vorm::word::om::Guard(IDispatch::iid, c.body));
    EXPECT_EQ(hr, c.hr);
    // The HRESULT carries no text, so the description is fetched separately, and within the loop,
    // so that each case is checked against its own message.
    EXPECT_EQ(vorm::testing::TakeErrorDescription(), c.description);
  }
}

// The table has three rows and two columns and its indices count from 1. Cell(4, 1) is therefore
// one row too far and Cell(1, 3) one column too far, and both are refused as members that do not
// exist.
TEST_F(OmTest, TablesRowsCellsAndBorders) {
  _DocumentPtr doc = Open(TableFile());
  ASSERT_EQ(doc->GetTables()->GetCount(), 1);
  TablePtr t = doc->GetTables()->Item(1);
  EXPECT_EQ(t->GetRows()->GetCount(), 3);
  EXPECT_EQ(t->GetColumns()->GetCount(), 2);
  CellPtr cell = t->Cell(2, 2);
  // A cell's range includes the mark that ends the cell, which ShowText writes as '#'.
  EXPECT_EQ(ShowText(cell->GetRange()->GetText()), "c22#");
  EXPECT_EQ(cell->GetRowIndex(), 2);
  EXPECT_EQ(Catch([&] { t->Cell(4, 1); }).hr, vorm::word::om::kErrNoSuchMember);
  EXPECT_EQ(Catch([&] { t->Cell(1, 3); }).hr, vorm::word::om::kErrNoSuchMember);
  // The cells of a selection; a selection of exactly the first cell covers it.
  cell->Select();
  EXPECT_EQ(Sel()->GetCells()->GetCount(), 1);
  t->GetRows()->Item(1)->Select();
  // Selecting a row takes in both of its cells, one for each column.
  EXPECT_EQ(Sel()->GetCells()->GetCount(), 2);
  RangePtr first = t->Cell(1, 1)->GetRange();
  first->Select();
  RangePtr covered = Sel()->GetCells()->Item(1)->GetRange();
  // A cell counts as covered when the selection starts no later than the cell and ends no earlier.
  // The two ranges may coincide, as they do here.
  EXPECT_TRUE(covered->GetStart() >= Sel()->GetStart() && Sel()->GetEnd() >= covered->GetEnd());
  // Starting one character later leaves the cell partly selected. The collection still hands out
  // the whole cell, so its start now lies before the selection's and the same comparison must
  // fail.
  Select(first->GetStart() + 1, first->GetEnd());
  covered = Sel()->GetCells()->Item(1)->GetRange();
  EXPECT_FALSE(covered->GetStart() >= Sel()->GetStart() && Sel()->GetEnd() >= covered->GetEnd());
  // The tables of a range are those it touches; outside them, none.
  EXPECT_EQ(doc->Range(&I(0).GetVARIANT(), &I(2).GetVARIANT())->GetTables()->GetCount(), 0);
  // The range of the first cell lies inside the table without spanning it, and that is enough for
  // the table to be counted.
  EXPECT_EQ(first->GetTables()->GetCount(), 1);
  // Setting the outside borders leaves the inside ones.
  BordersPtr borders = t->GetBorders();
  // The inside width is read before any change, so the check below compares it with the table's
  // own value and not with a fixed number.
  const LONG insideBefore = borders->Item(Word::wdBorderHorizontal)->GetLineWidth();
  borders->Item(Word::wdBorderLeft)->PutLineWidth(12);
  borders->PutOutsideColorIndex(6);
  EXPECT_EQ(borders->Item(Word::wdBorderHorizontal)->GetLineWidth(), insideBefore);
  // Not every number is a line width: 12 is accepted above, while 5 is refused as an invalid
  // argument.
  EXPECT_EQ(Catch([&] { borders->Item(Word::wdBorderTop)->PutLineWidth(5); }).hr, E_INVALIDARG);
  // Here the lookup itself fails, because -7 names no border. The error is therefore the one for a
  // missing member, not the one for a bad value.
  EXPECT_EQ(Catch([&] { borders->Item(-7); }).hr, vorm::word::om::kErrNoSuchMember);
}

// Changes a table's borders and its automatic fitting, saves and closes, then opens the same path
// again. What the second half reads can only have come from the file.
TEST_F(OmTest, TableBordersSurviveSaving) {
  // The path is kept because the same file is opened twice, the second time after the inner scope
  // has released its pointers.
  const std::string path = TableFile();
  {
    _DocumentPtr doc = Open(path);
    TablePtr t = doc->GetTables()->Item(1);
    t->PutAllowAutoFit(VARIANT_FALSE);
    BordersPtr b = t->GetBorders();
    b->Item(Word::wdBorderLeft)->PutLineWidth(12);
    // Only the top border gets style 7. This makes the four outside borders differ, which the
    // combined reading after reopening depends on.
    b->Item(Word::wdBorderTop)->PutLineStyle(7);
    b->PutOutsideColorIndex(6);
    doc->Save();
    doc->Close();
  }
  _DocumentPtr doc = Open(path);
  TablePtr t = doc->GetTables()->Item(1);
  BordersPtr b = t->GetBorders();
  EXPECT_EQ(t->GetAllowAutoFit(), VARIANT_FALSE);
  EXPECT_EQ(b->Item(Word::wdBorderLeft)->GetLineWidth(), 12);
  EXPECT_EQ(b->Item(Word::wdBorderTop)->GetLineStyle(), 7);
  // The colour was given to all the outside borders at once, so they agree and the combined value
  // is a real one, unlike the line style below.
  EXPECT_EQ(b->GetOutsideColorIndex(), 6);
  EXPECT_EQ(b->GetOutsideLineStyle(), Word::wdUndefined);  // top differs from the others
  // The horizontal inside border was never set, so it must come back with the width the file gave
  // it, not with the 12 of the left border.
  EXPECT_EQ(b->Item(Word::wdBorderHorizontal)->GetLineWidth(), 4);
}

// Follows one picture from a linked file to an embedded and resized one, and then through saving.
// The steps build on each other: the link must be broken before the text is compared, and the
// sizes set here are read again from the saved file.
TEST_F(OmTest, PicturesAreInsertedSizedCroppedAndEmbedded) {
  const std::string folder = vorm::testing::NewFolder("pictures");
  const std::string png = folder + "/graphic.png";
  std::filesystem::copy_file(Data("red-96x48.png"), png);
  _DocumentPtr doc = NewDocument("Picture here");
  // Position 8 is the insertion point just before "here", since "Picture " fills positions 0 to 7.
  Select(8, 8);
  _variant_t link(true), save(false), at(Sel()->GetRange().GetInterfacePtr());
  std::string windowsPath = png;
  // The name is passed with backslashes, as a Windows caller would write it, and must come back
  // from the link with forward slashes.
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  InlineShapePtr shape = doc->GetInlineShapes()->AddPicture(windowsPath.c_str(), &link, &save, &at);
  // The type is 4 while the picture is linked to its file and becomes 3 once the link is broken
  // further down.
  EXPECT_EQ(shape->GetType(), 4);
  EXPECT_EQ(std::string(shape->GetLinkFormat()->GetSourceFullName()), png);
  EXPECT_EQ(shape->GetLinkFormat()->GetSavePictureWithDocument(), VARIANT_FALSE);
  // The linked picture stands in a field; selecting its first position takes the field.
  Select(8, 9);
  EXPECT_EQ(Sel()->GetInlineShapes()->GetCount(), 1);
  InlineShapePtr selected = Sel()->GetInlineShapes()->Item(1);
  selected->GetLinkFormat()->PutSavePictureWithDocument(VARIANT_TRUE);
  selected->GetLinkFormat()->BreakLink();
  EXPECT_EQ(selected->GetType(), 3);
  // An embedded picture has no link, so the link format is null from now on. Code that asks for it
  // must check before using it.
  EXPECT_TRUE(selected->GetLinkFormat() == nullptr);
  // The field existed only for the link. Breaking the link removes the field and leaves the
  // picture in the text at the place it had.
  EXPECT_EQ(doc->GetFields()->GetCount(), 0);
  EXPECT_EQ(MainText(doc), "Picture {P}here/");
  // Sizes, scales and crops in points.
  const float width = selected->GetWidth(), height = selected->GetHeight();
  // The picture is 96 by 48 pixels, so an unscaled one is twice as wide as it is high, whatever
  // its size in points.
  EXPECT_NEAR(width / height, 2.0f, 0.01f);
  selected->PutScaleWidth(50);
  // The scale is measured against the original size. The picture had not been scaled yet, so 50
  // percent gives half of the width read above.
  EXPECT_NEAR(selected->GetWidth(), width / 2, 0.1f);
  EXPECT_NEAR(selected->GetScaleWidth(), 50.0f, 0.1f);
  selected->PutHeight(10);
  EXPECT_NEAR(selected->GetHeight(), 10.0f, 0.01f);
  selected->GetPictureFormat()->PutCropLeft(6);
  EXPECT_NEAR(selected->GetPictureFormat()->GetCropLeft(), 6.0f, 0.01f);
  EXPECT_EQ(Catch([&] { selected->PutWidth(0); }).hr, E_INVALIDARG);
  // Its border.
  EXPECT_EQ(selected->GetBorders()->GetEnable(), 0);
  selected->GetBorders()->PutEnable(1);
  // Enable is set with 1 but reads back as -1, so callers should compare it with 0 and not with
  // the value they set.
  EXPECT_EQ(selected->GetBorders()->GetEnable(), -1);
  // Saved with the document, it needs its file no more.
  const std::string out = folder + "/out.docx";
  _variant_t outName(out.c_str());
  doc->SaveAs(&outName);
  doc->Close();
  // The file is removed before the document is opened again, so the picture found there must come
  // from the package.
  std::filesystem::remove(png);
  _DocumentPtr reread = Open(out);
  InlineShapePtr again = reread->GetInlineShapes()->Item(1);
  EXPECT_NEAR(again->GetHeight(), 10.0f, 0.05f);
  EXPECT_EQ(again->GetBorders()->GetEnable(), -1);
  // A picture file that does not exist raises an error of its own, so a caller can tell it from a
  // bad argument.
  EXPECT_EQ(Catch([&] { reread->GetInlineShapes()->AddPicture((folder + "/absent.png").c_str()); }).hr,
            vorm::word::om::kErrFileNotFound);
}

// A picture linked by a name relative to its document is looked for in the
// document's folder, whatever the current folder, and keeps that name in
// the package and in its field: the document and the folder of its
// pictures move together.
// A picture linked to its file and sized in the document keeps the size it
// is shown at when its field is updated, stored in the document or not.
TEST_F(OmTest, ALinkedPictureKeepsItsShownSizeWhenItsFieldIsUpdated) {
  const std::string folder = vorm::testing::NewFolder("linked-size");
  const std::string png = folder + "/red.png";
  std::filesystem::copy_file(Data("red-96x48.png"), png);
  // Both ways of linking are tried, because an update that took its size from the file would lose
  // the doubled size in either of them.
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored" : "linked only");
    _DocumentPtr doc = NewDocument("Picture here");
    Select(8, 8);
    _variant_t link(true), save(stored), at(Sel()->GetRange().GetInterfacePtr());
    InlineShapePtr shape = doc->GetInlineShapes()->AddPicture(png.c_str(), &link, &save, &at);
    // The natural size is read first and then doubled, so that the size to be kept differs clearly
    // from the one the file would give.
    const float width = shape->GetWidth(), height = shape->GetHeight();
    shape->PutWidth(width * 2);
    shape->PutHeight(height * 2);
    EXPECT_EQ(doc->GetFields()->Item(1)->Update(), VARIANT_TRUE);
    // The picture is taken from the collection again, so that the check sees what the document
    // holds after the update and not what the earlier pointer refers to.
    InlineShapePtr updated = doc->GetInlineShapes()->Item(1);
    EXPECT_NEAR(updated->GetWidth(), width * 2, 0.1f);
    EXPECT_NEAR(updated->GetHeight(), height * 2, 0.1f);
    _variant_t no(0);
    // The value 0 closes the document without saving, so each round starts from a new document and
    // leaves no changes behind.
    doc->Close(&no);
  }
}

TEST_F(OmTest, APictureLinkedByARelativeNameMovesWithItsDocument) {
  namespace fs = std::filesystem;
  const std::string folder = vorm::testing::NewFolder("relative");
  // The document goes into "one" and its picture into "one/pics", so renaming the single folder
  // "one" moves both and keeps their relative positions.
  fs::create_directories(folder + "/one/pics");
  fs::copy_file(Data("red-96x48.png"), folder + "/one/pics/red.png");
  _DocumentPtr doc = NewDocument("Picture here");
  _variant_t name((folder + "/one/report.docx").c_str());
  // Saving comes before inserting because the relative name is resolved against the document's
  // folder, and a document gets one only when it has a file.
  doc->SaveAs(&name);
  Select(8, 8);
  _variant_t link(true), save(false), at(Sel()->GetRange().GetInterfacePtr());
  InlineShapePtr shape = doc->GetInlineShapes()->AddPicture("pics\\red.png", &link, &save, &at);
  EXPECT_EQ(std::string(shape->GetLinkFormat()->GetSourceFullName()), folder + "/one/pics/red.png");
  // The field keeps the name relative, with its backslash turned into a forward slash. The \d
  // switch says that the picture's data is not stored in the document, matching the save argument
  // of false.
  EXPECT_EQ(std::string(doc->GetFields()->Item(1)->GetCode()->GetText()),
            " INCLUDEPICTURE \"pics/red.png\" \\* MERGEFORMAT \\d ");
  doc->Save();
  doc->Close();
  // The package is read directly, not through the object model, to check what was written: exactly
  // one external relationship, with the relative name as its target.
  const auto rels = vorm::word::docx::Package::Read(folder + "/one/report.docx").relationships("word/document.xml");
  EXPECT_EQ(std::count_if(rels.begin(), rels.end(),
                          [](const vorm::word::docx::Relationship& r) { return r.external && r.target == "pics/red.png"; }),
            1);

  // After the rename nothing is left under the old path, so a link that had been stored with its
  // full path would no longer find the picture.
  fs::rename(folder + "/one", folder + "/two");
  _DocumentPtr moved = Open(folder + "/two/report.docx");
  EXPECT_EQ(std::string(moved->GetInlineShapes()->Item(1)->GetLinkFormat()->GetSourceFullName()),
            folder + "/two/pics/red.png");
  // Its field reads the picture from there, and so does storing it.
  EXPECT_NE(moved->GetFields()->Item(1)->Update(), VARIANT_FALSE);
  InlineShapePtr again = moved->GetInlineShapes()->Item(1);
  again->GetLinkFormat()->BreakLink();
  EXPECT_EQ(again->GetType(), 3);
  // A document without a file yet has no folder: the current one serves.
  _DocumentPtr unsaved = NewDocument("x");
  // The current folder belongs to the whole process, so it is remembered here and put back at the
  // end for the tests that follow.
  const fs::path before = fs::current_path();
  fs::current_path(folder + "/two");
  EXPECT_EQ(std::string(unsaved->GetInlineShapes()->AddPicture("pics/red.png", &link, &save)->GetLinkFormat()->GetSourceFullName()),
            folder + "/two/pics/red.png");
  fs::current_path(before);
}

// Zeta covers 0 to 4 and alpha covers 1 to 2, so alpha lies inside Zeta. The nesting lets the
// checks tell the innermost bookmark from the outer one.
TEST_F(OmTest, BookmarksByNameNumberAndPosition) {
  _DocumentPtr doc = Open(TableFile());
  BookmarksPtr marks = doc->GetBookmarks();
  Select(0, 4);
  marks->Add("Zeta");
  _variant_t end(doc->Range(&I(1).GetVARIANT(), &I(2).GetVARIANT()).GetInterfacePtr());
  marks->Add("alpha", &end);
  EXPECT_EQ(marks->GetCount(), 2);
  EXPECT_EQ(marks->Exists("ZETA"), VARIANT_TRUE);
  EXPECT_EQ(marks->Exists("beta"), VARIANT_FALSE);
  // Numbers follow the names' order; the bookmark around the selection's start tells its number.
  EXPECT_EQ(std::string(marks->Item(&I(1).GetVARIANT())->GetName()), "alpha");
  Select(1, 1);
  EXPECT_EQ(Sel()->GetBookmarkID(), 1);  // both hold 1; the innermost wins
  Select(3, 3);
  // Position 3 lies beyond alpha's end, so only Zeta holds it.
  EXPECT_EQ(Sel()->GetBookmarkID(), 2);
  Select(0, 0);
  // A bookmark's start belongs to it: the selection at 0 is already within Zeta.
  EXPECT_EQ(Sel()->GetBookmarkID(), 2);
  // The number is good only until the collection changes, so it is used at once. The selection at
  // 0 gives 2, and number 2 is Zeta.
  marks->Item(&I(Sel()->GetBookmarkID()).GetVARIANT())->Delete();
  EXPECT_EQ(marks->Exists("Zeta"), VARIANT_FALSE);
  // Bookmarks move with the text.
  doc->Range(&I(0).GetVARIANT(), &I(0).GetVARIANT())->InsertBefore(">>");
  // Two characters inserted at 0 move alpha's start from 1 to 3. The lookup by name again ignores
  // case.
  EXPECT_EQ(marks->Item(&S("ALPHA").GetVARIANT())->GetStart(), 3);
  // The built-in ones.
  EXPECT_EQ(marks->Exists("\\StartOfDoc"), VARIANT_TRUE);
  // The end of the document is the place before its last paragraph mark, one less than the end of
  // the content.
  EXPECT_EQ(marks->Item(&S("\\EndOfDoc").GetVARIANT())->GetStart(), doc->GetContent()->GetEnd() - 1);
  // This bookmark depends on the selection. It does not exist while the selection stands before
  // the table, and it does once the selection is inside a cell.
  EXPECT_EQ(marks->Exists("\\Cell"), VARIANT_FALSE);
  TablePtr t = doc->GetTables()->Item(1);
  Select(t->Cell(2, 1)->GetRange()->GetStart() + 1, t->Cell(2, 1)->GetRange()->GetStart() + 1);
  ASSERT_EQ(marks->Exists("\\Cell"), VARIANT_TRUE);
  marks->Item(&S("\\cell").GetVARIANT())->Select();
  EXPECT_EQ(ShowText(Sel()->GetText()), "c21#");
  // A name with a blank is refused when the bookmark is added, with another error than the one for
  // a well-formed name that is not found.
  EXPECT_EQ(Catch([&] { marks->Add("bad name"); }).hr, vorm::word::om::kErrBadParameter);
  EXPECT_EQ(Catch([&] { marks->Item(&S("absent").GetVARIANT()); }).hr, vorm::word::om::kErrNoSuchMember);
}

TEST_F(OmTest, HyperlinksToBookmarksAndAddresses) {
  _DocumentPtr doc = NewDocument("See the section here.");
  // Positions 8 to 15 hold the word "section".
  Select(8, 15);
  _variant_t none(""), sub("Section_1"), address("http://example.org/"), shown("example");
  HyperlinksPtr links = doc->GetHyperlinks();
  HyperlinkPtr toSection = links->Add(Sel(), &none, &sub);
  EXPECT_EQ(std::string(toSection->GetAddress()), "");
  EXPECT_EQ(std::string(toSection->GetSubAddress()), "Section_1");
  EXPECT_EQ(std::string(toSection->GetRange()->GetText()), "section");
  // Making a link of existing text leaves the visible text as it was.
  EXPECT_EQ(MainText(doc), "See the section here./");
  // The first link added characters to the story, so "here" no longer stands at 16. It is counted
  // from the end instead: the last mark is at end - 1, the full stop at end - 2, and the word
  // fills end - 6 to end - 2.
  RangePtr here = doc->Range(&I(doc->GetContent()->GetEnd() - 6).GetVARIANT(), &I(doc->GetContent()->GetEnd() - 2).GetVARIANT());
  // The text argument replaces what the range held, so "here" becomes "example". The two arguments
  // in between are left out with Missing().
  links->Add(here, &address, vorm::word::om::Missing(), vorm::word::om::Missing(), &shown);
  EXPECT_EQ(links->GetCount(), 2);
  EXPECT_EQ(MainText(doc), "See the section example./");
  EXPECT_EQ(std::string(links->Item(&I(2).GetVARIANT())->GetAddress()), "http://example.org/");
  EXPECT_EQ(Catch([&] { links->Add(here, &none, &none); }).hr, vorm::word::om::kErrBadParameter);
  links->Item(&I(1).GetVARIANT())->Delete();
  EXPECT_EQ(links->GetCount(), 1);
  // Deleting a link takes away only the link; its text stays in the document.
  EXPECT_EQ(MainText(doc), "See the section example./");
}

TEST_F(OmTest, WindowsViewsAndTheirSettings) {
  _DocumentPtr a = NewDocument("a");
  _DocumentPtr b = NewDocument("b");
  WindowsPtr windows = app->GetWindows();
  // The index checks below need exactly these two windows, one for each document.
  ASSERT_EQ(windows->GetCount(), 2);
  WindowPtr first = windows->Item(&I(1).GetVARIANT());
  WindowPtr second = first->GetNext();
  ASSERT_TRUE(second);
  // The chain of windows does not wrap round: the last has no next window and the first has no
  // previous one.
  EXPECT_TRUE(second->GetNext() == nullptr);
  EXPECT_TRUE(first->GetPrevious() == nullptr);
  EXPECT_EQ(second->GetActive(), VARIANT_TRUE);
  EXPECT_EQ(first->GetActive(), VARIANT_FALSE);
  first->Activate();
  // Activating a window also makes its document the active one.
  EXPECT_EQ(app->GetActiveDocument(), a);
  EXPECT_EQ(std::string(app->GetActiveWindow()->GetCaption()), "Document1");
  first->PutCaption("Report.doc [Compatibility Mode]");
  // A window is looked up by its caption, so a new caption is also its new key in the collection.
  EXPECT_EQ(windows->Item(&S("Report.doc [Compatibility Mode]").GetVARIANT()), first);
  // View settings belong to each window.
  ViewPtr view = first->GetView();
  view->PutShowAll(VARIANT_TRUE);
  view->PutType(Word::wdNormalView);
  view->GetZoom()->PutPercentage(150);
  first->PutDocumentMap(VARIANT_TRUE);
  EXPECT_EQ(first->GetView()->GetShowAll(), VARIANT_TRUE);
  EXPECT_EQ(second->GetView()->GetShowAll(), VARIANT_FALSE);
  // The pane shows the same view settings as its window, so a type set through the window's view
  // is read back through the pane.
  EXPECT_EQ(first->GetActivePane()->GetView()->GetType(), Word::wdNormalView);
  EXPECT_EQ(first->GetView()->GetZoom()->GetPercentage(), 150);
  // Information number 19 reports the zoom percentage, here 150 as set in the document's window.
  EXPECT_EQ(long(a->GetContent()->GetInformation(19)), 150);
  EXPECT_EQ(first->GetDocumentMap(), VARIANT_TRUE);
  EXPECT_EQ(Catch([&] { view->GetZoom()->PutPercentage(5); }).hr, E_INVALIDARG);
  EXPECT_EQ(Catch([&] { view->PutSplitSpecial(3); }).hr, vorm::word::om::kErrBadParameter);
  EXPECT_EQ(first->GetDocument(), a);
  EXPECT_EQ(second->GetIndex(), 2);
  // Closing a document closes its window; its objects are gone.
  _variant_t no(0);
  b->Close(&no);
  EXPECT_EQ(windows->GetCount(), 1);
  // The pointer itself remains valid after the document is closed, but the object behind it
  // answers calls with the error for deleted objects.
  EXPECT_EQ(Catch([&] { second->GetCaption(); }).hr, vorm::word::om::kErrObjectDeleted);
}

TEST_F(OmTest, StylesByNameAndNumberAndTheirFonts) {
  _DocumentPtr doc = Open(CopyOf("par-known-styles.docx", "styles.docx"));
  StylesPtr styles = doc->GetStyles();
  // The comment reference style, changed the way the add-in marks commands.
  StylePtr reference = styles->Item(&I(Word::wdStyleCommentReference).GetVARIANT());
  reference->GetFont()->PutColor(0xFF00FF);
  reference->GetFont()->GetShading()->PutBackgroundPatternColor(0x99FFFF);
  // Type 2 is a character style; the paragraph style further down reads as type 1.
  EXPECT_EQ(reference->GetType(), 2);
  // Paragraph styles by name; a range reads its style back.
  RangePtr first = doc->Range(&I(0).GetVARIANT(), &I(0).GetVARIANT());
  // The range is empty, yet the style takes effect, because a paragraph style applies to the
  // paragraph in which the range stands.
  first->PutStyle(S("Heading 1"));
  StylePtr got(first->GetStyle());
  EXPECT_EQ(std::string(got->GetNameLocal()), "Heading 1");
  EXPECT_EQ(got->GetType(), 1);
  EXPECT_EQ(Catch([&] { first->PutStyle(S("No Such Style")); }).hr, vorm::word::om::kErrNoSuchMember);
  // A range given its style's font.
  RangePtr word = doc->Range(&I(0).GetVARIANT(), &I(3).GetVARIANT());
  // The text is made red first, colours being written with red in the lowest byte. Copying the
  // style's font must then replace that colour, or the check below would still find it.
  word->GetFont()->PutColor(0x0000FF);
  word->PutFont(styles->Item(&S("Heading 1").GetVARIANT())->GetFont());
  EXPECT_NE(word->GetFont()->GetColor(), 0x0000FF);
  // The name is copied before the document is closed, since a closed document can no longer be
  // asked for it.
  const std::string path(doc->GetFullName());
  doc->Save();
  doc->Close();
  _DocumentPtr reread = Open(path);
  FontPtr font = reread->GetStyles()->Item(&I(Word::wdStyleCommentReference).GetVARIANT())->GetFont();
  EXPECT_EQ(font->GetColor(), 0xFF00FF);
  EXPECT_EQ(font->GetShading()->GetBackgroundPatternColor(), 0x99FFFF);
}

TEST_F(OmTest, ListParagraphsIndentAndLoseTheirNumbers) {
  using namespace vorm::word;
  auto m = Document::New();
  // "one" fills 0 to 2 with its mark at 3, "two" 4 to 6 with its mark at 7, and "plain" starts at
  // 8. Formatting 0 to 7 thus puts the first two paragraphs in the list and leaves the third out.
  m->insertText(Story::Main, 0, "one\rtwo\rplain");
  ParagraphFormat list;
  list.listId = 1;
  list.listLevel = 1;
  m->applyParagraphFormat(Story::Main, 0, 7, list);
  const std::string path = vorm::testing::NewFolder("list") + "/list.docx";
  m->saveAs(path);
  _DocumentPtr doc = Open(path);
  RangePtr two = doc->Range(&I(5).GetVARIANT(), &I(5).GetVARIANT());
  EXPECT_EQ(two->GetListFormat()->GetListLevelNumber(), 1);
  two->GetListFormat()->ListIndent();
  EXPECT_EQ(two->GetListFormat()->GetListLevelNumber(), 2);
  // Only the paragraph of the range is indented; its neighbour in the same list stays at level 1.
  EXPECT_EQ(doc->Range(&I(0).GetVARIANT(), &I(0).GetVARIANT())->GetListFormat()->GetListLevelNumber(), 1);
  ListTemplatePtr tpl = two->GetListFormat()->GetListTemplate();
  ASSERT_TRUE(tpl);
  RangePtr plain = doc->Range(&I(9).GetVARIANT(), &I(9).GetVARIANT());
  // A paragraph outside any list has no template, so a caller must expect null here.
  EXPECT_TRUE(plain->GetListFormat()->GetListTemplate() == nullptr);
  plain->GetListFormat()->ApplyListTemplate(tpl);
  EXPECT_EQ(plain->GetListFormat()->GetListLevelNumber(), 1);
  _variant_t paragraphNumbers(1);
  doc->GetContent()->GetListFormat()->RemoveNumbers(&paragraphNumbers);
  // A level of 0 means that the paragraph is in no list. Both the paragraph from the file and the
  // one added to the list just above must lose their numbers.
  EXPECT_EQ(two->GetListFormat()->GetListLevelNumber(), 0);
  EXPECT_EQ(plain->GetListFormat()->GetListLevelNumber(), 0);
}

// floating-shape.docx was made from floating-shape.fodt with
// soffice --headless --convert-to docx.
TEST_F(OmTest, FloatingShapesAreCountedApartFromInlinePictures) {
  _DocumentPtr doc = Open(CopyOf("floating-shape.docx", "shape.docx"));
  // The shape appears in one collection only. Code that walks over the inline pictures will not
  // meet it.
  EXPECT_EQ(doc->GetShapes()->GetCount(), 1);
  EXPECT_EQ(doc->GetInlineShapes()->GetCount(), 0);
  EXPECT_EQ(NewDocument()->GetShapes()->GetCount(), 0);
}
