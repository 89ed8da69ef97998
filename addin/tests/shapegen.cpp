// The composer of template shapes, their data and template files, the
// readers of the roads' results and the checker's tables (shapegen.h).
#include "addin/tests/shapegen.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <utility>

#include "addin/tests/shape_markup.h"
#include "addin/tests/shape_structure.h"
#include "addin/tests/shell_support.h"
#include "platform/msxml/msxml.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_text.h"
#include "platform/word/docx/package.h"
#include "platform/word/docx/xml.h"
#include "platform/word/model/document.h"

namespace shelltest::shapegen {

using vorm::word::Document;
using vorm::word::Story;

// One name too many does not compile, but one too few leaves a null pointer at the end, so a new
// road needs its name here as well.
const char* const kRoadNames[kRoadCount] = {"plain", "optimised", "master tables", "within the document", "web page"};

// ---- the checker's tables ----

const RoadDifference kRoadDifferences[] = {
    {kPage, "a value of several lines",
     "A value of several lines: a report writes each line as a paragraph of its own, the page breaks the "
     "paragraph's line (\"br\") at each line end (webgen/README.md, Decisions: a DISPLAY value of several "
     "lines)"},
    {kBatch, "text after the end in a cell",
     "A report writes the text after a table section's end in its last cell once, in the last block's cell; the "
     "document shows it where it stands, in the row it keeps hidden for the next run (generator/README.md, "
     "Decisions: the text around a section's blocks)"},
};
const size_t kRoadDifferenceCount = std::size(kRoadDifferences);

// The first text of each entry is, letter for letter, a feature that FeaturesOf inserts, and so is
// the second text of each entry in the table of differences. Change the spellings together.
const KnownFault kKnownFaults[] = {
    {"control around a DISPLAY", {kPlain, kOptimised, kMasterTables, kBatch},
     "a content control around a DISPLAY: a copy takes a wrapper it holds whole and no part of one "
     "(generator README, Decisions): the reports that paste the block whole keep the control with the value "
     "inside it, the plain report and the report within the document, whose copies each hold one edge of it, "
     "keep none"},
    {"value of several lines in a nested block", {kBatch},
     "a value of several lines in a section nested in a block: within the document the fourth run (the first data "
     "after changed data) stops with \"The command has no start mark (ENDREP REPEAT ...)\""},
};
const size_t kKnownFaultCount = std::size(kKnownFaults);

// Goes through the markup once. Marks in angle brackets open and close entries on two stacks, one
// for sections and one for REPEATs; all other characters are judged by what is open when they are
// met.
std::set<std::string> FeaturesOf(const GenShape& shape) {
  const std::string& markup = shape.markup;
  std::set<std::string> features;
  if (shape.values == Values::kMultiLine && shape.records > 0) features.insert("a value of several lines");
  // The open REPEATs: whether each repeats table rows, and the table depth
  // its block begins at.
  struct Repeat {
    bool rows;
    int depth;
  };
  std::vector<Repeat> repeats;
  std::vector<bool> tableSections;  // the open sections: a table section?
  int depth = 0;
  // A table section's end mark stands in its block's last cell, right
  // after the REPEAT's end.
  bool afterTableEnd = false;
  // Cleared at the edge of a cell or row, so a section's end counts as following its REPEAT's end
  // only when both stand in the same cell.
  std::string lastMark;
  for (size_t i = 0; i < markup.size(); ++i) {
    const char c = markup[i];
    const auto at = [&](const char* what) { return markup.compare(i, std::strlen(what), what) == 0; };
    // True when any open REPEAT repeats rows, not just the innermost: a paragraph section in a
    // cell of a row block is still within that block.
    const bool inRowBlock = std::any_of(repeats.begin(), repeats.end(), [](const Repeat& r) { return r.rows; });
    if (c == '<') {
      const size_t close = markup.find('>', i);
      const std::string name = markup.substr(i + 1, close - i - 1);
      // A table section's mark has a digit after its letter ("M0", "S1"), a paragraph section's is
      // the letter alone; the length of the name tells them apart.
      if (name[0] == 'M' || name[0] == 'S') tableSections.push_back(name.size() > 1);
      // A REPEAT takes its kind from the innermost open section, so the section's mark has to come
      // first.
      if ((name == "R" || name == "T") && !tableSections.empty()) repeats.push_back({tableSections.back(), depth});
      if ((name == "r" || name == "t") && !repeats.empty()) repeats.pop_back();
      if ((name == "m" || name == "s") && !tableSections.empty()) {
        // An end mark behind the table's "]" finds depth 0 and one in a later row finds lastMark
        // cleared; neither sets the flag.
        afterTableEnd = tableSections.back() && depth > 0 && (lastMark == "r" || lastMark == "t");
        tableSections.pop_back();
      }
      lastMark = name;
      // Jumps to the closing bracket, so the letters of a mark's name are not taken for text after
      // a section's end.
      i = close;
      continue;
    }
    if (std::strchr("|/]", c)) {
      afterTableEnd = false;
      lastMark.clear();
    }
    // The first letter or digit met before the cell ends is enough; blanks in between do not end
    // the wait.
    if (afterTableEnd && std::isalnum(static_cast<unsigned char>(c))) {
      features.insert("text after the end in a cell");
      afterTableEnd = false;
    }
    if (c == '[') {
      // The table of the section itself does not count, because it opens before its REPEAT does.
      if (inRowBlock) features.insert("table in a row block");
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (at("@FN@") && !repeats.empty()) {
      features.insert("note in a block");
    } else if (at("@PIC@")) {
      features.insert("picture");
      if (inRowBlock) features.insert("picture in a row block");
      else if (!repeats.empty()) features.insert("picture in a block");
    } else if (at("@SDT(")) {
      // A "{" before the closing marker means that the control holds a value; a control around
      // fixed words such as "Ann Smith" has none. With no "{" left, find gives npos, which is not
      // below `end`.
      const size_t end = markup.find("@SDT)", i);
      if (markup.find('{', i) < end) features.insert("control around a DISPLAY");
    } else if (at("##")) {
      // The second "#" of the pair is met again on the next turn and goes to the branch below, so
      // a second-level item in a block over no record gives both features.
      features.insert("second-level list");
    } else if (c == '#' && !repeats.empty() && shape.records == 0) {
      features.insert("numbered paragraph in a block over no record");
    } else if (at("@(")) {
      features.insert("text box");
      if (!repeats.empty()) features.insert("text box in a block");
    } else if (at("{N}") || at("{@N}")) {
      // GenDataFile makes no field but the name empty or of several lines, so the other
      // placeholders need no look.
      if (!repeats.empty() && shape.values == Values::kEmpty && shape.records > 0)
        features.insert("empty value in a block");
      // Two open REPEATs mean a section nested in the block of another.
      if (repeats.size() >= 2 && shape.values == Values::kMultiLine && shape.records > 0)
        features.insert("value of several lines in a nested block");
    }
  }
  return features;
}

// ---- the composer ----

namespace {

// Draws from the seed's sequence; the same on every machine.
class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}
  // 0 .. n-1
  int below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }
  // chance(25) holds for the draws 0 to 24 out of 0 to 99, and chance(0) never does.
  bool chance(int percent) { return below(100) < percent; }
  template <size_t N>
  const char* pick(const char* const (&choices)[N]) {
    return choices[below(static_cast<int>(N))];
  }

 private:
  // The standard fixes this engine's sequence for a seed, but not the results of the library's
  // distributions; that is why below() takes a plain remainder. It needs n above 0.
  std::mt19937 engine_;
};

// Makes one shape: sections_, listed_ and refusal_ gather over its items and are not reset, so a
// second compose() would go on from the first. The order of the draws decides the result, so
// adding, dropping or moving a draw changes what existing seeds give.
class Composer {
 public:
  explicit Composer(uint32_t seed) : dice_(seed) {}

  GenShape compose(uint32_t seed) {
    GenShape shape;
    shape.seed = seed;
    static const int kCounts[] = {0, 1, 2, 6};
    shape.records = kCounts[dice_.below(4)];
    // The draw 0 to 3 is cast as it is, and Describe uses the same numbers as an index into its
    // four names, so the order of the values matters there.
    shape.values = static_cast<Values>(dice_.below(4));
    std::string body;
    const int items = 1 + dice_.below(3);
    for (int i = 0; i < items; ++i) body += item();
    // WritePictures inserts its OPEN at position 5, right behind the five letters of "Parts";
    // another first word has to change that position too.
    shape.markup = "Parts<O>\n" + body + "End";
    // Read only after the items are built, because section() sets it on the way.
    shape.refusal = refusal_;
    return shape;
  }

 private:
  // One thing of the template's top level.
  std::string item() {
    // Draws 0 and 1 give a paragraph, 2 a text box or a control, 3 to 5 a paragraph section and 6
    // to 9 a table section.
    const int kind = dice_.below(10);
    // There are marks for two sections only, so once two have begun, nested ones included, any
    // draw gives a paragraph.
    if (kind < 2 || sections_ >= 2) return paragraph(false);
    if (kind == 2) return dice_.chance(50) ? "Box:@(Boxed note@)\n" : "Owner: @SDT(Ann Smith@SDT)\n";
    if (kind < 6) return section(false);
    return tableSection();
  }

  // The letter of the section's marks: the first section "M", the second "S".
  char sectionLetter() const { return sections_ == 0 ? 'M' : 'S'; }
  static char repeatLetter(char section) { return section == 'M' ? 'R' : 'T'; }
  // Takes a capital letter. A section's end marks are its start marks in lower case, in reverse
  // order.
  static std::string lower(char c) { return std::string(1, static_cast<char>(c - 'A' + 'a')); }

  // A value of the innermost section's record.
  std::string value() {
    // The name, the field that GenDataFile gives odd values, stands in three of the six choices,
    // once as the text of a link.
    static const char* const kValues[] = {"{K}", "{N}", "{M}", "{C}", "{N}", "{@N}"};
    return dice_.pick(kValues);
  }

  // What a paragraph holds besides words; in a block (`block`) the
  // values of its record too.
  std::string inline_(bool block, bool inCell) {
    std::string out;
    const int atoms = 1 + dice_.below(3);
    for (int i = 0; i < atoms; ++i) {
      // Kinds 0 to 7 need no record and are the only ones drawn outside a block. In a block 8, 9
      // and 10 read the record, and 11 to 15 all fall to the default, a plain value.
      const int kind = dice_.below(block ? 16 : 8);
      switch (kind) {
        case 0: out += " <B>marked<b>"; break;
        case 1: out += " <H>linked text<h>"; break;
        case 2: out += " @FN@"; break;
        case 3: out += " @FLD@"; break;
        case 4: out += dice_.chance(50) ? " @DEL@" : " @INS@"; break;
        case 5: out += inCell ? " words" : " @CB@"; break;
        case 6: out += " {F}"; break;
        case 7: out += " @PIC@"; break;
        case 8: out += " <L>of steel<l>"; break;
        case 9: out += " @SDT(" + value() + "@SDT)"; break;
        case 10: out += dice_.chance(50) ? " <H>{N}<h>" : " <H>{K}<h>"; break;
        default: out += " " + value(); break;
      }
      out += " ";
    }
    return out;
  }

  std::string paragraph(bool block, bool inCell = false) {
    static const char* const kMarks[] = {"", "", "", "#", "##", "*", "%"};
    std::string marks = inCell ? "" : dice_.pick(kMarks);
    // A second-level item needs one of the first level before it.
    if (marks == "##" && !listed_) marks = "#";
    listed_ = listed_ || !marks.empty();
    static const char* const kWords[] = {"Item", "Line", "Note on", "Part"};
    std::string text = marks + dice_.pick(kWords) + inline_(block, inCell);
    // Only a paragraph at the top level may end a section of the document, not one inside a block
    // or a cell.
    if (!block && !inCell && dice_.chance(10)) text += "@SB@";
    return text + "\n";
  }

  // A paragraph section; `nested`: in the block of another.
  std::string section(bool nested) {
    // The letter is taken before the count goes up: the first section gets "M", and one nested in
    // its block already finds a count of 1 and gets "S".
    const char s = sectionLetter();
    ++sections_;
    const char r = repeatLetter(s);
    std::string open = std::string("<") + s + "><" + r + ">";
    std::string close = "<" + lower(r) + "><" + lower(s) + ">";
    // A nested section stays inside the outer block's paragraph, so it has no line end of its own;
    // the caller adds it.
    if (nested) return " holds" + open + " " + value() + close + " ";
    std::string block;
    const int paragraphs = 1 + dice_.below(2);
    for (int i = 0; i < paragraphs; ++i) {
      // A nested section needs the second letter still free. The chance is drawn last, and only
      // when the other two conditions hold; testing it earlier would shift the later draws.
      if (s == 'M' && sections_ < 2 && dice_.chance(25)) {
        block += "Item " + value() + section(true) + "\n";
      } else if (dice_.chance(15)) {
        // A text box in the block: with a value it refuses the template.
        if (dice_.chance(60) && refusal_.empty()) {
          block += "Item {K} @(Name: {N}@)\n";
          // At most one box with a value goes into a shape. Once the message is set, further boxes
          // get the fixed text.
          refusal_ = std::string("The command DISPLAY ") + (s == 'M' ? "row" : "sub") + ".Field02 stands in a text box";
        } else {
          block += "Item {K} @(Boxed note@)\n";
        }
      } else if (dice_.chance(15)) {
        // The table comes after a line end, since the grammar lets a table begin only there.
        block += "Item " + value() + "\n[{K}|{M}]";
      } else {
        block += paragraph(true);
      }
    }
    std::string text;
    // The block's last paragraph has ended, so the end marks open the next one. In the second
    // layout no line end follows them, and the next item or the final "End" shares their
    // paragraph.
    switch (dice_.below(3)) {
      case 0: text = "Before\n" + open + block + close + "After\n"; break;
      case 1: text = "Items\n" + open + block + close; break;
      default: text = "Intro" + std::string("<") + s + ">\n<" + r + ">" + block + close + "\n"; break;
    }
    // Both regions ask about the first section's records, so only a section with the letter "M"
    // gets them.
    if (s == 'M' && dice_.chance(25)) text = "<W>" + text + "<w>\n<E>No records.<e>\n";
    return text;
  }

  // A cell of a table section's block; `source` the section's letter.
  std::string cell(char source) {
    std::string text;
    switch (dice_.below(9)) {
      case 0: text = "<L>" + value() + "<l>"; break;
      case 1: text = "@PIC@"; break;
      case 2: text = "[{K}|{M}]"; break;
      case 3:
        // A cell may hold a section only while the second letter is free; otherwise the draw gives
        // what the next case gives.
        if (source == 'M' && sections_ < 2) {
          ++sections_;
          text = "<S><T> {N}<t><s>";
          break;
        }
        [[fallthrough]];
      case 4: text = value() + " @FLD@"; break;
      case 5: text = value() + " <B>cell<b>"; break;
      default: text = value(); break;
    }
    return text;
  }

  std::string tableSection() {
    const char s = sectionLetter();
    ++sections_;
    const char r = repeatLetter(s);
    const bool heading = dice_.chance(60);
    const int rows = 1 + dice_.below(2);
    // A vertical merge needs two rows in the block: "@V@" opens it in the first cell of the first
    // row and "@C@" continues it in the second row, whose first cell gets no content.
    const bool merged = rows == 2 && dice_.chance(30);
    std::string table = "[";
    if (heading) table += "Key|Name/";
    for (int row = 0; row < rows; ++row) {
      if (row) table += "/";
      if (merged) table += row == 0 ? "@V@" : "@C@";
      if (row == 0) table += std::string("<") + r + ">";
      table += merged && row == 1 ? "" : cell(s);
      table += "|" + cell(s);
    }
    table += "<" + lower(r) + ">";
    // Says where the section ends: 0 behind the table, 1 behind it with a total row inside the
    // section, 2 in the last cell of the block, 3 in a row of its own after the block.
    const int end = dice_.below(4);
    // The spanned form still writes two cells, so the row has as many as the others; WriteMerges
    // later widens the first and takes out the one with "@X@".
    if (end == 1) table += dice_.chance(50) ? "/Total|row" : "/@S@Total: all parts|@X@";
    // The digit is 1 when a heading row stands above the block and 0 when the block begins the
    // table.
    std::string text = std::string("Table<") + s + (heading ? "1" : "0") + ">\n" + table;
    switch (end) {
      case 2: text += "<" + lower(s) + ">]After\n"; break;
      case 3: text += "/<" + lower(s) + ">Total|row]After\n"; break;
      default: text += "]<" + lower(s) + ">After\n"; break;
    }
    if (s == 'M' && dice_.chance(25)) text = "<W>" + text + "<w>\n<E>No records.<e>\n";
    return text;
  }

  Dice dice_;
  // Sections begun so far, nested ones included; it gives the next letter and stops at two.
  int sections_ = 0;
  // Whether a paragraph has had a list mark yet; until then "##" is turned into "#".
  bool listed_ = false;
  std::string refusal_;
};

}  // namespace

GenShape ComposeShape(uint32_t seed) {
  Composer composer(seed);
  return composer.compose(seed);
}

std::string Describe(const GenShape& shape) {
  static const char* const kValueNames[] = {"plain", "empty", "long", "multi-line"};
  std::string markup;
  // A line end is written as a backslash and an "n", so the description stays on one line.
  for (const char c : shape.markup) markup += c == '\n' ? std::string("\\n") : std::string(1, c);
  return "seed " + std::to_string(shape.seed) + ", " + std::to_string(shape.records) + " records, " +
         kValueNames[static_cast<int>(shape.values)] + " values: \"" + markup + "\"";
}

// ---- the data ----

std::string GenDataFile(int count, Values values, bool changed) {
  struct Row {
    std::string key, name, material, count;
  };
  static const Row kRows[] = {{"K-1", "Anvil", "iron", "3"},  {"K-2", "Bell", "bronze", "7"},
                              {"K-3", "Chisel", "steel", "11"}, {"K-4", "Drill", "steel", "5"},
                              {"K-5", "Easel", "oak", "2"},     {"K-6", "File", "steel", "9"}};
  // Takes the first `count` rows, so count has to lie between 0 and 6. The first two rows hold no
  // steel; of all six, three are steel.
  std::vector<Row> rows(kRows, kRows + count);
  if (!rows.empty()) {
    // The odd value goes to the second record, or to the only one.
    Row& odd = rows[rows.size() > 1 ? 1 : 0];
    if (values == Values::kEmpty) odd.name = "";
    if (values == Values::kLong) {
      odd.name = "Long";
      for (int i = 0; i < 60; ++i) odd.name += " word" + std::to_string(i);
    }
    if (values == Values::kMultiLine) odd.name += "\nsecond line";
  }
  if (changed) {
    // One gone, one come, a name changed.
    if (rows.size() > 1) rows.erase(rows.begin());
    rows.push_back({"K-9", "Ladder", "steel", "4"});
    // Of six records K-1 goes, K-9 comes and K-2, now the first, gets the changed name. With no
    // records before, K-9 is the only one and becomes "Ladder changed".
    rows.front().name += " changed";
  }
  // Records end with ";" so that a value may hold a line end; a line end
  // after the last would be read as one more record, without fields.
  std::string text = "#FIELD_DELIMITER ,\n#RECORD_DELIMITER ;\n#KEY_FIELDS 1\n";
  for (size_t i = 0; i < rows.size(); ++i)
    text += (i ? "\n" : "") + rows[i].key + "," + rows[i].name + "," + rows[i].material + "," + rows[i].count + ";";
  return text;
}

// ---- the template ----

namespace {

namespace x = vorm::word::xml;

// Makes the w:t that holds `at` keep its blanks; `at` moves with it.
void PreserveBlanks(std::string& xml, size_t& at) {
  // `at` has to lie in the text of a w:t element, whose opening tag is the nearest one before it.
  const size_t text = xml.rfind("<w:t", at);
  const size_t textEnd = xml.find('>', text) + 1;
  const std::string tag = "<w:t xml:space=\"preserve\">";
  xml.replace(text, textEnd - text, tag);
  // A tag without attributes grows from 5 to 26 characters, so `at` moves by 21; one that keeps
  // blanks already moves it by 0.
  at += tag.size() - (textEnd - text);
}

// Splits the run around the marker at `at`: the marker then stands
// between two runs of the same properties, outside both.
void CutRunAt(std::string& xml, size_t at, const std::string& marker) {
  // Comes first because the cut can leave a blank at the edge of either part, and the second part
  // copies this tag.
  PreserveBlanks(xml, at);
  const size_t text = xml.rfind("<w:t", at);
  const size_t textEnd = xml.find('>', text) + 1;
  size_t run = xml.rfind("<w:r>", text);
  const size_t withAttributes = xml.rfind("<w:r ", text);
  // Takes the nearer of the two spellings of a run's start, with and without attributes; the
  // farther one would belong to an earlier run.
  if (run == std::string::npos || (withAttributes != std::string::npos && withAttributes > run)) run = withAttributes;
  // The second run repeats all from the run's start to the opening tag of its text, and so its
  // properties: "ab@FN@cd" becomes a run "ab", the marker and a run "cd". A run should hold no
  // other content before its text, or that would be doubled.
  xml.replace(at, marker.size(), "</w:t></w:r>" + marker + xml.substr(run, textEnd - run));
}

// Each marker in the text becomes `replacement(n)` (n counts from 0)
// between the runs around it.
template <typename Make>
void ReplaceMarker(std::string& xml, const std::string& marker, Make replacement) {
  for (int n = 0;; ++n) {
    // Searches from the start each time, as every replacement moves what follows. The replacement
    // must not contain the marker, or the loop would not end.
    const size_t at = xml.find(marker);
    if (at == std::string::npos) return;
    CutRunAt(xml, at, marker);
    // Looked up again, because the cut has put closing tags before the marker and `at` no longer
    // points to it.
    xml.replace(xml.find(marker), marker.size(), replacement(n));
  }
}

constexpr const char* kDate = "2026-01-01T00:00:00Z";

std::string Footnotes(int count) {
  std::string notes =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<w:footnotes xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
      "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p>"
      "</w:footnote>";
  // The separators hold the ids -1 and 0, so the notes run from 1 to count, the same ids that
  // WriteMarkers gives the references.
  for (int i = 1; i <= count; ++i)
    notes += "<w:footnote w:id=\"" + std::to_string(i) + "\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space="
             "\"preserve\"> Note " + std::to_string(i) + ".</w:t></w:r></w:p></w:footnote>";
  return notes + "</w:footnotes>";
}

// A text box as a word processor writes it: its content once as a drawing
// and again as the older shape.
std::string TextBox(const std::string& content, int n) {
  // Counted from 1; the same number names the box in the drawing and in the fallback shape.
  const std::string id = std::to_string(n + 1);
  return "<w:r><mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
         "<mc:Choice Requires=\"wps\"><w:drawing><wp:anchor xmlns:wp=\"http://schemas.openxmlformats.org/"
         "drawingml/2006/wordprocessingDrawing\" distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" "
         "simplePos=\"0\" relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
         "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>0"
         "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset>"
         "</wp:positionV><wp:extent cx=\"2743200\" cy=\"914400\"/><wp:wrapSquare wrapText=\"bothSides\"/>"
         "<wp:docPr id=\"" + id + "\" name=\"Text Box " + id + "\"/><a:graphic xmlns:a=\"http://schemas."
         "openxmlformats.org/drawingml/2006/main\"><a:graphicData uri=\"http://schemas.microsoft.com/office/word/"
         "2010/wordprocessingShape\"><wps:wsp xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/"
         "wordprocessingShape\"><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
         "cx=\"2743200\" cy=\"914400\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr>"
         "<wps:txbx><w:txbxContent>" + content + "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp>"
         "</a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape "
         "xmlns:v=\"urn:schemas-microsoft-com:vml\" id=\"Text Box " + id + "\" style=\"position:absolute;"
         "width:216pt;height:72pt\"><v:textbox><w:txbxContent>" + content + "</w:txbxContent></v:textbox>"
         "</v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
}

// What stands between `open` and `close`, taken out (the marker `open` is
// left where it stood) as a paragraph.
std::string TakeOut(std::string& xml, const std::string& open, const std::string& close) {
  // With both markers cut out of their runs, whole runs stand between them and can go into a
  // paragraph of their own. The two markers have to stand in the same paragraph, or the part taken
  // out would hold the end of one and the start of another.
  CutRunAt(xml, xml.find(open), open);
  CutRunAt(xml, xml.find(close), close);
  const size_t from = xml.find(open) + open.size(), to = xml.find(close);
  const std::string inner = xml.substr(from, to - from);
  // Removes the content and the closing marker; the opening one stays as the place where the
  // caller puts the box.
  xml.erase(from, to + close.size() - from);
  return "<w:p>" + inner + "</w:p>";
}

// The merges of the cells' markers.
void WriteMerges(std::string& xml) {
  const struct {
    const char* marker;
    const char* property;
  } kMarkers[] = {{"@V@", "<w:vMerge w:val=\"restart\"/>"}, {"@C@", "<w:vMerge/>"}, {"@S@", "<w:gridSpan w:val=\"2\"/>"}};
  for (const auto& [marker, property] : kMarkers) {
    for (size_t at; (at = xml.find(marker)) != std::string::npos;) {
      xml.erase(at, std::strlen(marker));
      // With the marker gone, `at` still lies in its cell, so the nearest cell start before it is
      // the right one. The cell needs properties of its own; without them the search for their end
      // would run on into a later cell.
      const size_t cell = xml.rfind("<w:tc>", at);
      xml.insert(xml.find("</w:tcPr>", cell), property);
    }
  }
  for (size_t at; (at = xml.find("@X@")) != std::string::npos;) {
    const size_t cell = xml.rfind("<w:tc>", at);
    // The cell goes with its marker, which also lets the loop end. The spanning cell beside it
    // then covers both columns.
    xml.erase(cell, xml.find("</w:tc>", at) + std::strlen("</w:tc>") - cell);
  }
}

// The paragraph of each "@SB@" ends a section of the document.
void WriteSectionBreaks(std::string& xml) {
  for (size_t at; (at = xml.find("@SB@")) != std::string::npos;) {
    xml.erase(at, 4);
    size_t p = xml.rfind("<w:p>", at);
    const size_t withAttributes = xml.rfind("<w:p ", at);
    if (p == std::string::npos || (withAttributes != std::string::npos && withAttributes > p)) p = withAttributes;
    const size_t open = xml.find('>', p) + 1;
    const std::string properties = "<w:sectPr><w:type w:val=\"nextPage\"/></w:sectPr>";
    // A section break is stored in the properties of the section's last paragraph. It goes to the
    // end of those the paragraph has, or into new ones, which have to come first in the paragraph.
    if (xml.compare(open, 7, "<w:pPr>") == 0) xml.insert(xml.find("</w:pPr>", open), properties);
    else xml.insert(open, "<w:pPr>" + properties + "</w:pPr>");
  }
}

// Works on the saved file's XML as a string. The inline markers come first, then the boxes, the
// merges and the section breaks; the notes part is added when a reference was written.
void WriteMarkers(const std::string& path) {
  vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  std::string xml = package.data("word/document.xml");
  int notes = 0;
  ReplaceMarker(xml, "@FN@", [&](int n) {
    // Ends as the number of references, since n counts from 0; Footnotes then writes just as many
    // notes.
    notes = n + 1;
    return "<w:r><w:footnoteReference w:id=\"" + std::to_string(n + 1) + "\"/></w:r>";
  });
  ReplaceMarker(xml, "@FLD@", [](int) {
    return std::string("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">"
                       " QUOTE \"Fixed words\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/>"
                       "</w:r><w:r><w:t>Fixed words</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
  });
  ReplaceMarker(xml, "@DEL@", [](int n) {
    // Deletions take ids from 900 and insertions from 950, so the two stay apart for up to fifty
    // deletions.
    return "<w:del w:id=\"" + std::to_string(900 + n) + "\" w:author=\"Reviewer\" w:date=\"" + kDate +
           "\"><w:r><w:delText>gone</w:delText></w:r></w:del>";
  });
  ReplaceMarker(xml, "@INS@", [](int n) {
    return "<w:ins w:id=\"" + std::to_string(950 + n) + "\" w:author=\"Reviewer\" w:date=\"" + kDate +
           "\"><w:r><w:t>added</w:t></w:r></w:ins>";
  });
  ReplaceMarker(xml, "@CB@", [](int) { return std::string("<w:r><w:br w:type=\"column\"/></w:r>"); });
  // Writes only the opening half of the control and the next call the closing half. In between the
  // string is not well-formed XML, so nothing may parse it there.
  ReplaceMarker(xml, "@SDT(", [](int n) {
    return "<w:sdt><w:sdtPr><w:alias w:val=\"Owner\"/><w:tag w:val=\"owner-tag\"/><w:id w:val=\"" +
           std::to_string(70 + n) + "\"/></w:sdtPr><w:sdtContent>";
  });
  ReplaceMarker(xml, "@SDT)", [](int) { return std::string("</w:sdtContent></w:sdt>"); });
  // Follows the inline markers because a box's content is written twice: a marker still in it
  // would be met, and numbered, twice.
  for (int n = 0; xml.find("@(") != std::string::npos; ++n) {
    const std::string content = TakeOut(xml, "@(", "@)");
    xml.replace(xml.find("@("), 2, TextBox(content, n));
  }
  WriteMerges(xml);
  WriteSectionBreaks(xml);
  package.set("word/document.xml", xml);
  if (notes > 0) {
    package.set("word/footnotes.xml", Footnotes(notes),
                "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml");
    // The relationship is what ties the notes part to the document; without it the references
    // would have no notes to lead to.
    std::vector<vorm::word::docx::Relationship> rels = package.relationships("word/document.xml");
    rels.push_back({"rIdGenNotes", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes",
                    "footnotes.xml", false});
    package.setRelationships("word/document.xml", rels);
  }
  package.Write(path);
}

// The places of `what` in the main text, last first.
std::vector<int32_t> PlacesOf(const Document& doc, const std::u32string& what) {
  const std::u32string text = doc.characters(Story::Main, 0, doc.length(Story::Main));
  std::vector<int32_t> places;
  // Each find goes to the front, so a caller that changes the length at one place leaves the
  // places still to come valid.
  for (size_t at = text.find(what); at != std::u32string::npos; at = text.find(what, at + 1))
    places.insert(places.begin(), static_cast<int32_t>(at));
  return places;
}

// The picture DISPLAYs, and the OPEN of the picture file they show after
// the template's first word.
// Each placeholder is the picture itself, stored in the template, as a
// user puts one.
void WritePictures(Document& doc, const std::string& dataFolder, const std::string& picture) {
  const std::vector<int32_t> places = PlacesOf(doc, U"@PIC@");
  if (places.empty()) return;
  const std::string field = "F:logo:Folvan:File::Image:GAA:";
  for (const int32_t at : places) {
    // The marker has five characters, all of which make way for the DISPLAY.
    doc.deleteRange(Story::Main, at, at + 5);
    InsertMarkup(doc, at, "<DISPLAY|" + field + ">x<ENDDISP|" + field + ">");
    // The start mark takes one position, so the placeholder "x" stands at at + 1. It is deleted
    // and the picture takes its place between the two marks.
    doc.deleteRange(Story::Main, at + 1, at + 2);
    doc.addPicture(Story::Main, at + 1, picture, false, true);
  }
  // Done last, as an insertion this near the start would shift all the places found above. It
  // lands right behind "Parts", before the OPEN of the data file.
  InsertMarkup(doc, 5, "<OPEN|C:logo:Folvan:File:File.FilePath=^S" + Escaped(dataFolder + "/logo.png") + ">");
}

}  // namespace

// dataFolder is relative to the template's folder: the OPENs store it as given, while the picture
// file is looked for below the folder of `path`.
void WriteGenTemplate(const GenShape& shape, const std::string& path, const std::string& dataFolder,
                      const std::string& macroTemplate) {
  MakeDocument(
      path,
      [&](Document& doc) {
        BuildShape(doc, shape.markup, dataFolder);
        WritePictures(doc, dataFolder,
                      std::filesystem::path(path).parent_path().string() + "/" + dataFolder + "/logo.png");
      },
      macroTemplate);
  // Needs the file that MakeDocument has written. The "@" markers stand in it as ordinary text,
  // because the shape grammar takes them for such.
  WriteMarkers(path);
  vorm::testing::AddListNumbering(path);
}

// ---- the readers ----

namespace {

size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The faults of the notes: a reference without its note, a note two
// references share.
std::string NoteFaults(const vorm::word::docx::Package& package, const std::string& main) {
  // Without a notes part the text is empty, so each reference is then reported as lacking its
  // note.
  const std::string notes = package.has("word/footnotes.xml") ? package.data("word/footnotes.xml") : "";
  std::map<std::string, int> references;
  const std::string tag = "<w:footnoteReference w:id=\"";
  for (size_t at = main.find(tag); at != std::string::npos; at = main.find(tag, at + 1)) {
    const size_t value = at + tag.size();
    ++references[main.substr(value, main.find('"', value) - value)];
  }
  std::string faults;
  // References were counted by id, so a note that is shared gives one message with its count and
  // not one for each reference.
  for (const auto& [id, count] : references) {
    if (notes.find("<w:footnote w:id=\"" + id + "\"") == std::string::npos &&
        notes.find("w:id=\"" + id + "\"") == std::string::npos)
      faults += "; a note reference without its note " + id;
    if (count > 1) faults += "; " + std::to_string(count) + " references to the one note " + id;
  }
  return faults;
}

// Whether no element around `node` on the page hides it.
bool Shown(MSXML::IXMLDOMNodePtr node) {
  // Climbs from the node to the root element and stops at the document node, which is not an
  // element.
  for (; node && node->GetnodeType() == MSXML::NODE_ELEMENT; node = node->GetparentNode()) {
    const MSXML::IXMLDOMNodePtr style = node->Getattributes()->getNamedItem(_bstr_t("style"));
    if (style && vorm::testing::TextOf(style->Gettext()).find("display:none") != std::string::npos) return false;
  }
  return true;
}

}  // namespace

Reading ReadDocument(const std::string& path) {
  Reading reading;
  if (!std::filesystem::exists(path)) {
    reading.structure = "<no " + path + ">";
    return reading;
  }
  try {
    const vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
    for (const std::string& part : package.partNames()) {
      const bool xml = part.size() > 4 && (part.compare(part.size() - 4, 4, ".xml") == 0 ||
                                           part.compare(part.size() - 5, 5, ".rels") == 0);
      // The result is dropped: parsing is only there to throw on a part that is not well-formed,
      // which the handler below reports.
      if (xml) x::Parse(package.data(part), path, part);
    }
    const std::string main = package.data("word/document.xml");
    reading.broken += NoteFaults(package, main);
    const auto doc = Document::Open(path);
    // A reader sees no tracked deletion.
    const std::vector<vorm::word::FormatRun> runs = doc->formatRuns(Story::Main, 0, doc->length(Story::Main));
    // Goes from the last run back, so a deletion does not move the runs still to come. The change
    // is made in memory and is not saved.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
      if (run->deleted) doc->deleteRange(Story::Main, run->start, run->end);
    // The pictures and note references shown (a document generated within
    // itself keeps its sections hidden); a text box's text shows where the
    // box stands, as on the page.
    int pictures = 0, notes = 0;
    const std::u32string characters = doc->characters(Story::Main, 0, doc->length(Story::Main));
    // Counts down because a box's text is inserted behind its character and moves all that
    // follows. The test before the decrement ends the loop at 0 without wrapping.
    for (size_t at = characters.size(); at-- > 0;) {
      const char32_t c = characters[at];
      if (c != vorm::word::chars::kPicture && c != vorm::word::chars::kNoteReference) continue;
      const int32_t pos = static_cast<int32_t>(at);
      // Where the hidden state has no value, the character counts as shown.
      if (doc->characterHidden(Story::Main, pos, pos + 1).value_or(false)) continue;
      // Boxes and pictures share one character and differ here only by their text, so a box
      // without text is counted as a picture.
      const std::string boxed = c == vorm::word::chars::kPicture ? doc->textBoxText(Story::Main, pos) : "";
      if (!boxed.empty()) {
        std::string text = boxed;
        // Paragraph ends in the box become blanks, so its text joins the paragraph it stands in
        // and does not split it.
        std::replace(text.begin(), text.end(), '\r', ' ');
        doc->insertText(Story::Main, pos + 1, text);
        continue;
      }
      ++(c == vorm::word::chars::kPicture ? pictures : notes);
    }
    // Read after the deletions and insertions above, so it reflects them; the count of controls
    // below comes from the stored XML and takes in hidden ones.
    reading.structure = vorm::testing::DocumentStructure(*doc);
    reading.things = "pictures " + std::to_string(pictures) + " notes " + std::to_string(notes) + " controls " +
                     std::to_string(CountOf(main, "<w:sdt>"));
    for (int32_t i = 1; i <= doc->commentCount(); ++i) {
      const vorm::word::CommentInfo mark = doc->comment(doc->commentAt(i));
      reading.marks += mark.initials + " " + doc->text(Story::Comments, mark.textStart, mark.textEnd) + "\n";
    }
  } catch (const std::exception& e) {
    // What was read before the exception stays in the reading, and the message is added to any
    // note faults found.
    reading.broken += std::string("; does not open: ") + e.what();
  }
  return reading;
}

Reading ReadPage(const std::string& path) {
  Reading reading;
  if (!std::filesystem::exists(path)) {
    reading.structure = "<no " + path + ">";
    return reading;
  }
  MSXML::IXMLDOMDocumentPtr page;
  if (FAILED(page.CreateInstance(MSXML::kDOMDocumentProgId))) {
    reading.broken = "no MSXML";
    return reading;
  }
  // A page is written for browsers: an empty paragraph holds the word
  // processor's "&nbsp;" for browsers that show no empty paragraphs, which
  // an XML reader takes for an undefined entity inside an unknown section.
  std::string text = vorm::testing::ReadFile(path);
  // The longer form has to come first: replacing the bare entity first would break it up and leave
  // the conditional markers around it in the page.
  for (const std::string& word : {std::string("<![if !supportEmptyParas]>&nbsp;<![endif]>"), std::string("&nbsp;")})
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at))
      text.replace(at, word.size(), "&#160;");
  if (!page->loadXML(_bstr_t(text.c_str()))) {
    reading.broken = "the page does not load";
    return reading;
  }
  const MSXML::IXMLDOMNodePtr root = page->GetdocumentElement();
  // The notes' texts are taken out because the document's structure is read from its main story
  // alone, which does not hold them.
  const MSXML::IXMLDOMNodeListPtr lists = root->selectNodes(_bstr_t("//div[@style='mso-element:footnote-list']"));
  for (long i = 0; i < lists->Getlength(); ++i) lists->Getitem(i)->GetparentNode()->removeChild(lists->Getitem(i));
  const MSXML::IXMLDOMNodeListPtr references = root->selectNodes(_bstr_t("//a[starts-with(@href,'#_ftn')]"));
  long notes = 0;
  for (long i = 0; i < references->Getlength(); ++i) {
    const MSXML::IXMLDOMNodePtr reference = references->Getitem(i);
    // Counted before the removal, since Shown() climbs through the parents. The reference then
    // goes, so that its number does not appear among the words.
    if (Shown(reference)) ++notes;
    reference->GetparentNode()->removeChild(reference);
  }
  reading.structure = vorm::testing::PageStructure(root->selectSingleNode(_bstr_t("body")));
  // A picture is written as a shape with its image data, and an image for
  // browsers that draw no shapes.
  long pictures = 0;
  // An image that names the shape it stands in for is left out, so a picture written in both ways
  // counts once.
  const MSXML::IXMLDOMNodeListPtr images = root->selectNodes(_bstr_t("//v:imagedata | //img[not(@v:shapes)]"));
  for (long i = 0; i < images->Getlength(); ++i) pictures += Shown(images->Getitem(i)) ? 1 : 0;
  // Unlike the line that ReadDocument writes, this one holds no count of controls.
  reading.things = "pictures " + std::to_string(pictures) + " notes " + std::to_string(notes);
  return reading;
}

}  // namespace shelltest::shapegen
