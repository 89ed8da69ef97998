#include "platform/word/basic/tables.h"

#include <vector>

#include "platform/word/basic/call.h"
#include "platform/word/om/impl/document.h"

namespace vorm::word::basic {

namespace {

std::u32string Utf32(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out += c;
    i += n;
  }
  return out;
}

}  // namespace

std::pair<int32_t, int32_t> TableToText(om::CDocument& doc, Story story, ObjectId table, const std::string& separator,
                                        int32_t firstRow, int32_t lastRow) {
  Document& m = doc.model();
  const TableInfo t = m.table(table);
  if (firstRow < 1 || firstRow > t.rows) firstRow = 1;
  if (lastRow < firstRow || lastRow > t.rows) lastRow = t.rows;
  // Every cell's content first: the rows go before anything is inserted.
  std::vector<std::vector<FragmentPtr>> rows(lastRow - firstRow + 1);
  // The rows below, whole, to stand as a table after the text.
  const FragmentPtr below = lastRow < t.rows ? m.copy(story, m.cell(table, lastRow + 1, 1).rowStart, t.end) : nullptr;
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    for (int32_t c = 1; c <= t.columns; ++c) {
      try {
        const CellInfo cell = m.cell(table, r, c);
        rows[r - firstRow].push_back(m.copy(story, cell.start, cell.end));
      } catch (const std::exception&) {
        break;  // a row with fewer cells
      }
    }
  }
  // Whole rows go with their marks; the text follows the rows that stay.
  const int32_t from = firstRow == 1 ? t.start : m.cell(table, firstRow, 1).rowStart;
  int32_t pos = doc.deleteText(story, from, t.end);
  const int32_t start = pos;
  // Where another table follows at once (the rows below, split off by an
  // earlier turn into text), the text inserted before it makes a paragraph
  // of its own, or takes the empty one kept between the tables: that
  // paragraph's mark ends the last row.
  const auto tableAt = [&](int32_t at) {
    const ObjectId following = at < m.length(story) ? m.tableContaining(story, at) : 0;
    return following != 0 && m.table(following).start == at;
  };
  const bool beforeTable = tableAt(pos) || (m.text(story, pos, pos + 1) == "\r" && tableAt(pos + 1));
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& cells = rows[r];
    for (size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) pos += doc.insertText(story, pos, separator);
      auto [s, e] = doc.paste(story, pos, cells[c]);
      pos = e;
    }
    if (r + 1 == rows.size() && beforeTable && m.text(story, pos, pos + 1) == "\r") {
      ++pos;
      continue;
    }
    pos += doc.insertText(story, pos, "\r");
  }
  if (below) doc.paste(story, pos, below);
  return {start, pos};
}

std::pair<int32_t, int32_t> TextToTable(om::CDocument& doc, Story story, int32_t start, int32_t end,
                                        const std::string& separator) {
  Document& m = doc.model();
  const std::u32string sep = Utf32(separator);
  if (sep.size() != 1) Refuse(kBadArgument, "the separator is not one character");
  const int32_t first = m.paragraphRange(story, start).first;
  const int32_t last = m.paragraphRange(story, end > start ? end - 1 : start).second;
  if (m.tableContaining(story, first) || m.tableContaining(story, last - 1) || !m.tablesIn(story, first, last).empty())
    Refuse(kCommandFailed, "the selection already holds a table");
  // Paragraphs of one shape, not joining a table before them, become a
  // table where they stand: nothing is copied, however many rows they are.
  const ObjectId above = first > 0 ? m.tableContaining(story, first - 1) : 0;
  const bool afterTable = above != 0 && m.table(above).end == first;
  if (sep[0] != U'\r' && !afterTable && last < m.length(story)) {
    const int32_t rowsBefore = m.length(story);
    if (const ObjectId made = m.paragraphsToTable(story, first, last, sep[0])) {
      const int32_t grown = m.length(story) - rowsBefore;
      doc.shift(story, last, last, last + grown);
      const TableInfo t = m.table(made);
      return {t.start, t.end};
    }
  }
  // Cells: [from, to) stretches of each paragraph, split at the separator
  // outside fields.
  std::vector<std::vector<FragmentPtr>> rows;
  const std::u32string chars = m.characters(story, first, last);
  std::vector<FragmentPtr> cells;
  int32_t from = first, depth = 0;
  size_t columns = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(chars.size()); ++i) {
    const char32_t c = chars[i];
    const int32_t pos = first + i;
    if (c == 19) ++depth;
    if (c == 21 && depth > 0) --depth;
    const bool cellEnd = depth == 0 && (c == U'\r' || (sep[0] != U'\r' && c == sep[0]));
    if (!cellEnd) continue;
    cells.push_back(m.copy(story, from, pos));
    from = pos + 1;
    if (c == U'\r') {
      columns = std::max(columns, cells.size());
      rows.push_back(std::move(cells));
      cells.clear();
    }
  }
  if (sep[0] == U'\r') {
    // One cell per paragraph, one column.
    std::vector<std::vector<FragmentPtr>> single;
    for (auto& r : rows)
      for (auto& f : r) single.push_back({f});
    rows.swap(single);
    columns = 1;
  }
  if (rows.empty()) Refuse(kCommandFailed, "nothing to make a table of");
  const int32_t length = m.length(story);
  // The story's last paragraph mark stays: the table goes before it.
  const int32_t cut = last >= length ? length - 1 : last;
  const int32_t at = doc.deleteText(story, first, cut);
  const int32_t before = m.length(story);
  // Rows made right after a table of as many columns join it, as in the
  // word processor; otherwise they make a table of their own.
  const ObjectId previous = at > 0 ? m.tableContaining(story, at - 1) : 0;
  const bool joins = previous != 0 && m.table(previous).end == at &&
                     m.table(previous).columns == static_cast<int32_t>(columns);
  ObjectId table = previous;
  int32_t firstRow = 1;
  if (joins) {
    const int32_t existing = m.table(previous).rows;
    for (size_t r = 0; r < rows.size(); ++r) m.addRow(previous, existing + 1 + static_cast<int32_t>(r), existing);
    firstRow = existing + 1;
  } else {
    table = m.addTable(story, at, static_cast<int32_t>(rows.size()), static_cast<int32_t>(columns));
  }
  doc.shift(story, at, at, at + (m.length(story) - before));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const CellInfo cell = m.cell(table, firstRow + static_cast<int32_t>(r), static_cast<int32_t>(c + 1));
      doc.paste(story, cell.start, rows[r][c]);
    }
  }
  const TableInfo t = m.table(table);
  return {joins ? m.cell(table, firstRow, 1).rowStart : t.start, t.end};
}

}  // namespace vorm::word::basic
