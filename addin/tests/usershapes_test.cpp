// Template shapes as users lay them out, end to end on the report roads
// (plain, optimised, optimised with master tables) and within the document
// (Generate Batch three times, the records changed and restored between):
// table cells merged down over a block's rows or across a footer row, a
// table inside a paragraph block inside a cell of an outer table, LIMITs
// whose region spans cells and rows, a table section in another's row, and
// what a block holds beside its text: foot- and endnotes and connected
// boxes of the older drawing form, which each copy takes its own of,
// pictures, and content controls. Each result is read as its structure:
// the shown words of every paragraph, the rows and cells of every table
// (rows kept hidden left out), and each cell's merge, straight from the
// saved file, so that a block written into the wrong cell or row, a lost
// merge or a row too many fails as plainly as a lost word.
#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "addin/tests/shape_markup.h"
#include "addin/tests/shape_structure.h"
#include "addin/tests/shell_support.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/word/docx/package.h"
#include "platform/word/docx/xml.h"
#include "platform/word/model/document.h"

// A namespace of its own: the test programs are built in unity batches.
namespace shelltest::usershapes {
namespace {

using vorm::word::Document;
using vorm::word::Story;
namespace x = vorm::word::xml;

const std::vector<Record> kFirst = {
    {"K-1", "Anvil", "iron", "3"}, {"K-2", "Bell", "bronze", "7"}, {"K-3", "Chisel", "steel", "11"}};
// The records of the second run within the document: one left, one came.
// (Blocks the document holds stay where they stand; a new one follows them.)
const std::vector<Record> kSecond = {
    {"K-1", "Anvil", "iron", "3"}, {"K-3", "Chisel", "steel", "11"}, {"K-4", "Drill", "steel", "5"}};

// The template's markup: the shape grammar (ShapeBuilder, shape_markup.h),
// the OPEN reading "data/parts.dat", and these markers of the saved file's
// own (the document model keeps cell properties as it reads them and has
// no call for them):
//   @V@ @C@       opening a cell: the cell starts a merge down, or goes on
//                 with the one above
//   @S@ @X@       opening a cell: the cell spans two columns, and the cell
//                 after it (written "@X@") is not there
//   @SDT@ @BOX@   a content control, a text box (kWrappers)
//   @SDT(@ @)SDT@ the start and end of a content control around what
//                 stands between them (kSplitMarkers), in one paragraph
//   @FN@          a footnote's and an endnote's reference, their notes
//                 written into the notes parts (kNotes)
//   @VML@         a text box of the older drawing form: a group of two
//                 boxes and a connector between them, tied to them by
//                 its rule
//   @LOGO@ @PIC@  the OPEN of the picture "data/logo.png", and a picture
//                 DISPLAY of it whose placeholder is "logo" (kCommandMarkers)

// What the markup's wrapper markers stand for: each replaces the run that
// holds it. "@SDT@": a content control named "Owner", tagged "owner-tag",
// around the text "Owner: Ann Smith"; "@BOX@": "Box:" and a text box that
// holds "Boxed note".
const struct {
  const char* marker;
  const char* runs;
} kWrappers[] = {
    {"@SDT@",
     "<w:sdt><w:sdtPr><w:alias w:val=\"Owner\"/><w:tag w:val=\"owner-tag\"/><w:id w:val=\"71\"/></w:sdtPr>"
     "<w:sdtContent><w:r><w:t>Owner: Ann Smith</w:t></w:r></w:sdtContent></w:sdt>"},
    {"@BOX@",
     "<w:r><w:t>Box:</w:t></w:r><w:r><w:drawing><wp:anchor xmlns:wp=\"http://schemas.openxmlformats.org/"
     "drawingml/2006/wordprocessingDrawing\"><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
     "main\"><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp "
     "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:txbx><w:txbxContent><w:p>"
     "<w:r><w:t>Boxed note</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic>"
     "</wp:anchor></w:drawing></w:r>"},
};

// Markers that stand inside a run, with text around them: the run is split
// there and the markup stands between its halves.
const struct {
  const char* marker;
  const char* markup;
} kSplitMarkers[] = {
    {"@SDT(@",
     "<w:sdt><w:sdtPr><w:alias w:val=\"Name\"/><w:tag w:val=\"name-tag\"/><w:id w:val=\"72\"/></w:sdtPr>"
     "<w:sdtContent>"},
    {"@)SDT@", "</w:sdtContent></w:sdt>"},
    {"@FN@", "<w:r><w:footnoteReference w:id=\"1\"/></w:r><w:r><w:endnoteReference w:id=\"1\"/></w:r>"},
    {"@VML@",
     "<w:r><w:pict xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\">"
     "<v:group id=\"_x0000_s1025\" style=\"width:200pt;height:60pt\" coordsize=\"200,60\">"
     "<v:shape id=\"_x0000_s1026\" type=\"#_x0000_t202\" style=\"position:absolute;width:80;height:40\">"
     "<v:textbox><w:txbxContent><w:p><w:r><w:t>Left</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape>"
     "<v:shape id=\"_x0000_s1027\" type=\"#_x0000_t202\" style=\"position:absolute;left:120;width:80;height:40\">"
     "<v:textbox><w:txbxContent><w:p><w:r><w:t>Right</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape>"
     "<v:shape id=\"_x0000_s1028\" type=\"#_x0000_t32\" o:connectortype=\"straight\" "
     "style=\"position:absolute;left:80;top:20;width:40;height:0\"/>"
     "<o:rules v:ext=\"edit\"><o:r id=\"V:Rule1\" type=\"connector\" idref=\"#_x0000_s1028\">"
     "<o:proxy start=\"\" idref=\"#_x0000_s1026\" connectloc=\"3\"/>"
     "<o:proxy end=\"\" idref=\"#_x0000_s1027\" connectloc=\"1\"/></o:r></o:rules>"
     "</v:group></w:pict></w:r>"},
};

// The notes of "@FN@": a footnote and an endnote of id 1, after the
// separators the word processor writes.
const struct {
  const char* part;
  const char* element;
  const char* relationship;
  const char* text;
} kNotes[] = {
    {"word/footnotes.xml", "footnote", "footnotes", "Made by hand."},
    {"word/endnotes.xml", "endnote", "endnotes", "See the catalogue."},
};

void WriteNotes(vorm::word::docx::Package& package) {
  std::vector<vorm::word::docx::Relationship> relationships = package.relationships("word/document.xml");
  for (const auto& [part, element, relationship, text] : kNotes) {
    const std::string e = element;
    package.set(part,
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:" + e +
                    "s xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:" + e +
                    " w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:" + e + "><w:" + e +
                    " w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:" +
                    e + "><w:" + e + " w:id=\"1\"><w:p><w:r><w:" + e + "Ref/></w:r><w:r><w:t xml:space=\"preserve\"> " +
                    text + "</w:t></w:r></w:p></w:" + e + "></w:" + e + "s>",
                "application/vnd.openxmlformats-officedocument.wordprocessingml." + e + "s+xml");
    relationships.push_back({std::string("rIdNotes") + element,
                             std::string("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") +
                                 relationship,
                             std::string(relationship) + ".xml", false});
  }
  package.setRelationships("word/document.xml", relationships);
}

void WriteWrappers(std::string& xml) {
  for (const auto& [marker, runs] : kWrappers) {
    for (size_t at; (at = xml.find(marker)) != std::string::npos;) {
      const size_t run = xml.rfind("<w:r>", at);
      const size_t end = xml.find("</w:r>", at) + std::strlen("</w:r>");
      xml.replace(run, end - run, runs);
    }
  }
  for (const auto& [marker, markup] : kSplitMarkers) {
    for (size_t at; (at = xml.find(marker)) != std::string::npos;) {
      // The run goes on after the markup as it began: its properties, and
      // its text keeping its blanks.
      const size_t run = xml.rfind("<w:r>", at);
      const size_t text = xml.rfind("<w:t", at);
      std::string again = xml.substr(run, text - run) + "<w:t xml:space=\"preserve\">";
      xml.replace(at, std::strlen(marker), "</w:t></w:r>" + std::string(markup) + again);
    }
  }
}

// Writes the merges the markup's cell markers ask for into the saved file,
// and the wrappers of its wrapper markers.
void WriteMerges(const std::string& path) {
  vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  std::string xml = package.data("word/document.xml");
  const struct {
    const char* marker;
    const char* property;
  } kMarkers[] = {{"@V@", "<w:vMerge w:val=\"restart\"/>"}, {"@C@", "<w:vMerge/>"}, {"@S@", "<w:gridSpan w:val=\"2\"/>"}};
  for (const auto& [marker, property] : kMarkers) {
    for (size_t at; (at = xml.find(marker)) != std::string::npos;) {
      xml.erase(at, std::strlen(marker));
      const size_t cell = xml.rfind("<w:tc>", at);
      const size_t end = xml.find("</w:tcPr>", cell);
      xml.insert(end, property);
    }
  }
  for (size_t at; (at = xml.find("@X@")) != std::string::npos;) {
    const size_t cell = xml.rfind("<w:tc>", at);
    xml.erase(cell, xml.find("</w:tc>", at) + std::strlen("</w:tc>") - cell);
  }
  const bool notes = xml.find("@FN@") != std::string::npos;
  WriteWrappers(xml);
  package.set("word/document.xml", xml);
  if (notes) WriteNotes(package);
  package.Write(path);
}

// The commands of the markers the grammar has no letter for.
std::string CommandMarkup(const std::string& marker) {
  const std::string logo = "F:logo:Folvan:File::Image:GAA:";
  if (marker == "@LOGO@") return "<OPEN|C:logo:Folvan:File:File.FilePath=^S" + Escaped("data/logo.png") + ">";
  return "<DISPLAY|" + logo + ">logo<ENDDISP|" + logo + ">";
}

// Puts the commands of the command markers in their place in the built
// template.
void WriteCommandMarkers(Document& doc) {
  for (const char* marker : {"@LOGO@", "@PIC@"}) {
    const std::u32string wanted(marker, marker + std::strlen(marker));
    for (;;) {
      // A character a position (the text leaves out a table's start).
      const std::u32string text = doc.characters(Story::Main, 0, doc.length(Story::Main));
      const size_t at = text.find(wanted);
      if (at == std::u32string::npos) break;
      const int32_t from = static_cast<int32_t>(at);
      doc.deleteRange(Story::Main, from, from + static_cast<int32_t>(std::strlen(marker)));
      InsertMarkup(doc, from, CommandMarkup(marker));
    }
  }
}

// The structure a reader sees: each paragraph's shown words (a picture in
// the text "{pic}"), each table as "[row/row]" with "|" between cells, a cell merged down opening with "{v}"
// (its merge starts) or "{^}" (goes on), one spanning columns with "{2}";
// rows kept hidden left out (`hiddenRows` collects their merges instead).
struct StructureReader {
  std::string hiddenRows;

  // An on-off property that is there and not turned off.
  static bool On(const xmlNode* properties, const char* name) {
    const xmlNode* property = properties ? x::Child(properties, x::kW, name) : nullptr;
    if (!property) return false;
    const std::string value = x::Attr(property, x::kW, "val");
    return value != "0" && value != "false" && value != "off";
  }
  static bool Hidden(const xmlNode* run) { return On(x::Child(run, x::kW, "rPr"), "vanish"); }

  static std::string CellMarks(const xmlNode* cell) {
    const xmlNode* properties = x::Child(cell, x::kW, "tcPr");
    if (!properties) return "";
    std::string marks;
    if (const xmlNode* merge = x::Child(properties, x::kW, "vMerge"))
      marks += x::Attr(merge, x::kW, "val") == "restart" ? "{v}" : "{^}";
    if (const xmlNode* span = x::Child(properties, x::kW, "gridSpan")) marks += "{" + x::Attr(span, x::kW, "val") + "}";
    return marks;
  }

  void text(const xmlNode* node, std::string& out) {
    for (const xmlNode* n = node->children; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      if (x::Is(n, x::kW, "tbl")) {
        table(n, out);
      } else if (x::Is(n, x::kW, "r")) {
        if (Hidden(n)) continue;
        for (const xmlNode* t = n->children; t; t = t->next)
          if (x::Is(t, x::kW, "t")) out += x::Text(t);
          else if (x::Is(t, x::kW, "tab") || x::Is(t, x::kW, "br")) out += ' ';
          else if (x::Is(t, x::kW, "drawing") && x::Child(t, x::kWp, "inline")) out += " {pic} ";
      } else if (x::Is(n, x::kW, "p")) {
        text(n, out);
        // A hidden paragraph mark runs the paragraph on into the next.
        const xmlNode* properties = x::Child(n, x::kW, "pPr");
        if (!On(properties ? x::Child(properties, x::kW, "rPr") : nullptr, "vanish")) out += ' ';
      } else if (!x::Is(n, x::kW, "del") && !x::Is(n, x::kW, "pPr") && !x::Is(n, x::kW, "tcPr")) {
        text(n, out);
      }
    }
  }

  void table(const xmlNode* node, std::string& out) {
    std::string rows;
    bool shownRows = false;
    for (const xmlNode* row = node->children; row; row = row->next) {
      if (!x::Is(row, x::kW, "tr")) continue;
      const bool hidden = On(x::Child(row, x::kW, "trPr"), "hidden");
      std::string cells, marks;
      for (const xmlNode* cell = row->children; cell; cell = cell->next) {
        if (!x::Is(cell, x::kW, "tc")) continue;
        if (!cells.empty()) cells += '|', marks += '|';
        cells += CellMarks(cell);
        marks += CellMarks(cell);
        text(cell, cells);
      }
      if (hidden) {
        hiddenRows += "/" + marks;
        continue;
      }
      rows += (rows.empty() ? "" : "/") + cells;
      shownRows = true;
    }
    // A table whose rows are all hidden shows nothing.
    out += shownRows ? " [" + rows + "] " : " ";
  }
};

// The lines outside tables that show a list number and nothing else. A
// line is a paragraph with its mark shown, together with the paragraphs
// before it whose marks are hidden (a word processor runs them on into
// it); its number is its last paragraph's.
int StrayNumbers(const std::string& path) {
  if (!std::filesystem::exists(path)) return -1;
  const auto doc = Document::Open(path);
  vorm::word::TextOptions shown;
  shown.includeHidden = false;
  int stray = 0;
  bool lineShows = false;
  for (int32_t at = 0; at < doc->length(Story::Main);) {
    const auto [start, end] = doc->paragraphRange(Story::Main, at);
    at = std::max(end, at + 1);
    if (doc->cellIfAny(Story::Main, start)) continue;
    const std::string text = doc->text(Story::Main, start, end - 1, shown);
    lineShows = lineShows ||
                std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
    if (doc->text(Story::Main, end - 1, end, shown).empty()) continue;
    const vorm::word::ParagraphFormat format = doc->paragraphFormat(Story::Main, start, start);
    if (format.listId.value_or(0) != 0 && format.listLevel.value_or(0) > 0 && !lineShows) ++stray;
    lineShows = false;
  }
  return stray;
}

// One blank between words; none inside "[", "]", around "|" and "/".
std::string Tidy(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool space = std::isspace(static_cast<unsigned char>(c));
    if (space && (out.empty() || out.back() == ' ')) continue;
    if (std::strchr("|/]", c) && !out.empty() && out.back() == ' ') out.pop_back();
    if (space && std::strchr("|/[", out.back())) continue;
    out += space ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct Structure {
  std::string shown, hiddenRows;
};

// The text of the w:t elements under `node`.
std::string TextUnder(const xmlNode* node) {
  std::string text;
  for (const xmlNode* n = node->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    text += x::Is(n, x::kW, "t") ? x::Text(n) : TextUnder(n);
  }
  return text;
}

// Counts the runs under `node`, shown and hidden.
void CountRuns(const xmlNode* node, int& shown, int& hidden) {
  for (const xmlNode* n = node->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (x::Is(n, x::kW, "r")) ++(StructureReader::Hidden(n) ? hidden : shown);
    else CountRuns(n, shown, hidden);
  }
}

// Whether `node` holds runs and every one of them is hidden.
bool AllHidden(const xmlNode* node) {
  int shown = 0, hidden = 0;
  CountRuns(node, shown, hidden);
  return hidden > 0 && shown == 0;
}

// The shown content controls ("control NAME TAG: text") and text boxes
// ("box: text") under `node`, in document order, "/" between them; those
// in hidden text (a document's copy of its template) left out.
void WrappersUnder(const xmlNode* node, std::string& out) {
  for (const xmlNode* n = node->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if ((x::Is(n, x::kW, "r") && StructureReader::Hidden(n)) || (x::Is(n, x::kW, "sdt") && AllHidden(n))) continue;
    if (!out.empty() && (x::Is(n, x::kW, "sdt") || x::Is(n, x::kW, "txbxContent"))) out += "/";
    if (x::Is(n, x::kW, "sdt")) {
      const xmlNode* properties = x::Child(n, x::kW, "sdtPr");
      const xmlNode* alias = properties ? x::Child(properties, x::kW, "alias") : nullptr;
      const xmlNode* tag = properties ? x::Child(properties, x::kW, "tag") : nullptr;
      const xmlNode* content = x::Child(n, x::kW, "sdtContent");
      out += "control " + (alias ? x::Attr(alias, x::kW, "val") : "") + " " + (tag ? x::Attr(tag, x::kW, "val") : "") +
             ": " + (content ? TextUnder(content) : "");
    } else if (x::Is(n, x::kW, "txbxContent")) {
      out += "box: " + TextUnder(n);
    } else {
      WrappersUnder(n, out);
    }
  }
}

// The text of the notes of a notes part ("word/footnotes.xml") by id.
std::map<std::string, std::string> NotesIn(const vorm::word::docx::Package& package, const char* part,
                                           const char* element) {
  std::map<std::string, std::string> notes;
  if (!package.has(part)) return notes;
  const x::DocPtr doc = x::Parse(package.data(part), package.fileName(), part);
  for (const xmlNode* n = xmlDocGetRootElement(doc.get())->children; n; n = n->next)
    if (x::Is(n, x::kW, element)) notes[x::Attr(n, x::kW, "id")] = TextUnder(n);
  return notes;
}

// The foot- and endnotes the document's references refer to, those of its
// shown text in document order ("footnote: text/endnote: text"); then the
// faults of every reference, hidden ones included: one that refers to a
// note another refers to too, or to no note.
struct NoteReader {
  std::map<std::string, std::string> footnotes, endnotes;
  std::string shown, faults;
  std::map<std::string, int> referred;

  void read(const xmlNode* node, bool hidden) {
    for (const xmlNode* n = node->children; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      const bool foot = x::Is(n, x::kW, "footnoteReference"), end = x::Is(n, x::kW, "endnoteReference");
      if (!foot && !end) {
        read(n, hidden || (x::Is(n, x::kW, "r") && StructureReader::Hidden(n)));
        continue;
      }
      const std::string kind = foot ? "footnote" : "endnote";
      const std::string id = x::Attr(n, x::kW, "id");
      const auto& notes = foot ? footnotes : endnotes;
      const auto note = notes.find(id);
      if (note == notes.end()) faults += " " + kind + " " + id + " is not there;";
      if (++referred[kind + " " + id] == 2) faults += " " + kind + " " + id + " referred to again;";
      if (!hidden) shown += (shown.empty() ? "" : "/") + kind + ":" + (note == notes.end() ? "" : note->second);
    }
  }
};

// The shown content controls and text boxes of the document at `path`
// (WrappersUnder), then its notes (NoteReader) and the faults of its shapes
// of the older drawing form (VmlFaults) when it has any.
std::string VmlFaults(const std::string& xml);

std::string WrappersOf(const std::string& path) {
  if (!std::filesystem::exists(path)) return "<no " + path + ">";
  const vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  const std::string& main = package.data("word/document.xml");
  const x::DocPtr doc = x::Parse(main, path, "word/document.xml");
  std::string wrappers;
  WrappersUnder(xmlDocGetRootElement(doc.get()), wrappers);
  NoteReader notes{NotesIn(package, "word/footnotes.xml", "footnote"), NotesIn(package, "word/endnotes.xml", "endnote")};
  notes.read(xmlDocGetRootElement(doc.get()), false);
  // Notes no reference refers to (the separators have ids below 1).
  for (const auto& [kind, part] : {std::pair("footnote ", &notes.footnotes), std::pair("endnote ", &notes.endnotes)}) {
    for (const auto& [id, text] : *part) {
      const std::string note = kind + id;
      if (std::atoi(id.c_str()) > 0 && !notes.referred.count(note)) notes.faults += " " + note + " not referred to;";
    }
  }
  if (!notes.shown.empty() || !notes.faults.empty()) wrappers += " notes: " + notes.shown + notes.faults;
  if (const std::string vml = VmlFaults(main); !vml.empty()) wrappers += " drawings:" + vml;
  return wrappers;
}

// The values of `attribute` in the start tags of the elements whose name
// ends with `name` ("v:shape", ":r ") in `xml`, by where they stand.
std::vector<std::pair<size_t, std::string>> ValuesOf(const std::string& xml, const std::string& name,
                                                     const std::string& attribute) {
  std::vector<std::pair<size_t, std::string>> values;
  for (size_t at = xml.find("<" + name); at != std::string::npos; at = xml.find("<" + name, at + 1)) {
    const size_t end = xml.find('>', at);
    const size_t value = xml.find(" " + attribute + "=\"", at);
    if (value == std::string::npos || value > end) continue;
    const size_t from = value + attribute.size() + 3;
    values.emplace_back(at, xml.substr(from, xml.find('"', from) - from));
  }
  return values;
}

// The faults of the connector rules of a document's drawings of the older
// form: a rule whose id another rule has, or that refers to a shape (the
// connector, or a shape it joins) that is not in its own drawing.
std::string VmlFaults(const std::string& xml) {
  std::string faults;
  std::map<std::string, int> ruleIds;
  for (const auto& [at, id] : ValuesOf(xml, "o:r ", "id"))
    if (++ruleIds[id] == 2) faults += " rule " + id + " twice;";
  for (const std::string& element : {"o:r ", "o:proxy "}) {
    for (const auto& [at, ref] : ValuesOf(xml, element, "idref")) {
      const size_t from = xml.rfind("<w:pict", at), to = xml.find("</w:pict>", at);
      const std::string drawing = xml.substr(from, to - from);
      bool found = false;
      for (const auto& [shapeAt, id] : ValuesOf(drawing, "v:shape ", "id")) found = found || "#" + id == ref;
      if (!found) faults += " " + ref + " not in its drawing;";
    }
  }
  return faults;
}

Structure StructureOf(const std::string& path) {
  if (!std::filesystem::exists(path)) return {"<no " + path + ">", ""};
  const vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  const x::DocPtr doc = x::Parse(package.data("word/document.xml"), path, "word/document.xml");
  const xmlNode* body = x::Child(xmlDocGetRootElement(doc.get()), x::kW, "body");
  StructureReader reader;
  std::string shown;
  reader.text(body, shown);
  return {Tidy(shown), reader.hiddenRows};
}

struct UserShape {
  const char* what;
  std::string markup;
  // The structure every road shows over the first records, and within the
  // document over the second.
  const char* first;
  const char* second;
  // Where the shape numbers paragraphs: the structure with list numbers
  // (written as `StructureFromMarkup` reads it) over the first records.
  const char* listed = nullptr;
  // What the shown text holds beside its words (WrappersOf: content
  // controls, text boxes, notes, the faults of drawings) over the first
  // records and within the document over the second; the template's own
  // on every road where these are null.
  const char* extrasFirst = nullptr;
  const char* extrasSecond = nullptr;
  // Checked on the plain road and within the document only.
  bool plainRoadsOnly = false;
};

const UserShape kUserShapes[] = {
    {"a block of two rows whose first cell is merged down over both",
     "Parts<O>\nTable<M0>\n[@V@<R>{K}|{N}/@C@|{M}<r>]<m>End",
     "Parts Table [{v}K-1|Anvil/{^}|iron/{v}K-2|Bell/{^}|bronze/{v}K-3|Chisel/{^}|steel] End",
     "Parts Table [{v}K-1|Anvil/{^}|iron/{v}K-3|Chisel/{^}|steel/{v}K-4|Drill/{^}|steel] End"},
    {"a footer row merged across holding the end",
     "Parts<O>\nTable<M1>\n[Key|Name/<R>{K}|{N}<r>/@S@<m>Total: all parts|@X@]End",
     "Parts Table [Key|Name/K-1|Anvil/K-2|Bell/K-3|Chisel/{2}Total: all parts] End",
     "Parts Table [Key|Name/K-1|Anvil/K-3|Chisel/K-4|Drill/{2}Total: all parts] End"},
    {"a footer row merged across, the end after the table",
     "Parts<O>\nTable<M1>\n[Key|Name/<R>{K}|{N}<r>/@S@Total: all parts|@X@]<m>End",
     "Parts Table [Key|Name/K-1|Anvil/K-2|Bell/K-3|Chisel] End",
     "Parts Table [Key|Name/K-1|Anvil/K-3|Chisel/K-4|Drill] End"},
    {"a heading row, the end after the table",
     "Parts<O>\nTable<M1>\n[Key|Name/<R>{K}|{N}<r>]<m>End",
     "Parts Table [Key|Name/K-1|Anvil/K-2|Bell/K-3|Chisel] End",
     "Parts Table [Key|Name/K-1|Anvil/K-3|Chisel/K-4|Drill] End"},
    // The MASTER's mark in the heading row: the rest of that row stays.
    {"the MASTER in the heading row's first cell, the end after the table",
     "Parts<O>\nTable\n[Key<M1>|Name/<R>{K}|{N}<r>]<m>End",
     "Parts Table [Key|Name/K-1|Anvil/K-2|Bell/K-3|Chisel] End",
     "Parts Table [Key|Name/K-1|Anvil/K-3|Chisel/K-4|Drill] End"},
    {"the MASTER opening the heading row, the end in the last cell",
     "Parts<O>\nTable\n[<M1>Key|Name/<R>{K}|{N}<r><m>]End",
     "Parts Table [Key|Name/K-1|Anvil/K-2|Bell/K-3|Chisel] End",
     "Parts Table [Key|Name/K-1|Anvil/K-3|Chisel/K-4|Drill] End"},
    {"a footer row, the end after the table",
     "Parts<O>\nTable<M1>\n[Key|Name/<R>{K}|{N}<r>/Total|row]<m>End",
     "Parts Table [Key|Name/K-1|Anvil/K-2|Bell/K-3|Chisel] End",
     "Parts Table [Key|Name/K-1|Anvil/K-3|Chisel/K-4|Drill] End"},
    {"a table inside a paragraph block inside a cell",
     "Parts<O>\nOuter\n[Left|Inner\n<M><R>Item {N}\n[{K}|{M}]<r><m>after inner]End",
     "Parts Outer [Left|Inner Item Anvil [K-1|iron] Item Bell [K-2|bronze] Item Chisel [K-3|steel] after inner] End",
     "Parts Outer [Left|Inner Item Anvil [K-1|iron] Item Chisel [K-3|steel] Item Drill [K-4|steel] after inner] End"},
    {"a table at the start of a paragraph block inside a cell",
     "Parts<O>\nOuter\n[Left|<M><R>[{K}|{M}]Item {N}\n<r><m>after inner]End",
     "Parts Outer [Left|[K-1|iron] Item Anvil [K-2|bronze] Item Bell [K-3|steel] Item Chisel after inner] End",
     "Parts Outer [Left|[K-1|iron] Item Anvil [K-3|steel] Item Chisel [K-4|steel] Item Drill after inner] End"},
    {"a paragraph block of a table alone in the first cell",
     "Parts<O>\nOuter\n[<M><R>\n[{K}|{M}]<r><m>|Right]End",
     "Parts Outer [[K-1|iron] [K-2|bronze] [K-3|steel]|Right] End",
     "Parts Outer [[K-1|iron] [K-3|steel] [K-4|steel]|Right] End"},
    {"a paragraph block beginning with a table in the first cell",
     "Parts<O>\nOuter\n[<M><R>[{K}|{M}]Item {N}\n<r><m>|Right]End",
     "Parts Outer [[K-1|iron] Item Anvil [K-2|bronze] Item Bell [K-3|steel] Item Chisel|Right] End",
     "Parts Outer [[K-1|iron] Item Anvil [K-3|steel] Item Chisel [K-4|steel] Item Drill|Right] End"},
    // An omitted LIMIT across cells keeps the cells, emptied, on purpose: what
    // follows stays in its own cell.
    {"a LIMIT across the cells of a row",
     "Parts<O>\nTable<M0>\n[<R>{K} <L>A|B<l>|C {N}<r>]<m>End",
     "Parts Table [K-1||C Anvil/K-2||C Bell/K-3 A|B|C Chisel] End",
     "Parts Table [K-1||C Anvil/K-3 A|B|C Chisel/K-4 A|B|C Drill] End"},
    {"a LIMIT across the rows of a block",
     "Parts<O>\nTable<M0>\n[<R>{K} <L>A|B/C<l>|D {N}<r>]<m>End",
     "Parts Table [K-1|/|D Anvil/K-2|/|D Bell/K-3 A|B/C|D Chisel] End",
     "Parts Table [K-1|/|D Anvil/K-3 A|B/C|D Chisel/K-4 A|B/C|D Drill] End"},
    {"a LIMIT over the whole second row of a block",
     "Parts<O>\nTable<M0>\n[<R>{K}|{N}/<L>{M}|made<l><r>]<m>End",
     "Parts Table [K-1|Anvil/|/K-2|Bell/|/K-3|Chisel/steel|made] End",
     "Parts Table [K-1|Anvil/|/K-3|Chisel/steel|made/K-4|Drill/steel|made] End"},
    {"a content control and a text box outside the section",
     "Parts<O>\n@SDT@\n@BOX@\n<M><R>Item {N}\n<r><m>End",
     "Parts Owner: Ann Smith Box: Item Anvil Item Bell Item Chisel End",
     "Parts Owner: Ann Smith Box: Item Anvil Item Chisel Item Drill End"},
    // A block takes its own copy of what it holds, as it takes its own
    // text: each copy of a note reference its own note, each copy of a
    // drawing its own connector rule, each copy of a content control its
    // own control around its own value.
    {"a footnote and an endnote in a paragraph block",
     "Parts<O>\n<M><R>Item {N}@FN@\n<r><m>End",
     "Parts Item Anvil Item Bell Item Chisel End",
     "Parts Item Anvil Item Chisel Item Drill End",
     nullptr,
     " notes: footnote: Made by hand./endnote: See the catalogue./footnote: Made by hand./endnote: See the "
     "catalogue./footnote: Made by hand./endnote: See the catalogue."},
    {"a footnote in a table section's row",
     "Parts<O>\nTable<M0>\n[<R>{K}@FN@|{N}<r>]<m>End",
     "Parts Table [K-1|Anvil/K-2|Bell/K-3|Chisel] End",
     "Parts Table [K-1|Anvil/K-3|Chisel/K-4|Drill] End",
     nullptr,
     " notes: footnote: Made by hand./endnote: See the catalogue./footnote: Made by hand./endnote: See the "
     "catalogue./footnote: Made by hand./endnote: See the catalogue."},
    // A content control around a DISPLAY: a copy takes a wrapper it holds
    // whole and no part of one, and the value takes the place of the marks,
    // so the control goes and its value stays. (Where a block's copy holds
    // the control whole, on the optimised roads, it stays, emptied, before
    // the value: not checked there.)
    {"a content control around a DISPLAY in a paragraph block",
     "Parts<O>\n<M><R>Item @SDT(@{N}@)SDT@ made\n<r><m>End",
     "Parts Item Anvil made Item Bell made Item Chisel made End",
     "Parts Item Anvil made Item Chisel made Item Drill made End",
     nullptr, "", "", true},
    {"connected boxes of the older drawing form in a paragraph block",
     "Parts<O>\n<M><R>Item {N} @VML@\n<r><m>End",
     "Parts Item Anvil Item Bell Item Chisel End",
     "Parts Item Anvil Item Chisel Item Drill End",
     nullptr,
     "box: Left/box: Right/box: Left/box: Right/box: Left/box: Right"},
    {"a picture DISPLAY in a table section's row",
     "Parts<O>@LOGO@\nTable<M0>\n[<R>{K}|@PIC@<r>]<m>End",
     "Parts Table [K-1|{pic}/K-2|{pic}/K-3|{pic}] End",
     "Parts Table [K-1|{pic}/K-3|{pic}/K-4|{pic}] End"},
    {"a picture DISPLAY in a paragraph block",
     "Parts<O>@LOGO@\n<M><R>Item {N} @PIC@\n<r><m>End",
     "Parts Item Anvil {pic} Item Bell {pic} Item Chisel {pic} End",
     "Parts Item Anvil {pic} Item Chisel {pic} Item Drill {pic} End"},
    // A table section in another table section's row, with a heading row
    // of its own and without.
    {"a table section in a table section's row",
     "Parts<O>\nTable<M0>\n[<R>{K}|Inner<S0>\n[<T>{N}|{K}<t>]<s><r>]<m>End",
     "Parts Table [K-1|Inner [Anvil|K-1/Bell|K-2/Chisel|K-3]/K-2|Inner [Anvil|K-1/Bell|K-2/Chisel|K-3]/K-3|Inner "
     "[Anvil|K-1/Bell|K-2/Chisel|K-3]] End",
     "Parts Table [K-1|Inner [Anvil|K-1/Chisel|K-3/Drill|K-4]/K-3|Inner [Anvil|K-1/Chisel|K-3/Drill|K-4]/K-4|Inner "
     "[Anvil|K-1/Chisel|K-3/Drill|K-4]] End"},
    {"a table section under a heading row in a table section's row",
     "Parts<O>\nTable<M0>\n[<R>{K}|Inner<S1>\n[Name|Key/<T>{N}|{K}<t>]<s><r>]<m>End",
     "Parts Table [K-1|Inner [Name|Key/Anvil|K-1/Bell|K-2/Chisel|K-3]/K-2|Inner [Name|Key/Anvil|K-1/Bell|K-2/Chisel|"
     "K-3]/K-3|Inner [Name|Key/Anvil|K-1/Bell|K-2/Chisel|K-3]] End",
     "Parts Table [K-1|Inner [Name|Key/Anvil|K-1/Chisel|K-3/Drill|K-4]/K-3|Inner [Name|Key/Anvil|K-1/Chisel|K-3/"
     "Drill|K-4]/K-4|Inner [Name|Key/Anvil|K-1/Chisel|K-3/Drill|K-4]] End"},
    // The blocks run on into each other: the end of the REPEAT stands before
    // the paragraph's end, which is not part of the block.
    {"numbered paragraphs ending the section, a plain one after",
     "Parts<O>\nList\n<M><R>#Name {N}\n#Material {M}<r><m>\nEnd",
     "Parts List Name Anvil Material ironName Bell Material bronzeName Chisel Material steel End",
     "Parts List Name Anvil Material ironName Chisel Material steelName Drill Material steel End",
     "Parts\nList\n#Name Anvil\n#Material ironName Bell\n#Material bronzeName Chisel\n#Material steel\nEnd"},
};

struct UserRoad {
  const char* what;
  const char* click;
  std::vector<std::pair<const char*, const char*>> settings;
  bool report;
};

const UserRoad kUserRoads[] = {
    {"plain", "&Generate Report", {}, true},
    {"optimised", "&Generate Report", {{"OptimizeReportGeneration", "TRUE"}, {"MaxNumRepeatBlocks", "2"}}, true},
    {"master tables",
     "&Generate Report",
     {{"OptimizeReportGeneration", "TRUE"}, {"OptimizeMasterTableGeneration", "TRUE"}, {"ParaReplacementChar", "~"}},
     true},
    {"within the document", "Generate &Batch", {}, false},
};

class UserShapes : public ServedHomeTest<::testing::TestWithParam<size_t>> {
 protected:
  UserShapes() : ServedHomeTest("usershapes", ServedHome::WebPage::kWithout) {}

  // Plays `steps` in the word processor in `folder`.
  static vorm::testing::ProgramRun Play(const std::string& folder, const std::string& name, std::string steps) {
    steps += "quit nosave\n";
    vorm::testing::WriteFile(folder + "/" + name + ".script", steps);
    vorm::testing::WriteFile(folder + "/" + name + ".answers", "");
    return vorm::testing::RunBuildProgram("wordhost", "--answers " + name + ".answers --script " + name + ".script",
                                          folder);
  }

  // The shape's document in `folder` (made as a user makes it, saved by
  // our model), with the first records in its data file; its path.
  std::string MakeShape(const UserShape& shape, const std::string& folder) {
    std::filesystem::create_directories(folder + "/data");
    vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile(kFirst));
    std::filesystem::copy_file(SourceFolder("examples/files/pictures/logo.png"), folder + "/data/logo.png");
    const std::string path = folder + "/shape.docx";
    MakeDocument(
        path,
        [&](Document& doc) {
          BuildShape(doc, shape.markup, "data");
          WriteCommandMarkers(doc);
        },
        root + "/home/vorm.dot");
    WriteMerges(path);
    if (shape.listed) vorm::testing::AddListNumbering(path);
    return path;
  }

  // Plays `steps` and then `click` in the word processor with the add-in;
  // the structure of `result` afterwards, its shared form in `structure`.
  Structure Run(const std::string& folder, const char* name, const std::string& steps, const std::string& click,
                const std::string& result, std::string& structure) {
    const vorm::testing::ProgramRun run = Play(folder, name, "addin ../../home/vormmacros.dot\n" + steps + click);
    EXPECT_EQ(run.status, 0) << name << "\n" << run.output << LogText();
    structure = vorm::testing::DocumentStructure(result);
    return StructureOf(result);
  }
};

TEST_P(UserShapes, KeepTheirStructureOnTheRoad) {
  const UserRoad& road = kUserRoads[GetParam()];
  SCOPED_TRACE(road.what);
  const std::string click = "click \"&Vorm\" \"" + std::string(road.click) + "\"\n";
  for (const auto& [name, value] : road.settings) setenv(name, value, 1);
  for (size_t i = 0; i < std::size(kUserShapes); ++i) {
    const UserShape& shape = kUserShapes[i];
    SCOPED_TRACE(shape.what);
    if (shape.plainRoadsOnly && !road.settings.empty()) continue;
    // A folder a shape: the word processor stops at a step that fails.
    const std::string folder = root + "/" + road.what + "/shape" + std::to_string(i);
    const std::string path = MakeShape(shape, folder);
    const std::string result = folder + (road.report ? "/shapeRpt.docx" : "/shape.docx");
    std::string structure;  // the shared form of the last result (shape_structure.h)
    const auto play = [&](const char* name, const std::string& steps) {
      return Run(folder, name, steps, click, result, structure);
    };
    // The user's content controls and text boxes, which every run keeps,
    // or what each block takes of them.
    const std::string wrappers = shape.extrasFirst ? shape.extrasFirst : WrappersOf(path);
    const std::string wrappersThen = shape.extrasSecond ? shape.extrasSecond : wrappers;
    // Saved by the word processor first, as a user's template is.
    const Structure first = play("first", "open shape.docx\nsave\n");
    EXPECT_EQ(WrappersOf(result), wrappers) << "the content controls and text boxes";
    const std::string firstStructure = structure;
    EXPECT_EQ(first.shown, shape.first);
    if (shape.listed) {
      EXPECT_EQ(firstStructure, vorm::testing::StructureFromMarkup(shape.listed)) << "the list numbers";
      EXPECT_EQ(StrayNumbers(result), 0) << "numbers on empty lines";
    }
    if (road.report) continue;
    // Within the document: twice more, the records changed for the second
    // run and put back for the third.
    vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile(kSecond));
    EXPECT_EQ(play("second", "open shape.docx\n").shown, shape.second) << "the second run";
    EXPECT_EQ(WrappersOf(result), wrappersThen) << "the content controls and text boxes after the second run";
    vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile(kFirst));
    const Structure third = play("third", "open shape.docx\n");
    EXPECT_EQ(third.shown, shape.first) << "the third run";
    EXPECT_EQ(WrappersOf(result), wrappers) << "the content controls and text boxes after the third run";
    // Paragraphs, list numbers and tables as the first run left them.
    EXPECT_EQ(structure, firstStructure) << "the third run";
    if (shape.listed) EXPECT_EQ(StrayNumbers(result), 0) << "numbers on empty lines after the third run";
    // The template's rows, which the document keeps hidden after the
    // blocks, keep their merges: a merge begun in the template's block
    // still begins there.
    const std::string& kept = first.hiddenRows;
    EXPECT_EQ(third.hiddenRows.substr(third.hiddenRows.size() - std::min(kept.size(), third.hiddenRows.size())), kept)
        << "the rows kept";
    if (shape.markup.find("@V@") != std::string::npos) EXPECT_EQ(kept.rfind("/{v}", 0), 0u) << kept;
  }
  for (const auto& [name, value] : road.settings) unsetenv(name);
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, UserShapes, ::testing::Range<size_t>(0, std::size(kUserRoads)));

// Puts markup of another tool into the main part of `path` in namespaces
// declared at every level below the root: on the body, on each paragraph
// (an element and an attribute in it) and each table (an attribute of each
// cell's width), and an element among the paragraphs whose prefix "w" is
// bound to another namespace.
void AddMarkupOfAnotherTool(const std::string& path) {
  auto package = vorm::word::docx::Package::Read(path);
  std::string main = package.data("word/document.xml");
  const auto replaceAll = [&](const std::string& from, const std::string& to) {
    for (size_t at = main.find(from); at != std::string::npos; at = main.find(from, at + to.size()))
      main.replace(at, from.size(), to);
  };
  replaceAll("<w:p>", "<w:p xmlns:x=\"urn:example:x\"><x:note x:v=\"1\" b:v=\"2\"/>");
  replaceAll("<w:tbl>", "<w:tbl xmlns:y=\"urn:example:y\">");
  replaceAll("<w:tcW ", "<w:tcW y:v=\"1\" ");
  replaceAll("<w:body>", "<w:body xmlns:b=\"urn:example:b\"><w:p xmlns:w=\"urn:example:other\"><w:r><w:t>Not a "
                         "paragraph</w:t></w:r></w:p>");
  package.set("word/document.xml", main);
  package.Write(path);
}

// Whether every XML part of `path` parses with its namespaces (libxml2 and
// our reader, apart from the check of saving), and the document opens.
bool ReadsBack(const std::string& path) {
  try {
    auto package = vorm::word::docx::Package::Read(path);
    for (const std::string& part : package.partNames())
      if (part.size() > 4 && (part.substr(part.size() - 4) == ".xml" || part.substr(part.size() - 5) == ".rels"))
        vorm::word::xml::Parse(package.data(part), path, part);
    Document::Open(path);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
    return false;
  }
  return true;
}

// Markup of another tool declared at every level goes through every road
// and the web page: each result reads back, the markup in it, and shows
// what the shape shows without it.
TEST_F(UserShapes, MarkupOfAnotherToolReadsBackOnEveryRoad) {
  // The web-page generator and the XML object model it reads the page with.
  for (const char* server : {"libLindel.so", "libMSXML.so"})
    ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
  const UserShape& shape = kUserShapes[3];  // a table section with a heading row
  for (const UserRoad& road : kUserRoads) {
    SCOPED_TRACE(road.what);
    const std::string folder = root + "/markup/" + road.what;
    const std::string path = MakeShape(shape, folder);
    AddMarkupOfAnotherTool(path);
    for (const auto& [name, value] : road.settings) setenv(name, value, 1);
    const std::string result = folder + (road.report ? "/shapeRpt.docx" : "/shape.docx");
    std::string structure;
    const Structure made = Run(folder, "run", "open shape.docx\nsave\n",
                               "click \"&Vorm\" \"" + std::string(road.click) + "\"\n", result, structure);
    for (const auto& [name, value] : road.settings) unsetenv(name);
    EXPECT_EQ(made.shown, shape.first);
    for (const std::string& file : {path, result}) {
      EXPECT_TRUE(ReadsBack(file)) << file;
      const std::string main = vorm::word::docx::Package::Read(file).data("word/document.xml");
      EXPECT_NE(main.find("<x:note xmlns:x=\"urn:example:x\" xmlns:b=\"urn:example:b\" x:v=\"1\" b:v=\"2\"/>"),
                std::string::npos) << file;
      EXPECT_NE(main.find("<w:p xmlns:w=\"urn:example:other\">"), std::string::npos) << file;
    }
  }
  const std::string folder = root + "/markup/page";
  AddMarkupOfAnotherTool(MakeShape(shape, folder));
  const vorm::testing::ProgramRun run =
      Play(folder, "page", "addin ../../home/vormmacros.dot\nopen shape.docx\nclick \"&Vorm\" \"Generate &Web Page\"\n");
  EXPECT_EQ(run.status, 0) << run.output << LogText();
  const std::string page = vorm::testing::ReadFile(folder + "/shape.htm");
  for (const char* shown : {"K-1", "Anvil", "K-3", "Chisel"}) EXPECT_NE(page.find(shown), std::string::npos) << shown;
  for (const char* server : {"libLindel.so", "libMSXML.so"}) vorm::testing::UnregisterBuildServer(server);
}

// Within the document, a record that leaves in one run and comes back in
// the next leaves the document as the first run made it: no row of its
// block left behind, shown or hidden, and the user's rows kept hidden
// after the blocks as they were.
TEST_F(UserShapes, ARecordThatComesBackLeavesNoRowBehind) {
  const std::string click = "click \"&Vorm\" \"Generate &Batch\"\n";
  const std::vector<Record> left = {kFirst[0], kFirst[2]};
  for (size_t i = 0; i < std::size(kUserShapes); ++i) {
    const UserShape& shape = kUserShapes[i];
    SCOPED_TRACE(shape.what);
    const std::string folder = root + "/back/shape" + std::to_string(i);
    const std::string path = MakeShape(shape, folder);
    std::string structure;
    const Structure first = Run(folder, "first", "open shape.docx\nsave\n", click, path, structure);
    const std::string firstStructure = structure;
    vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile(left));
    Run(folder, "second", "open shape.docx\n", click, path, structure);
    vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile(kFirst));
    const Structure third = Run(folder, "third", "open shape.docx\n", click, path, structure);
    EXPECT_EQ(third.shown, shape.first);
    EXPECT_EQ(structure, firstStructure);
    EXPECT_EQ(third.hiddenRows, first.hiddenRows) << "the rows kept hidden";
  }
}


// A table section's table as a user formats it, and what every report
// road must keep of it: the table reads right to left with narrow cell
// margins; its heading row repeats on every page, its cells shaded, their
// text bold; the block's row is exactly a quarter inch high, its cells
// shaded, bordered below and centred down, their paragraphs in a 7-point
// style, the name's value in italics. Markers in the cells say where:
// "@H@" a heading cell, "@B@" a block cell, "@I@" the italic value.
const char* const kFormattedTable = "Parts<O>\nTable<M1>\n[@H@Key|@H@Name/@B@<R>{K}|@B@@I@{N}<r>]<m>End";

// What a marker does to its cell (`cell`), its row (`row`), the
// paragraph that holds it (`paragraph`) and the runs of that paragraph
// (`run`); empty: nothing.
const struct {
  const char* marker;
  const char* row;
  const char* cell;
  const char* paragraph;
  const char* run;
} kCellFormats[] = {
    {"@H@", "<w:tblHeader/>", "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"D9E2F3\"/>", "", "<w:b/>"},
    {"@B@", "<w:trHeight w:val=\"360\" w:hRule=\"exact\"/>",
     "<w:tcBorders><w:bottom w:val=\"double\" w:sz=\"4\" w:space=\"0\" w:color=\"C00000\"/></w:tcBorders>"
     "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFF2CC\"/><w:vAlign w:val=\"center\"/>",
     "<w:pStyle w:val=\"Small\"/>", ""},
    {"@I@", "", "", "", "<w:i/>"},
};

// Inserts `properties` into the `tag` properties element that opens the
// element beginning at `at` (first, or after a cell's width), making the
// properties element where there is none; nothing for empty properties.
void AddProperties(std::string& xml, size_t at, const char* tag, const std::string& properties) {
  if (properties.empty()) return;
  const size_t open = xml.find('>', at) + 1;
  const std::string start = std::string("<") + tag + ">";
  if (xml.compare(open, start.size(), start) == 0) {
    // A cell's width comes first.
    const size_t after = std::string(tag) == "w:tcPr" ? xml.find("/>", open) + 2 : open + start.size();
    xml.insert(after, properties);
    return;
  }
  xml.insert(open, start + properties + "</" + tag + ">");
}

// Writes the formats of the markers of kFormattedTable into the saved
// template, the right-to-left direction and cell margins into its table.
void WriteTableFormats(const std::string& path) {
  vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  std::string xml = package.data("word/document.xml");
  for (const auto& [marker, row, cell, paragraph, run] : kCellFormats) {
    for (size_t at; (at = xml.find(marker)) != std::string::npos;) {
      xml.erase(at, std::strlen(marker));
      // Innermost first, so that the places found before stay where they are.
      const size_t p = xml.rfind("<w:p>", at);
      // The runs that hold text: the marker's own is empty now.
      for (size_t r = xml.find("<w:r>", p); *run && r < xml.find("</w:p>", p); r = xml.find("<w:r>", r + 1)) {
        const size_t runEnd = xml.find("</w:r>", r);
        const size_t text = xml.find("<w:t", r);
        if (text > runEnd || xml.compare(text, 7, "<w:t/>") == 0 || xml.find("</w:t>", text) == xml.find('>', text) + 1)
          continue;
        if (xml.compare(r, 12, "<w:r><w:rPr>") == 0) xml.insert(r + 12, run);
        else xml.insert(r + 5, std::string("<w:rPr>") + run + "</w:rPr>");
      }
      AddProperties(xml, p, "w:pPr", paragraph);
      AddProperties(xml, xml.rfind("<w:tc>", p), "w:tcPr", cell);
      const size_t tr = xml.rfind("<w:tr>", p);
      if (*row && xml.find(row, tr) > xml.find("</w:tr>", tr)) AddProperties(xml, tr, "w:trPr", row);
    }
  }
  const size_t table = xml.find("<w:tblPr>") + std::strlen("<w:tblPr>");
  xml.insert(table, "<w:bidiVisual/>");
  xml.insert(xml.find("</w:tblPr>", table),
             "<w:tblCellMar><w:left w:w=\"57\" w:type=\"dxa\"/><w:right w:w=\"57\" w:type=\"dxa\"/></w:tblCellMar>");
  package.set("word/document.xml", xml);
  package.Write(path);
}

// The formats of the document's first table, read from the saved file:
// the table's properties, then a line a row shown with its properties and
// each cell's, and the properties of the cell's paragraphs and of the runs
// there that show text.
std::string TableFormatsOf(const std::string& path) {
  if (!std::filesystem::exists(path)) return "<no " + path + ">";
  const vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  const x::DocPtr doc = x::Parse(package.data("word/document.xml"), path, "word/document.xml");
  const xmlNode* body = x::Child(xmlDocGetRootElement(doc.get()), x::kW, "body");
  const xmlNode* table = x::Child(body, x::kW, "tbl");
  if (!table) return "<no table>";
  const auto dump = [&](const xmlNode* n, const char* name) {
    const xmlNode* properties = n ? x::Child(n, x::kW, name) : nullptr;
    return properties ? x::Dump(doc.get(), const_cast<xmlNode*>(properties)) : std::string();
  };
  std::string formats = "table " + dump(table, "tblPr") + "\n";
  for (const xmlNode* row = table->children; row; row = row->next) {
    if (!x::Is(row, x::kW, "tr") || StructureReader::On(x::Child(row, x::kW, "trPr"), "hidden")) continue;
    formats += "row " + dump(row, "trPr");
    for (const xmlNode* cell = row->children; cell; cell = cell->next) {
      if (!x::Is(cell, x::kW, "tc")) continue;
      formats += " | cell " + dump(cell, "tcPr");
      for (const xmlNode* p = cell->children; p; p = p->next) {
        if (!x::Is(p, x::kW, "p")) continue;
        formats += " paragraph " + dump(p, "pPr");
        for (const xmlNode* run = p->children; run; run = run->next)
          if (x::Is(run, x::kW, "r") && !TextUnder(run).empty() && !StructureReader::Hidden(run))
            formats += " run " + dump(run, "rPr");
      }
    }
    formats += "\n";
  }
  return formats;
}

// The formats of a table (TableFormatsOf) whose rows after the first are
// `copies` copies of its second.
std::string WithBlockRows(const std::string& formats, int copies) {
  const size_t heading = formats.find('\n', formats.find('\n') + 1) + 1;
  const std::string block = formats.substr(heading);
  std::string out = formats.substr(0, heading);
  for (int i = 0; i < copies; ++i) out += block;
  return out;
}

// The optimised road pastes the block's rows whole; the master tables' road
// turns the table into text and back. Both keep every format the template's
// table had.
TEST_F(UserShapes, ATableSectionKeepsItsFormatsOnTheOptimisedRoads) {
  const std::string click = "click \"&Vorm\" \"&Generate Report\"\n";
  for (const UserRoad& road : kUserRoads) {
    if (road.settings.empty() || !road.report) continue;
    SCOPED_TRACE(road.what);
    const std::string folder = root + "/formats/" + road.what;
    std::filesystem::create_directories(folder + "/data");
    vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile(kFirst));
    const std::string path = folder + "/shape.docx";
    MakeDocument(
        path,
        [](Document& doc) {
          vorm::word::CharacterFormat small;
          small.size = 7;
          doc.setStyleCharacterFormat("Small", small, "Small", "paragraph");
          BuildShape(doc, kFormattedTable, "data");
        },
        root + "/home/vorm.dot");
    WriteTableFormats(path);
    const std::string formats = TableFormatsOf(path);
    for (const auto& [name, value] : road.settings) setenv(name, value, 1);
    std::string structure;
    const Structure report = Run(folder, "report", "open shape.docx\nsave\n", click, folder + "/shapeRpt.docx", structure);
    for (const auto& [name, value] : road.settings) unsetenv(name);
    EXPECT_EQ(report.shown, "Parts Table [Key|Name/K-1|Anvil/K-2|Bell/K-3|Chisel] End");
    EXPECT_EQ(TableFormatsOf(folder + "/shapeRpt.docx"), WithBlockRows(formats, 3));
  }
}

// Within the document, a record that comes in the place of one that left,
// and leaves when that one comes back: the row of its block is kept hidden
// for the next run whole, its text, cell marks and row mark, so the table
// shows what the first run showed.
TEST_F(UserShapes, ARowKeptForARecordThatLeftIsHiddenWhole) {
  const auto shape = std::find_if(std::begin(kUserShapes), std::end(kUserShapes), [](const UserShape& s) {
    return std::string(s.what) == "a heading row, the end after the table";
  });
  ASSERT_NE(shape, std::end(kUserShapes));
  const std::string click = "click \"&Vorm\" \"Generate &Batch\"\n";
  const std::string folder = root + "/instead/shape";
  const std::string path = MakeShape(*shape, folder);
  std::string structure;
  const Structure first = Run(folder, "first", "open shape.docx\nsave\n", click, path, structure);
  const std::string firstStructure = structure;
  vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile({kFirst[0], kSecond[2], kFirst[2]}));
  EXPECT_EQ(Run(folder, "second", "open shape.docx\n", click, path, structure).shown,
            "Parts Table [Key|Name/K-1|Anvil/K-4|Drill/K-3|Chisel] End");
  vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile(kFirst));
  const Structure third = Run(folder, "third", "open shape.docx\n", click, path, structure);
  EXPECT_EQ(third.shown, shape->first);
  EXPECT_EQ(structure, firstStructure);
  // The row kept for the record that left, before the template's row.
  EXPECT_EQ(third.hiddenRows, "/" + first.hiddenRows);
}

}  // namespace
}  // namespace shelltest::usershapes
