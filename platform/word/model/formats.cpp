/*
 * Turns w:rPr and w:pPr elements into RunFormat and ParaFormat values and writes such values back
 * as XML text. The readers lift properties they can hold into typed fields and keep the remaining
 * elements as serialized XML in `other`, under their local names. The writers add the typed fields
 * to a copy of that list and hand it to OrderedProps, which sorts it into element order and wraps
 * it in the tag. The paragraph pair calls the run pair for the format of the paragraph mark. The
 * hashes cover the typed fields and the kept XML alike.
 */
#include "platform/word/model/formats.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/word/docx/xml.h"

namespace vorm::word::model {

namespace x = vorm::word::xml;

namespace {

// Child order for w:rPr as the WordprocessingML schema wants it. OrderedProps uses the index as
// rank and stops at the closing nullptr, which must stay last.
const char* const kRunOrder[] = {
    "rStyle", "rFonts", "b", "bCs", "i", "iCs", "caps", "smallCaps", "strike", "dstrike", "outline", "shadow",
    "emboss", "imprint", "noProof", "snapToGrid", "vanish", "webHidden", "color", "spacing", "w", "kern", "position",
    "sz", "szCs", "highlight", "u", "effect", "bdr", "shd", "fitText", "vertAlign", "rtl", "cs", "em", "lang",
    "eastAsianLayout", "specVanish", "oMath", nullptr};

const char* const kParaOrder[] = {
    "pStyle", "keepNext", "keepLines", "pageBreakBefore", "framePr", "widowControl", "numPr", "suppressLineNumbers",
    "pBdr", "shd", "tabs", "suppressAutoHyphens", "kinsoku", "wordWrap", "overflowPunct", "topLinePunct",
    "autoSpaceDE", "autoSpaceDN", "bidi", "adjustRightInd", "snapToGrid", "spacing", "ind", "contextualSpacing",
    "mirrorIndents", "suppressOverlap", "jc", "textDirection", "textAlignment", "textboxTightWrap",
    "outlineLvl", "divId", "cnfStyle", "rPr", "sectPr", "pPrChange", nullptr};

// On/off properties: absent, or present with val "0"/"false"/"off" meaning off.
bool OnOff(xmlNode* n) {
  // `<w:b/>` gives true, `w:val="0"` gives false, and any value other than the three off words
  // counts as on.
  bool has = false;
  std::string v = x::Attr(n, x::kW, "val", &has);
  return !has || !(v == "0" || v == "false" || v == "off");
}

// The shifts make the result depend on the order of the calls, so bold on with italic off mixes
// differently from the reverse.
void Mix(size_t& h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
template <class T>
void MixOpt(size_t& h, const std::optional<T>& o) {
  // Presence goes in before the value, so an unset property and one explicitly set to false feed
  // different input.
  Mix(h, o.has_value());
  if (o) Mix(h, std::hash<T>{}(*o));
}

// Guards elements whose field holds a single value: a w:color that also carries theme attributes
// fails this test and is kept whole in `other` instead.
bool OneAttr(xmlNode* n) { return n->properties && !n->properties->next; }

std::string Name(xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

// Off is written out as w:val="0", because leaving the element out would mean "inherit" and not
// "off".
std::string OnOffXml(const char* name, bool on) {
  return on ? std::string("<w:") + name + "/>" : std::string("<w:") + name + " w:val=\"0\"/>";
}

std::string ValXml(const char* name, const std::string& v) {
  return std::string("<w:") + name + " w:val=\"" + x::EscapeAttr(v) + "\"/>";
}

}  // namespace

size_t RunFormat::hash() const {
  size_t h = 0;
  MixOpt(h, hidden), MixOpt(h, bold), MixOpt(h, italic), MixOpt(h, font), MixOpt(h, halfPoints), MixOpt(h, color);
  MixOpt(h, underline), MixOpt(h, shading), MixOpt(h, style), MixOpt(h, language);
  // Only the presence of a border is mixed in, so formats that differ just in border details share
  // a hash and must be told apart by comparison.
  Mix(h, border.has_value());
  Mix(h, std::hash<std::string>{}(fontsOther));
  Mix(h, std::hash<std::string>{}(revision + revisionAttrs));
  // The key is left out because the serialized element already carries its name. The order of the
  // kept elements does affect the hash.
  for (const auto& [k, v] : other) Mix(h, std::hash<std::string>{}(v));
  return h;
}

size_t ParaFormat::hash() const {
  size_t h = 1;
  MixOpt(h, style), MixOpt(h, numId), MixOpt(h, ilvl), MixOpt(h, bidi);
  Mix(h, std::hash<std::string>{}(attrs));
  for (const auto& [k, v] : other) Mix(h, std::hash<std::string>{}(v));
  return h;
}

// Each attribute starts with a space, so the result can be appended straight after a tag name or
// another attribute. Names in `skip` are compared without their prefix.
std::string AttributesText(xmlDoc* doc, xmlNode* n, const std::vector<std::string>& skip) {
  std::string s;
  for (xmlAttr* a = n->properties; a; a = a->next) {
    std::string local = reinterpret_cast<const char*>(a->name);
    bool skipIt = false;
    for (const auto& k : skip) skipIt = skipIt || k == local;
    if (skipIt) continue;
    s += ' ';
    if (a->ns && a->ns->prefix) s += std::string(reinterpret_cast<const char*>(a->ns->prefix)) + ":";
    s += local + "=\"";
    // The value comes back with entities resolved, hence the fresh escaping below. The string is
    // allocated by libxml2 and must be freed here; null leaves the attribute with an empty value.
    xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
    if (v) {
      x::AppendEscapedAttr(s, reinterpret_cast<const char*>(v));
      xmlFree(v);
    }
    s += '"';
  }
  // An attribute in a namespace declared on the element or above it, below
  // the root, brings its declaration: the writer writes the tag anew.
  if (!s.empty()) s += x::InheritedDeclarations(n, x::Written::Attributes);
  return s;
}

RunFormat ReadRunFormat(xmlDoc* doc, xmlNode* rPr) {
  RunFormat f;
  if (!rPr) return f;
  for (xmlNode* c = rPr->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    const std::string n = Name(c);
    // An element of another namespace with a familiar local name fails this test and goes to
    // `other` untouched.
    const bool isW = std::strcmp(x::NsOf(c), x::kW) == 0;
    if (isW && n == "vanish") f.hidden = OnOff(c);
    else if (isW && n == "b") f.bold = OnOff(c);
    else if (isW && n == "i") f.italic = OnOff(c);
    else if (isW && n == "rFonts") {
      bool has = false;
      std::string ascii = x::Attr(c, x::kW, "ascii", &has);
      if (has) f.font = ascii;
      f.fontsOther = AttributesText(doc, c, {"ascii", "hAnsi"});
      // The ascii font wins; hAnsi is consulted only when ascii is absent.
      if (!has) {
        std::string hansi = x::Attr(c, x::kW, "hAnsi", &has);
        if (has) f.font = hansi;
      }
      // An rFonts that yields neither a font nor other attributes would leave no trace in the
      // fields, so the element itself is kept.
      if (!f.font && f.fontsOther.empty()) f.other.emplace_back(n, x::Dump(doc, c));
    } else if (isW && n == "sz") f.halfPoints = std::atoi(x::Attr(c, x::kW, "val").c_str());
    else if (isW && n == "color" && OneAttr(c)) f.color = x::Attr(c, x::kW, "val");
    else if (isW && n == "u" && OneAttr(c)) f.underline = x::Attr(c, x::kW, "val");
    else if (isW && n == "bdr") {
      BorderSpec b;
      b.val = x::Attr(c, x::kW, "val");
      b.sz = std::atoi(x::Attr(c, x::kW, "sz").c_str());
      b.color = x::Attr(c, x::kW, "color");
      b.space = x::Attr(c, x::kW, "space");
      f.border = b;
    } else if (isW && n == "shd" && x::Attr(c, x::kW, "val") == "clear") f.shading = x::Attr(c, x::kW, "fill");
    else if (isW && n == "rStyle") f.style = x::Attr(c, x::kW, "val");
    else if (isW && n == "lang") {
      bool has = false;
      std::string v = x::Attr(c, x::kW, "val", &has);
      if (has) f.language = v;
      f.langOther = AttributesText(doc, c, {"val"});
    } else {
      f.other.emplace_back(n, x::Dump(doc, c));
    }
  }
  return f;
}

std::string WriteRunFormat(const RunFormat& f) {
  // A copy, so that the typed properties can be added without touching `f`.
  KeptProps items = f.other;
  if (f.style) items.emplace_back("rStyle", ValXml("rStyle", *f.style));
  if (f.font || !f.fontsOther.empty()) {
    std::string s = "<w:rFonts";
    if (f.font) s += " w:ascii=\"" + x::EscapeAttr(*f.font) + "\" w:hAnsi=\"" + x::EscapeAttr(*f.font) + "\"";
    s += f.fontsOther + "/>";
    items.emplace_back("rFonts", s);
  }
  if (f.bold) items.emplace_back("b", OnOffXml("b", *f.bold));
  if (f.italic) items.emplace_back("i", OnOffXml("i", *f.italic));
  if (f.hidden) items.emplace_back("vanish", OnOffXml("vanish", *f.hidden));
  if (f.color) items.emplace_back("color", ValXml("color", *f.color));
  // The unit is half a point: 24 stands for 12 points.
  if (f.halfPoints) items.emplace_back("sz", ValXml("sz", std::to_string(*f.halfPoints)));
  if (f.underline) items.emplace_back("u", ValXml("u", *f.underline));
  if (f.border) {
    std::string s = "<w:bdr w:val=\"" + x::EscapeAttr(f.border->val) + "\" w:sz=\"" + std::to_string(f.border->sz) +
                    "\" w:space=\"" + x::EscapeAttr(f.border->space.empty() ? "0" : f.border->space) + "\" w:color=\"" +
                    x::EscapeAttr(f.border->color.empty() ? "auto" : f.border->color) + "\"/>";
    items.emplace_back("bdr", s);
  }
  if (f.shading) items.emplace_back("shd", "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + x::EscapeAttr(*f.shading) + "\"/>");
  if (f.language || !f.langOther.empty()) {
    std::string s = "<w:lang";
    if (f.language) s += " w:val=\"" + x::EscapeAttr(*f.language) + "\"";
    items.emplace_back("lang", s + f.langOther + "/>");
  }
  // Nothing set gives an empty string instead of an empty w:rPr; WriteParaFormat relies on this to
  // leave the mark's run properties out.
  if (items.empty()) return {};
  return OrderedProps("w:rPr", std::move(items), kRunOrder);
}

// True when `props` is null, has no child elements, or has the style element as its only one. Use
// `*style` only after true: with a style followed by another element the answer is false, yet
// `*style` is already filled.
bool StyleAlone(const xmlNode* props, const char* styleElement, std::optional<std::string>* style) {
  style->reset();
  if (!props) return true;
  for (const xmlNode* c = props->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (*style || !x::Is(c, x::kW, styleElement)) return false;
    *style = x::Attr(c, x::kW, "val");
  }
  return true;
}

ParaFormat ReadParaFormat(xmlDoc* doc, xmlNode* pPr, RunFormat* markRun) {
  ParaFormat f;
  // Reset before the null check, so the caller never sees an earlier paragraph's mark format. With
  // a null `markRun`, the w:rPr lands in `other` as raw XML.
  if (markRun) *markRun = RunFormat{};
  if (!pPr) return f;
  for (xmlNode* c = pPr->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    const std::string n = Name(c);
    const bool isW = std::strcmp(x::NsOf(c), x::kW) == 0;
    if (isW && n == "pStyle") f.style = x::Attr(c, x::kW, "val");
    else if (isW && n == "bidi") f.bidi = OnOff(c);
    else if (isW && n == "rPr" && markRun) *markRun = ReadRunFormat(doc, c);
    else if (isW && n == "numPr") {
      xmlNode* ilvl = x::Child(c, x::kW, "ilvl");
      xmlNode* numId = x::Child(c, x::kW, "numId");
      int children = 0;
      for (xmlNode* k = c->children; k; k = k->next) children += k->type == XML_ELEMENT_NODE;
      // The fields are used only if ilvl and numId account for all child elements. With ilvl,
      // numId and a third element the count is 3 against 2, and the whole numPr is kept as XML so
      // the third is not lost.
      if (children == (ilvl != nullptr) + (numId != nullptr)) {
        if (ilvl) f.ilvl = std::atoi(x::Attr(ilvl, x::kW, "val").c_str());
        if (numId) f.numId = std::atoi(x::Attr(numId, x::kW, "val").c_str());
      } else {
        f.other.emplace_back(n, x::Dump(doc, c));
      }
    } else {
      f.other.emplace_back(n, x::Dump(doc, c));
    }
  }
  return f;
}

std::string WriteParaFormat(const ParaFormat& f, const RunFormat& markRun) {
  KeptProps items = f.other;
  if (f.style) items.emplace_back("pStyle", ValXml("pStyle", *f.style));
  if (f.bidi) items.emplace_back("bidi", OnOffXml("bidi", *f.bidi));
  if (f.numId || f.ilvl) {
    // The schema puts ilvl before numId. OrderedProps sorts only top-level items, so the order
    // inside numPr is settled here.
    std::string s = "<w:numPr>";
    if (f.ilvl) s += ValXml("ilvl", std::to_string(*f.ilvl));
    if (f.numId) s += ValXml("numId", std::to_string(*f.numId));
    items.emplace_back("numPr", s + "</w:numPr>");
  }
  std::string rpr = WriteRunFormat(markRun);
  if (!rpr.empty()) items.emplace_back("rPr", rpr);
  if (items.empty()) return {};
  return OrderedProps("w:pPr", std::move(items), kParaOrder);
}

// `tag` carries its prefix ("w:pPr"), while the item names and `order` are bare local names. For
// paragraphs, items jc, keepNext, pStyle come out as pStyle (rank 0), keepNext (rank 1), jc.
std::string OrderedProps(const char* tag, KeptProps items, const char* const* order) {
  auto rankOf = [&](const std::string& name) {
    int i = 0;
    for (; order[i]; ++i)
      if (name == order[i]) return i;
    return i;  // unknown elements go last, in their order
  };
  // The sort must be stable: items of equal rank, such as all the unknown ones, keep the sequence
  // they were added in.
  std::stable_sort(items.begin(), items.end(),
                   [&](const auto& a, const auto& b) { return rankOf(a.first) < rankOf(b.first); });
  std::string s = std::string("<") + tag + ">";
  for (const auto& [k, v] : items) s += v;
  return s + "</" + tag + ">";
}

}  // namespace vorm::word::model
