// Where a command's stored text carries the description of its table.
//
// A table section's MASTER (and a REPEAT read from it) stores, after the
// REPEAT's own text, "TABLEINFO:A:", the rows flag ('1' for a section of two
// rows, '0' for one), ":", and then what the table handling writes (the kind
// word and the table's format, document/tableinfo.h). Every reader of a
// command text that looks for that part, cuts it off or reads its rows flag
// goes through TableInfoIn.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/vormstring.h"

// The word the table's description begins with, and its lead-in up to the
// rows flag.
inline constexpr char kTableInfoWord[] = "TABLEINFO";
inline constexpr char kTableInfoLeadIn[] = "TABLEINFO:A:";

struct TableInfoPart {
  // Where the description begins: the command's own text ends there.
  size_t at = std::string_view::npos;
  // The rows flag (the character after the lead-in) is '1'.
  bool twoRows = false;
  // The kind word that follows the flag ("Table", "Row"), ended by ':';
  // empty before the table's format was captured.
  std::string_view kind;

  bool found() const { return at != std::string_view::npos; }
};

// The table description of a command text: the first `marker` after the
// command's tag letter; not found when the text has none there. The report
// generator and the editors take the word alone for the description; the
// web-page generator takes only the whole lead-in (kTableInfoLeadIn).
TableInfoPart TableInfoIn(std::string_view commandText, std::string_view marker = kTableInfoWord);
// The description a table section's MASTER gets when it is made, before the
// table's format is captured: the lead-in, the rows flag and ":".
std::string NewTableInfoText(bool twoRows);

// A MASTER's stored text as the REPEAT it stands for: the letter R in place
// of its tag letter, cut before its table description.
VormString MasterAsRepeatText(const VormString& masterText);
