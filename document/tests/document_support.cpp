// The one fixture of the tests on documents (document_support.h).
#include "document/tests/document_support.h"

#include <algorithm>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settingstore.h"
#include "document/tests/reset.h"
#include "platform/com/atl/module.h"
#include "platform/testsupport/word_session.h"
#include "platform/word/model/document.h"
#include "platform/word/om/font.h"
#include "wordops/commandblock.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcommands.h"

namespace {
// Starts a hosted word processor for each test, connects it as the add-in's application and puts
// the shared state back afterwards. Documents are made in two ways: Build types plain text and
// adds comments through the word processor, while BuildTable composes a file with the document
// model and opens it. Both take marks written into the layout text and turn them into character
// positions. Most helpers work on the active document, so a test has to create or open one first.
// The module object below has an empty object map because the tests register no classes.
vorm::atl::Module g_module(std::span<const vorm::atl::ObjectMapEntry>{});
}
VORM_DEFINE_THIS_MODULE(g_module)

namespace doctest {

// Message texts that name their number; the inserts follow.
void DocumentTest::LoadMessageTexts() {
  // Collects lines of number, tab and text, writes them to a file and loads that as the resource
  // strings. A message without inserts, say 40223, reads "M40223"; placeholders are added only
  // where listed, so a status text shows both the message number and the values passed to it.
  std::string lines;
  for (unsigned id = 40100; id < 40600; ++id) {
    const bool inserts = id == kMsgOverwriteQuestion || id == kMsgNoNameForId || id == kMsgNotAReference;
    lines += std::to_string(id) + "\tM" + std::to_string(id) + (inserts ? " %1" : "") + "\n";
  }
  for (unsigned id = 61000; id < 61100; ++id) {
    const bool saveFailed = id == kMsgReportNotSaved || id == kMsgTemplateNotSaved || id == kMsgPreviousCopyNotSaved;
    const char* inserts = id == kMsgCancelledAtCommandInBlock || saveFailed ? " %1 %2"
                          : id == kMsgReportCancelled || id == kMsgCancelledAtCommand || id == kMsgReportFailed
                              ? " %1"
                              : "";
    lines += std::to_string(id) + "\tM" + std::to_string(id) + inserts + "\n";
  }
  // Why a table section's table stays a table (the MASTER's text and the reason).
  for (unsigned id = 62700; id < 62710; ++id)
    lines += std::to_string(id) + "\tM" + std::to_string(id) + (id == 62701 ? " %1: %2" : "") + "\n";
  // What a run that is not kept says, with the number of inserts of each.
  const char* const kKeptInserts[] = {" %1", " %1 %2", " %1 %2", " %1 %2", " %1 %2 %3", " %1 %2", " %1", ""};
  // The table of inserts is indexed by the distance from 62810, and its eight entries match 62810
  // to 62817 exactly. Extending the range needs a new entry for each added number.
  for (unsigned id = 62810; id <= 62817; ++id)
    lines += std::to_string(id) + "\tM" + std::to_string(id) + kKeptInserts[id - 62810] + "\n";
  // A section across table cells without its table's description (the REPEAT).
  lines += "62033\tM62033 %1\n";
  // The schema loads' bound (the first domain left out).
  lines += "62034\tM62034 %1\n";
  // What a failed run whose report was cut short says.
  lines += "62820\tM62820 %1 %2 %3\n62821\tM62821 %1 %2\n";
  // The names and values the library reads from its resources, and a
  // DISPLAY as its writer knows it.
  lines += "54664\tGenSuffix\n56021\tVormReport\n56022\tBatch\n56023\tYes\n54801\tDISPLAY %1%2\n";
  const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("messages") + "/vorm.rsc", lines);
  ASSERT_TRUE(vorm::base::LoadResourceStrings(path));
}

std::string PictureFile(const std::string& path) {
  // A picture of one pixel.
  static const unsigned char png[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
      0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01,
      0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  // The length is passed explicitly because the bytes include zeros, at which a string built from
  // the pointer alone would end.
  return vorm::testing::WriteFile(path, std::string(reinterpret_cast<const char*>(png), sizeof png));
}

std::string Describe(const VormStatus& status) {
  // A status without an error gives "0:", since its text is empty; a failed one reads like
  // "13:M40223".
  return std::to_string(status.getCode()) + ":" + status.getText().str();
}

// The order matters: texts first, then the word processor, then the connection, and only then the
// resets, which clear what an earlier test left behind. The initials "US" are set before they are
// stored, so tests have a known value to compare with once an operation has ended.
void DocumentTest::SetUp() {
  LoadMessageTexts();
  app = vorm::testing::StartHostedWord(false);
  ASSERT_TRUE(app);
  AttachWordApplication(IDispatchPtr(app));
  vorm::wordops::ResetWordCommandState();
  ResetDocumentLayer();
  app->PutUserInitials("US");
  VormStatus ignored;
  StoreUserInitials(ignored);
}

void DocumentTest::TearDown() {
  ResetDocumentLayer();
  vorm::wordops::ResetWordCommandState();
  // An error while disconnecting is swallowed so that the word processor is still quit and the
  // strings and settings are still reset for the next test.
  try {
    DetachWordApplication();
  } catch (const _com_error&) {
  }
  vorm::testing::QuitHostedWord(app);
  vorm::base::ResetResourceStrings();
  vorm::base::ResetSettingOverrides();
}

_DocumentPtr DocumentTest::NewDocument(const std::string& text) {
  _DocumentPtr doc = vorm::testing::NewDocumentWithText(app, text);
  Select(0, 0);
  ResetDocumentMap();  // as a request does
  return doc;
}

std::string DocumentTest::MainText() {
  // Hidden text (the command marks) is read whatever the view shows.
  Word::ViewPtr view = app->GetActiveWindow()->GetView();
  // The text returned depends on this view switch, so it is turned on for the read and then put
  // back to what the test had chosen.
  const VARIANT_BOOL hidden = view->GetShowHiddenText();
  view->PutShowHiddenText(VARIANT_TRUE);
  const std::string text = ShowText(app->GetActiveDocument()->GetContent()->GetText());
  view->PutShowHiddenText(hidden);
  return text;
}

_DocumentPtr DocumentTest::BuildTable(const std::string& before, int rows, int columns, const std::string& after) {
  // Fills in generated texts and hands over to the overload that takes cell texts. Rows and
  // columns are named from 1 but stored from 0, so "r1c2" is cells[0][1].
  std::vector<std::vector<std::string>> cells(static_cast<size_t>(rows));
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) cells[r - 1].push_back("r" + std::to_string(r) + "c" + std::to_string(c));
  return BuildTable(before, cells, after);
}

std::string DocumentTest::TextOfDocument(const _DocumentPtr& document) {
  return ShowText(document->GetContent()->GetText());
}

std::string DocumentTest::TextOfOpen(const std::string& name) {
  DocumentsPtr documents = app->GetDocuments();
  // The collection counts from 1, and the first document whose name matches exactly is the one
  // read.
  for (LONG i = 1; i <= documents->GetCount(); ++i) {
    _variant_t index(static_cast<int>(i));
    _DocumentPtr doc = documents->Item(&index);
    if (TextOf(doc->GetName()) == name) return TextOfDocument(doc);
  }
  return "<not open>";
}

std::string DocumentTest::ActiveName() { return TextOf(app->GetActiveDocument()->GetName()); }

std::string DocumentTest::ActiveCaption() { return TextOf(app->GetActiveWindow()->GetCaption()); }

_DocumentPtr DocumentTest::DocumentByCaption(const std::string& caption) {
  // Searches windows, not documents, because a caption can be changed without changing the
  // document's name.
  WindowsPtr windows = app->GetWindows();
  for (LONG i = 1; i <= windows->GetCount(); ++i) {
    _variant_t at(i);
    WindowPtr window = windows->Item(&at);
    if (TextOf(window->GetCaption()) == caption) return window->GetDocument();
  }
  return nullptr;
}

void DocumentTest::PutOnClipboard(const std::string& text) {
  // Remembered before the scratch document is made, since that one becomes active; it is activated
  // again at the end, so the caller sees no change but the clipboard.
  _DocumentPtr active = app->GetActiveDocument();
  _DocumentPtr scratch = vorm::testing::NewDocumentWithText(app, text + "\r");
  _variant_t s(0), e(static_cast<int>(text.size()));
  // The range stops before the closing paragraph mark: for "ab" it is 0 to 2, so only the text
  // itself is copied.
  scratch->Range(&s, &e)->Copy();
  // Zero means close without saving, which keeps the scratch document from raising a question.
  _variant_t no(0);
  scratch->Close(&no);
  active->Activate();
}

void DocumentTest::Set(const char* name, const char* value) { BindSettingOverride(name, value); }

bool DocumentTest::Hidden(int position) {
  _variant_t s(position), e(position + 1);
  return app->GetActiveDocument()->Range(&s, &e)->GetFont()->GetHidden() != 0;
}

std::string DocumentTest::Comments() {
  Word::CommentsPtr comments = app->GetActiveDocument()->GetComments();
  std::string s;
  for (LONG i = 1; i <= comments->GetCount(); ++i) {
    // The index counts marks in document order, so inserting one before others renumbers those
    // behind it in the expected strings.
    Word::CommentPtr c = comments->Item(i);
    if (!s.empty()) s += " ";
    s += "[" + TextOf(c->GetInitial()) + std::to_string(c->GetIndex()) + "]=" + TextOf(c->GetRange()->GetText());
  }
  return s;
}

void DocumentTest::AddComment(int position, const char* initials, const char* text) {
  // The word processor takes a new comment's initials from the user's, so they are swapped for
  // this one call and then restored.
  const _bstr_t saved = app->GetUserInitials();
  app->PutUserInitials(initials);
  _variant_t s(position), t(text);
  app->GetActiveDocument()->GetComments()->Add(app->GetActiveDocument()->Range(&s, &s), &t);
  app->PutUserInitials(saved);
}

_DocumentPtr DocumentTest::Build(const std::string& layout) {
  struct Mark {
    int position;
    std::string initials, text;
  };
  std::string plain;
  std::vector<Mark> marks;
  for (size_t i = 0; i < layout.size();) {
    if (layout[i] == '<') {
      const size_t bar = layout.find('|', i), close = layout.find('>', i);
      // Marks found so far are counted because each takes one position once added. In
      // "ab<X|n>c<Y|m>d" the first goes to 2 and the second to 3 + 1 = 4. This holds only while
      // the marks are added from front to back, as below. A "<" cannot stand for itself: it needs
      // a "|" and a ">" after it.
      marks.push_back({static_cast<int>(plain.size() + marks.size()), layout.substr(i + 1, bar - i - 1),
                       layout.substr(bar + 1, close - bar - 1)});
      i = close + 1;
    } else {
      plain += layout[i++];
    }
  }
  _DocumentPtr doc = NewDocument(plain);
  for (const Mark& m : marks) AddComment(m.position, m.initials.c_str(), m.text.c_str());
  Select(0, 0);
  return doc;
}

namespace {

// A mark waiting to be placed in a table document. Its position ignores other marks, unlike in
// Build, which is why the marks have to be added from the end.
struct TableMark {
  int position;  // in the plain text, before any mark is added
  int order;     // the mark's place in the layout, for marks at one position
  std::string initials, text;
};

// The text of a layout without its "<INITIALS|text>" marks; the marks go
// to `marks` at `base` plus their place in that text.
std::string WithoutMarks(const std::string& layout, int base, std::vector<TableMark>& marks) {
  std::string plain;
  for (size_t i = 0; i < layout.size();) {
    if (layout[i] == '<') {
      const size_t bar = layout.find('|', i), close = layout.find('>', i);
      // With base 10, "a<X|n>b" gives the text "ab" and a mark at 11. The order is the size of the
      // list so far, so callers that start a fresh list have to renumber when joining it to
      // another.
      marks.push_back({base + static_cast<int>(plain.size()), static_cast<int>(marks.size()),
                       layout.substr(i + 1, bar - i - 1), layout.substr(bar + 1, close - bar - 1)});
      i = close + 1;
    } else {
      plain += layout[i++];
    }
  }
  return plain;
}

}  // namespace

_DocumentPtr DocumentTest::BuildTable(const std::string& before, const std::vector<std::vector<std::string>>& cells,
                                      const std::string& after) {
  using vorm::word::Story;
  auto model = vorm::word::Document::New();
  // Only the marks before the table have final positions yet. Those of the cells and of the tail
  // are thrown away in this pass and worked out again once all text is in.
  std::vector<TableMark> marks, ignored;
  const std::string head = WithoutMarks(before, 0, marks);
  const std::string tail = WithoutMarks(after, 0, ignored);
  model->insertText(Story::Main, 0, head + tail);
  // The first row decides the number of columns, so there has to be at least one row, and the
  // others need as many cells.
  const int rows = static_cast<int>(cells.size()), columns = static_cast<int>(cells[0].size());
  const vorm::word::ObjectId table = model->addTable(Story::Main, static_cast<int32_t>(head.size()), rows, columns);
  // Filling from the last cell back means that an insertion does not move the cells still to be
  // filled.
  for (int r = rows; r >= 1; --r)
    for (int c = columns; c >= 1; --c)
      model->insertText(Story::Main, model->cell(table, r, c).start, WithoutMarks(cells[r - 1][c - 1], 0, ignored));
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) {
      // Second pass over the cells: their starts are now final and serve as the base. Each cell
      // numbers its marks from 0, so they get a new order from the joined list.
      std::vector<TableMark> inCell;
      WithoutMarks(cells[r - 1][c - 1], model->cell(table, r, c).start, inCell);
      for (TableMark& m : inCell) marks.push_back({m.position, static_cast<int>(marks.size()), m.initials, m.text});
    }
  std::vector<TableMark> afterMarks;
  // The tail begins its own length before the final paragraph mark. In "x/r1c1#r1c2##y/" the
  // length is 15 and the tail is "y", so the base is 15 - 1 - 1 = 13.
  WithoutMarks(after, model->length(Story::Main) - 1 - static_cast<int>(tail.size()), afterMarks);
  for (TableMark& m : afterMarks) marks.push_back({m.position, static_cast<int>(marks.size()), m.initials, m.text});
  // From the end, so that no mark moves the places of those still to come.
  std::sort(marks.begin(), marks.end(), [](const TableMark& a, const TableMark& b) {
    // Marks at one position are added last one first; the earlier one then goes in front of it,
    // which restores the order of the layout.
    return a.position != b.position ? a.position > b.position : a.order > b.order;
  });
  for (const TableMark& m : marks) model->addComment(m.position, m.position, m.text, "Vorm", m.initials);
  const std::string path = vorm::testing::NewFolder("built") + "/marked-table.docx";
  model->saveAs(path);
  _variant_t file(path.c_str());
  // Opening the saved file makes it the active document, so the cursor and the document map below
  // are reset for it just as NewDocument does.
  _DocumentPtr doc = app->GetDocuments()->Open(&file);
  Select(0, 0);
  ResetDocumentMap();
  return doc;
}

}  // namespace doctest
