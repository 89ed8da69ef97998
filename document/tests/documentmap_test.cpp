// The document map and the document wrapper: registration by canonical
// name, lookups and their failures, activating documents by id, opening,
// batch updates, saving and closing.
#include <filesystem>

#include "base/messageids.h"
#include "wordops/worddocstate.h"
#include "document/documentmap.h"
#include "document/tests/document_support.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"
#include "document/worddocument.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/options.h"
#include "platform/word/om/windows.h"

using namespace doctest;

namespace {

// Checks the document map, which ties document ids to file names, together with the wrapper that
// opens, updates, saves and closes documents through it. The tests share the global map and the
// running application, so a test that counts bindings first brings the map to a known state. File
// leaves a closed file on disk, a wrapper opens it and gets an id, and map lookups by that id then
// show what the wrapper wrote back. Results come back through a VormStatus, which Describe renders
// as "code:text" for comparison.
class DocumentMapTest : public DocumentTest {
 protected:
  // A saved document file holding `text`, not open.
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = vorm::testing::NewFolder("docs") + "/" + name;
    _DocumentPtr doc = NewDocument(text);
    _variant_t file(path.c_str());
    doc->SaveAs(&file);
    // 0 is Word's wdDoNotSaveChanges: SaveAs has already written the file, so closing has nothing
    // left to keep or ask about.
    _variant_t no(0);
    doc->Close(&no);
    return path;
  }
  // The cast keeps the comparisons with plain int literals free of signed/unsigned mixing.
  int Count() { return static_cast<int>(documentMap.BindingCount()); }
};

}  // namespace

TEST_F(DocumentMapTest, NamesAreRegisteredOnceUnderTheirCanonicalForm) {
  NewDocument("x");
  // Drops whatever is registered so far, so that Count below reflects the three registrations
  // alone.
  DocumentMapClear();
  const std::string folder = vorm::testing::NewFolder("names");
  // The path through sub/.. needs a real folder to step back from. The .docx files themselves are
  // not created: registering needs only the name.
  std::filesystem::create_directories(folder + "/sub");
  VormStatus status;
  DocumentMapRegister(status, (folder + "/a.docx").c_str(), 5);
  // Resolves to the same name as the line before, so id 6 is dropped. A.docx differs in case and
  // counts as another name, which makes two bindings from three calls.
  DocumentMapRegister(status, (folder + "/sub/../a.docx").c_str(), 6);
  DocumentMapRegister(status, (folder + "/A.docx").c_str(), 7);
  EXPECT_EQ(Count(), 2);
  VormWordDocument document;
  // The lookup brings its argument to canonical form too: the roundabout spelling finds id 5.
  DocumentMapFindByName(document, status, (folder + "/sub/../a.docx").c_str());
  EXPECT_EQ(document.documentId(), 5) << "the first registration stays";
  VormString name;
  EXPECT_EQ(DocumentMapNameOf(name, status, 7), (folder + "/A.docx").c_str());
  EXPECT_TRUE(status.isOk());

  // An unregistered name is an ordinary answer and leaves the status at 0, while an unknown id is
  // an error. Empty names and id 0 have messages of their own, apart from the "unknown" ones.
  struct Case {
    const char* what;
    std::function<void(VormStatus&)> lookup;
    const char* status;
  } cases[] = {
      {"unregistered name", [&](VormStatus& s) { DocumentMapFindByName(document, s, "/nowhere/x.docx"); }, "0:"},
      {"empty name", [&](VormStatus& s) { DocumentMapFindByName(document, s, ""); }, "4:M40221"},
      {"id 0", [&](VormStatus& s) { DocumentMapFindById(document, s, 0); }, "4:M40220"},
      {"unknown id", [&](VormStatus& s) { DocumentMapFindById(document, s, 9); }, "4:M40218"},
      {"name of id 0", [&](VormStatus& s) { DocumentMapNameOf(name, s, 0); }, "4:M40220"},
      {"name of unknown id", [&](VormStatus& s) { DocumentMapNameOf(name, s, 7000); }, "4:M40219 7000"},
  };
  // The wrapper is shared by the cases and still holds id 5 when the loop starts, so the first
  // null check proves that a lookup without a result empties it.
  for (const Case& c : cases) {
    VormStatus s;
    c.lookup(s);
    EXPECT_EQ(Describe(s), c.status) << c.what;
    EXPECT_TRUE(document.isNull()) << c.what;
  }
}

TEST_F(DocumentMapTest, UpdatesFollowTheNameOrTheId) {
  NewDocument("x");
  VormStatus status;
  VormWordDocument active(status);
  ASSERT_FALSE(active.isNull());
  active.storeValue(3);
  // The flag reaches the map without a DocumentMapUpdate call: the lookup below already sees it.
  // The stored value 3 stays with this wrapper, and the looked-up one reads 0.
  active.setDocumentFlag(status);
  VormWordDocument stored;
  DocumentMapFindById(stored, status, active.documentId());
  EXPECT_TRUE(stored.documentFlag());
  EXPECT_EQ(stored.storedValue(), 0) << "the stored value is not copied";

  // The copy keeps the id and changes only the name. The update therefore finds the existing entry
  // by id and replaces its content, and the count stays at 1.
  VormWordDocument renamed = active;
  renamed.setFileName("/elsewhere/y.docx");
  DocumentMapUpdate(status, renamed);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(Count(), 1);
  DocumentMapFindById(stored, status, active.documentId());
  EXPECT_EQ(stored.fileName(), "/elsewhere/y.docx") << "stored under the name registered for the id";

  // Neither this new id nor this name is registered, so the update has no entry to go to and fails
  // instead of adding one.
  VormWordDocument stranger(status, NewDocumentId());
  stranger.setFileName("/other.docx");
  DocumentMapUpdate(status, stranger);
  EXPECT_EQ(Describe(status), "63:M40256");
}

TEST_F(DocumentMapTest, ResettingStartsAFreshMapForTheActiveDocument) {
  NewDocument("x");
  ResetDocumentMap();
  VormStatus status;
  const int first = VormWordDocument(status).documentId();
  ResetDocumentMap();
  EXPECT_EQ(Count(), 1);
  // Ids are not reused after a reset, so an id kept from before cannot come to mean the newly
  // registered document.
  EXPECT_GT(VormWordDocument(status).documentId(), first);

  testing::internal::CaptureStdout();
  // Unlike the reset, a clear does not register the active document again: the dump reports none
  // although "x" is still open in the application.
  DocumentMapClear();
  DocumentMapDump(false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Document map contents: \n No open documents.\n");
}

TEST_F(DocumentMapTest, DocumentsAreActivatedByIdThroughTheirWindows) {
  const std::string one = File("one.docx", "one"), two = File("two.docx", "two");
  VormStatus status;
  VormWordDocument first, second;
  bool openedNow = false;
  first.open(status, openedNow, one.c_str(), DocumentOpenOptions{});
  EXPECT_TRUE(openedNow);
  second.open(status, openedNow, two.c_str(), DocumentOpenOptions{});
  ASSERT_TRUE(status.isOk()) << Describe(status);
  EXPECT_NE(first.documentId(), second.documentId());
  // Opening leaves the new document active, so the activation of the first one below really has to
  // switch.
  EXPECT_EQ(TextOf(app->GetActiveDocument()->GetFullName()), two);

  ActivateDocumentById(status, first.documentId());
  EXPECT_TRUE(status.isOk()) << Describe(status);
  EXPECT_EQ(TextOf(app->GetActiveDocument()->GetFullName()), one);

  // The second document's window is closed behind the add-in's back.
  _variant_t at(two.c_str()), no(0);
  // Closed through the object model and not through the wrapper, so second still carries its id
  // when it is activated.
  app->GetDocuments()->Item(&at)->Close(&no);
  // Deliberately the last command's failure is reported only after this
  // call cycled the windows itself.
  ActivateDocumentById(status, second.documentId());
  EXPECT_EQ(Describe(status), "13:M40236; M40253!");
  // The status is replaced, not extended: code 13 and the leading message stay the same, and only
  // the reason after the semicolon differs for id 0.
  ActivateDocumentById(status, 0);
  EXPECT_EQ(Describe(status), "13:M40236; M40360");
}

// Deliberately activated before its state is read from the active document.
TEST_F(DocumentMapTest, OpeningAnOpenDocumentActivatesItWithoutOpeningItAgain) {
  const std::string one = File("one.docx", "one"), two = File("two.docx", "two");
  VormStatus status;
  VormWordDocument first, again, second;
  bool openedNow = false;
  first.open(status, openedNow, one.c_str(), DocumentOpenOptions{});
  second.open(status, openedNow, two.c_str(), DocumentOpenOptions{});
  const long open = app->GetDocuments()->GetCount();
  // The log line is captured because it names the "already open" path directly; the unchanged
  // document count only implies it.
  testing::internal::CaptureStdout();
  again.open(status, openedNow, one.c_str(), DocumentOpenOptions{});
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Open requested: " + one + " (already open)"), std::string::npos) << log;
  EXPECT_FALSE(openedNow);
  EXPECT_EQ(app->GetDocuments()->GetCount(), open);
  EXPECT_EQ(again.documentId(), first.documentId());
  EXPECT_EQ(again.fileName(), one.c_str()) << "its own name, not the other active document's";
  // Reopening the first document must not disturb the entry of the second, which was active when
  // the call began.
  VormString name;
  EXPECT_EQ(DocumentMapNameOf(name, status, second.documentId()), two.c_str());

  VormWordDocument none;
  none.open(status, openedNow, "", DocumentOpenOptions{});
  EXPECT_EQ(Describe(status), "4:M40293");
}

TEST_F(DocumentMapTest, ABatchUpdateIsOneBracketWithTheDocumentOptions) {
  const std::string one = File("one.docx", "one");
  VormStatus status;
  VormWordDocument document;
  bool openedNow = false;
  Word::OptionsPtr options = app->GetOptions();
  // Both options are switched on first, so that switching them off in the batch and restoring them
  // afterwards are both visible.
  options->PutPagination(VARIANT_TRUE);
  options->PutBackgroundSave(VARIANT_TRUE);
  document.open(status, openedNow, one.c_str(), DocumentOpenOptions{.beginBatchUpdate = true});
  ASSERT_TRUE(status.isOk()) << Describe(status);
  EXPECT_TRUE(document.isBatchUpdate());
  EXPECT_EQ(WordOperationDepth(), 1);
  EXPECT_EQ(app->GetActiveWindow()->GetView()->GetShowFieldCodes(), VARIANT_TRUE);
  EXPECT_EQ(options->GetPagination(), VARIANT_FALSE);
  EXPECT_EQ(options->GetBackgroundSave(), VARIANT_FALSE);
  document.beginBatchUpdate(status);
  EXPECT_EQ(WordOperationDepth(), 1) << "a second begin does nothing";
  // One end is enough after two begins, since the second begin opened no further bracket: the
  // depth goes from 1 straight to 0.
  document.endBatchUpdate(status);
  EXPECT_EQ(WordOperationDepth(), 0);
  EXPECT_EQ(options->GetPagination(), VARIANT_TRUE);
  EXPECT_EQ(options->GetBackgroundSave(), VARIANT_TRUE);
  EXPECT_EQ(app->GetActiveWindow()->GetView()->GetShowFieldCodes(), VARIANT_FALSE);
  // The map's own copy must follow the end of the batch; otherwise a later lookup would return a
  // wrapper that believes it is still in one.
  VormWordDocument stored;
  DocumentMapFindById(stored, status, document.documentId());
  EXPECT_FALSE(stored.isBatchUpdate());

  VormWordDocument none;
  none.beginBatchUpdate(status);
  EXPECT_EQ(Describe(status), "4:M40268");
}

TEST_F(DocumentMapTest, SavingIsRefusedForReadOnlyDocumentsAndDocumentsOnlyTheMapKnows) {
  const std::string one = File("one.docx", "one");
  VormStatus status;
  VormWordDocument document;
  bool openedNow = false;
  document.open(status, openedNow, one.c_str(), DocumentOpenOptions{.readOnly = true});
  ASSERT_TRUE(status.isOk());
  EXPECT_TRUE(document.isReadOnly());
  document.save(status);
  // A blank after the semicolon on purpose: the reason reads as a clause of its own.
  EXPECT_EQ(Describe(status), "3:M40234 \"" + one + "\"; M40257");
  // The same reason, M40257, comes back under another code: 3 for the refused save, 63 for the
  // refused flag.
  document.setDocumentFlag(status);
  EXPECT_EQ(Describe(status), "63:M40257");

  // A wrapper that was never opened has no document behind it: saving reports that, while select
  // and erase answer "not implemented".
  VormWordDocument never;
  never.save(status);
  EXPECT_EQ(Describe(status), "5:M40362");
  never.select(status, false);
  EXPECT_EQ(status.getCode(), kStatusNotImplemented);
  never.erase(status);
  EXPECT_EQ(status.getCode(), kStatusNotImplemented);
}

// Deliberately the close stops when the save fails: closing would lose the
// changes.
TEST_F(DocumentMapTest, ClosingSavesAndLeavesTheMapButStopsWhenTheSaveFails) {
  const std::string one = File("one.docx", "one"), two = File("two.docx", "two");
  VormStatus status;
  VormWordDocument first, second;
  bool openedNow = false;
  first.open(status, openedNow, one.c_str(), DocumentOpenOptions{});
  second.open(status, openedNow, two.c_str(), DocumentOpenOptions{});
  // The ids are taken now because a successful close empties the wrapper, and the map is asked for
  // them afterwards.
  const int firstId = first.documentId(), secondId = second.documentId();

  // Without saving: the map keeps the name.
  second.closeWithoutSaving(status);
  EXPECT_TRUE(status.isOk()) << Describe(status);
  EXPECT_TRUE(second.isNull());
  VormString name;
  EXPECT_EQ(DocumentMapNameOf(name, status, secondId), two.c_str());

  // A change that cannot be saved (a folder stands where the file was): the
  // document stays.
  first.activate(status);
  app->GetActiveDocument()->GetContent()->InsertAfter("more");
  std::filesystem::remove(one);
  // A folder at the file's path makes writing the file fail there, whatever rights the test runs
  // with.
  std::filesystem::create_directory(one);
  status = VormStatus();
  first.close(status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable) << Describe(status);
  // rfind with position 0 tests for a prefix: the message must begin with M40418, and what follows
  // it is left open.
  EXPECT_EQ(status.getText().str().rfind("M40418", 0), 0u) << Describe(status);
  EXPECT_FALSE(first.isNull());
  EXPECT_EQ(TextOf(app->GetActiveDocument()->GetFullName()), one) << "still open";
  EXPECT_EQ(DocumentMapNameOf(name, status, firstId), one.c_str());

  // Saved again where it can be: closing saves and forgets it.
  std::filesystem::remove(one);
  status = VormStatus();
  first.close(status);
  EXPECT_TRUE(status.isOk()) << Describe(status);
  EXPECT_TRUE(first.isNull());
  // A close that saves removes the name from the map, in contrast to closeWithoutSaving above,
  // after which the name could still be found.
  DocumentMapNameOf(name, status, firstId);
  EXPECT_EQ(Describe(status), "4:M40219 " + std::to_string(firstId));
  // The path was empty before this close, so a file with content there can only come from its
  // save.
  EXPECT_NE(vorm::testing::ReadFile(one).size(), 0u);
}

TEST_F(DocumentMapTest, TheHighestLevelElementSpansTheDocument) {
  NewDocument("abc\rdef");
  VormStatus status;
  VormWordDocument document(status);
  std::unique_ptr<VorWordGenericVormElement> top(document.getHighestLevelElement(status));
  ASSERT_TRUE(top);
  EXPECT_TRUE(status.isOk());
  EXPECT_TRUE(top->isSelection());
  EXPECT_EQ(top->startPosition(), 0);
  // Positions: abc at 0 to 2, the paragraph mark at 3, def at 4 to 6, the final mark at 7. The end
  // position is that of the last character itself, not the one after it.
  EXPECT_EQ(top->endPosition(), 7) << "the last character, the final paragraph mark";
  EXPECT_EQ(top->documentId(), document.documentId());
}
