// Tables to text and text to tables, keeping what the cells hold (fields,
// comments, pictures, formatting). Internal to WordBasic.
#pragma once

#include <string>
#include <utility>

#include "platform/word/model/document.h"

namespace vorm::word::om {
class CDocument;
}

namespace vorm::word::basic {

// Replaces the table's rows from `firstRow` to `lastRow` (0: the last; 1 to
// 0: the whole table) with their text: the cells of a row joined by
// `separator`, each row ending in a paragraph mark (one position fewer per
// row); the rows above stay a table, and those below become a table of
// their own after the text, as the word processor splits a table. Returns
// the text's extent.
std::pair<int32_t, int32_t> TableToText(om::CDocument& doc, Story story, ObjectId table, const std::string& separator,
                                        int32_t firstRow = 1, int32_t lastRow = 0);

// Replaces the paragraphs that [start, end) touches with a table: one row
// per paragraph, its cells split at `separator` (never inside a field).
// Paragraphs right after a table of as many columns become its last rows.
// Returns the extent of the rows made.
std::pair<int32_t, int32_t> TextToTable(om::CDocument& doc, Story story, int32_t start, int32_t end,
                                        const std::string& separator);

}  // namespace vorm::word::basic
