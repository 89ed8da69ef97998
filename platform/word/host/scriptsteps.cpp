// The author's script steps of wordhost (find, table, cell, show) over the
// object model: see scriptsteps.h.
#include "platform/word/host/scriptsteps.h"

#include <map>
#include <stdexcept>
#include <string>

#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/find.h"
#include "platform/word/om/impl/object.h"
#include "platform/word/om/range.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/tables.h"
#include "platform/word/om/windows.h"

namespace vorm::word::host {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The table around the selection's start and the cell there.
struct CellAt {
  Word::TablePtr table;
  long row = 0, column = 0;
};

CellAt CellOfSelection(Word::_Application* app) {
  Word::SelectionPtr selection = app->GetSelection();
  const _variant_t inTable = selection->GetInformation(Word::wdWithInTable);
  if (inTable.vt != VT_BOOL || inTable.boolVal == VARIANT_FALSE) throw std::runtime_error("the cursor is not in a table");
  Word::CellPtr cell = selection->GetCells()->Item(1);
  return {selection->GetTables()->Item(1), cell->GetRowIndex(), cell->GetColumnIndex()};
}

long CellsInRow(const Word::TablePtr& table, long row) {
  return table->GetRows()->Item(row)->GetRange()->GetCells()->GetCount();
}

// Selects what a cell holds, without its end-of-cell mark.
void SelectCellText(Word::_Application* app, const Word::TablePtr& table, long row, long column) {
  Word::RangePtr range = table->Cell(row, column)->GetRange();
  app->GetSelection()->SetRange(range->GetStart(), range->GetEnd() - 1);
}

// How a character of the text stands between a line's double quotes: as a
// script writes a word (\" and \\), with find's codes for a caret, a tab,
// a line break and a paragraph mark (in a comment's text).
std::string QuotedCharacter(const std::string& ch) {
  static const std::map<std::string, std::string> kCodes = {
      {"\"", "\\\""}, {"\\", "\\\\"}, {"^", "^^"}, {"\t", "^t"}, {"\v", "^l"}, {"\r", "^p"}};
  const auto code = kCodes.find(ch);
  return code == kCodes.end() ? ch : code->second;
}

// The marks that `show` names, by the text a one-position range of them
// reads (with field codes shown); a cell's and a row's marks read alike.
const std::map<std::string, std::string>& MarkNames() {
  static const std::map<std::string, std::string> kNames = {
      {"\r", "paragraph"},   {"\r\a", "cell"},      {"\x13", "field"}, {"\x15", "field end"},
      {"\x01", "picture"},   {"\f", "page break"},  {"\x0E", "column break"}};
  return kNames;
}

// Writes the lines of `show`: texts gathered in quotes, marks between them,
// a new line after each paragraph, cell and row mark.
class ShownLines {
 public:
  void text(long pos, const std::string& ch) {
    startLine(pos);
    if (!quoted_) {
      separate();
      out_ += '"';
      quoted_ = true;
    }
    out_ += QuotedCharacter(ch);
  }
  void mark(long pos, const std::string& kind, const std::string& extra = std::string()) {
    startLine(pos);
    closeQuote();
    separate();
    out_ += "<" + kind + " " + std::to_string(pos) + extra + ">";
    if (kind == "paragraph" || kind == "cell" || kind == "row") endLine();
  }
  std::string finish() {
    if (open_) endLine();
    return out_;
  }

 private:
  void startLine(long pos) {
    if (open_) return;
    out_ += std::to_string(pos) + "\t";
    open_ = true;
    first_ = true;
  }
  void separate() {
    if (!first_) out_ += ' ';
    first_ = false;
  }
  void closeQuote() {
    if (quoted_) out_ += '"';
    quoted_ = false;
  }
  void endLine() {
    closeQuote();
    out_ += '\n';
    open_ = false;
  }
  std::string out_;
  bool open_ = false, first_ = true, quoted_ = false;
};

// The view's settings that `show` changes to read every position, put back
// as they were when it is done.
class AllShown {
 public:
  explicit AllShown(Word::ViewPtr view)
      : view_(std::move(view)), codes_(view_->GetShowFieldCodes()), hidden_(view_->GetShowHiddenText()) {
    view_->PutShowHiddenText(VARIANT_TRUE);
  }
  ~AllShown() {
    try {
      view_->PutShowFieldCodes(codes_);
      view_->PutShowHiddenText(hidden_);
    } catch (const _com_error&) {  // the view went with its window: nothing to put back
    }
  }
  AllShown(const AllShown&) = delete;
  AllShown& operator=(const AllShown&) = delete;
  void codes(bool on) { view_->PutShowFieldCodes(on ? VARIANT_TRUE : VARIANT_FALSE); }

 private:
  Word::ViewPtr view_;
  VARIANT_BOOL codes_, hidden_;
};

// The texts of the document's comments by the positions of their marks.
std::map<long, std::string> CommentTexts(const Word::_DocumentPtr& doc) {
  std::map<long, std::string> texts;
  Word::CommentsPtr comments = doc->GetComments();
  const long n = comments->GetCount();
  for (long i = 1; i <= n; ++i) {
    Word::CommentPtr c = comments->Item(i);
    texts[c->GetReference()->GetStart()] = om::Utf8(c->GetRange()->GetText());
  }
  return texts;
}

// The text each position of [0, length) reads: with field codes shown,
// then (for a field's result) without; a field's separator reads as
// neither and is "\x14".
std::vector<std::string> PositionTexts(const Word::_DocumentPtr& doc, AllShown& view, long length) {
  std::vector<std::string> texts(static_cast<size_t>(length));
  auto read = [&](long p) {
    _variant_t start(p), end(p + 1);
    return om::Utf8(doc->Range(&start, &end)->GetText());
  };
  view.codes(true);
  for (long p = 0; p < length; ++p) texts[static_cast<size_t>(p)] = read(p);
  view.codes(false);
  for (long p = 0; p < length; ++p) {
    std::string& t = texts[static_cast<size_t>(p)];
    if (t.empty()) t = read(p);
    if (t.empty()) t = "\x14";
  }
  return texts;
}

}  // namespace

void SelectText(Word::_Application* app, const std::string& text, long occurrence) {
  if (text.empty()) throw std::runtime_error("find needs a text");
  if (occurrence < 1) throw std::runtime_error("the occurrence to find counts from 1");
  Word::_DocumentPtr doc = app->GetActiveDocument();
  Word::RangePtr range = doc->GetContent();
  const long end = range->GetEnd();
  for (long found = 0; found < occurrence; ++found) {
    if (found > 0) range->SetRange(range->GetEnd(), end);
    Word::FindPtr find = range->GetFind();
    find->ClearFormatting();
    find->PutText(_bstr_t(text.c_str()));
    find->PutForward(VARIANT_TRUE);
    find->PutWrap(0);
    find->PutMatchCase(VARIANT_TRUE);
    find->PutMatchWholeWord(VARIANT_FALSE);
    find->PutMatchWildcards(VARIANT_FALSE);
    if (!find->Execute()) {
      if (found == 0) throw std::runtime_error(Quoted(text) + " is not in the document");
      throw std::runtime_error("the document holds " + Quoted(text) + " " + std::to_string(found) +
                               (found == 1 ? " time" : " times") + ", not " + std::to_string(occurrence));
    }
  }
  app->GetSelection()->SetRange(range->GetStart(), range->GetEnd());
}

void InsertTable(Word::_Application* app, long rows, long columns) {
  Word::SelectionPtr selection = app->GetSelection();
  selection->Collapse();
  Word::RangePtr at = selection->GetRange();
  Word::TablePtr table = at->GetTables()->Add(at, rows, columns);
  const long first = table->Cell(1, 1)->GetRange()->GetStart();
  selection->SetRange(first, first);
}

void SelectCell(Word::_Application* app, CellMove move, long row, long column) {
  const CellAt here = CellOfSelection(app);
  const long rows = here.table->GetRows()->GetCount();
  if (move == CellMove::At) {
    if (row < 1 || row > rows) throw std::runtime_error("the table has no row " + std::to_string(row));
    if (column < 1 || column > CellsInRow(here.table, row))
      throw std::runtime_error("row " + std::to_string(row) + " has no cell " + std::to_string(column));
  } else if (move == CellMove::Next) {
    row = here.row;
    column = here.column + 1;
    if (column > CellsInRow(here.table, row)) {
      if (++row > rows) throw std::runtime_error("the cursor is in the table's last cell");
      column = 1;
    }
  } else {
    row = here.row;
    column = here.column - 1;
    if (column < 1) {
      if (--row < 1) throw std::runtime_error("the cursor is in the table's first cell");
      column = CellsInRow(here.table, row);
    }
  }
  SelectCellText(app, here.table, row, column);
}

std::string ShowDocument(Word::_Application* app) {
  Word::_DocumentPtr doc = app->GetActiveDocument();
  const std::map<long, std::string> comments = CommentTexts(doc);
  const long length = doc->GetContent()->GetEnd();
  std::vector<std::string> texts;
  {
    AllShown view(app->GetActiveWindow()->GetView());
    texts = PositionTexts(doc, view, length);
  }
  ShownLines lines;
  for (long p = 0; p < length; ++p) {
    const std::string& t = texts[static_cast<size_t>(p)];
    if (t == "\x05") {
      const auto c = comments.find(p);
      std::string said;
      if (c != comments.end())
        for (size_t i = 0; i < c->second.size(); ++i) said += QuotedCharacter(c->second.substr(i, 1));
      lines.mark(p, "comment", " " + Quoted(said));
    } else if (t == "\x14") {
      lines.mark(p, "field separator");
    } else if (t == "\r\a") {
      _variant_t start(p), end(p);
      const _variant_t rowEnd = doc->Range(&start, &end)->GetInformation(Word::wdAtEndOfRowMarker);
      lines.mark(p, rowEnd.vt == VT_BOOL && rowEnd.boolVal != VARIANT_FALSE ? "row" : "cell");
    } else if (const auto name = MarkNames().find(t); name != MarkNames().end()) {
      lines.mark(p, name->second);
    } else {
      lines.text(p, t);
    }
  }
  return lines.finish();
}

}  // namespace vorm::word::host
