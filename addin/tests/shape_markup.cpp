// Templates and data of the shape tests (shape_markup.h).
#include "addin/tests/shape_markup.h"

#include <cstring>
#include <utility>

#include "platform/word/model/document.h"

namespace shelltest {

// The grammar's sources and command texts. A namespace of their own: the
// test programs are built in unity batches.
namespace grammar {
namespace {

using vorm::word::Story;

const std::string kRows = "row:Folvan:FileRecord:parts:Folvan:File:N=Records:";
// The two texts read the same Records of parts and differ only in the name given to a record, so a
// REPEAT nested in another keeps its own name: row outside, sub inside.
const std::string kSubRows = "sub:Folvan:FileRecord:parts:Folvan:File:N=Records:";
// LIMIT OMIT and OTHERWISE after the REPEAT over kRows.
const std::string kOmit = "S:Omit_row:Folvan:FileRecord:row:Folvan:FileRecord:..OMIT";
const std::string kOtherwise = "S:Otherwise_row:Folvan:FileRecord:row:Folvan:FileRecord:..OTHERWISE";

// The command mark of a grammar's section or OPEN mark name ("M1", "r",
// "O"); in `open` the MASTER texts of the sections begun, for their ENDMAST.
std::string CommandMarkup(const std::string& name, std::map<char, std::string>& open, const std::string& folder) {
  // The letters S, T, t and s work on kSubRows, the other section letters on kRows.
  const bool second = std::string("STts").find(name[0]) != std::string::npos;
  const std::string& repeat = second ? kSubRows : kRows;
  const char section = second ? 'S' : 'M';
  switch (name[0]) {
    case 'O': return "<OPEN|C:parts:Folvan:File:File.FilePath=^S" + Escaped(folder + "/parts.dat") + ">";
    case 'M':
    case 'S': {
      // What follows the letter goes into the MASTER text: "M1" adds "TABLEINFO:A:1:" after the
      // repeat text, a plain "M" adds nothing.
      const std::string master = "M:" + repeat + (name.size() > 1 ? "TABLEINFO:A:" + name.substr(1) + ":" : "");
      // Kept because the closing "m" or "s" repeats this text, suffix included, without naming the
      // suffix itself. One text is held for each section letter, so a later MASTER of the same
      // letter replaces it.
      open[section] = master;
      return "<MASTER|" + master + ">";
    }
    case 'R':
    case 'T': return "<REPEAT|R:" + repeat + ">";
    case 'r':
    case 't': return "<ENDREP|R:" + repeat + ">";
    case 'm':
    case 's': return "<ENDMAST|" + open[section] + ">";
    default: break;
  }
  return "";
}

// The LIMIT mark of a grammar's LIMIT mark name ("L", "w", "E"), over
// `source`; empty for another name.
std::string LimitMarkup(const std::string& name, const std::string& source) {
  const char kind = name[0];
  // A capital opens the LIMIT and the small letter closes it, both with the same text. Only the
  // steel limit uses `source`; the other two are fixed to row.
  const bool start = kind == 'L' || kind == 'W' || kind == 'E';
  std::string limit;
  if (kind == 'L' || kind == 'l')
    limit = "S:steel:Folvan:FileRecord:" + source + ":Folvan:FileRecord::==A:Folvan:FileRecord::Field03:Ssteel";
  else if (kind == 'W' || kind == 'w')
    limit = kOmit;
  else if (kind == 'E' || kind == 'e')
    limit = kOtherwise;
  else
    return "";
  return (start ? "<LIMIT|" : "<ENDLIM|") + limit + ">";
}

const char* FieldOf(char letter) {
  switch (letter) {
    case 'K': return "UniqueKey";
    case 'N': return "Field02";
    case 'M': return "Field03";
    default: return "Field04";
  }
}

}  // namespace
}  // namespace grammar

const char* const kListStyle = "ListNumber";
const char* const kLinkAddress = "https://example.org/parts";

// For example, "a/parts.dat" becomes "a\x2Fparts\x2Edat"; other characters pass unchanged.
std::string Escaped(const std::string& path) {
  std::string out;
  for (const char c : path) out += c == '/' ? "\\x2F" : c == '.' ? "\\x2E" : std::string(1, c);
  return out;
}

// Turns plain text into document text and each "<TAG|text>" into a comment at a single point.
// Returns how many positions were added, which callers add to their own position. Each "<" needs a
// "|" and then a ">", and the mark's text can't hold a ">", since the first one ends it.
int32_t InsertMarkup(vorm::word::Document& doc, int32_t at, const std::string& markup) {
  using vorm::word::Story;
  const int32_t first = at;
  for (size_t i = 0; i < markup.size();) {
    if (markup[i] != '<') {
      const size_t next = markup.find('<', i);
      at += doc.insertText(Story::Main, at, markup.substr(i, next == std::string::npos ? std::string::npos : next - i));
      i = next == std::string::npos ? markup.size() : next;
      continue;
    }
    const size_t bar = markup.find('|', i), close = markup.find('>', bar);
    doc.addComment(at, at, markup.substr(bar + 1, close - bar - 1), "Test", markup.substr(i + 1, bar - i - 1));
    // A mark takes one position in the story, so what follows must go in after it.
    ++at;
    i = close + 1;
  }
  return at - first;
}

// Takes three positions: the opening mark, the placeholder "x" and the closing mark. The link case
// in ShapeBuilder::build counts on this layout.
std::string Display(const std::string& source, const std::string& attribute) {
  const std::string field = "F:" + source + "::" + attribute + ":SAAA:";
  return "<DISPLAY|" + field + ">x<ENDDISP|" + field + ">";
}

ShapeBuilder::ShapeBuilder(vorm::word::Document& doc, const std::string& markup, std::string folder)
    : doc_(doc), markup_(markup), folder_(std::move(folder)) {}

// Reads markup from `i` until a character of `stops` or the end, and moves `at` past what it
// inserted. The stop itself is not consumed: the returned index points at it, and buildTable steps
// over it. With empty `stops` it runs to the end.
size_t ShapeBuilder::build(size_t i, int32_t& at, const char* stops) {
  bool paragraphStart = true;
  while (i < markup_.size() && !std::strchr(stops, markup_[i])) {
    const char c = markup_[i];
    if (c == '[') {
      i = buildTable(i + 1, at);
    } else if ((c == '#' || c == '%' || c == '*') && paragraphStart) {
      // paragraphStart stays true here, so repeated marks add up: "##" notes two levels. Later in
      // a paragraph the same characters are ordinary text.
      noteListMark(c, at);
      ++i;
    } else if (c == '<') {
      i = buildMark(i, at);
    } else if (c == '{') {
      paragraphStart = false;
      // "{@K}": the placeholder between the marks is a link's text.
      const bool linked = markup_[i + 1] == '@';
      const char letter = markup_[linked ? i + 2 : i + 1];
      const int32_t from = at;
      at += InsertMarkup(doc_, at,
                         letter == 'F' ? Display("parts:Folvan:File", "SimpleName")
                                       : Display(source() + ":Folvan:FileRecord", grammar::FieldOf(letter)));
      if (linked) {
        // The link covers only the "x", one position after the opening mark. Adding it lengthens
        // the story, so `at` moves on by the growth; otherwise the next insertion would land too
        // early.
        const int32_t length = doc_.length(vorm::word::Story::Main);
        doc_.addHyperlink(from + 1, from + 2, kLinkAddress, "");
        at += doc_.length(vorm::word::Story::Main) - length;
      }
      // "{@K}" is four characters long, "{K}" three.
      i += linked ? 4 : 3;
    } else {
      i = buildText(i, at, stops, paragraphStart);
    }
  }
  return i;
}

// Handles one "<name>" and returns the index after its ">". Bookmarks and links are stacks, so a
// closing mark ends the latest one opened, and "<b>" or "<h>" needs an opening before it.
size_t ShapeBuilder::buildMark(size_t i, int32_t& at) {
  const size_t close = markup_.find('>', i);
  const std::string name = markup_.substr(i + 1, close - i - 1);
  if (name == "B") {
    bookmarks_.push_back(at);
  } else if (name == "b") {
    // The number is raised at closing, so of two nested bookmarks the inner one gets the lower
    // number.
    doc_.addBookmark("Mark" + std::to_string(++bookmarkCount_), vorm::word::Story::Main, bookmarks_.back(), at);
    bookmarks_.pop_back();
  } else if (name == "H") {
    links_.push_back(at);
  } else if (name == "h") {
    // The link's field characters and code go in around its text.
    const int32_t length = doc_.length(vorm::word::Story::Main);
    doc_.addHyperlink(links_.back(), at, kLinkAddress, "");
    at += doc_.length(vorm::word::Story::Main) - length;
    links_.pop_back();
  } else if (const std::string limit = grammar::LimitMarkup(name, source()); !limit.empty()) {
    at += InsertMarkup(doc_, at, limit);
  } else {
    // The innermost open REPEAT decides what fields and the steel limit read: in
    // "<R>{N}<T>{K}<t>{M}<r>", N and M come from row and K from sub.
    if (name == "R") sources_.push_back("row");
    if (name == "T") sources_.push_back("sub");
    if ((name == "r" || name == "t") && !sources_.empty()) sources_.pop_back();
    at += InsertMarkup(doc_, at, grammar::CommandMarkup(name, open_, folder_));
  }
  return close + 1;
}

size_t ShapeBuilder::buildText(size_t i, int32_t& at, const char* stops, bool& paragraphStart) {
  // Up to the next table, field, mark or stop, and no further than the
  // paragraph's end.
  const size_t next = markup_.find_first_of(std::string("[{<") + stops, i);
  std::string text = markup_.substr(i, next == std::string::npos ? std::string::npos : next - i);
  const size_t cut = text.find('\n');
  if (cut != std::string::npos) text = text.substr(0, cut + 1);
  const bool ends = !text.empty() && text.back() == '\n';
  // The document ends a paragraph with a carriage return. It replaces the newline one for one, so
  // text.size() still counts the markup characters used.
  if (ends) text.back() = '\r';
  at += doc_.insertText(vorm::word::Story::Main, at, text);
  if (ends) endListParagraph(at);
  paragraphStart = ends;
  return i + text.size();
}

// Only the first mark sets where the paragraph starts; the last one decides the kind: "%" the
// style, "*" the bullet list, "#" the numbered one.
void ShapeBuilder::noteListMark(char mark, int32_t at) {
  if (listFrom_ < 0) listFrom_ = at;
  ++listLevel_;
  listStyle_ = mark == '%';
  listBullet_ = mark == '*';
}

void ShapeBuilder::endListParagraph(int32_t at) {
  // The paragraph ended: it is numbered now, so the next one is not.
  if (listFrom_ < 0) return;
  vorm::word::ParagraphFormat listed;
  if (listStyle_) {
    listed.style = kListStyle;
  } else {
    listed.listId = listBullet_ ? 2 : 1;
    listed.listLevel = listLevel_;
  }
  // `at` is already past the paragraph mark, so at - 1 keeps the range within this paragraph.
  // Formatting waits until here because the text did not exist when the list mark was read.
  doc_.applyParagraphFormat(vorm::word::Story::Main, listFrom_, at - 1, listed);
  listFrom_ = -1;
  listLevel_ = 0;
}

// Outside a REPEAT, fields and limits refer to row.
std::string ShapeBuilder::source() const { return sources_.empty() ? "row" : sources_.back(); }

// Starts after the "[" and returns the index after the matching "]". "[a|b/c|d]" gives two rows of
// two columns. The size comes from counting ahead, with the columns taken from the first row, so
// each row needs as many cells as that one.
size_t ShapeBuilder::buildTable(size_t i, int32_t& at) {
  const int rows = static_cast<int>(count(i, '/')), columns = static_cast<int>(count(i, '|'));
  const vorm::word::ObjectId table = doc_.addTable(vorm::word::Story::Main, at, rows, columns);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      // Asked for anew for each cell, since filling the earlier ones moves the later ones. For the
      // same reason the table's end is read only after the loop.
      int32_t cellAt = doc_.cell(table, row, column).start;
      i = build(i, cellAt, "|/]") + 1;
    }
  }
  at = doc_.table(table).end;
  return i;
}

// Counts separators plus one, up to the table's own "]". Names of marks and nested tables are
// skipped, so their separators don't count; for "|" the first "/" ends the count, as only the
// first row matters.
size_t ShapeBuilder::count(size_t i, char what) const {
  size_t n = 1;
  for (int depth = 0; i < markup_.size(); ++i) {
    if (markup_[i] == '<') i = markup_.find('>', i);
    else if (markup_[i] == '[') ++depth;
    else if (markup_[i] == ']' && depth-- == 0) break;
    else if (depth == 0 && markup_[i] == what) ++n;
    else if (depth == 0 && what == '|' && markup_[i] == '/') break;
  }
  return n;
}

void BuildShape(vorm::word::Document& doc, const std::string& markup, const std::string& folder) {
  ShapeBuilder builder(doc, markup, folder);
  int32_t at = 0;
  builder.build(0, at, "");
}

// Writes one line for each record, such as "P1,bolt,steel,3". Values go in unquoted, so a comma or
// newline in one would shift the fields.
std::string DataFile(const std::vector<Record>& records) {
  std::string text = "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\n";
  for (const Record& r : records) text += r.key + "," + r.name + "," + r.material + "," + r.count + "\n";
  return text;
}

}  // namespace shelltest
