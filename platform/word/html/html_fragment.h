// Reading HTML into a range: formatted text handed over as HTML (a whole page
// or a fragment) becomes text with formatting at a position of a story.
//
// What is read: paragraphs and other blocks (each ends with a paragraph
// mark, the last one too), <br> (a line break), bold, italic and underline
// (<b> <strong> <i> <em> <u> and CSS), font name, size and colour (<font>
// and CSS), links (HYPERLINK fields), lists (each item a paragraph that
// starts with its label: a bullet or its number and a tab) and tables (rows
// and cells; <th> cells bold). Whitespace is collapsed as a browser does,
// except in <pre>. Other markup keeps its text; scripts, styles and the head
// are skipped. Text that is only inline (no block) ends without a mark.
//
// The bytes are read in the charset the page declares, UTF-8 when it
// declares none; the parser never touches the network.
#pragma once

#include <cstdint>
#include <string>

#include "platform/word/model/document.h"

namespace vorm::word {

// Inserts `html` at `pos` of `story` and returns the number of positions
// inserted. Empty or unreadable HTML (bad bytes for its charset, an
// unterminated comment, tag or attribute) is a WordError (BadFile) and the
// document is left unchanged; so is any other failure, since the content is
// built aside and inserted in one step.
int32_t InsertHtml(Document& doc, Story story, int32_t pos, const std::string& html);

}  // namespace vorm::word
