// Keeps the format of a table REPEAT's table across a regeneration by the
// document process. Around the generation of one element:
// - applyTableFormats (before): every TABLEINFO command in the element that
//   carries a captured format has its text turned back into a table, its
//   soft-return aliases back into line breaks, and its recorded row, table
//   and cell values written back;
// - captureTableFormats (after): every table in the element that follows a
//   TABLEINFO command not captured yet has its values recorded into the
//   command's start and END comments (kind "Table" when the text at its
//   start is hidden, else "Row"), and is turned into text with the field
//   separator between cells ("Row": line breaks become the alias).
// The converter sets the word processor's cell separator to the field
// separator for its lifetime and gives the old one back when destroyed.
//
// Failures: a command that is not in its form (no kind, no END marker, a
// record that does not read, a table with more cells than a record holds)
// is left as it is; the passes go on with the next command and always
// answer success. The word processor's refusals of object-model calls are
// raised as _com_error.
#pragma once

#include "base/status.h"
#include "base/vormstring.h"

struct TableFormatRecord;

class VormElement;

// The character that separates a table's cells while the table is text:
// the first of FieldSeparatorChar, '`' when it is empty.
char TableFieldSeparator();

class TableInfoConverter {
 public:
  // Reads FieldSeparatorChar (default '`') and SoftReturnAliasChar (default
  // '^'), first character of each; switches the word processor's separator.
  TableInfoConverter();
  TableInfoConverter(const TableInfoConverter&) = delete;
  TableInfoConverter& operator=(const TableInfoConverter&) = delete;
  virtual ~TableInfoConverter();

  void applyTableFormats(VormStatus& status, VormElement& element);
  void captureTableFormats(VormStatus& status);

  char fieldSeparator() const { return fieldSeparator_; }
  char softReturnAlias() const { return softReturnAlias_; }
  char savedSeparator() const { return savedSeparator_; }

 private:
  // The form error or success of one command.
  VormStatus applyOne(int startPosition);
  VormStatus applyRow(int startPosition, int endPosition, const TableFormatRecord& record);
  VormStatus applyTable(int startPosition, int endPosition, const TableFormatRecord& record);
  VormStatus captureOne(const VormString& kind);

  int regionStart_ = 0;
  char fieldSeparator_ = '`';
  char softReturnAlias_ = '^';
  char savedSeparator_ = '\t';
};

// The bookmark that keeps the end of the element between the two passes.
const VormString& SelectionEndBookmark();
