// The format record that a table REPEAT's MASTER command keeps in its
// TABLEINFO text, so that the document process can turn the table into text
// for a regeneration and give it its format back afterwards. From the word
// "TABLEINFO" on, every field ends with ":":
//   TABLEINFO:A:<rows flag>:<kind>:<width>:<A1..A7>:<B1..B7>:1:<C1>:<C2>:
//   0:0:0:0:0:0:0:0:<n>: and n cell records <text>:<value>:<value>:
// The kind ("Table" or "Row") is absent until a format is captured; n is the
// table's column count, doubled for two rows.
//
// Texts of any length are kept whole. A record may hold at most
// kMaxTableFormatCells cells: a text that names more, or that ends before
// its fields do, does not read and gives TableFormError().
#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "base/vormstring.h"

inline constexpr int kMaxTableFormatCells = 62;

struct TableCellFormat {
  std::string text;
  short first = 0, second = 0;
};

struct TableFormatRecord {
  int rowsFlag = 0;  // 1: two rows
  std::string kind;  // "Table" or "Row"; empty before a capture
  std::string width = ".15\"";
  short firstRow[7] = {};   // A1..A7
  short secondRow[7] = {};  // B1..B7
  short table[2] = {};      // C1, C2
  std::vector<TableCellFormat> cells;
};

// The status of a TABLEINFO command that is not in its form: code 63 and
// "Vorm table does not have proper form".
const VormStatus& TableFormError();

// Reads the record of a TABLEINFO text (which may begin with the rest of the
// command: the description is found as TableInfoIn finds it);
// TableFormError() when it does not read.
TableFormatRecord ReadTableFormat(VormStatus& status, const VormString& text);
// Fields 5 onwards: the width, the values, n and the cell records.
VormString WriteTableFormat(const TableFormatRecord& record);
