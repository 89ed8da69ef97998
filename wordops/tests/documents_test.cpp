// Documents: names and lookup, opening and saving, web pages, properties,
// the saved and revision state, templates, closing blank documents and
// preparing a document for the remote report.
#include <filesystem>

#include "base/messageids.h"
#include "wordops/tests/word_support.h"
#include "wordops/worddocstate.h"
#include "wordops/worddocuments.h"
#include "wordops/wordproperties.h"
#include "wordops/wordselection.h"
#include "platform/word/model/document.h"

using namespace addintest;

namespace {

// Builds the file through the document model and not through the application, so it exists on disk
// without being among the open documents. The returned full path is what the tests pass to
// OpenWordDocument; with no text given, nothing is inserted.
std::string SavedDocument(const std::string& name, const std::string& text = "") {
  auto model = vorm::word::Document::New();
  if (!text.empty()) model->insertText(vorm::word::Story::Main, 0, text);
  const std::string path = vorm::testing::NewFolder("docs") + "/" + name;
  model->saveAs(path);
  return path;
}

// Lists names in the collection's own order, which counts from 1. Item takes the address of its
// index, so the variant needs a variable of its own.
std::vector<std::string> OpenNames(const _ApplicationPtr& app) {
  std::vector<std::string> names;
  DocumentsPtr docs = app->GetDocuments();
  for (LONG i = 1; i <= docs->GetCount(); ++i) {
    _variant_t at(static_cast<int>(i));
    names.push_back(static_cast<const char*>(docs->Item(&at)->GetName()));
  }
  return names;
}

}  // namespace

TEST_F(WordTest, NamesOfTheActiveDocument) {
  EXPECT_EQ(GetActiveDocumentName(true), "") << "no document open";
  // The application is attached here, so the error is Word's own for a missing document and not
  // the E_POINTER raised before connection. The call above turns the same situation into an empty
  // name.
  EXPECT_EQ(Catch([] { GetActiveDocumentFullName(); }).hr, vorm::word::om::kErrNoDocument);
  const std::string path = SavedDocument("Report.docx", "x");
  OpenWordDocument(path.c_str(), false);
  EXPECT_EQ(GetActiveDocumentFullName(), path.c_str());
  EXPECT_EQ(GetActiveDocumentShortName(), "Report.docx");
  // The flag chooses between the full path (true) and the file name alone (false).
  EXPECT_EQ(GetActiveDocumentName(true), path.c_str());
  EXPECT_EQ(GetActiveDocumentName(false), "Report.docx");
  EXPECT_FALSE(IsActiveDocumentReadOnly());
  // The second argument asks for a read-only document. The newly opened file becomes the active
  // one, which is why the answer changes from the line above.
  OpenWordDocument(SavedDocument("Other.docx").c_str(), true);
  EXPECT_TRUE(IsActiveDocumentReadOnly());
}

TEST_F(WordTest, FindingAndListingOpenDocuments) {
  const std::string first = SavedDocument("First.docx"), second = SavedDocument("Second.docx");
  OpenWordDocument(first.c_str(), false);
  OpenWordDocument(second.c_str(), false);
  int index = -1;
  // The whole path is put in upper case, folders included, so the match has to disregard case in
  // every part of it and not just in the file name.
  std::string upper = second;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(FindOpenDocument(upper.c_str(), index)) << "letter case aside";
  // The index counts from 1 in opening order: First.docx is 1 and Second.docx is 2.
  EXPECT_EQ(index, 2);
  // An open document has this file name but another folder, so the full path decides. The index is
  // reset from 2 to 0 on a miss, not left at its old value.
  EXPECT_FALSE(FindOpenDocument("/nowhere/First.docx", index));
  EXPECT_EQ(index, 0);
  // The entry put in beforehand shows that the list is appended to and not cleared.
  std::vector<VormString> names{"kept"};
  ListOpenDocuments(names);
  EXPECT_EQ(names, (std::vector<VormString>{"kept", first.c_str(), second.c_str()}));
}

TEST_F(WordTest, TheAttachedTemplateAndWhetherItsDocumentsHoldText) {
  const std::string dot = SavedDocument("vorm.dot");
  _variant_t templ(dot.c_str());
  // Creates a new document based on the template file; the template itself isn't opened for
  // editing.
  _DocumentPtr doc = app->GetDocuments()->Add(&templ);
  EXPECT_EQ(GetAttachedTemplateName(), "vorm.dot");
  // A null document is accepted, and the only open document answers. Only the template's file name
  // is compared, whatever its case.
  EXPECT_TRUE(DocumentTemplateIs("VORM.DOT", nullptr));
  EXPECT_FALSE(DocumentTemplateIs("other.dot", doc));
  // A document is never completely empty, so having text must mean more than the final paragraph
  // mark; one inserted letter below turns the answer.
  EXPECT_FALSE(TemplateDocumentHasText("Vorm.dot")) << "only its final paragraph mark";
  doc->GetContent()->InsertBefore("x");
  EXPECT_TRUE(TemplateDocumentHasText("Vorm.dot"));
  EXPECT_FALSE(TemplateDocumentHasText("other.dot"));
}

TEST_F(WordTest, SavingUnderANameOrItsOwn) {
  NewDocument("text");
  EXPECT_FALSE(SaveActiveDocumentUnderItsName()) << "never saved: Save refuses it";
  const std::string path = vorm::testing::NewFolder("save") + "/Saved.docx";
  VormStatus status = SaveActiveDocumentAs(path.c_str(), 0);
  EXPECT_TRUE(status.isOk());
  EXPECT_TRUE(std::filesystem::exists(path));
  // Saving under a new name also renames the open document, so a later save under its own name
  // goes to this path.
  EXPECT_EQ(GetActiveDocumentFullName(), path.c_str());
  // The change makes the document dirty again, so the save that follows has something to write and
  // its effect can be seen in the flag.
  app->GetActiveDocument()->GetContent()->InsertAfter("more");
  EXPECT_TRUE(IsActiveDocumentDirty());
  EXPECT_TRUE(SaveActiveDocumentUnderItsName());
  EXPECT_FALSE(IsActiveDocumentDirty());

  // A refusal of the word processor's object model is the status of an
  // outside server's error, with the word processor's own words.
  status = SaveActiveDocumentAs("/nowhere/at/all/x.docx", 0);
  EXPECT_EQ(status.getCode(), kStatusServerError);
  EXPECT_FALSE(status.getText().isEmpty()) << "Word's description";

  // Closing is told to discard changes. Each close shortens the collection, so the loop reads the
  // count afresh and takes the active document each time until none is left.
  _variant_t discard(0L);
  while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&discard);
  // With no document open the refusal still comes back as a status, in the same way as the
  // unwritable path above; nothing is raised.
  EXPECT_NO_THROW(status = SaveActiveDocumentAs(path.c_str(), 0));
  EXPECT_EQ(status.getCode(), kStatusServerError) << "no document open";
}

// A failed save answers false on purpose, not as a save that was done.
TEST_F(WordTest, AFailedSaveUnderItsOwnNameIsAFailure) {
  const std::string path = SavedDocument("Locked.docx", "text");
  OpenWordDocument(path.c_str(), false);
  // Removes the folder while the document stays open, so the application still knows its name but
  // has nowhere to write it.
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
  EXPECT_FALSE(SaveActiveDocumentUnderItsName()) << "the folder is gone";
}

// Refused with a reason on purpose, where passing over it silently would let
// the command go on as if the page were saved.
TEST_F(WordTest, AWebPageNameNeedsAnExtension) {
  // The document's own name has no extension either, so the empty name below, which falls back on
  // it, is refused too.
  const std::string path = SavedDocument("Report", "text");
  OpenWordDocument(path.c_str(), false);
  AddComment(1, 1, "R:a");
  // Three ways to lack an extension: no name, so that "Report" is used; a dot that belongs to the
  // folder and not to the file; and a leading dot, which begins a name and doesn't separate an
  // extension.
  for (const char* name : {"", "/some.folder/Report", ".htaccess"}) {
    const Raised r = Catch([&] { SaveActiveDocumentAsWebPage(true, name); });
    EXPECT_EQ(r.hr, E_INVALIDARG) << name;
    EXPECT_NE(r.description.find("extension"), std::string::npos) << name;
  }
  // The flag asked for the comments to be removed, so the one still there shows that the name is
  // checked before anything is changed.
  EXPECT_EQ(app->GetActiveDocument()->GetComments()->GetCount(), 1) << "nothing deleted";
}

// The comments go only once the page is saved, on purpose: deleted first,
// a failed save would leave the template without them.
TEST_F(WordTest, AWebPageThatCannotBeSavedLeavesTheCommentsInTheDocument) {
  const std::string path = SavedDocument("Template.docx", "text");
  OpenWordDocument(path.c_str(), false);
  AddComment(1, 1, "R:a");
  // The name has a valid extension, so it passes that check and the failure comes from the save
  // itself, the folder being absent.
  EXPECT_NE(Catch([] { SaveActiveDocumentAsWebPage(true, "/nowhere/at/all/Template.doc"); }).hr, S_OK);
  EXPECT_EQ(app->GetActiveDocument()->GetComments()->GetCount(), 1);
  // The failed save hasn't renamed the open document, so saving again still goes to the template.
  EXPECT_EQ(GetActiveDocumentFullName(), path.c_str());
}

TEST_F(WordTest, AWebPageWithoutCommentsLeavesTheTemplateItsComments) {
  const std::string folder = vorm::testing::NewFolder("web");
  const std::string path = folder + "/Template.docx";
  // The template is copied into a folder the test knows, so that the page, which should land
  // beside it, can be looked for by path.
  std::filesystem::copy_file(SavedDocument("Template.docx", "some text"), path);
  OpenWordDocument(path.c_str(), false);
  AddComment(1, 1, "R:a", "REPEAT");
  // Writes the comment into the template file. The check at the end reads that file from disk, so
  // a comment held only by the open document wouldn't be found there.
  SaveActiveDocumentAs(path.c_str(), 0);

  // Without a name the page takes the document's name without its folder,
  // which the word processor resolves in its current folder.
  const std::filesystem::path cwd = std::filesystem::current_path();
  // The current folder belongs to the whole process. It is put back before the ASSERT below, which
  // would leave the test at once, and Catch holds any error so that the restoring line is still
  // reached.
  std::filesystem::current_path(folder);
  const Raised saved = Catch([] { SaveActiveDocumentAsWebPage(true, ""); });
  std::filesystem::current_path(cwd);
  ASSERT_EQ(saved.hr, S_OK) << saved.description;
  // The document's extension is replaced: Template.docx gives Template.htm.
  const std::string page = folder + "/Template.htm";
  ASSERT_TRUE(std::filesystem::exists(page));
  EXPECT_EQ(GetActiveDocumentFullName(), page.c_str()) << "the open document is the web page now";
  EXPECT_EQ(app->GetActiveDocument()->GetComments()->GetCount(), 0);
  EXPECT_EQ(vorm::testing::ReadFile(page).find("class=msocomanchor"), std::string::npos) << "no comment on the page";
  // Opened afresh from disk through the model, because the document open in the application is now
  // the page, whose comments are gone.
  EXPECT_EQ(vorm::word::Document::Open(path)->commentCount(), 1) << "the template keeps its comments";

  // Without the flag the page keeps them; another name is used as given.
  OpenWordDocument(path.c_str(), false);
  // Only the last extension is replaced, so report.final.doc becomes report.final.htm and the
  // inner dot stays.
  SaveActiveDocumentAsWebPage(false, (folder + "/report.final.doc").c_str());
  EXPECT_NE(vorm::testing::ReadFile(folder + "/report.final.htm").find("class=msocomanchor"), std::string::npos);
}

TEST_F(WordTest, TheDefaultSaveFormat) {
  EXPECT_EQ(GetDefaultSaveFormat(), "");
  SetDefaultSaveFormat("MSWord6Exp");
  EXPECT_EQ(GetDefaultSaveFormat(), "MSWord6Exp");
  SetDefaultSaveFormat("");
  EXPECT_EQ(GetDefaultSaveFormat(), "");
}

TEST_F(WordTest, CustomPropertiesByNameAnyCase) {
  _DocumentPtr doc = NewDocument("x");
  // A missing property gives empty text and not an error, so a caller can't tell it from a
  // property whose value is empty.
  EXPECT_EQ(GetCustomDocumentProperty("VormReport"), "");
  AddCustomDocumentProperty("VormReport", "Yes");
  EXPECT_EQ(GetCustomDocumentProperty("vormreport"), "Yes");
  Office::DocumentPropertiesPtr props(doc->GetCustomDocumentProperties());
  // Added through the object model as a number, since AddCustomDocumentProperty stores text;
  // reading it back must give the decimal text "42".
  props->Add("Count", VARIANT_FALSE, _variant_t(1), _variant_t(42));
  EXPECT_EQ(GetCustomDocumentProperty("COUNT"), "42");
  Office::DocumentPropertyPtr added = props->GetItem(_variant_t("VormReport"));
  EXPECT_EQ(added->GetType(), Office::msoPropertyTypeString);
}

TEST_F(WordTest, TheSummaryOfAnOpenDocument) {
  const std::string path = SavedDocument("Summary.docx", "x");
  OpenWordDocument(path.c_str(), false);
  _DocumentPtr doc = app->GetActiveDocument();
  Office::DocumentPropertiesPtr props(doc->GetBuiltInDocumentProperties());
  // Only subject, author and comments are filled in. The title is left alone, so its empty value
  // below shows that the fields aren't mixed up.
  props->GetItem(_variant_t(2))->PutValue(0, _variant_t("Subject"));
  props->GetItem(_variant_t(3))->PutValue(0, _variant_t("Author"));
  props->GetItem(_variant_t(5))->PutValue(0, _variant_t("Comments"));
  // Makes sure the summary is found by path: reading the active document by mistake would give an
  // empty subject.
  NewDocument("other");  // another document is active now
  SummaryInfoRecord record;
  ASSERT_TRUE(OpenDocumentSummaryFromWord(path.c_str(), record));
  EXPECT_EQ(record.title, "");
  EXPECT_EQ(record.subject, "Subject");
  EXPECT_EQ(record.author, "Author");
  EXPECT_EQ(record.comments, "Comments");
  // The application and template names stay empty when the summary comes from an open document.
  EXPECT_EQ(record.applicationName, "");
  EXPECT_EQ(record.templateName, "");
  EXPECT_FALSE(OpenDocumentSummaryFromWord("/nowhere/x.docx", record));
  // Index 0 stands for the active document, here the new one with no subject.
  EXPECT_EQ(ReadOpenDocumentSummary(0).subject, "") << "the active document";
  // Two documents are open, so 9 is out of range and Word's error for a missing member comes
  // through unchanged.
  EXPECT_EQ(Catch([] { ReadOpenDocumentSummary(9); }).hr, vorm::word::om::kErrNoSuchMember);
}

TEST_F(WordTest, SavedAndTrackingStateAndTheLastSaveTime) {
  const std::string path = SavedDocument("State.docx", "x");
  NewDocument("new");
  EXPECT_NE(Catch([] { GetDocumentLastSavedTime(); }).hr, S_OK) << "never saved: Word has no time to give";
  OpenWordDocument(path.c_str(), false);
  EXPECT_FALSE(IsActiveDocumentDirty());
  app->GetActiveDocument()->GetContent()->InsertAfter("y");
  EXPECT_TRUE(IsActiveDocumentDirty());
  SaveActiveDocument();
  EXPECT_FALSE(IsActiveDocumentDirty());
  // Only checked for being present, since the time depends on when the test runs.
  EXPECT_NE(GetDocumentLastSavedTime(), "");
  // Set both ways, so that a setter ignoring its argument would fail one of the two checks.
  SetActiveDocumentFlag(true);
  EXPECT_TRUE(GetActiveDocumentFlag());
  SetActiveDocumentFlag(false);
  EXPECT_FALSE(GetActiveDocumentFlag());
}

TEST_F(WordTest, AddingAndClosingDocuments) {
  AddBlankDocument();
  EXPECT_EQ(OpenNames(app), std::vector<std::string>{"Document1"});
  // Leaves an unsaved change, so the close has to go through without keeping the document open for
  // it.
  app->GetActiveDocument()->GetContent()->InsertAfter("x");
  CloseActiveDocument(0);
  EXPECT_TRUE(OpenNames(app).empty());
}

TEST_F(WordTest, ClosingBlankDocuments) {
  // This document and the next are blank too, but they have been saved under names of their own.
  // Being blank isn't enough to be closed, and "document9.docx" must not pass for one of Word's
  // default names.
  OpenWordDocument(SavedDocument("Blank.docx").c_str(), false);
  OpenWordDocument(SavedDocument("document9.docx").c_str(), false);
  AddBlankDocument();               // Document1, blank
  NewDocument("holds text");        // Document2
  AddBlankDocument();               // Document3, blank
  // The five documents stand in opening order with the blank new ones third and fifth. Closing the
  // third moves the fifth to place 4, so a walk by index has to allow for the shift.
  CloseBlankDocuments();
  EXPECT_EQ(OpenNames(app), (std::vector<std::string>{"Blank.docx", "document9.docx", "Document2"}));
}

TEST_F(WordTest, PreparingTheRemoteReport) {
  _DocumentPtr doc = OpenBuilt([](vorm::word::Document& d) {
    d.insertText(vorm::word::Story::Main, 0, "a  b  c");
    d.addField(vorm::word::Story::Main, 2, 2, "CREATEDATE", "old");
    // Inserted at the same position as the date field, and so in front of it: PAGE becomes the
    // first field and CREATEDATE the second, the order in which the results are read below.
    d.addField(vorm::word::Story::Main, 2, 2, "PAGE", "7");
  });
  AddComment(0, 0, "R:a");
  RestyleAndHideCommentMarks();
  // Word's font flags use -1 for true, so this says that the comment's mark is hidden.
  EXPECT_EQ(doc->GetComments()->Item(1)->GetReference()->GetFont()->GetHidden(), -1);
  UpdateDateFields();
  FieldsPtr fields = doc->GetFields();
  std::vector<std::string> results;
  for (LONG i = 1; i <= fields->GetCount(); ++i) results.push_back(static_cast<const char*>(fields->Item(i)->GetResult()->GetText()));
  ASSERT_EQ(results.size(), 2u);
  // The stored 7 can't be the real page number of so short a text, so an update of every field
  // would show here.
  EXPECT_EQ(results[0], "7") << "the page number is left alone";
  EXPECT_NE(results[1], "old") << "the creation date is brought up to date";
}
