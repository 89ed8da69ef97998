// The WordBasic commands our add-in sends by number, each acting on the
// object model with the meaning its callers give it. The table at the end
// lists them with their named arguments.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/com/errortext.h"
#include "platform/win/codepage.h"
#include "platform/win/environment.h"
#include "platform/win/registry.h"
#include "platform/win/shell.h"
#include "platform/win/winerror.h"
#include "platform/word/basic/call.h"
#include "platform/word/basic/dispatch.h"
#include "platform/word/basic/tables.h"
#include "platform/word/om/application.h"
#include "platform/word/om/bookmarks.h"
#include "platform/word/om/document.h"
#include "platform/word/om/find.h"
#include "platform/word/om/impl/application.h"
#include "platform/word/om/impl/range.h"
#include "platform/word/om/impl/window.h"
#include "platform/word/om/inlineshapes.h"
#include "platform/word/om/options.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/windows.h"

namespace vorm::word::basic {

using om::CApplication;
using om::CDocument;
using om::CSelection;

namespace {

// ---- what the commands keep between calls ----

struct State {
  std::mutex mutex;
  std::string separator = "\t";  // the one-character cell separator of 127 and 128
};

State& Kept() {
  static State* state = new State;  // lives to the end of the process
  return *state;
}

// ---- reaching the object model ----

Word::_Application& App() {
  CommandHost* host = CurrentCommandHost();
  Word::_Application* app = host ? host->Application() : nullptr;
  if (!app) Refuse(kCommandFailed, "no word-processor application is running");
  return *app;
}

CApplication& AppImpl() {
  CApplication* app = CApplication::Of(&App());
  if (!app) Refuse(kCommandFailed, "the application is not this word processor's");
  return *app;
}

CDocument& Doc() {
  CDocument* doc = AppImpl().activeOrNull();
  if (!doc) Refuse(kCommandFailed, "no document is open");
  return *doc;
}

CSelection& Sel() { return Doc().window().selection(); }

Word::SelectionPtr SelectionObject() { return App().GetSelection(); }

int32_t StoryLength(CSelection& s) { return s.spanDoc().model().length(s.spanStory()); }

void Select(int32_t start, int32_t end) {
  CSelection& s = Sel();
  s.place(s.spanStory(), start, end);
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// The cell at the selection's start; refuses outside a table.
CellInfo CellAtSelection() {
  CSelection& s = Sel();
  Document& m = s.spanDoc().model();
  if (!m.tableContaining(s.spanStory(), s.spanStart())) Refuse(kCommandFailed, "the selection is not in a table");
  return m.cellAt(s.spanStory(), s.spanStart());
}

// Texts cross the call interface in the process code page; the model keeps UTF-8.
std::string ToAnsi(const std::string& utf8) {
  return vorm::win::FromUtf16(vorm::win::ToUtf16(utf8, CP_UTF8));
}
std::string FromAnsi(const std::string& ansi) {
  return vorm::win::FromUtf16(vorm::win::ToUtf16(ansi), CP_UTF8);
}
_bstr_t Bstr(const std::string& ansi) { return _bstr_t(ansi.c_str()); }

// ---- lines and paragraphs: a line is a paragraph; in a table the line
// below a cell's last paragraph is the cell under it ----

int32_t ParagraphStart(Document& m, Story story, int32_t pos) { return m.paragraphRange(story, pos).first; }

// The start of the line below `pos`, or -1 at the last line.
int32_t LineBelow(Document& m, Story story, int32_t pos) {
  const int32_t length = m.length(story);
  auto [start, end] = m.paragraphRange(story, pos);
  if (m.tableContaining(story, pos)) {
    CellInfo cell = m.cellAt(story, pos);
    if (!cell.atRowEnd && end <= cell.end + 1 && (end - 1 == cell.end)) {
      TableInfo t = m.table(cell.table);
      if (cell.row < t.rows) {
        for (int32_t c = cell.column; c >= 1; --c) {
          try {
            return m.cell(cell.table, cell.row + 1, c).start;
          } catch (const std::exception&) {
          }
        }
      }
      return t.end < length ? t.end : -1;
    }
    if (cell.atRowEnd) {
      TableInfo t = m.table(cell.table);
      if (cell.row < t.rows) return m.cell(cell.table, cell.row + 1, 1).start;
      return t.end < length ? t.end : -1;
    }
  }
  return end < length ? end : -1;
}

// The start of the line above `pos`, or -1 at the first line.
int32_t LineAbove(Document& m, Story story, int32_t pos) {
  const int32_t start = ParagraphStart(m, story, pos);
  if (m.tableContaining(story, pos)) {
    CellInfo cell = m.cellAt(story, pos);
    if (start <= cell.start && cell.row > 1) {
      for (int32_t c = cell.atRowEnd ? cell.column - 1 : cell.column; c >= 1; --c) {
        try {
          return m.cell(cell.table, cell.row - 1, c).start;
        } catch (const std::exception&) {
        }
      }
    }
    if (start <= cell.start && cell.row == 1) {
      TableInfo t = m.table(cell.table);
      return t.start > 0 ? ParagraphStart(m, story, t.start - 1) : -1;
    }
  }
  if (start == 0) return -1;
  // The line above a paragraph that follows a table is the table's last row.
  if (m.charAt(story, start - 1) == chars::kCellMark && m.tableContaining(story, start - 1)) {
    CellInfo last = m.cellAt(story, start - 1);
    return m.cell(last.table, last.row, 1).start;
  }
  return ParagraphStart(m, story, start - 1);
}

// ---- the commands ----

void RegisterHostCommand(Call& c) {
  c.expectPositional(2, 3);
  const int32_t id = c.number(0);
  const std::string name = c.text(1);
  if (c.positionalCount() == 3) c.text(2);  // accepted and not used
  CommandHost* host = CurrentCommandHost();
  std::string reason = "no host program takes commands";
  if (!host || !host->RegisterCommand(static_cast<int16_t>(id), name, reason)) Refuse(kCommandFailed, reason);
}

void QueryHostWindow(Call& c) {
  c.expectPositional(0, 0);
  CommandHost* host = CurrentCommandHost();
  c.setResult(host ? host->MainWindow() : 0);
}

void SelStart(Call& c) {
  c.expectPositional(0, 0);
  c.setResult(Sel().spanStart());
}

void SelEnd(Call& c) {
  c.expectPositional(0, 0);
  c.setResult(Sel().spanEnd());
}

void SetSelRange(Call& c) {
  c.expectPositional(2, 2);
  CSelection& s = Sel();
  const int32_t length = StoryLength(s);
  int32_t start = Clamp(c.number(0), 0, length), end = Clamp(c.number(1), 0, length);
  if (start > end) std::swap(start, end);
  s.place(s.spanStory(), start, end);
}

void GetText(Call& c) {
  c.expectPositional(2, 2);
  CSelection& s = Sel();
  const int32_t length = StoryLength(s);
  int32_t start = Clamp(c.number(0), 0, length), end = Clamp(c.number(1), 0, length);
  if (start > end) std::swap(start, end);
  CDocument& doc = s.spanDoc();
  c.setResultText(ToAnsi(doc.model().text(s.spanStory(), start, end, doc.viewTextOptions())));
}

// 33248: the cell separator: set with a one-character text, read as a text.
void Separator(Call& c) {
  c.expectPositional(0, 1);
  State& k = Kept();
  if (c.positionalCount() == 1) {
    const std::string text = c.text(0);
    if (text.empty()) Refuse(kBadArgument, "the separator is empty");
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    std::lock_guard lock(k.mutex);
    k.separator = text.substr(0, n);
    return;
  }
  std::lock_guard lock(k.mutex);
  c.setResultText(k.separator);
}

std::string SeparatorFor(int32_t kind) {
  switch (kind) {
    case 0: return "\r";
    case 1: return "\t";
    case 2: return ",";
    case 3: {
      State& k = Kept();
      std::lock_guard lock(k.mutex);
      return FromAnsi(k.separator);
    }
    default: Refuse(kBadArgument, "the separator kind " + std::to_string(kind) + " is not 0 to 3");
  }
}

void TextToTableCommand(Call& c) {
  c.expectPositional(0, 1);
  const std::string sep = SeparatorFor(c.positionalCount() ? c.number(0) : 1);
  CSelection& s = Sel();
  auto [start, end] = TextToTable(s.spanDoc(), s.spanStory(), s.spanStart(), s.spanEnd(), sep);
  s.place(s.spanStory(), start, end);
}

void TableToTextCommand(Call& c) {
  c.expectPositional(0, 1);
  const std::string sep = SeparatorFor(c.positionalCount() ? c.number(0) : 1);
  CSelection& s = Sel();
  Document& m = s.spanDoc().model();
  ObjectId table = m.tableContaining(s.spanStory(), s.spanStart());
  if (!table && s.spanEnd() > s.spanStart()) table = m.tableContaining(s.spanStory(), s.spanEnd() - 1);
  if (!table) Refuse(kCommandFailed, "the selection is not in a table");
  // As in the word processor, a selection of rows turns only those rows
  // into text (the table splits around them); a selection that reaches
  // past the table's start, or none, the whole table.
  int32_t firstRow = 1, lastRow = 0;
  const TableInfo t = m.table(table);
  if (s.spanEnd() > s.spanStart() && s.spanStart() >= t.start) {
    firstRow = m.cellAt(s.spanStory(), s.spanStart()).row;
    const auto last = m.cellIfAny(s.spanStory(), s.spanEnd() - 1);
    if (s.spanEnd() < t.end && last && last->table == table) lastRow = last->row;
  }
  auto [start, end] = TableToText(s.spanDoc(), s.spanStory(), table, sep, firstRow, lastRow);
  s.place(s.spanStory(), start, end);
}

// Moves: (count, extend) as the keyboard's keys.
std::pair<int32_t, int32_t> MoveArguments(Call& c) {
  c.expectPositional(0, 2);
  const int32_t count = c.positionalCount() > 0 ? c.number(0) : 1;
  const int32_t extend = c.positionalCount() > 1 ? c.number(1) : 0;
  return {count, extend};
}

void CharRight(Call& c) {
  auto [count, extend] = MoveArguments(c);
  _variant_t unit(static_cast<long>(Word::wdCharacter)), n(static_cast<long>(count)), e(static_cast<long>(extend ? 1 : 0));
  SelectionObject()->MoveRight(&unit, &n, &e);
}

void ParaUp(Call& c) {
  auto [count, extend] = MoveArguments(c);
  _variant_t unit(static_cast<long>(Word::wdParagraph)), n(static_cast<long>(count)), e(static_cast<long>(extend ? 1 : 0));
  SelectionObject()->MoveUp(&unit, &n, &e);
}

void LineMove(Call& c, bool down) {
  auto [count, extend] = MoveArguments(c);
  CSelection& s = Sel();
  Document& m = s.spanDoc().model();
  const Story story = s.spanStory();
  const int32_t start = s.spanStart(), end = s.spanEnd();
  // Down goes from the last character selected, up from the first.
  int32_t at = down ? (extend || start == end ? end : std::max(start, end - 1)) : start;
  int32_t target = at;
  bool moved = false;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t next = down ? LineBelow(m, story, at) : LineAbove(m, story, at);
    if (next < 0) break;
    at = target = next;
    moved = true;
  }
  if (!moved) {
    if (!extend && start != end) s.place(story, down ? end : start, down ? end : start);
    return;
  }
  if (extend)
    s.place(story, down ? start : std::min(target, end), down ? std::max(target, start) : end);
  else
    s.place(story, target, target);
}

void StartOfLine(Call& c) {
  c.expectPositional(0, 0);
  CSelection& s = Sel();
  const int32_t lineStart = ParagraphStart(s.spanDoc().model(), s.spanStory(), s.spanStart());
  const bool moved = s.spanStart() != lineStart || s.spanEnd() != lineStart;
  s.place(s.spanStory(), lineStart, lineStart);
  c.setResult(moved ? -1 : 0);
}

// Cells: NextCell and PrevCell select the next or previous cell's text and
// give -1, or 0 when there is none (the selection stays).
void StepCell(Call& c, bool forward) {
  c.expectPositional(0, 0);
  CellInfo cell = CellAtSelection();
  Document& m = Sel().spanDoc().model();
  const TableInfo t = m.table(cell.table);
  int32_t row = cell.row, column = cell.atRowEnd ? cell.column - 1 : cell.column;
  for (;;) {
    if (forward) {
      if (cell.atRowEnd) {
        ++row, column = 1;
        cell.atRowEnd = false;
      } else {
        ++column;
      }
    } else {
      --column;
    }
    if (column < 1) {
      if (--row < 1) break;
      column = t.columns;
    }
    if (column > t.columns) ++row, column = 1;
    if (row > t.rows) break;
    try {
      CellInfo next = m.cell(cell.table, row, column);
      Select(next.start, next.end);
      c.setResult(-1);
      return;
    } catch (const std::exception&) {
      // a row with fewer cells: go on to the next place
    }
  }
  c.setResult(0);
}

void SelectTable(Call& c) {
  c.expectPositional(0, 0);
  CellInfo cell = CellAtSelection();
  TableInfo t = Sel().spanDoc().model().table(cell.table);
  Select(t.start, t.end);
}

void SelectRow(Call& c) {
  c.expectPositional(0, 0);
  CSelection& s = Sel();
  Document& m = s.spanDoc().model();
  CellInfo first = CellAtSelection();
  int32_t rowEnd = first.rowEnd;
  if (s.spanEnd() > s.spanStart()) {
    const int32_t last = s.spanEnd() - 1;
    if (m.tableContaining(s.spanStory(), last) == first.table) rowEnd = std::max(rowEnd, m.cellAt(s.spanStory(), last).rowEnd);
  }
  Select(first.rowStart, rowEnd);
}

void InsertRow(Call& c) {
  c.expectPositional(0, 0);
  CellInfo cell = CellAtSelection();
  CDocument& doc = Sel().spanDoc();
  doc.addRow(cell.table, cell.row, cell.row);
  CellInfo added = doc.model().cellAt(Sel().spanStory(), doc.model().cell(cell.table, cell.row, 1).start);
  Select(added.rowStart, added.rowEnd);
}

void DeleteCells(Call& c) {
  c.expectPositional(0, 0);
  CSelection& s = Sel();
  if (s.spanStart() == s.spanEnd()) Refuse(kCommandFailed, "nothing is selected");
  const int32_t at = s.spanDoc().deleteText(s.spanStory(), s.spanStart(), s.spanEnd());
  s.place(s.spanStory(), at, at);
}

void EditClear(Call& c) {
  c.expectPositional(0, 0);
  SelectionObject()->Delete();
}

void SelType(Call& c) {
  c.expectPositional(1, 1);
  const int32_t type = c.number(0);
  if (type == 1) {
    CSelection& s = Sel();
    s.place(s.spanStory(), s.spanStart(), s.spanStart());
  } else if (type != 2) {
    Refuse(kBadArgument, "the selection type " + std::to_string(type) + " is not 1 or 2");
  }
}

// Row and cell values (189, 175, 143) of the row or cell at the selection's
// start, kept on the document's rows and cells (Document::RowValue and
// CellValue say what each is in the saved file). A value outside its range
// is refused; reading gives what the row or cell shows.
struct ValueArgument {
  uint16_t argument;
  bool ofCell;
  int value;  // a Document::RowValue or CellValue
  int32_t min, max;
};

constexpr int32_t kMaxTwips = 31680;  // 22 inches
using RV = Document::RowValue;
using CV = Document::CellValue;

constexpr ValueArgument kValueArguments[] = {
    {275, false, static_cast<int>(RV::HeightRule), 0, 2},
    {278, false, static_cast<int>(RV::Height), 0, kMaxTwips},
    {276, false, static_cast<int>(RV::Indent), -kMaxTwips, kMaxTwips},
    {279, false, static_cast<int>(RV::Alignment), 0, 2},
    {367, false, static_cast<int>(RV::NoBreak), 0, 1},
    {368, false, static_cast<int>(RV::CellSpacing), 0, kMaxTwips},
    {355, false, static_cast<int>(RV::BorderTop), 0, 24},
    {356, false, static_cast<int>(RV::BorderLeft), 0, 24},
    {357, false, static_cast<int>(RV::BorderBottom), 0, 24},
    {358, false, static_cast<int>(RV::BorderRight), 0, 24},
    {359, false, static_cast<int>(RV::BorderInsideH), 0, 24},
    {360, false, static_cast<int>(RV::BorderInsideV), 0, 24},
    {171, true, static_cast<int>(CV::Shading), 0, 25},
    {160, true, static_cast<int>(CV::Width), 0, kMaxTwips},
    {161, true, static_cast<int>(CV::VerticalMerge), 0, 2},
};

const ValueArgument& ValueOf(uint16_t argument) {
  for (const ValueArgument& v : kValueArguments)
    if (v.argument == argument) return v;
  Refuse(kBadArgument, "named argument " + std::to_string(argument) + " is no row or cell value");
}

// Reads or writes each of `arguments` the call gives, for the row and the
// cell at the selection's start.
void RowAndCellValues(Call& c, std::initializer_list<uint16_t> arguments) {
  c.expectPositional(0, 0);
  const CellInfo cell = CellAtSelection();
  Document& m = Sel().spanDoc().model();
  const int32_t column = cell.atRowEnd ? cell.column - 1 : cell.column;
  for (uint16_t a : arguments) {
    if (!c.has(a)) continue;
    const ValueArgument& v = ValueOf(a);
    if (c.isSet(a)) {
      const int32_t value = c.namedNumber(a);
      if (value < v.min || value > v.max)
        Refuse(kBadArgument, "named argument " + std::to_string(a) + " takes " + std::to_string(v.min) + " to " +
                                 std::to_string(v.max) + ", not " + std::to_string(value));
      if (v.ofCell) m.setCellValue(cell.table, cell.row, column, static_cast<CV>(v.value), value);
      else m.setRowValue(cell.table, cell.row, static_cast<RV>(v.value), value);
    } else {
      c.putNamed(a, v.ofCell ? m.cellValue(cell.table, cell.row, column, static_cast<CV>(v.value))
                             : m.rowValue(cell.table, cell.row, static_cast<RV>(v.value)));
    }
  }
}

void RowFormat(Call& c) {
  c.allowNamed({275, 278, 276, 279, 367, 368, 355, 356, 357, 358, 359, 360, 171});
  RowAndCellValues(c, {275, 278, 276, 279, 367, 368, 355, 356, 357, 358, 359, 360, 171});
}

void CellNumber(Call& c) {
  c.allowNamed({160, 161});
  RowAndCellValues(c, {160, 161});
}

// 143: a short text kept per cell (236), in the model only.
void CellText(Call& c) {
  c.allowNamed({236});
  c.expectPositional(0, 0);
  const CellInfo cell = CellAtSelection();
  if (!c.has(236)) return;
  Document& m = Sel().spanDoc().model();
  const int32_t column = cell.atRowEnd ? cell.column - 1 : cell.column;
  if (c.isSet(236)) m.setCellNote(cell.table, cell.row, column, c.namedText(236));
  else c.putNamedText(236, m.cellNote(cell.table, cell.row, column));
}

void WindowCount(Call& c) {
  c.expectPositional(0, 0);
  c.setResult(App().GetWindows()->GetCount());
}

void NextWindow(Call& c) {
  c.expectPositional(0, 0);
  Word::WindowsPtr windows = App().GetWindows();
  const long n = windows->GetCount();
  if (n == 0) Refuse(kCommandFailed, "no window is open");
  long active = 0;
  for (long i = 1; i <= n && !active; ++i) {
    _variant_t index(i);
    if (windows->Item(&index)->GetActive()) active = i;
  }
  _variant_t next(active % n + 1);
  windows->Item(&next)->Activate();
}

// File locations: the word processor's folders by name ("DOC-PATH", the
// documents folder), kept in its own settings key.
constexpr const char* kLocationsKey = "Software\\Vorm\\Word Processor\\File Locations";

// The documents folder the word processor answers when none is set: the
// user's documents folder as the shell gives it, or the current folder for
// a user without a home.
std::string DefaultDocumentsFolder() {
  char personal[MAX_PATH] = {};
  if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, personal) == S_OK) return personal;
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

void FileLocations(Call& c) {
  c.allowNamed({406, 313});
  c.expectPositional(0, 0);
  const std::string name = c.namedText(406);
  if (name.empty()) Refuse(kBadArgument, "no file location is named");
  if (c.isSet(313)) {
    if (vorm::win::WriteRegistryString(HKEY_CURRENT_USER, kLocationsKey, name, c.namedText(313)) != ERROR_SUCCESS)
      Refuse(kCommandFailed, "the file location " + name + " could not be written");
    return;
  }
  std::string folder;
  if (!vorm::win::ReadRegistryString(HKEY_CURRENT_USER, kLocationsKey, name, folder) || folder.empty()) {
    if (name != "DOC-PATH") Refuse(kCommandFailed, "the file location " + name + " is not set");
    folder = DefaultDocumentsFolder();
  }
  c.putNamedText(313, folder);
}

// Views 32883 normal, 32884 outline, 32885 page layout: as a function, -1
// when the active window shows that view; as a command, switches to it.
void ViewCommand(Call& c, long type) {
  c.expectPositional(0, 0);
  Word::ViewPtr view = App().GetActiveWindow()->GetView();
  if (c.wantsResult()) {
    c.setResult(view->GetType() == type ? -1 : 0);
    return;
  }
  view->PutType(type);
}

// 209: the editing options; 342 is smart cut and paste.
void EditOptions(Call& c) {
  c.allowNamed({342});
  c.expectPositional(0, 0);
  Word::OptionsPtr options = App().GetOptions();
  if (c.isSet(342))
    options->PutSmartCutPaste(c.namedNumber(342) ? VARIANT_TRUE : VARIANT_FALSE);
  else if (c.isGet(342))
    c.putNamed(342, options->GetSmartCutPaste() ? 1 : 0);
}

// 197: revision marking of the active document (208).
void Revisions(Call& c) {
  c.allowNamed({208});
  c.expectPositional(0, 0);
  Word::_DocumentPtr doc = App().GetActiveDocument();
  if (c.isSet(208))
    doc->PutTrackRevisions(c.namedNumber(208) ? VARIANT_TRUE : VARIANT_FALSE);
  else if (c.isGet(208))
    c.putNamed(208, doc->GetTrackRevisions() ? 1 : 0);
}

// 168: bookmarks at the cursor: 152 adds, 645 goes to, 11 deletes (adding
// when none of them is given).
void EditBookmark(Call& c) {
  c.allowNamed({1, 152, 645, 11});
  c.expectPositional(0, 0);
  const std::string name = c.namedText(1);
  if (name.empty()) Refuse(kBadArgument, "no bookmark is named");
  Word::BookmarksPtr bookmarks = App().GetActiveDocument()->GetBookmarks();
  auto on = [&](uint16_t a) { return c.isSet(a) && c.namedNumber(a) != 0; };
  if (on(645) || on(11)) {
    if (!bookmarks->Exists(Bstr(name))) Refuse(kCommandFailed, "there is no bookmark " + name);
    _variant_t index(Bstr(name));
    Word::BookmarkPtr b = bookmarks->Item(&index);
    if (on(645))
      b->Select();
    else
      b->Delete();
    return;
  }
  _variant_t range(static_cast<IDispatch*>(SelectionObject()->GetRange().GetInterfacePtr()));
  bookmarks->Add(Bstr(name), &range);
}

// 215: runs a macro by name (1) when 501 is given.
void ToolsMacro(Call& c) {
  c.allowNamed({1, 501});
  c.expectPositional(0, 0);
  const std::string name = c.namedText(1);
  if (!c.isSet(501) || c.namedNumber(501) == 0) return;
  CommandHost* host = CurrentCommandHost();
  std::string reason = "no host program runs macros";
  if (!host || !host->RunMacro(name, reason)) Refuse(kCommandFailed, reason);
}

// A length as the word processor reads it: a number in the measurement
// unit, or with its unit written after it.
float Points(const std::string& text, long unit) {
  const char* p = text.c_str();
  char* rest = nullptr;
  const double v = std::strtod(p, &rest);
  if (rest == p) Refuse(kBadArgument, "\"" + text + "\" is not a length");
  std::string u(rest);
  u.erase(0, u.find_first_not_of(' '));
  double factor;
  if (u.empty()) {
    static const double kFactors[] = {72.0, 72.0 / 2.54, 72.0 / 25.4, 1.0, 12.0};
    factor = unit >= 0 && unit <= 4 ? kFactors[unit] : 72.0;
  } else if (u == "in" || u == "\"") {
    factor = 72.0;
  } else if (u == "cm") {
    factor = 72.0 / 2.54;
  } else if (u == "mm") {
    factor = 72.0 / 25.4;
  } else if (u == "pt") {
    factor = 1.0;
  } else if (u == "pi") {
    factor = 12.0;
  } else {
    Refuse(kBadArgument, "\"" + text + "\" has an unknown unit");
  }
  return static_cast<float>(v * factor);
}

// 187: the size (565 width, 566 height) and crops (180 left, 182 right,
// 179 top, 181 bottom) of the first picture in the selection.
void FormatPicture(Call& c) {
  c.allowNamed({499, 565, 566, 180, 181, 182, 179});
  c.expectPositional(0, 0);
  Word::InlineShapesPtr shapes = SelectionObject()->GetInlineShapes();
  if (shapes->GetCount() == 0) Refuse(kCommandFailed, "no picture is selected");
  Word::InlineShapePtr picture = shapes->Item(1);
  const long unit = App().GetOptions()->GetMeasurementUnit();
  const float oldWidth = picture->GetWidth(), oldHeight = picture->GetHeight();
  if (c.isSet(565)) {
    const float width = Points(c.namedText(565), unit);
    picture->PutWidth(width);
    if (!c.isSet(566) && oldWidth > 0) picture->PutHeight(oldHeight * width / oldWidth);
  }
  if (c.isSet(566)) picture->PutHeight(Points(c.namedText(566), unit));
  Word::PictureFormatPtr format = picture->GetPictureFormat();
  if (c.isSet(180)) format->PutCropLeft(Points(c.namedText(180), unit));
  if (c.isSet(182)) format->PutCropRight(Points(c.namedText(182), unit));
  if (c.isSet(179)) format->PutCropTop(Points(c.namedText(179), unit));
  if (c.isSet(181)) format->PutCropBottom(Points(c.namedText(181), unit));
}

// 117: find (404) and replace (205) in the selection, or in the document
// when nothing is selected; 480 replaces all, 217 matches case, 381 whole
// words, 203 pattern matching; 755 is accepted.
void EditReplace(Call& c) {
  c.allowNamed({404, 205, 480, 217, 381, 203, 755});
  c.expectPositional(0, 0);
  const std::string find = c.namedText(404);
  if (find.empty()) Refuse(kBadArgument, "nothing to find");
  const std::string replace = c.has(205) ? c.namedText(205) : std::string();
  auto flag = [&](uint16_t a) { return _variant_t(c.has(a) && c.namedNumber(a) != 0); };
  Word::SelectionPtr selection = SelectionObject();
  Word::RangePtr range = selection->GetStart() == selection->GetEnd()
                             ? Word::RangePtr(App().GetActiveDocument()->GetContent())
                             : selection->GetRange();
  Word::FindPtr finder = range->GetFind();
  _variant_t findText(Bstr(find)), replaceWith(Bstr(replace)), matchCase = flag(217), wholeWord = flag(381),
      wildcards = flag(203), forward(true), wrap(static_cast<long>(Word::wdFindStop)),
      mode(static_cast<long>(c.has(480) && c.namedNumber(480) ? Word::wdReplaceAll : Word::wdReplaceOne));
  finder->Execute(&findText, &matchCase, &wholeWord, &wildcards, om::Missing(), om::Missing(), &forward, &wrap,
                  om::Missing(), &replaceWith, &mode);
}

// ---- the table ----

using Handler = void (*)(Call&);

struct Command {
  uint16_t number;
  Handler handler;
};

void Cmd32975(Call& c) { StepCell(c, true); }
void Cmd32976(Call& c) { StepCell(c, false); }
void Cmd49160(Call& c) { LineMove(c, false); }
void Cmd49161(Call& c) { LineMove(c, true); }
void Cmd32883(Call& c) { ViewCommand(c, 1); }
void Cmd32884(Call& c) { ViewCommand(c, 2); }
void Cmd32885(Call& c) { ViewCommand(c, 3); }

// Commands without named arguments refuse any; the others list theirs.
void NoNamed(Call& c, Handler h) {
  c.allowNamed({});
  h(c);
}

const Command kCommands[] = {
    {22, NextWindow},            // the next document window
    {117, EditReplace},          // find and replace
    {127, TextToTableCommand},   // selected paragraphs to a table (0 paragraphs, 1 tabs, 2 commas, 3 the separator)
    {128, TableToTextCommand},   // the table to text, the same separators
    {131, InsertRow},            // a row above the selection's, selected
    {134, DeleteCells},          // deletes the selection across cells
    {139, SelectTable},          // selects the table
    {140, SelectRow},            // selects the selection's rows
    {143, CellText},             // a text kept per cell (236)
    {168, EditBookmark},         // bookmarks
    {175, CellNumber},           // the cell's width (160) and vertical merge (161)
    {187, FormatPicture},        // picture size and crops
    {189, RowFormat},            // the row's height, indent, alignment, borders..., and the cell's shading (171)
    {197, Revisions},            // revision marking (208)
    {209, EditOptions},          // editing options (342)
    {215, ToolsMacro},           // runs a macro
    {225, FileLocations},        // the document folder
    {32826, WindowCount},        // number of windows
    {32883, Cmd32883},           // normal view
    {32884, Cmd32884},           // outline view
    {32885, Cmd32885},           // page layout view
    {32897, EditClear},          // deletes the selection
    {32975, Cmd32975},           // next cell
    {32976, Cmd32976},           // previous cell
    {33135, SelStart},           // selection start
    {33136, SelEnd},             // selection end
    {33137, SetSelRange},        // selects [start, end)
    {33138, GetText},            // text between two positions
    {33142, RegisterHostCommand},  // an add-in library's command
    {33163, SelType},            // 1 makes the selection an insertion point at its start
    {33248, Separator},          // the cell separator
    {33249, QueryHostWindow},    // the main window
    {49153, CharRight},          // (count, extend)
    {49158, ParaUp},             // (count, extend)
    {49160, Cmd49160},           // line up (count, extend)
    {49161, Cmd49161},           // line down (count, extend)
    {49164, StartOfLine},        // to the start of the line: 0 when already there
};

bool HasNamedArguments(uint16_t number) {
  switch (number) {
    case 117: case 143: case 168: case 175: case 187: case 189: case 197: case 209: case 215: case 225: return true;
    default: return false;
  }
}

thread_local std::string t_lastFailure;

}  // namespace

std::string LastCommandFailure() { return t_lastFailure; }

void ResetCommandState() {
  State& k = Kept();
  std::lock_guard lock(k.mutex);
  k.separator = "\t";
}

int16_t DispatchCommand(uint16_t command, int16_t dialogOptions, int16_t argumentCount, WordOperand* arguments,
                        WordOperand* result) {
  t_lastFailure.clear();
  try {
    const Command* found = nullptr;
    for (const Command& c : kCommands)
      if (c.number == command) found = &c;
    if (!found) Refuse(kUnknownCommand, "command " + std::to_string(command) + " is not known");
    Call call(command, dialogOptions, argumentCount, arguments, result);
    if (HasNamedArguments(command))
      found->handler(call);
    else
      NoNamed(call, found->handler);
    return kSuccess;
  } catch (const CommandRefused& e) {
    t_lastFailure = e.what();
    return e.code();
  } catch (const _com_error& e) {
    t_lastFailure = vorm::com::ErrorText(e);
    return kCommandFailed;
  } catch (const std::exception& e) {
    t_lastFailure = e.what();
    return kCommandFailed;
  } catch (...) {  // C export wdCommandDispatch: it answers a result code and never raises
    t_lastFailure = "an unexpected failure";
    return kCommandFailed;
  }
}

}  // namespace vorm::word::basic
