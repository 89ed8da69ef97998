// Helpers shared by the model's edit code: walking pieces, the fields and
// tables around a position, inherited formats, and structural repair after
// an edit. Internal.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/word/model/doc_impl.h"

namespace vorm::word::model {

constexpr size_t kMaxTextPiece = 512;

inline bool IsInline(PieceKind k) {
  switch (k) {
    case PieceKind::Text:
    case PieceKind::CommentMark:
    case PieceKind::CommentText:
    case PieceKind::FieldBegin:
    case PieceKind::FieldSep:
    case PieceKind::FieldEnd:
    case PieceKind::Picture:
    case PieceKind::Object: return true;
    default: return false;
  }
}

// The piece holding character `pos` (null at the end of the story).
Node* CharNode(const PieceTree& t, int32_t pos, int32_t* off);
// Fields around `pos`: begin before `pos`, end at or after it; innermost first.
std::vector<Field*> EnclosingFields(const PieceTree& t, int32_t pos);
// The innermost table whose start anchor lies before character `pos` and whose end does not.
Table* EnclosingTable(const PieceTree& t, int32_t pos);
// `fmt` without its tracked-change mark: what new text takes of it.
uint32_t WithoutRevision(DocImpl& d, uint32_t fmt);
// The format new text at `pos` takes when none is given.
uint32_t InheritedFormat(DocImpl& d, Story s, int32_t pos);
// The same when the caller has located `pos` already: `at` and `off` as
// PieceTree::locate(pos, true, &off) gives them.
uint32_t InheritedFormat(DocImpl& d, Story s, int32_t pos, Node* at, int32_t off);
// The same, for an edit that asks before it changes anything: the answer
// at a position of the main story is kept for the next such edit until a
// change reaches that position (a report formats each record like one
// place of its template).
uint32_t KeptInheritedFormat(DocImpl& d, Story s, int32_t pos);
// The first of the comment scope starts that stand one after another up to
// piece `last` (null when `last` is none): what is put in right after
// `last` goes before them, outside those comments' ranges, as text typed
// at a range's start does.
Node* CommentScopesFrom(Node* last);
// Interns `base` with `changes` applied.
uint32_t ApplyChanges(DocImpl& d, uint32_t base, const CharacterFormat& changes);
// Normalises inserted text: "\r\n" and "\n" become "\r"; characters that
// cannot stand in a story are dropped.
std::u32string NormalizeInsertedText(std::u32string_view s);
// Whether NormalizeInsertedText would change the text.
bool NeedsNormalizing(std::u32string_view s);
// Whether the text holds characters below 32 (paragraph marks among them).
bool HasControls(std::u32string_view s);
// The same from UTF-8 text.
std::u32string NormalizedText(const std::string& utf8);
// Pieces of story `t` for text with paragraph marks; marks take `pfmt`.
std::vector<Node*> TextNodes(PieceTree& t, std::u32string_view s, uint32_t fmt, uint32_t pfmt);
// Paragraph, cell and row marks.
bool EndsParagraph(PieceKind k);
// Paragraph format of the paragraph holding `pos`.
Node* ParagraphEndAt(const PieceTree& t, int32_t pos);
// The paragraph's or cell's mark at `pos` with no anchor before it there
// (Document::markStandsAt), or null.
Node* MarkStandingAt(const PieceTree& t, int32_t pos);

// Joins the text piece that begins at `pos` into the text piece before it
// when both have one format and fit in one piece. Edits that leave alike
// text side by side (a mark deleted between two stretches, text pasted
// beside text) call it at their edges, so that a document grown by many
// such edits keeps one piece where one does.
void JoinAlikeTextAt(PieceTree& t, int32_t pos);
// The same where the pieces are at hand: at the first piece with a
// position at or after `from` (itself when it has one), which is where
// JoinAlikeTextAt(t, Position(from)) looks; null `from` is the story's end.
void JoinAlikeTextFrom(PieceTree& t, Node* from);
// Inserts paragraph marks where a table would otherwise follow inline
// content or another table directly, between `from` and `to` (inclusive, either may be null for the ends).
void RepairBlocks(DocImpl& d, Story s, Node* from, Node* to, uint32_t pfmt, uint32_t fmt);
// The same with the marks' paragraph and run formats found only when a
// mark goes in.
void RepairBlocks(DocImpl& d, Story s, Node* from, Node* to,
                  const std::function<std::pair<uint32_t, uint32_t>()>& markFormats);
// The cell or row mark that ends the cell holding character `pos` in its
// innermost table (the row mark itself at a row mark); null outside tables.
// Two positions in the same cell, or both outside tables, give the same.
const Node* CellEndOf(const PieceTree& t, int32_t pos);
// Position of a row's first character.
int32_t RowStart(Table* t, Row* r);
// A row is hidden when its row mark is hidden text; in the file that is the
// row's w:trPr/w:hidden. Whether the properties hide the row, and the
// properties with the row hidden or shown.
bool RowPropertiesHide(const SharedText& trPr);
SharedText RowPropertiesHiding(const SharedText& trPr, bool hidden);
// A table's w:tblPr as the file writes it, and reading one into the table
// (its properties, borders and layout as the reader keeps them).
std::string TablePropertiesXml(const Table& t);
void ReadTableProperties(xmlDoc* doc, Table* t, xmlNode* tblPr);
// A part's root start tag (without its ">") with a declaration of every
// namespace our output and markup copied from other documents may use.
std::string WithNamespaces(const std::string& startTag);
// Forgets the cell notes of a row's cells, before the row goes.
void ForgetCellNotes(DocImpl& d, const Row& r);
// Frees pieces of a story and the objects only they hold (fields, pictures, kept markup, bookmarks, tables).
void FreeNodes(DocImpl& d, Story story, std::vector<Node*>& nodes);

// The edges of kept wrappers among `nodes` (in story order) whose other
// edge is among them too: the wrappers a range holds whole.
std::set<const Opaque*> PairedWrapEdges(const std::vector<Node*>& nodes);
// The end edge of the innermost empty inline wrapper (a content control or
// other wrapper with no text left) among the zero-width pieces that end with
// `last`; null when none stands there. Text put in right after such pieces
// goes before that edge: inside the wrapper, where its text stood.
Node* EmptyWrapperEndBefore(Node* last);
// All pieces of a detached subtree in order.
void Collect(Node* t, std::vector<Node*>& out);
// Removes a comment's text from the comments story.
void RemoveCommentText(DocImpl& d, Comment* c);
// Where a comment's text begins and ends in the comments story (its final
// paragraph mark stands at the end).
std::pair<int32_t, int32_t> CommentTextExtent(const DocImpl& d, const Comment* c);
// wdLineStyle numbers <-> border line words ("single", "dotted", ...; 0 is
// "nil"; an unknown word reads as single, an unknown number writes as single).
int LineStyleOf(const std::string& val);
const char* LineStyleName(int style);
// Word colour (0xBBGGRR / automatic) <-> "RRGGBB" / "auto".
std::string HexFromWordColor(int32_t c);
int32_t WordColorFromHex(const std::string& hex);
// Windows language ids <-> language tags ("en-US").
std::string LanguageTagOf(int id);
int LanguageIdOf(const std::string& tag);

}  // namespace vorm::word::model
