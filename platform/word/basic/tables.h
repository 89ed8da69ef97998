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

// Replaces the table with its text: the cells of a row joined by
// `separator`, each row ending in a paragraph mark (one position fewer per
// row). Returns the text's extent.
std::pair<int32_t, int32_t> TableToText(om::CDocument& doc, Story story, ObjectId table, const std::string& separator);

// Replaces the paragraphs that [start, end) touches with a table: one row
// per paragraph, its cells split at `separator` (never inside a field).
// Returns the table's extent.
std::pair<int32_t, int32_t> TextToTable(om::CDocument& doc, Story story, int32_t start, int32_t end,
                                        const std::string& separator);

}  // namespace vorm::word::basic
