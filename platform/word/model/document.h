// The word processor's document model: what the object model's Document,
// Range, Comments, Fields, InlineShapes, Tables, Bookmarks, Font and
// DocumentProperties work on, read from and saved to an OOXML package.
//
// Positions
//   A document has two stories, the main text and the comments. A position
//   is a character offset in one of them and counts what the word processor
//   counts: each text character (code point) is one; a paragraph mark is 13,
//   a line break 11, a page break 12; a comment's reference mark is 5; a
//   field is 19, its code, 20, its result, 21; an inline picture is 1; a
//   table cell ends with a cell mark and a row with a row mark (both 7, shown
//   as "\r\a" in range text). Hidden text keeps its positions. The main story
//   always ends with a paragraph mark. In the comments story every comment is
//   5 (where its text begins), its text, and a paragraph mark, in the order
//   of the reference marks; Comment.Range is the text between the two.
//
// Design
//   Each story is a sequence of pieces held in a treap ordered by position
//   (piece_tree.h). A piece is either a run of text of one character format
//   (split when it grows past a few hundred characters), or one special
//   character that carries its object (paragraph mark with its paragraph
//   format, cell and row marks, comment marks, field characters, pictures,
//   objects kept as read), or a zero-width anchor (table start and end,
//   bookmark ends, a comment's scope start, markup kept between runs).
//   Positions are implicit: a piece's position is the sum of the lengths
//   before it, found by walking to the root. So an insertion or deletion
//   costs the size of the change plus a logarithmic walk, formatting runs and
//   every anchor move with the text without being rewritten, and nothing is
//   renumbered.
//   Every node keeps subtree aggregates: its length, counts of paragraph
//   ends, comment marks, comment text starts, field begins, pictures and row
//   marks, and the nesting sums of fields (19 +1, 21 -1) and tables (start +1,
//   end -1) with their maximum suffix sums. These answer, in logarithmic
//   time: the n-th comment (and a comment's index, hence its mark text), the
//   n-th field or picture and the ones in a range (by rank), the paragraph
//   around a position (next paragraph end), and the innermost field or table
//   around a position (the last opening piece left unmatched before it). A
//   table's rows are kept in a vector on the table object (each row one
//   allocation with its cells), renumbered lazily: rows added at the end are cheap.
//   Formats are interned (formats.h): a piece carries a 32-bit id, equal
//   formats share one entry, and properties we do not type are kept as read;
//   rows and cells that repeat their properties, and comments their author,
//   initials and date, share one copy of them.
//   Objects are addressed by stable ids (an index into a vector of the
//   document's objects), so the object model can hold a Comment or Field
//   across edits and learn when it has been deleted (a table's rows and cells by its id and place).
//
// Cost
//   Generation inserts tens of thousands of small things near a cursor, so
//   an edit must cost the same however long the document grows:
//   - Pieces come from chunks of their story and go back to a free list; a
//     piece's text is an offset and length into the story's text, kept in
//     blocks that never move (a byte a character when it fits). Typing at
//     the end of the piece last written grows it in place; the text is
//     packed once a quarter of it is unused.
//   - New pieces are built into a small tree in linear time (no allocation)
//     and join the story where their priority places them: only the subtree
//     at that depth is split and merged, and the pieces above take the new
//     sums on the way back up.
//   - Lookups the object model repeats after every edit (a field's extent
//     and texts, the format at the cursor, the table around a position)
//     walk only the pieces concerned, never the story.
//   - Saving builds the markup directly as text (each format's properties
//     once), compressing the document and comments parts as they are
//     written (deflate level 1, see docx/deflate.h), so a large part never
//     stands whole in memory uncompressed.
//   - Reading does the same the other way: a large part stays compressed as
//     it was read, and the document and comments parts are read as streams,
//     expanded as they go, one paragraph, table row or comment a tree at a
//     time.
//   A piece costs 56 bytes (32-bit links between pieces, see piece_tree.h),
//   and a report row (a paragraph with a comment and a field, and a table row
//   of three cells) makes about eighteen of them: most of a document's
//   memory is its pieces.
//
// Structure
//   Every edit keeps, and reading establishes: fields nest, and each keeps
//   its begin, separator and end in one table cell (or all outside tables;
//   a whole table may stand inside a field); a table's rows and cells are
//   exactly the cell and row marks between its anchors, with nothing but
//   zero-width anchors (bookmarks, comment scopes) after a row's last cell
//   or its last row; a table begins a paragraph of its own; the main story
//   ends with a paragraph mark. Comment scopes and bookmarks are anchors and
//   may reach across table boundaries. check.h tells whether a model holds
//   to this; edits that cannot keep it are refused (InvalidOperation).
//
// Package
//   Parts we do not model (styles, numbering, headers, footers, themes, fonts,
//   custom XML, ...) are kept and written back byte for byte; so are the
//   property and settings parts until something in them is changed. Markup we
//   do not model inside the document part is kept as read: unknown run and
//   paragraph properties, objects other than pictures (one position each),
//   and markup between runs (zero-width). Saving writes a new file and renames
//   it over the old one.
//
// Errors are WordError (platform/word/docx/error.h): bad files name the file
// and the problem; positions outside a story are OutOfRange.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/word/docx/error.h"

namespace vorm::word {

enum class Story { Main = 0, Comments = 1 };
using ObjectId = uint64_t;  // 0 is no object

namespace chars {
inline constexpr char32_t kPicture = 1;
inline constexpr char32_t kNoteReference = 2;  // a foot- or endnote's reference
inline constexpr char32_t kCommentMark = 5;
inline constexpr char32_t kCellMark = 7;
inline constexpr char32_t kTab = 9;
inline constexpr char32_t kLineBreak = 11;
inline constexpr char32_t kPageBreak = 12;
inline constexpr char32_t kParagraph = 13;
inline constexpr char32_t kColumnBreak = 14;
inline constexpr char32_t kFieldBegin = 19;
inline constexpr char32_t kFieldSeparator = 20;
inline constexpr char32_t kFieldEnd = 21;
}  // namespace chars

// Word's values for "automatic" colour and for a mixed (undefined) number.
inline constexpr int32_t kColorAutomatic = -16777216;
inline constexpr int32_t kUndefined = 9999999;

// Character formatting in the word processor's terms. Applying: set members
// are changed, unset ones left alone. Reading a range: a member is unset when
// it differs along the range (the object model reports Word's "undefined").
struct CharacterFormat {
  std::optional<bool> hidden, bold, italic;
  std::optional<std::string> name;   // font name
  std::optional<float> size;         // points
  std::optional<int32_t> color;      // 0xBBGGRR, kColorAutomatic
  std::optional<int> underline;      // wdUnderline: 0 none, 1 single, 2 words, 3 double, 4 dotted, 6 thick, ...
  std::optional<int32_t> shading;    // background colour 0xBBGGRR, kColorAutomatic for none
  std::optional<int> borderLineStyle;  // wdLineStyle of a box around the text; 0 none
  std::optional<std::string> style;  // character style id ("" none)
  std::optional<int> languageId;     // Windows language id; 1024 for "do not check"
};

// A stretch of a story whose characters share one effective format.
struct FormatRun {
  int32_t start = 0, end = 0;
  CharacterFormat format;  // every member set
  bool deleted = false;    // text of a tracked deletion
};

// A comment whose reference stands in markup the model keeps as read, not
// in its stories: in a text box or another object kept as read, a header, a
// footer, a foot- or endnote. It is kept and saved with that markup.
struct KeptCommentInfo {
  // The word processor's story of the reference: 5 a text box, 2 the
  // footnotes, 3 the endnotes, 7 a header, 9 a footer; 1 another object
  // kept as read in the main text, 4 one in a comment.
  int storyType = 0;
  std::string initials, author;
  std::string text;  // its paragraphs separated by "\r"
};

// A foot- or endnote, kept as read: what its reference shows and says.
struct NoteInfo {
  bool endnote = false;
  std::string text;  // its paragraphs separated by "\r"
};

struct ParagraphFormat {
  std::optional<std::string> style;  // paragraph style id
  std::optional<int> listLevel;      // 0 not in a list, else 1-based level
  std::optional<int> listId;         // numbering instance (numId), 0 none
  std::optional<bool> rightToLeft;   // the paragraph's own reading order (a style's is not read)
};

struct TextOptions {
  bool showFieldCodes = false;  // codes instead of results
  bool includeHidden = true;
};

struct CommentInfo {
  ObjectId id = 0;
  int32_t index = 0;      // 1-based, in the order of the marks
  std::string author, initials, date;  // date as ISO 8601 text
  int32_t reference = 0;  // position of the mark in the main story
  int32_t scopeStart = 0, scopeEnd = 0;
  int32_t textStart = 0, textEnd = 0;  // Comment.Range in the comments story
  std::string markText;   // "[" + initials + index + "]"
};

// Where a comment's text stands in the comments story, how it starts and
// which comment follows it.
struct CommentStep {
  int32_t textStart = 0, textEnd = 0;  // Comment.Range in the comments story
  // The text's first character as range text reads it under the options
  // given, when a piece of text holds it; 0 when it takes a reading of the
  // text (a field, a mark, hidden text) or the text is empty.
  char32_t first = 0;
  ObjectId next = 0;  // the comment after it in the order of the marks; 0 after the last
};

struct FieldInfo {
  ObjectId id = 0;
  Story story = Story::Main;
  int type = -1;  // wdFieldType of the code's keyword, -1 for an empty or unknown code
  std::string code, result;
  int32_t start = 0, end = 0;  // [19 .. 21], end is past the 21
  int32_t codeStart = 0, codeEnd = 0, resultStart = 0, resultEnd = 0;
  bool locked = false;
};

struct PictureInfo {
  ObjectId id = 0;
  Story story = Story::Main;
  int32_t position = 0;
  bool linked = false;             // LinkToFile
  bool savedWithDocument = true;   // the picture's bytes are in the package
  std::string linkSource;          // file the picture is linked to, in full (linkedFile)
  ObjectId field = 0;              // the INCLUDEPICTURE field around a linked picture
  float width = 0, height = 0;     // points
  float naturalWidth = 0, naturalHeight = 0;  // the picture's own size, 0 when unknown
  float cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0;  // points of the natural size
  bool border = false;
};

struct TableInfo {
  ObjectId id = 0;
  Story story = Story::Main;
  int32_t start = 0, end = 0;  // end is past the last row mark
  int32_t rows = 0, columns = 0;
  int nesting = 1;
};

struct CellInfo {
  ObjectId table = 0;
  int32_t row = 0, column = 0;  // 1-based
  int32_t start = 0, end = 0;   // cell text; `end` is the cell mark
  int32_t rowStart = 0, rowEnd = 0;  // rowEnd is past the row mark
  bool atRowEnd = false;        // the position is the row mark itself (column is then the last + 1)
};

// A row of a table: the table and the row's number (1-based).
struct TableRow {
  ObjectId table = 0;
  int32_t row = 0;
};

// How one level of a list is numbered, as the document's numbering says.
struct ListLevelFormat {
  std::string numberFormat = "decimal";  // decimal, bullet, lowerLetter, upperLetter, lowerRoman, upperRoman, none, ...
  int32_t start = 1;                     // the level's first number, after the list's own override
  std::string levelText;                 // the label pattern ("%1.", or the bullet character)
};

// The bytes of a picture kept in the document, with the extension of its part.
struct PictureData {
  std::string bytes;
  std::string extension;  // "png", "jpeg", ...
};

// A picture that floats over the text (an anchored drawing, or a VML
// shape), kept as read at its anchor: its shown size and its stored bytes.
struct FloatingPicture {
  float width = 0, height = 0;  // points; 0 when the markup does not say
  PictureData data;
};

struct BookmarkInfo {
  std::string name;
  Story story = Story::Main;
  int32_t start = 0, end = 0;
};

// One side of a table's border set: wdLineStyle (0 none), width in eighths
// of a point, colour as "auto" or RRGGBB.
struct BorderLine {
  int lineStyle = 0;
  int lineWidth = 0;
  std::string color = "auto";
};

enum class PropertyType { Number = 1, Boolean = 2, Date = 3, String = 4, Float = 5 };

struct CustomProperty {
  std::string name;
  PropertyType type = PropertyType::String;
  std::string value;  // as text: numbers in decimal, booleans "true"/"false", dates ISO 8601
};

// A copied range: characters with their formatting and objects, ready to be
// inserted into this or another document. Immutable once made.
class Fragment;
using FragmentPtr = std::shared_ptr<const Fragment>;

namespace model {
struct DocImpl;
struct Node;
}
namespace docx {
enum class MainKind;
}

class Document {
 public:
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Reads a document by its content, whatever the file is called.
  static std::unique_ptr<Document> Open(const std::string& path);
  // A new empty document (one paragraph mark).
  static std::unique_ptr<Document> New();
  // Saves to the file it was opened from or last saved to.
  void save();
  // Saves under a new name; the document then has that name.
  void saveAs(const std::string& path);
  const std::string& fileName() const;
  // Document or template: what the main part's content type says, and what
  // the next save writes.
  docx::MainKind kind() const;
  void setKind(docx::MainKind kind);
  // Grows with every change; the object model compares it for Document.Saved.
  uint64_t changeCount() const;
  // The lowest position of `story` a change reached since watchChanges was
  // last called (INT32_MAX when none did): everything before it reads as it
  // did then. A change that is no edit of a story's pieces (a style, a
  // property) counts as reaching position 0 of both.
  int32_t changedFrom(Story story) const;
  void watchChanges();

  // Text.
  int32_t length(Story story) const;
  char32_t charAt(Story story, int32_t pos) const;
  std::string text(Story story, int32_t start, int32_t end, const TextOptions& options = {}) const;
  // The paragraph around `pos`: [start, end) with end past its mark.
  std::pair<int32_t, int32_t> paragraphRange(Story story, int32_t pos) const;
  // paragraphRange's end alone, for a walk from one paragraph to the next.
  int32_t paragraphEnd(Story story, int32_t pos) const;

  // Edits. Inserted text may hold "\r" (paragraph; "\r\n" and "\n" count as
  // one), "\v" (line break), "\f" (page break) and "\t". Without a format the
  // text takes the formatting of the character before it in its paragraph.
  // Returns the number of positions inserted.
  int32_t insertText(Story story, int32_t pos, const std::string& utf8, const CharacterFormat* format = nullptr);
  int32_t insertText(Story story, int32_t pos, std::u32string_view text, const CharacterFormat* format = nullptr);
  // Whether the piece at `pos` is a paragraph's or a cell's mark with no
  // anchor before it there: text inserted at `pos` goes between the piece
  // before and that mark.
  bool markStandsAt(Story story, int32_t pos) const;
  // Inserts text at `pos` in the format insertText gives text inserted right
  // after the character at `like`: a stretch copied from around `like`
  // and written elsewhere, whose text goes in as it would have there.
  int32_t insertTextFormattedAfter(Story story, int32_t pos, std::u32string_view text, int32_t like);
  // The format text typed over [start, end) takes: that of the first text
  // character there (marks, field characters and pictures stepped over), as
  // a format id of this document; nothing when the stretch holds no text.
  std::optional<uint32_t> typedFormatIn(Story story, int32_t start, int32_t end) const;
  // Inserts text at `pos` in the format `format` (a typedFormatIn id) with
  // `changes` applied. Returns the number of positions inserted.
  int32_t insertTextInFormat(Story story, int32_t pos, const std::string& utf8, uint32_t format,
                             const CharacterFormat* changes = nullptr);
  // Replaces [start, end) with text in one step when the stretch lies inside
  // one text piece and the text would take its place as deleteRange and then
  // insertText at `start` leave it: the same characters, format and pieces
  // around it. Returns the number of positions inserted, or nothing (and
  // changes nothing) when the caller is to delete and insert.
  std::optional<int32_t> replaceInPiece(Story story, int32_t start, int32_t end, std::u32string_view text,
                                        const CharacterFormat* format = nullptr);
  // Replaces [start, end) with text in one step as insertText at `at`
  // (start < at <= end) and then deleteRange of [start, at) and of the
  // end - at positions behind the text leave it: the text takes the format
  // of the character before `at`, not of the one before `start`. Taken when
  // the stretch lies inside one text piece that the insertion would join;
  // returns the number of positions inserted, or nothing (and changes
  // nothing) when the caller is to insert and delete.
  std::optional<int32_t> replaceAroundInPiece(Story story, int32_t start, int32_t at, int32_t end,
                                              std::u32string_view text);
  // Deletes [start, end): whole fields it touches, comments whose marks it
  // holds, table rows it covers wholly; cell and row marks of rows it covers
  // in part stay (their cells are emptied); the final paragraph mark stays.
  void deleteRange(Story story, int32_t start, int32_t end);
  // [start, end) stretched so that it never holds part of a field across its
  // begin, separator or end: the stretch deleteRange takes.
  std::pair<int32_t, int32_t> widenToFields(Story story, int32_t start, int32_t end) const;
  // The characters of [start, end), one per position: field characters as
  // 19, 20 and 21, cell and row marks as 7, pictures and kept objects as 1.
  std::u32string characters(Story story, int32_t start, int32_t end) const;
  FragmentPtr copy(Story story, int32_t start, int32_t end) const;
  // Inserts a fragment; whole table rows pasted inside or right after a
  // table become rows of that table, above the row at `pos`.
  int32_t insertFragment(Story story, int32_t pos, const FragmentPtr& fragment);
  // Where a paragraph or cell mark with no anchor before it stands at `pos`
  // (markStandsAt) and the fragment holds no whole rows, inserts the
  // fragment there and then `text` behind it as insertTextFormattedAfter
  // puts it (`like` lies before `pos`), and returns the characters put in;
  // otherwise does nothing and returns nothing. The two go in as one change
  // of the tree, in the pieces the two steps make.
  std::optional<int32_t> insertFragmentWithText(Story story, int32_t pos, const FragmentPtr& fragment,
                                                std::u32string_view text, int32_t like);

  // Formatting.
  CharacterFormat characterFormat(Story story, int32_t start, int32_t end) const;
  // characterFormat(story, start, end).hidden alone, without the rest of the
  // effective format.
  std::optional<bool> characterHidden(Story story, int32_t start, int32_t end) const;
  void applyCharacterFormat(Story story, int32_t start, int32_t end, const CharacterFormat& changes);
  // Marks [start, end) as a tracked insertion by `author` at `date` (ISO 8601).
  void markInsertion(Story story, int32_t start, int32_t end, const std::string& author, const std::string& date);
  // Removes direct character formatting (Font.Reset), keeping the character style.
  void resetCharacterFormat(Story story, int32_t start, int32_t end);
  // The stretches of [start, end) in order, for writers that walk a story
  // (neighbouring stretches may still have equal formats).
  std::vector<FormatRun> formatRuns(Story story, int32_t start, int32_t end) const;
  // The same for a writer that asks for many stretches in turn: the
  // formats worked out for one are kept in `memo` for the next, as long as
  // the document does not change (a change makes the memo start again).
  class FormatMemo {
   public:
    FormatMemo();
    ~FormatMemo();
    FormatMemo(const FormatMemo&) = delete;
    FormatMemo& operator=(const FormatMemo&) = delete;

   private:
    friend class Document;
    struct Formats;
    std::unique_ptr<Formats> formats_;
  };
  std::vector<FormatRun> formatRuns(Story story, int32_t start, int32_t end, FormatMemo& memo) const;
  // What text without formatting of its own shows in a paragraph of the default style.
  CharacterFormat defaultCharacterFormat() const;
  ParagraphFormat paragraphFormat(Story story, int32_t start, int32_t end) const;
  void applyParagraphFormat(Story story, int32_t start, int32_t end, const ParagraphFormat& changes);
  // The display name of a style id ("Heading1" -> "heading 1"); the id when unknown.
  std::string styleName(const std::string& styleId) const;
  std::string styleIdOf(const std::string& nameOrId) const;
  // "paragraph", "character", "table" or "numbering"; "" for an unknown style.
  std::string styleType(const std::string& styleId) const;
  // The character formatting a style gives, through the styles it is based on.
  CharacterFormat styleCharacterFormat(const std::string& styleId) const;
  // Changes a style's character formatting in the styles part; a style not
  // defined yet is added with `name` and `type`.
  void setStyleCharacterFormat(const std::string& styleId, const CharacterFormat& changes,
                               const std::string& name = "", const std::string& type = "character");
  // How level `level` (1-based) of list `listId` is numbered; NotFound when
  // the numbering part does not define that list.
  ListLevelFormat listLevelFormat(int32_t listId, int32_t level) const;

  // Comments, numbered from 1 in the order of their marks.
  int32_t commentCount() const;
  ObjectId commentAt(int32_t index) const;
  // Comments whose marks lie in [start, end) of the main story, in order.
  std::vector<ObjectId> commentsIn(int32_t start, int32_t end) const;
  // Number of comment marks before `pos`.
  int32_t commentsBefore(int32_t pos) const;
  // Adds a comment on [start, end): its mark goes at `end`, before a mark already there.
  ObjectId addComment(int32_t start, int32_t end, const std::string& text, const std::string& author,
                      const std::string& initials, const std::string& date = "");
  void deleteComment(ObjectId id);
  CommentInfo comment(ObjectId id) const;
  // Where the comment's reference mark stands in the main story: the
  // comment's reference alone.
  int32_t commentReference(ObjectId id) const;
  // Where the comment's text begins and ends in the comments story: the
  // comment's textStart and textEnd alone.
  std::pair<int32_t, int32_t> commentText(ObjectId id) const;
  // The comment's initials, author, date and index alone, as comment()
  // gives them, without finding where its mark and text stand.
  std::string commentInitials(ObjectId id) const;
  std::string commentAuthor(ObjectId id) const;
  std::string commentDate(ObjectId id) const;
  int32_t commentIndex(ObjectId id) const;
  // Comment `id`'s text and the comment after it, read in one walk of the
  // text: a caller going through the comments in turn steps from one to
  // the next without looking each up. A caller that knows where the text
  // begins (the one before ends two positions before it: its paragraph
  // mark and this one's mark lie between) passes `textStart`, which spares
  // finding it; -1 where it does not know.
  CommentStep commentStep(ObjectId id, const TextOptions& options, int32_t textStart = -1) const;
  void setCommentInitials(ObjectId id, const std::string& initials);
  void setCommentAuthor(ObjectId id, const std::string& author);

  // Fields, numbered from 1 in the order of their begin characters.
  int32_t fieldCount(Story story) const;
  ObjectId fieldAt(Story story, int32_t index) const;
  std::vector<ObjectId> fieldsIn(Story story, int32_t start, int32_t end) const;
  // Number of fields that begin before `pos`.
  int32_t fieldsBefore(Story story, int32_t pos) const;
  // The innermost field whose characters [19 .. 21] hold `pos`; 0 when none.
  ObjectId fieldContaining(Story story, int32_t pos) const;
  // Replaces [start, end) with a field of that code and result.
  ObjectId addField(Story story, int32_t start, int32_t end, const std::string& code, const std::string& result = "");
  void deleteField(ObjectId id);
  // Removes the field characters and code, keeping the result as text (Unlink).
  void unlinkField(ObjectId id);
  FieldInfo field(ObjectId id) const;
  void setFieldResult(ObjectId id, const std::string& result);
  void setFieldCode(ObjectId id, const std::string& code);
  // Word's field type for a code ("SEQ x" -> 12) and the keyword of a type.
  static int FieldTypeOf(const std::string& code);
  static std::string FieldKeyword(int type);

  // Inline pictures. A linked picture stands in an INCLUDEPICTURE field.
  // A picture's file name is kept as given, in the link and in the field's
  // code: a relative name is relative to the document's folder (see
  // linkedFile), so a document moved or copied together with the folder of
  // its linked pictures still shows them.
  ObjectId addPicture(Story story, int32_t pos, const std::string& file, bool linkToFile, bool saveWithDocument);
  int32_t pictureCount(Story story) const;
  std::vector<ObjectId> picturesIn(Story story, int32_t start, int32_t end) const;
  int32_t picturesBefore(Story story, int32_t pos) const;
  // The picture of the story whose rank is `index` (from 0).
  ObjectId pictureAt(Story story, int32_t index) const;
  // The file a picture's link names: file:// dropped, and a relative name
  // joined to the folder of the document's file (as it stands when the
  // document has none yet).
  std::string linkedFile(const std::string& link) const;
  // Makes the result of an INCLUDEPICTURE field the picture of `file`, linked
  // to it (and stored when `saveWithDocument`); a picture already there is
  // reused, so objects that refer to it stay valid.
  ObjectId setFieldPicture(ObjectId field, const std::string& file, bool saveWithDocument);
  // Drawings that float over the text (not inline pictures), kept as read.
  int32_t floatingShapeCount() const;
  // The text of a text box kept as read at `pos` (its paragraphs separated
  // by "\r"); empty when the position holds none.
  std::string textBoxText(Story story, int32_t pos) const;
  // The picture of a floating drawing kept as read at `pos` in the main
  // story; none when the position holds no such drawing, or one whose
  // picture is not stored in the document.
  std::optional<FloatingPicture> floatingPictureAt(Story story, int32_t pos) const;
  // The comments whose references stand in markup kept as read: those of
  // the stories' kept objects in the order of the objects, then those of
  // the footnotes, endnotes, headers and footers.
  std::vector<KeptCommentInfo> keptComments() const;
  // The foot- or endnote whose reference stands at `pos`; none when the
  // position holds no reference or the notes part lacks its note.
  std::optional<NoteInfo> noteAt(Story story, int32_t pos) const;
  PictureInfo picture(ObjectId id) const;
  // The stored bytes of a picture; empty for a picture that is only linked.
  PictureData pictureData(ObjectId id) const;
  void setPictureSize(ObjectId id, float width, float height);
  void setPictureCrop(ObjectId id, float left, float top, float right, float bottom);
  void setPictureBorder(ObjectId id, bool on);
  // Stores a linked picture in the document and breaks the link: the
  // INCLUDEPICTURE field goes, the picture stays.
  void embedPicture(ObjectId id);

  // Tables.
  ObjectId addTable(Story story, int32_t pos, int32_t rows, int32_t columns);
  // Turns the whole paragraphs of [first, last) into a table where they
  // stand: each paragraph a row, its cells split at `separator` outside
  // fields (the separator goes, what the cells hold stays as it is). Every
  // paragraph must give the same number of cells (1 to 63) and none may lie
  // in a table; otherwise nothing changes and 0 is returned. Each row is one
  // position longer than its paragraph was.
  ObjectId paragraphsToTable(Story story, int32_t first, int32_t last, char32_t separator);
  ObjectId tableContaining(Story story, int32_t pos) const;  // innermost; 0 when none
  std::vector<ObjectId> tablesIn(Story story, int32_t start, int32_t end) const;
  TableInfo table(ObjectId id) const;
  // What table() tells without reading a position: the story, the rows.
  // They raise what table() raises for a table that is gone.
  Story tableStory(ObjectId id) const;
  int32_t tableRows(ObjectId id) const;
  // The cell at `pos` of the innermost table there; throws OutOfRange outside tables.
  CellInfo cellAt(Story story, int32_t pos) const;
  // The same, nothing outside tables.
  std::optional<CellInfo> cellIfAny(Story story, int32_t pos) const;
  // The row holding `pos` in the innermost table there, as cellIfAny finds
  // it, without reading the cell's positions; nothing outside tables.
  std::optional<TableRow> rowIfAny(Story story, int32_t pos) const;
  CellInfo cell(ObjectId table, int32_t row, int32_t column) const;
  // Raises what cell() raises for a cell that does not exist; reads no position.
  void checkCell(ObjectId table, int32_t row, int32_t column) const;
  // Adds a row like row `likeRow` (1-based) before row `beforeRow` (rows +
  // 1 appends), its marks' formats with `changes` applied where given (as
  // applyCharacterFormat over the row would); gives the position of the new
  // row's first character.
  int32_t addRow(ObjectId table, int32_t beforeRow, int32_t likeRow, const CharacterFormat* changes = nullptr);
  void deleteRow(ObjectId table, int32_t row);
  // Borders by wdBorderType: -1 top, -2 left, -3 bottom, -4 right, -5 inside horizontal, -6 inside vertical.
  BorderLine tableBorder(ObjectId table, int which) const;
  void setTableBorder(ObjectId table, int which, const BorderLine& line);
  bool tableAutoFit(ObjectId table) const;
  void setTableAutoFit(ObjectId table, bool on);
  // Whether the table reads right to left (w:bidiVisual): its first cell
  // stands at the right.
  bool tableRightToLeft(ObjectId table) const;
  // The colour a cell's shading shows (its pattern's colour over its fill,
  // a Word colour as CharacterFormat's); kColorAutomatic when the cell is
  // not shaded.
  int32_t cellShadingColor(ObjectId table, int32_t row, int32_t column) const;
  // The same of the table's own shading (w:tblPr), which shows behind
  // the cells that have none of their own.
  int32_t tableShadingColor(ObjectId table) const;

  // Row and cell format values (WordBasic's row and cell formats, a row's
  // heading flag): kept on the row or cell, so they move with it, and saved
  // as its OOXML properties (table_values.cpp documents which). A value
  // never set reads as what the row or cell shows (0 for nothing), and
  // writing back the value read changes nothing.
  enum class RowValue {
    HeightRule,   // 0 automatic, 1 at least, 2 exactly
    Height,       // twentieths of a point
    Indent,       // twentieths of a point from the left margin
    Alignment,    // 0 left, 1 centred, 2 right
    NoBreak,      // 1 the row does not break across pages
    CellSpacing,  // twentieths of a point between cells
    BorderTop, BorderLeft, BorderBottom, BorderRight, BorderInsideH, BorderInsideV,  // wdLineStyle, 0 none
    Heading,      // 1 the row repeats as a heading row on each page
  };
  enum class CellValue {
    Width,    // twentieths of a point; 0 for a width that is not fixed
    Shading,  // shading pattern: 0 clear, 1 solid, 2-13 percentages 5 to 90, 14-25 stripes and crosses
    VerticalMerge,  // 0 none, 1 the cell starts a merge down, 2 it goes on with the cell above
  };
  int32_t rowValue(ObjectId table, int32_t row, RowValue which) const;
  void setRowValue(ObjectId table, int32_t row, RowValue which, int32_t value);
  int32_t cellValue(ObjectId table, int32_t row, int32_t column, CellValue which) const;
  void setCellValue(ObjectId table, int32_t row, int32_t column, CellValue which, int32_t value);
  // The whole format of a table, a row or a cell as text, the markup the
  // file keeps it in; writing a text read so back gives the table, row or
  // cell that format, whatever it had (a text equal to what it has changes
  // nothing). What a table turned into text needs to look as it did once
  // it is a table again. A table's: its w:tblPr and w:tblGrid; a row's:
  // its w:tblPrEx and w:trPr; a cell's: its w:tcPr and the w:pPr (with the
  // mark's run properties) of its last paragraph, whose mark is the cell's.
  // An element the text leaves out is none.
  std::string tableFormat(ObjectId table) const;
  void setTableFormat(ObjectId table, const std::string& format);
  std::string rowFormat(ObjectId table, int32_t row) const;
  void setRowFormat(ObjectId table, int32_t row, const std::string& format);
  std::string cellFormat(ObjectId table, int32_t row, int32_t column) const;
  void setCellFormat(ObjectId table, int32_t row, int32_t column, const std::string& format);
  // A short text kept per cell for WordBasic; it has no place in the file
  // and lives as long as the document is open.
  std::string cellNote(ObjectId table, int32_t row, int32_t column) const;
  void setCellNote(ObjectId table, int32_t row, int32_t column, const std::string& text);

  // Bookmarks (names compare ignoring case, as the word processor's do).
  void addBookmark(const std::string& name, Story story, int32_t start, int32_t end);
  bool bookmarkExists(const std::string& name) const;
  BookmarkInfo bookmark(const std::string& name) const;
  void deleteBookmark(const std::string& name);
  // Bookmarks in name order (the word processor's Bookmarks collection).
  std::vector<BookmarkInfo> bookmarks() const;
  // For a document that holds, in front of itself, the text it is made from
  // (a report made in the template's own document): while `boundary` is not
  // -1, a paste into the main story at or after `boundary` that brings a
  // bookmark whose name a bookmark wholly before `boundary` holds takes that
  // name over (the bookmark before goes), where a paste otherwise leaves
  // its copy without the name. So the first copy of the front part's text
  // that reaches the rest keeps each bookmark, and no name is held twice.
  void handOnBookmarksBefore(int32_t boundary);

  // Hyperlinks are HYPERLINK fields whose result is the anchor's text.
  ObjectId addHyperlink(int32_t start, int32_t end, const std::string& address, const std::string& subAddress);

  // Document properties. Built-in names: Title, Subject, Author, Keywords,
  // Comments, Category, Last Author, Revision Number, Creation Date, Last Save
  // Time, Template, Company, Manager, Application Name, ...
  std::optional<std::string> builtInProperty(const std::string& name) const;
  void setBuiltInProperty(const std::string& name, const std::string& value);
  std::vector<CustomProperty> customProperties() const;
  std::optional<CustomProperty> customProperty(const std::string& name) const;  // ignoring case
  void setCustomProperty(const CustomProperty& property);  // adds or replaces
  void deleteCustomProperty(const std::string& name);

  // Settings.
  std::string attachedTemplate() const;  // "" when none
  void setAttachedTemplate(const std::string& path);
  bool trackRevisions() const;
  void setTrackRevisions(bool on);

  model::DocImpl& impl() { return *d_; }
  const model::DocImpl& impl() const { return *d_; }

 private:
  Document();
  // Text to go in behind a fragment's pieces (insertFragmentWithText).
  // `at`: the mark that stands at the paste's position, found already.
  struct TextBehind {
    std::u32string_view text;
    uint32_t fmt = 0;
    int32_t like = 0;
    model::Node* at = nullptr;
  };
  int32_t pasteFragment(Story story, int32_t pos, const FragmentPtr& fragment, const TextBehind* behind);
  // insertTextFormattedAfter where `at` (may be null) is the piece the
  // text goes in before, found already, and `pos` does not cut it.
  int32_t insertFormattedBefore(Story story, int32_t pos, std::u32string_view text, int32_t like, model::Node* at);

  std::unique_ptr<model::DocImpl> d_;
};

}  // namespace vorm::word
