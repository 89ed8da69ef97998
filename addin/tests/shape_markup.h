// What the add-in's template shape tests write templates and data with: a
// stored command's path, text with command marks, templates written in the
// shape grammar, and the records of a data file of the file-system domain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorm::word {
class Document;
}

namespace shelltest {

// A stored command's text for a path: "/" and "." written as the command
// model writes them.
std::string Escaped(const std::string& path);

// Inserts text in which "<INITIALS|text>" stands for a command mark (a
// comment with those initials) into the main story at `at`; the positions
// inserted.
int32_t InsertMarkup(vorm::word::Document& doc, int32_t at, const std::string& markup);

// The marks of a DISPLAY of `attribute` over `source` ("row:Folvan:FileRecord")
// around its placeholder "x".
std::string Display(const std::string& source, const std::string& attribute);

// The address of the links written "<H>" ... "<h>".
extern const char* const kLinkAddress;

// The paragraph style that numbers a list paragraph written "%".
extern const char* const kListStyle;

// Builds a template written in the shape grammar into a document:
//   text          itself; "\n" ends a paragraph, "#" opening a paragraph
//                 (marks may stand before it) makes it a numbered list
//                 paragraph, "##" one at the second level, "*" a bulleted
//                 one, "%" one that its list style numbers (kListStyle)
//   [ ... ]       a table: "|" between cells, "/" between rows; a cell may
//                 hold a table; a table follows a paragraph's end and the
//                 text after "]" is the paragraph after the table
//   {K} {N} {M} {C}  the key, name, material and count of the record of
//                 the innermost section
//   {F}           the name of the data file the OPEN reads ("parts.dat")
//   {@K} ...      the same, the placeholder between the DISPLAY's marks
//                 the text of a link to a web address (kLinkAddress)
//   <O>           the OPEN of the data file "parts.dat" in the builder's folder
//   <M> <R> <r> <m>  MASTER, REPEAT, ENDREP and ENDMAST of a section over
//                 the file's records; <M0> and <M1> make it a table section
//                 (its TABLEINFO row form); <S> <T> <t> <s> (and <S0>, <S1>)
//                 the same for a second section over the records read anew
//   <L> <l>       LIMIT and ENDLIM: the region shows for steel records
//   <W> <w>       LIMIT OMIT and ENDLIM after the first section's REPEAT:
//                 the region shows when it has records
//   <E> <e>       LIMIT OTHERWISE and ENDLIM after it: the region shows
//                 when it has none
//   <B> <b>       the start and end of a bookmark
//   <H> <h>       the start and end of a link to a web address (kLinkAddress)
// Any other character is text, so a test may mark places for its own use.
class ShapeBuilder {
 public:
  // `folder`: where the OPEN finds "parts.dat", from the template's folder.
  ShapeBuilder(vorm::word::Document& doc, const std::string& markup, std::string folder);

  // Builds the markup from `i` into the document at `at`, up to one of the
  // characters in `stops` (outside marks); returns where it stopped in the
  // markup and moves `at` past what it inserted.
  size_t build(size_t i, int32_t& at, const char* stops);

 private:
  // Each takes the markup from `i` on and returns where it stopped.
  size_t buildTable(size_t i, int32_t& at);
  size_t buildMark(size_t i, int32_t& at);
  size_t buildText(size_t i, int32_t& at, const char* stops, bool& paragraphStart);
  // A list mark ("#", "%", "*") opening a paragraph.
  void noteListMark(char mark, int32_t at);
  // The numbered paragraph that ended before `at` gets its list format.
  void endListParagraph(int32_t at);
  // The source a DISPLAY or LIMIT reads: the innermost open section's.
  std::string source() const;
  // How many rows or columns the table that begins at `i` has: its own
  // "/" and "|", not those of the tables in its cells.
  size_t count(size_t i, char what) const;

  vorm::word::Document& doc_;
  const std::string& markup_;
  const std::string folder_;
  // The MASTER texts of the sections begun, for their ENDMAST.
  std::map<char, std::string> open_;
  std::vector<std::string> sources_;
  std::vector<int32_t> bookmarks_;
  int bookmarkCount_ = 0;
  std::vector<int32_t> links_;
  // Where a numbered list paragraph begins, until its end; its level, and
  // whether a list style numbers it, or it is bulleted.
  int32_t listFrom_ = -1;
  int listLevel_ = 0;
  bool listStyle_ = false;
  bool listBullet_ = false;
};

// The whole markup built into `doc`, the OPEN reading `folder`.
void BuildShape(vorm::word::Document& doc, const std::string& markup, const std::string& folder);

// A record of a delimited data file: its key and three fields.
struct Record {
  std::string key, name, material, count;
};
// The file's text: its header (comma-delimited, the first field the key)
// and a line a record.
std::string DataFile(const std::vector<Record>& records);

}  // namespace shelltest
