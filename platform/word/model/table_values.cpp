// Row and cell format values, kept in the rows' and cells' own properties
// so that they move with the rows and reach the saved file. Each value is
// one OOXML property:
//
//   value            property                               units and words
//   HeightRule       w:trPr/w:trHeight/@w:hRule             0 auto, 1 atLeast (also when absent), 2 exact
//   Height           w:trPr/w:trHeight/@w:val               twips
//   Indent           w:tblPrEx/w:tblInd (dxa)               twips
//   Alignment        w:trPr/w:jc                            0 left, 1 center, 2 right
//   NoBreak          w:trPr/w:cantSplit                     on or off
//   CellSpacing      w:trPr/w:tblCellSpacing (dxa)          twips
//   Border...        w:tblPrEx/w:tblBorders/w:top ...       wdLineStyle; 0 writes "nil"
//   Heading          w:trPr/w:tblHeader                     on or off
//   cell Width       w:tcPr/w:tcW (dxa)                     twips; the table's grid column follows
//   cell Shading     w:tcPr/w:shd/@w:val                    clear, solid, pct5 ... thinDiagCross (26 patterns)
//   cell VerticalMerge w:tcPr/w:vMerge                      0 none, 1 "restart", 2 "continue" (also without val)
//
// Alignment, Indent, CellSpacing and the borders are properties a row may
// take over from its table: a row without its own reads its table's (tblPr,
// tblBorders), so a table rebuilt from the values read keeps how it looked.
// The cell note has no counterpart in the file and stays in the model.
//
// Setting the value a row or cell already shows changes nothing, so values
// read and written back to the same place leave the document as it was.
//
// Beside the values, a table's, row's and cell's whole format goes as the
// markup the file keeps it in (Document::tableFormat and the like), for
// what no value names: a cell's fill and borders, a table's direction and
// cell margins, the style of a cell's paragraph.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/word/model/doc_impl.h"
#include "platform/word/model/edit_util.h"
#include "platform/word/model/kept_xml.h"

namespace vorm::word {

using namespace model;

namespace {

// Children of the properties elements in the order the file format wants them.
const char* const kTrPrOrder[] = {"cnfStyle", "divId", "gridBefore", "gridAfter", "wBefore", "wAfter", "cantSplit",
                                  "trHeight", "tblHeader", "tblCellSpacing", "jc", "hidden", "ins", "del",
                                  "trPrChange", nullptr};
const char* const kTblPrExOrder[] = {"tblW", "jc", "tblCellSpacing", "tblInd", "tblBorders", "shd", "tblLayout",
                                     "tblCellMar", "tblLook", "tblPrExChange", nullptr};
const char* const kTcPrOrder[] = {"cnfStyle", "tcW", "gridSpan", "hMerge", "vMerge", "tcBorders", "shd", "noWrap",
                                  "tcMar", "textDirection", "tcFitText", "vAlign", "hideMark", "headers",
                                  "cellIns", "cellDel", "cellMerge", "tcPrChange", nullptr};
const char* const kBorderOrder[] = {"top", "left", "start", "bottom", "right", "end", "insideH", "insideV",
                                    "tl2br", "tr2bl", nullptr};
const char* const kSides[] = {"top", "left", "bottom", "right", "insideH", "insideV"};

const char* const kShadings[] = {"clear", "solid", "pct5", "pct10", "pct20", "pct25", "pct30", "pct40", "pct50",
                                 "pct60", "pct70", "pct75", "pct80", "pct90", "horzStripe", "vertStripe",
                                 "reverseDiagStripe", "diagStripe", "horzCross", "diagCross", "thinHorzStripe",
                                 "thinVertStripe", "thinReverseDiagStripe", "thinDiagStripe", "thinHorzCross",
                                 "thinDiagCross"};
constexpr int kShadingCount = sizeof kShadings / sizeof kShadings[0];

int32_t Number(const std::string& s) { return static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10)); }

bool On(const std::optional<std::string>& xml) {
  if (!xml) return false;
  auto e = KeptElement::Parse(*xml);
  bool has = false;
  const std::string v = e ? e->attr("val", &has) : std::string();
  return !has || !(v == "0" || v == "false" || v == "off");
}

// A width element (tblInd, tblCellSpacing, tcW) in twips; 0 unless it is in twips.
int32_t Twips(const std::optional<std::string>& xml) {
  if (!xml) return 0;
  auto e = KeptElement::Parse(*xml);
  if (!e) return 0;
  bool typed = false;
  const std::string type = e->attr("type", &typed);
  return !typed || type == "dxa" ? Number(e->attr("w")) : 0;
}

std::string TwipsXml(const char* name, int32_t value) {
  KeptElement e(std::string("w:") + name);
  e.setAttr("w", std::to_string(value));
  e.setAttr("type", value ? "dxa" : "auto");
  return e.text();
}

std::optional<std::string> Kept(const KeptProps& props, const char* name) {
  for (const auto& [k, v] : props)
    if (k == name) return v;
  return std::nullopt;
}

// A row's or cell's properties element, taken apart for a change.
class Props {
 public:
  Props(const SharedText& xml, const char* tag) {
    if (auto e = KeptElement::Parse(xml.str())) element_ = std::move(*e);
    else element_ = KeptElement(std::string("w:") + tag);
  }
  std::optional<std::string> child(const char* name) const { return element_->child(name); }
  void set(const char* name, const std::optional<std::string>& xml, const char* const* order) {
    element_->setChild(name, xml, order);
  }
  SharedText text() const { return element_->children().empty() ? SharedText() : SharedText(element_->text()); }

 private:
  std::optional<KeptElement> element_;
};

Row* RowAt(const DocImpl& d, ObjectId table, int32_t row) {
  Table* t = d.get<Table>(table, "table");
  if (row < 1 || row > static_cast<int32_t>(t->rows.size()))
    throw WordError(WordError::Kind::OutOfRange, "the table has no row " + std::to_string(row));
  return t->rows[static_cast<size_t>(row - 1)].get();
}

Cell* CellAt(const DocImpl& d, ObjectId table, int32_t row, int32_t column) {
  Row* r = RowAt(d, table, row);
  if (column < 1 || column > static_cast<int32_t>(r->cells().size()))
    throw WordError(WordError::Kind::OutOfRange, "row " + std::to_string(row) + " has no cell " + std::to_string(column));
  return &r->cells()[static_cast<size_t>(column - 1)];
}

}  // namespace

bool model::RowPropertiesHide(const SharedText& trPr) {
  return trPr.str().find("hidden") != std::string::npos && On(Props(trPr, "trPr").child("hidden"));
}

SharedText model::RowPropertiesHiding(const SharedText& trPr, bool hidden) {
  Props p(trPr, "trPr");
  p.set("hidden", hidden ? std::optional<std::string>("<w:hidden/>") : std::nullopt, kTrPrOrder);
  return p.text();
}

namespace {

// ---- heights ----

int32_t HeightRule(const Row* r) {
  const auto h = Props(r->props.trPr(), "trPr").child("trHeight");
  if (!h) return 0;
  auto e = KeptElement::Parse(*h);
  const std::string rule = e ? e->attr("hRule") : std::string();
  return rule == "exact" ? 2 : rule == "auto" ? 0 : 1;
}

int32_t Height(const Row* r) {
  const auto h = Props(r->props.trPr(), "trPr").child("trHeight");
  auto e = h ? KeptElement::Parse(*h) : std::nullopt;
  return e ? Number(e->attr("val")) : 0;
}

void SetHeight(Row* r, int32_t rule, int32_t height) {
  Props p(r->props.trPr(), "trPr");
  if (rule == 0 && height == 0) {
    p.set("trHeight", std::nullopt, kTrPrOrder);
  } else {
    static const char* const rules[] = {"auto", "atLeast", "exact"};
    p.set("trHeight",
          "<w:trHeight w:val=\"" + std::to_string(height) + "\" w:hRule=\"" + rules[std::clamp(rule, 0, 2)] + "\"/>",
          kTrPrOrder);
  }
  r->props.setTrPr(p.text());
}

// ---- values a row may take over from its table ----

int32_t AlignmentOf(const std::optional<std::string>& jc) {
  auto e = jc ? KeptElement::Parse(*jc) : std::nullopt;
  const std::string v = e ? e->attr("val") : std::string();
  return v == "center" ? 1 : v == "right" || v == "end" ? 2 : 0;
}

int32_t Alignment(const Row* r) {
  auto own = Props(r->props.trPr(), "trPr").child("jc");
  return AlignmentOf(own ? own : Kept(r->table->tblPr, "jc"));
}

int32_t Indent(const Row* r) {
  auto own = Props(r->props.tblPrEx(), "tblPrEx").child("tblInd");
  return Twips(own ? own : Kept(r->table->tblPr, "tblInd"));
}

int32_t CellSpacing(const Row* r) {
  auto own = Props(r->props.trPr(), "trPr").child("tblCellSpacing");
  return Twips(own ? own : Kept(r->table->tblPr, "tblCellSpacing"));
}

// The row's own border child for a side: its local name (left may be
// written "start", right "end") and XML.
std::pair<std::string, std::optional<KeptElement>> OwnBorder(const KeptElement* borders, int side) {
  std::string name = kSides[side];
  if (!borders) return {name, std::nullopt};
  for (const char* alias : {kSides[side], side == 1 ? "start" : side == 3 ? "end" : nullptr}) {
    if (!alias) continue;
    if (auto c = borders->child(alias)) return {alias, KeptElement::Parse(*c)};
  }
  return {name, std::nullopt};
}

std::optional<KeptElement> RowBorders(const Row* r) {
  auto b = Props(r->props.tblPrEx(), "tblPrEx").child("tblBorders");
  return b ? KeptElement::Parse(*b) : std::nullopt;
}

int32_t Border(const Row* r, int side) {
  const auto borders = RowBorders(r);
  const auto own = OwnBorder(borders ? &*borders : nullptr, side).second;
  if (own) return LineStyleOf(own->attr("val"));
  const auto& table = r->table->borders[side];
  return table ? LineStyleOf(table->val) : 0;
}

void SetBorder(Row* r, int side, int32_t style) {
  auto borders = RowBorders(r);
  KeptElement b = borders ? *borders : KeptElement("w:tblBorders");
  auto [name, own] = OwnBorder(&b, side);
  // The line keeps the width and colour the side had, its own or its table's.
  std::string sz = "4", color = "auto";
  if (own) {
    if (auto v = own->attr("sz"); !v.empty()) sz = v;
    if (auto v = own->attr("color"); !v.empty()) color = v;
  } else if (const auto& t = r->table->borders[side]) {
    if (t->sz > 0) sz = std::to_string(t->sz);
    if (!t->color.empty()) color = t->color;
  }
  std::string xml = "<w:" + name + " w:val=\"" + LineStyleName(style) + "\"";
  if (style > 0) xml += " w:sz=\"" + sz + "\" w:space=\"0\" w:color=\"" + color + "\"";
  b.setChild(name, xml + "/>", kBorderOrder);
  Props p(r->props.tblPrEx(), "tblPrEx");
  p.set("tblBorders", b.text(), kTblPrExOrder);
  r->props.setTblPrEx(p.text());
}

// ---- cells ----

int32_t Shading(const Cell* c) {
  const auto shd = Props(c->tcPr, "tcPr").child("shd");
  auto e = shd ? KeptElement::Parse(*shd) : std::nullopt;
  if (!e) return 0;
  const std::string v = e->attr("val");
  for (int i = 0; i < kShadingCount; ++i)
    if (v == kShadings[i]) return i;
  return 0;
}

void SetShading(Cell* c, int32_t pattern) {
  Props p(c->tcPr, "tcPr");
  const auto shd = p.child("shd");
  auto e = shd ? KeptElement::Parse(*shd) : std::nullopt;
  KeptElement s = e ? *e : KeptElement("w:shd");
  s.setAttr("val", kShadings[pattern >= 0 && pattern < kShadingCount ? pattern : 0]);
  if (!e) {
    s.setAttr("color", "auto");
    s.setAttr("fill", "auto");
  }
  p.set("shd", s.text(), kTcPrOrder);
  c->tcPr = p.text();
}

// One channel of a shading pattern's colour laid over its fill at
// `percent`.
int32_t Mixed(int32_t color, int32_t fill, int shift, long percent) {
  const long c = (color >> shift) & 0xFF, f = (fill >> shift) & 0xFF;
  return static_cast<int32_t>((f * (100 - percent) + c * percent + 50) / 100) << shift;
}

// The colour a cell's w:shd shows: the fill for a clear (or striped)
// shading, the pattern's colour for a solid one, the two mixed for a
// percentage; an automatic pattern colour is black, an automatic fill white.
int32_t ShadingColorOf(const std::optional<std::string>& shd) {
  auto e = shd ? KeptElement::Parse(*shd) : std::nullopt;
  if (!e) return kColorAutomatic;
  const std::string val = e->attr("val");
  const int32_t fill = WordColorFromHex(e->attr("fill"));
  const int32_t pattern = WordColorFromHex(e->attr("color"));
  long percent = val == "solid" ? 100 : val.rfind("pct", 0) == 0 ? std::strtol(val.c_str() + 3, nullptr, 10) : 0;
  percent = std::clamp(percent, 0L, 100L);
  if (val == "nil" || (percent == 0 && fill == kColorAutomatic)) return kColorAutomatic;
  if (percent == 0) return fill;
  const int32_t over = fill == kColorAutomatic ? 0xFFFFFF : fill;
  const int32_t color = pattern == kColorAutomatic ? 0 : pattern;
  return Mixed(color, over, 0, percent) | Mixed(color, over, 8, percent) | Mixed(color, over, 16, percent);
}

int32_t ShadingColor(const Cell* c) { return ShadingColorOf(Props(c->tcPr, "tcPr").child("shd")); }

int32_t VerticalMerge(const Cell* c) {
  const auto merge = Props(c->tcPr, "tcPr").child("vMerge");
  if (!merge) return 0;
  auto e = KeptElement::Parse(*merge);
  return e && e->attr("val") == "restart" ? 1 : 2;
}

void SetVerticalMerge(Cell* c, int32_t merge) {
  Props p(c->tcPr, "tcPr");
  p.set("vMerge",
        merge == 1   ? std::optional<std::string>("<w:vMerge w:val=\"restart\"/>")
        : merge == 2 ? std::optional<std::string>("<w:vMerge/>")
                     : std::nullopt,
        kTcPrOrder);
  c->tcPr = p.text();
}

int32_t Span(const Cell* c) {
  const auto span = Props(c->tcPr, "tcPr").child("gridSpan");
  auto e = span ? KeptElement::Parse(*span) : std::nullopt;
  return e ? std::max(1, Number(e->attr("val"))) : 1;
}

// The grid column under a cell that spans one takes the cell's width, so
// that the grid and the cells tell the same widths.
void FollowInGrid(Table* t, const Cell* c, int32_t width) {
  if (width <= 0 || Span(c) != 1) return;
  auto grid = KeptElement::Parse(t->tblGrid);
  if (!grid) return;
  const Row* r = c->row();
  auto before = Props(r->props.trPr(), "trPr").child("gridBefore");
  auto b = before ? KeptElement::Parse(*before) : std::nullopt;
  size_t column = b ? static_cast<size_t>(std::max(0, Number(b->attr("val")))) : 0;
  for (const Cell& k : r->cells()) {
    if (&k == c) break;
    column += static_cast<size_t>(Span(&k));
  }
  if (column >= grid->children().size()) return;
  KeptElement col(std::string(grid->prefix()) + "gridCol");
  col.setAttr("w", std::to_string(width));
  grid->setChildAt(column, col.text());
  t->tblGrid = grid->text();
}

// ---- whole formats ----

// The elements of a format text by their local names.
std::vector<std::pair<std::string, std::string>> FormatElements(const std::string& format) {
  std::vector<std::pair<std::string, std::string>> elements;
  if (format.empty()) return elements;
  auto all = KeptElement::Parse("<format>" + format + "</format>");
  if (!all) throw WordError(WordError::Kind::InvalidOperation, "a format is not markup of the file: " + format);
  for (const std::string& child : all->children()) elements.emplace_back(LocalNameOf(child), child);
  return elements;
}

std::string ElementOf(const std::vector<std::pair<std::string, std::string>>& elements, const char* name) {
  for (const auto& [local, xml] : elements)
    if (local == name) return xml;
  return {};
}

// `markup` (elements of the main part) parsed where the part's namespaces
// are declared; its elements are the root's children.
xml::DocPtr ParseInMainPart(const DocImpl& d, const std::string& markup) {
  const std::string start = WithNamespaces(d.docStartTag.empty() ? "<w:document" : d.docStartTag);
  const std::string root = start.substr(1, start.find_first_of(" \t\r\n") - 1);
  return xml::Parse(start + ">" + markup + "</" + root + ">", d.fileName, d.mainPart);
}

// The paragraph and mark formats of a w:pPr text ("" none), read once for
// the cells given the same one after another.
std::pair<uint32_t, uint32_t> ParagraphFormats(DocImpl& d, const std::string& pPr) {
  if (pPr.empty()) return {0, 0};
  DocImpl::ReadParagraph& last = d.lastCellParagraph;
  if (last.xml != pPr) {
    const xml::DocPtr doc = ParseInMainPart(d, pPr);
    RunFormat mark;
    const ParaFormat paragraph = ReadParaFormat(doc.get(), xmlDocGetRootElement(doc.get())->children, &mark);
    last = {pPr, d.paras.intern(paragraph), d.runs.intern(mark)};
  }
  return {last.pfmt, last.fmt};
}

}  // namespace

std::string model::TablePropertiesXml(const Table& t) {
  KeptProps props = t.tblPr;
  if (t.hasBorders) {
    std::string b = "<w:tblBorders>";
    for (int i = 0; i < 6; ++i) {
      if (!t.borders[i]) continue;
      const BorderSpec& s = *t.borders[i];
      b += std::string("<w:") + kSides[i] + " w:val=\"" + xml::EscapeAttr(s.val.empty() ? "nil" : s.val) + "\"";
      if (s.val != "nil" && s.val != "none") {
        b += " w:sz=\"" + std::to_string(s.sz) + "\" w:space=\"" + xml::EscapeAttr(s.space.empty() ? "0" : s.space) +
             "\" w:color=\"" + xml::EscapeAttr(s.color.empty() ? "auto" : s.color) + "\"";
      }
      b += "/>";
    }
    props.emplace_back("tblBorders", b + t.bordersOther + "</w:tblBorders>");
  }
  if (t.layout) props.emplace_back("tblLayout", "<w:tblLayout w:type=\"" + xml::EscapeAttr(*t.layout) + "\"/>");
  static const char* const order[] = {"tblStyle", "tblpPr", "tblOverlap", "bidiVisual", "tblStyleRowBandSize",
                                      "tblStyleColBandSize", "tblW", "jc", "tblCellSpacing", "tblInd",
                                      "tblBorders", "shd", "tblLayout", "tblCellMar", "tblLook", "tblCaption",
                                      "tblDescription", nullptr};
  return OrderedProps("w:tblPr", std::move(props), order);
}

void model::ReadTableProperties(xmlDoc* doc, Table* t, xmlNode* tblPr) {
  for (xmlNode* c = tblPr->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (xml::Is(c, xml::kW, "tblBorders")) {
      t->hasBorders = true;
      for (xmlNode* k = c->children; k; k = k->next) {
        if (k->type != XML_ELEMENT_NODE) continue;
        int side = -1;
        for (int i = 0; i < 6; ++i)
          if (xml::Is(k, xml::kW, kSides[i])) side = i;
        if (xml::Is(k, xml::kW, "start")) side = 1;
        if (xml::Is(k, xml::kW, "end")) side = 3;
        if (side < 0) {
          t->bordersOther += xml::Dump(doc, k);
          continue;
        }
        BorderSpec s;
        s.val = xml::Attr(k, xml::kW, "val");
        s.sz = std::atoi(xml::Attr(k, xml::kW, "sz").c_str());
        s.color = xml::Attr(k, xml::kW, "color");
        s.space = xml::Attr(k, xml::kW, "space");
        t->borders[side] = s;
      }
    } else if (xml::Is(c, xml::kW, "tblLayout")) {
      t->layout = xml::Attr(c, xml::kW, "type");
    } else {
      t->tblPr.emplace_back(reinterpret_cast<const char*>(c->name), xml::Dump(doc, c));
    }
  }
}

int32_t Document::rowValue(ObjectId table, int32_t row, RowValue which) const {
  const Row* r = RowAt(*d_, table, row);
  switch (which) {
    case RowValue::HeightRule: return HeightRule(r);
    case RowValue::Height: return Height(r);
    case RowValue::Indent: return Indent(r);
    case RowValue::Alignment: return Alignment(r);
    case RowValue::NoBreak: return On(Props(r->props.trPr(), "trPr").child("cantSplit")) ? 1 : 0;
    case RowValue::CellSpacing: return CellSpacing(r);
    case RowValue::Heading: return On(Props(r->props.trPr(), "trPr").child("tblHeader")) ? 1 : 0;
    default: return Border(r, static_cast<int>(which) - static_cast<int>(RowValue::BorderTop));
  }
}

void Document::setRowValue(ObjectId table, int32_t row, RowValue which, int32_t value) {
  Row* r = RowAt(*d_, table, row);
  if (rowValue(table, row, which) == value) return;
  d_->touch();
  auto setTrPr = [&](const char* name, const std::optional<std::string>& xml) {
    Props p(r->props.trPr(), "trPr");
    p.set(name, xml, kTrPrOrder);
    r->props.setTrPr(p.text());
  };
  switch (which) {
    case RowValue::HeightRule: return SetHeight(r, value, Height(r));
    case RowValue::Height: return SetHeight(r, HeightRule(r), value);
    case RowValue::Indent: {
      Props p(r->props.tblPrEx(), "tblPrEx");
      p.set("tblInd", TwipsXml("tblInd", value), kTblPrExOrder);
      r->props.setTblPrEx(p.text());
      return;
    }
    case RowValue::Alignment: {
      static const char* const words[] = {"left", "center", "right"};
      return setTrPr("jc", "<w:jc w:val=\"" + std::string(words[std::clamp(value, 0, 2)]) + "\"/>");
    }
    case RowValue::NoBreak:
      return setTrPr("cantSplit", value ? std::optional<std::string>("<w:cantSplit/>") : std::nullopt);
    case RowValue::CellSpacing: return setTrPr("tblCellSpacing", TwipsXml("tblCellSpacing", value));
    case RowValue::Heading:
      return setTrPr("tblHeader", value ? std::optional<std::string>("<w:tblHeader/>") : std::nullopt);
    default: return SetBorder(r, static_cast<int>(which) - static_cast<int>(RowValue::BorderTop), value);
  }
}

int32_t Document::cellValue(ObjectId table, int32_t row, int32_t column, CellValue which) const {
  const Cell* c = CellAt(*d_, table, row, column);
  switch (which) {
    case CellValue::Width: return Twips(Props(c->tcPr, "tcPr").child("tcW"));
    case CellValue::Shading: return Shading(c);
    case CellValue::VerticalMerge: return VerticalMerge(c);
  }
  return 0;
}

void Document::setCellValue(ObjectId table, int32_t row, int32_t column, CellValue which, int32_t value) {
  Cell* c = CellAt(*d_, table, row, column);
  if (cellValue(table, row, column, which) == value) return;
  d_->touch();
  if (which == CellValue::Shading) return SetShading(c, value);
  if (which == CellValue::VerticalMerge) return SetVerticalMerge(c, value);
  Props p(c->tcPr, "tcPr");
  p.set("tcW", TwipsXml("tcW", value), kTcPrOrder);
  c->tcPr = p.text();
  FollowInGrid(c->row()->table, c, value);
}

bool Document::tableRightToLeft(ObjectId table) const {
  return On(Kept(d_->get<Table>(table, "table")->tblPr, "bidiVisual"));
}

int32_t Document::cellShadingColor(ObjectId table, int32_t row, int32_t column) const {
  return ShadingColor(CellAt(*d_, table, row, column));
}

int32_t Document::tableShadingColor(ObjectId table) const {
  return ShadingColorOf(Kept(d_->get<Table>(table, "table")->tblPr, "shd"));
}

std::string Document::tableFormat(ObjectId table) const {
  const Table* t = d_->get<Table>(table, "table");
  return TablePropertiesXml(*t) + t->tblGrid;
}

void Document::setTableFormat(ObjectId table, const std::string& format) {
  if (tableFormat(table) == format) return;
  const auto elements = FormatElements(format);
  Table* t = d_->get<Table>(table, "table");
  d_->touch();
  t->tblPr.clear();
  for (auto& side : t->borders) side.reset();
  t->bordersOther.clear();
  t->hasBorders = false;
  t->layout.reset();
  if (const std::string tblPr = ElementOf(elements, "tblPr"); !tblPr.empty()) {
    const xml::DocPtr doc = ParseInMainPart(*d_, tblPr);
    ReadTableProperties(doc.get(), t, xmlDocGetRootElement(doc.get())->children);
  }
  t->tblGrid = ElementOf(elements, "tblGrid");
}

std::string Document::rowFormat(ObjectId table, int32_t row) const {
  const Row* r = RowAt(*d_, table, row);
  return r->props.tblPrEx().str() + r->props.trPr().str();
}

void Document::setRowFormat(ObjectId table, int32_t row, const std::string& format) {
  if (rowFormat(table, row) == format) return;
  const auto elements = FormatElements(format);
  Row* r = RowAt(*d_, table, row);
  d_->touch();
  r->props.setTblPrEx(ElementOf(elements, "tblPrEx"));
  r->props.setTrPr(ElementOf(elements, "trPr"));
}

std::string Document::cellFormat(ObjectId table, int32_t row, int32_t column) const {
  const Cell* c = CellAt(*d_, table, row, column);
  const Node* mark = c->mark;
  return c->tcPr.str() + WriteParaFormat(d_->paras[mark->pfmt], d_->runs[mark->fmt]);
}

void Document::setCellFormat(ObjectId table, int32_t row, int32_t column, const std::string& format) {
  if (cellFormat(table, row, column) == format) return;
  const auto elements = FormatElements(format);
  Cell* c = CellAt(*d_, table, row, column);
  const auto [pfmt, fmt] = ParagraphFormats(*d_, ElementOf(elements, "pPr"));
  d_->touch();
  c->tcPr = ElementOf(elements, "tcPr");
  Node* mark = c->mark;
  mark->pfmt = pfmt;
  mark->fmt = fmt;
}

std::string Document::cellNote(ObjectId table, int32_t row, int32_t column) const {
  auto it = d_->cellNotes.find(CellAt(*d_, table, row, column));
  return it == d_->cellNotes.end() ? std::string() : it->second;
}

void Document::setCellNote(ObjectId table, int32_t row, int32_t column, const std::string& text) {
  const Cell* cell = CellAt(*d_, table, row, column);
  if (text.empty()) d_->cellNotes.erase(cell);
  else d_->cellNotes[cell] = text;
}

}  // namespace vorm::word
