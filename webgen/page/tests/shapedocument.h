// Templates of section shapes for the page tests and the end-to-end shape
// test: paragraphs and a table written through the document model, with
// command marks, numbered list paragraphs and bookmarks from a small markup;
// and what a page made of one shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/msxml/msxml.h"
#include "platform/word/model/document.h"

namespace vorm::webgen::testing {

// The markup of paragraphs: "{INITIALS|text}" is a command mark (a comment
// with those initials), "\r" ends a paragraph, a paragraph opening with
// "#" is a numbered list paragraph (list 1), "[[NAME|" and "]]" bound a
// bookmark, "{PICTURE|file}" is the picture of that file. A table's cells
// take marks, pictures and text only.
struct ShapeMarkup {
  std::string before;
  std::vector<std::vector<std::string>> rows;  // empty: no table
  std::string after;
};

// Inserts marks and text at `at`; the positions inserted.
int32_t InsertMarks(vorm::word::Document& doc, int32_t at, const std::string& markup);

// A new document whose numbering numbers list 1 "1.", "2.", ..., made in
// `folder`, holding the shape.
std::unique_ptr<vorm::word::Document> BuildShapeDocument(const ShapeMarkup& shape, const std::string& folder);

// What a reader sees of a page's body: each shown paragraph or list item
// (an item of a numbered list with its number; a picture as "[picture]"),
// each shown table row as its cells' texts joined by "|", empty lines left out, the lines joined
// by " / "; the shown tables; the names of the anchors, joined by " ".
struct ShownPage {
  std::string lines;
  size_t tables = 0;
  std::string anchors;
};
ShownPage ReadShownPage(const MSXML::IXMLDOMNodePtr& body);

}  // namespace vorm::webgen::testing
