// Makers of the object model's smaller objects, each returning a new object
// counted for the caller. Internal to the object model.
#pragma once

#include <string>

#include "platform/word/om/impl/document.h"

namespace Office {
struct DocumentProperties;
}

namespace vorm::word::om {

class TextSpan;

Word::Comments* NewComments(Span span);
Word::KeptComments* NewKeptComments(CDocument* doc);
Word::Comment* NewComment(CDocument* doc, ObjectId id);
Word::Fields* NewFields(Span span);
Word::Field* NewField(CDocument* doc, ObjectId id);
// The font of a span as it stands now (following edits); from the selection,
// setting it on an insertion point formats what is typed next.
Word::Font* NewFont(TextSpan& span);
Word::Font* NewStyleFont(CDocument* doc, const std::string& styleId);
// Gives `to` every property `from` defines (not wdUndefined, not "").
void CopyFont(Word::Font* from, Word::Font* to);
Word::InlineShapes* NewInlineShapes(Span span);
Word::InlineShape* NewInlineShape(CDocument* doc, ObjectId id);
Word::Tables* NewTables(Span span);
Word::Table* NewTable(CDocument* doc, ObjectId id);
Word::Cells* NewCells(Span span);
// The rows of the first table the span touches, from the row of its start
// to the row of its end (or the table's last); none outside tables.
Word::Rows* NewRows(Span span);
Word::Cell* NewCell(CDocument* doc, ObjectId table, int32_t row, int32_t column);
Word::Borders* NewTextBorders(Span span);
Word::Borders* NewTableBorders(CDocument* doc, ObjectId table);
Word::Borders* NewPictureBorders(CDocument* doc, ObjectId picture);
Word::ListFormat* NewListFormat(Span span);
Word::Find* NewFind(TextSpan& span);
Word::Bookmarks* NewBookmarks(CDocument* doc);
Word::Hyperlinks* NewHyperlinks(CDocument* doc);
Word::Styles* NewStyles(CDocument* doc);
Word::Style* NewStyle(CDocument* doc, const std::string& styleId);
Word::Template* NewTemplate(const std::string& fullName);
Word::Shapes* NewShapes(CDocument* doc);
Word::Characters* NewCharacters(CDocument* doc);
Word::TablesOfContents* NewTablesOfContents(CDocument* doc);
Office::DocumentProperties* NewDocumentProperties(CDocument* doc, bool custom);
Word::System* NewSystem();
Word::FontNames* NewFontNames();
Word::Documents* NewDocuments(CApplication* app);

// The range object behind an argument (a Range, the Selection, or a VARIANT
// holding one) of this document; E_INVALIDARG for anything else.
struct SpanArg {
  Story story;
  int32_t start, end;
};
SpanArg RangeOf(IUnknown* object, CDocument& doc, const char* name);

// Updates a field as the word processor does for its type; false when the
// field kind is not one we bring up to date or the result shows an error.
bool UpdateField(CDocument& doc, ObjectId field);
// Rebuilds a TOC field's result from the headings of the main story.
void UpdateTableOfContents(CDocument& doc, ObjectId field);

// Built-in style numbers: the style's id, name and type in a document; false for an unknown number.
bool BuiltInStyle(LONG number, std::string& id, std::string& name, std::string& type);
// A style argument (name, built-in number or Style object) as a style id.
std::string StyleIdOf(CDocument& doc, const VARIANT* style);
// The same for a style about to be applied: a built-in style the document
// does not define yet gets its definition in the styles part first, so it
// is applied as what it is (a heading as a paragraph style, found by a
// table of contents).
std::string StyleIdToApply(CDocument& doc, const VARIANT* style);

}  // namespace vorm::word::om
