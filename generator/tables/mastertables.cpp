// Turning a master table into text and back, with its saved format. The
// word processor's own table commands do the conversions (cells split at
// the separator it keeps, which is set for the call and given back); the
// formats are the table's, rows' and cells' FormatXML.
#include "generator/tables/mastertables.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/find.h"
#include "platform/word/om/range.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/tables.h"
#include "wordops/commandblock.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcommands.h"
#include "wordops/wordcursor.h"
#include "wordops/wordtableinfo.h"

namespace vorm::generator {

namespace {

Word::TablePtr TableAt(int position) {
  _variant_t at(static_cast<long>(position));
  Word::TablesPtr tables = CurrentWordApplication()->GetActiveDocument()->Range(&at, &at)->GetTables();
  return tables->GetCount() > 0 ? tables->Item(1) : Word::TablePtr();
}

// Carets doubled, so that the word processor's find takes the text as it is.
VormString LiteralFindText(const VormString& text) {
  std::string out;
  for (const char c : text.str()) {
    out.push_back(c);
    if (c == '^') out.push_back('^');
  }
  return VormString(out);
}

// Paragraph marks in a table's range text; cell and row ends read "\r\a".
bool HoldsParagraphMark(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\a')) return true;
  return false;
}

SavedRowFormat ReadRowFormat(const Word::TablePtr& table, LONG row, LONG columns) {
  SavedRowFormat format;
  format.row = static_cast<const char*>(table->GetRows()->Item(row)->GetFormatXML());
  for (LONG column = 1; column <= columns; ++column)
    format.cells.emplace_back(static_cast<const char*>(table->Cell(row, column)->GetFormatXML()));
  return format;
}

// Writing a format a row or cell has already changes nothing: a plain
// table's thousands of block rows cost little here.
void WriteRowFormat(const Word::TablePtr& table, LONG row, const SavedRowFormat& format) {
  table->GetRows()->Item(row)->PutFormatXML(format.row.c_str());
  LONG column = 1;
  for (const std::string& cell : format.cells) table->Cell(row, column++)->PutFormatXML(cell.c_str());
}

// Runs one of the table commands with `separator` as the cell separator the
// word processor keeps, and gives the kept one back; false when it refused.
template <class Command>
bool WithSeparator(char separator, Command&& command) {
  const char kept = WordBasicGetChar();
  command(separator);
  const bool done = LastWordCommandResult() == 0;
  WordBasicInsert(kept);
  return done;
}

// The values' stand-ins in the restored table become the characters they
// stand for.
void PutBackStandIns(const Word::TablePtr& table, const MasterTableText& text) {
  Word::RangePtr cells = table->GetRange();
  const std::pair<const VormString*, VormString> pairs[] = {
      {&text.separatorStandIn, VormString(std::string(1, text.separator))},
      {&text.replacementStandIn, text.paraReplacement}};
  for (const auto& [standIn, meant] : pairs) {
    if (standIn->isEmpty() || meant.isEmpty()) continue;
    SetSelectionRange(static_cast<int>(cells->GetStart()), static_cast<int>(cells->GetEnd()));
    ReplaceInSelection(LiteralFindText(*standIn), LiteralFindText(meant));
  }
}

}  // namespace

void ReplaceInSelection(const VormString& find, const VormString& replacement) {
  Word::FindPtr finder = CurrentWordApplication()->GetSelection()->GetFind();
  finder->ClearFormatting();
  finder->GetReplacement()->ClearFormatting();
  _variant_t text(find.c_str()), with(replacement.c_str()), off(false), forward(true);
  _variant_t stop(static_cast<long>(Word::wdFindStop)), all(static_cast<long>(Word::wdReplaceAll));
  finder->Execute(&text, &off, &off, &off, &off, &off, &forward, &stop, &off, &with, &all);
}

MasterTableRefusal PrepareMasterTable(int repeatPosition, int repeatEndPosition, const MasterTableText& text,
                                      SavedTable& saved, int& shift) {
  Word::TablePtr table = TableAt(repeatPosition);
  if (!table) return MasterTableRefusal::kNotTurnedIntoText;
  Word::RangePtr range = table->GetRange();
  const int start = static_cast<int>(range->GetStart());
  const int end = static_cast<int>(range->GetEnd());
  const std::string content(static_cast<const char*>(range->GetText()));
  const bool marks = HoldsParagraphMark(content);
  if (content.find(text.separator) != std::string::npos) return MasterTableRefusal::kHoldsSeparator;
  if (!text.paraReplacement.isEmpty() && content.find(text.paraReplacement.str()) != std::string::npos)
    return MasterTableRefusal::kHoldsReplacement;
  if (marks && text.paraReplacement.isEmpty()) return MasterTableRefusal::kParagraphMarksWithoutReplacement;
  const LONG rows = table->GetRows()->GetCount();
  const LONG columns = table->GetColumns()->GetCount();
  SetSelectionRange(repeatPosition, repeatPosition);
  saved.repeatedRow = SelectionStartRow();
  SetSelectionRange(repeatEndPosition, repeatEndPosition);
  saved.blockRows = std::max(1, SelectionStartRow() - saved.repeatedRow + 1);
  saved.rows.clear();
  try {
    for (LONG row = 1; row <= rows; ++row) saved.rows.push_back(ReadRowFormat(table, row, columns));
  } catch (const _com_error&) {
    // A row with fewer cells: its text would not come back as the same row.
    return MasterTableRefusal::kRowsOfDifferentLengths;
  }
  // Each row of the table ends its cells and itself with a cell mark; a
  // table in a cell brings marks of its own.
  const std::ptrdiff_t cellMarks = std::count(content.begin(), content.end(), '\a');
  if (cellMarks > static_cast<std::ptrdiff_t>(rows) * (columns + 1)) return MasterTableRefusal::kHoldsTable;
  saved.table = static_cast<const char*>(table->GetFormatXML());
  if (marks) {
    SetSelectionRange(start, end);
    ReplaceInSelection("^p", LiteralFindText(text.paraReplacement));
  }
  // The rows' extents in the text form: one position fewer than the row,
  // whose cell marks become separators and its row mark a paragraph mark.
  saved.tableStart = start;
  const LONG lastBlockRow = saved.repeatedRow + saved.blockRows - 1;
  int rowStart = start;
  for (LONG row = 1; row <= rows; ++row) {
    Word::RangePtr rowRange = table->GetRows()->Item(row)->GetRange();
    const int length = static_cast<int>(rowRange->GetEnd() - rowRange->GetStart()) - 1;
    if (row == saved.repeatedRow) saved.rowStart = rowStart;
    if (row == lastBlockRow) saved.rowEnd = rowStart + length;
    rowStart += length;
  }
  SetSelectionRange(start, start);
  if (!WithSeparator(text.separator, InsertCharCommand128)) {
    if (marks) {
      SetSelectionRange(start, static_cast<int>(table->GetRange()->GetEnd()));
      ReplaceInSelection(LiteralFindText(text.paraReplacement), "^p");
    }
    return MasterTableRefusal::kNotTurnedIntoText;
  }
  shift = rowStart - end;
  return MasterTableRefusal::kNone;
}

int RestoreMasterTable(const SavedTable& saved, int start, int end, const MasterTableText& text) {
  SetSelectionRange(start, end);
  if (!WithSeparator(text.separator, InsertCharCommand127)) return -1;
  Word::TablePtr table = TableAt(start);
  if (!table || saved.rows.empty()) return -1;
  // The formats go back before the paragraph marks do, so that a cell's
  // new paragraphs take its own paragraph format; the table's last, as its
  // grid is the cells' widths.
  const LONG rows = table->GetRows()->GetCount();
  const size_t repeated = static_cast<size_t>(saved.repeatedRow - 1);
  const size_t blockRows = static_cast<size_t>(std::max(1, saved.blockRows));
  for (LONG row = 1; row <= rows; ++row) {
    const size_t index = static_cast<size_t>(row - 1);
    const size_t from = index < repeated ? index : repeated + (index - repeated) % blockRows;
    WriteRowFormat(table, row, saved.rows[std::min(from, saved.rows.size() - 1)]);
  }
  table->PutFormatXML(saved.table.c_str());
  Word::RangePtr cells = table->GetRange();
  if (!text.paraReplacement.isEmpty()) {
    SetSelectionRange(static_cast<int>(cells->GetStart()), static_cast<int>(cells->GetEnd()));
    ReplaceInSelection(LiteralFindText(text.paraReplacement), "^p");
  }
  PutBackStandIns(table, text);
  if (text.rightToLeft) {
    cells = table->GetRange();
    SetSelectionRange(static_cast<int>(cells->GetStart()), static_cast<int>(cells->GetEnd()));
    CurrentWordApplication()->GetSelection()->RtlPara();
  }
  const int after = static_cast<int>(table->GetRange()->GetEnd());
  SetSelectionRange(after, after);
  return after;
}

}  // namespace vorm::generator
