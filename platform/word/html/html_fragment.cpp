// HTML into a range. The HTML is parsed with libxml2's HTML parser and its
// content built into a scratch document with the model's own edits; the
// scratch content is then copied and inserted at the target in one step,
// which keeps the target untouched when anything fails on the way.
#include "platform/word/html/html_fragment.h"

#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win/asciitext.h"
#include "platform/word/html/html_text.h"

namespace vorm::word {

namespace {

// ---- parsing ----

// Errors after which the parser's tree no longer holds all of the text.
bool LosesText(int code) {
  // Codes not listed are let pass, since the HTML parser repairs much faulty markup by itself and
  // keeps the text.
  switch (code) {
    case XML_ERR_NO_MEMORY:
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_UNKNOWN_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_INVALID_ENCODING:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_LITERAL_NOT_FINISHED:
    case XML_ERR_COMMENT_NOT_FINISHED:
    case XML_ERR_PI_NOT_FINISHED:
    case XML_ERR_DOCTYPE_NOT_FINISHED:
    case XML_ERR_GT_REQUIRED: return true;
    default: return false;
  }
}

struct ParseErrors {
  std::string first;  // the first error that loses text
};

// libxml2 calls this for each problem it meets; ctx is the ParseErrors that ParseHtml registered.
// Once a message is kept, later ones are ignored.
void OnParseError(void* ctx, xmlError* e) {
  auto* errors = static_cast<ParseErrors*>(ctx);
  if (!e || !errors->first.empty() || !LosesText(e->code)) return;
  std::string msg = e->message ? e->message : "unreadable HTML";
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  errors->first = msg + " (line " + std::to_string(e->line) + ")";
}

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using HtmlDocPtr = std::unique_ptr<xmlDoc, DocFree>;

using vorm::win::AsciiLower;

// True when the page names its charset (a meta tag or an XML declaration);
// the parser then reads it in that charset.
bool DeclaresCharset(const std::string& html) {
  // Only the first 4096 bytes are searched, in lower case, so a declaration further down does not
  // count.
  const std::string head = AsciiLower(html.substr(0, 4096));
  if (head.rfind("<?xml", 0) == 0 && head.substr(0, head.find('>')).find("encoding") != std::string::npos) return true;
  // Looks inside each meta tag up to its closing bracket, so the word charset in the page's text
  // is not taken for a declaration.
  for (size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5))
    if (head.substr(at, head.find('>', at) - at).find("charset") != std::string::npos) return true;
  return false;
}

HtmlDocPtr ParseHtml(const std::string& html) {
  // all_of is true for an empty string too, so this refuses both no text and nothing but white
  // space.
  if (std::all_of(html.begin(), html.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
    throw WordError(WordError::Kind::BadFile, "the HTML text is empty");
  // libxml2 takes the length as an int; the limit leaves room for the <body> put in front.
  if (html.size() > INT_MAX / 2) throw WordError(WordError::Kind::BadFile, "the HTML text is too large");
  // Text outside a body would get a paragraph of the parser's own making; a
  // fragment is read as a body's content so that inline text stays inline.
  const std::string lower = AsciiLower(html);
  std::string input;
  if (lower.find("<body") == std::string::npos && lower.find("<html") == std::string::npos &&
      lower.find("<head") == std::string::npos)
    input = "<body>";
  input += html;
  ParseErrors errors;
  // The handler is libxml2's own global state, not the parser context's. The previous one is kept
  // and put back after the parse, because errors is a local that must not be reached later.
  xmlStructuredErrorFunc oldHandler = xmlStructuredError;
  void* oldContext = xmlStructuredErrorContext;
  xmlSetStructuredErrorFunc(&errors, OnParseError);
  htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
  xmlDoc* doc = nullptr;
  if (ctxt) {
    // A null encoding leaves the choice to the page's own declaration; without one the bytes are
    // read as UTF-8.
    doc = htmlCtxtReadMemory(ctxt, input.data(), static_cast<int>(input.size()), nullptr,
                             DeclaresCharset(html) ? nullptr : "UTF-8",
                             HTML_PARSE_NONET | HTML_PARSE_NOWARNING);
    htmlFreeParserCtxt(ctxt);
  }
  xmlSetStructuredErrorFunc(oldContext, oldHandler);
  // Takes ownership before the checks, so that a tree with lost text is freed when they throw.
  HtmlDocPtr owned(doc);
  if (!owned) throw WordError(WordError::Kind::BadFile, "the HTML text cannot be read");
  if (!errors.first.empty()) throw WordError(WordError::Kind::BadFile, "the HTML text cannot be read: " + errors.first);
  return owned;
}

// ---- formats ----

// Without HTML's white space (a form feed too) at either end.
std::string Trim(const std::string& s) { return std::string(vorm::win::Trim(s, " \t\r\n\f")); }

std::string AttrOf(const xmlNode* n, const char* name) {
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  if (!v) return "";
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

bool HasAttr(const xmlNode* n, const char* name) { return xmlHasProp(n, reinterpret_cast<const xmlChar*>(name)); }

// A colour as Word keeps it (0xBBGGRR).
std::optional<int32_t> ParseColor(std::string v) {
  v = AsciiLower(Trim(v));
  // Red goes into the lowest byte: #ff8000 gives 0x0080FF.
  auto rgb = [](int r, int g, int b) { return static_cast<int32_t>((b << 16) | (g << 8) | r); };
  if (!v.empty() && v[0] == '#') {
    std::string h = v.substr(1);
    // Each digit of the short form is doubled: #f80 becomes ff8800.
    if (h.size() == 3) h = std::string{h[0], h[0], h[1], h[1], h[2], h[2]};
    if (h.size() != 6 || h.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
    const long x = std::strtol(h.c_str(), nullptr, 16);
    return rgb(static_cast<int>((x >> 16) & 255), static_cast<int>((x >> 8) & 255), static_cast<int>(x & 255));
  }
  if (v.rfind("rgb(", 0) == 0) {
    int c[3] = {0, 0, 0};
    const char* p = v.c_str() + 4;
    // Reads three whole numbers with blanks or commas between them, each held to 0 to 255, so 300
    // counts as 255. A place without a number makes the whole colour unreadable.
    for (int i = 0; i < 3; ++i) {
      char* end = nullptr;
      c[i] = std::clamp(static_cast<int>(std::strtol(p, &end, 10)), 0, 255);
      if (end == p) return std::nullopt;
      p = end;
      while (*p == ' ' || *p == ',') ++p;
    }
    return rgb(c[0], c[1], c[2]);
  }
  static const struct {
    const char* name;
    int r, g, b;
  } names[] = {{"black", 0, 0, 0},       {"white", 255, 255, 255}, {"red", 255, 0, 0},     {"lime", 0, 255, 0},
               {"green", 0, 128, 0},     {"blue", 0, 0, 255},      {"yellow", 255, 255, 0}, {"aqua", 0, 255, 255},
               {"cyan", 0, 255, 255},    {"fuchsia", 255, 0, 255}, {"magenta", 255, 0, 255}, {"navy", 0, 0, 128},
               {"maroon", 128, 0, 0},    {"purple", 128, 0, 128},  {"teal", 0, 128, 128},   {"olive", 128, 128, 0},
               {"gray", 128, 128, 128},  {"grey", 128, 128, 128},  {"silver", 192, 192, 192}, {"orange", 255, 165, 0}};
  for (const auto& n : names)
    if (v == n.name) return rgb(n.r, n.g, n.b);
  // An unknown name gives no value, and the callers then keep the colour they have.
  return std::nullopt;
}

// A CSS length in points; relative sizes against `current`.
std::optional<float> ParseFontSize(std::string v, float current) {
  v = AsciiLower(Trim(v));
  static const struct {
    const char* name;
    float pt;
  } keywords[] = {{"xx-small", 7.5f}, {"x-small", 7.5f}, {"small", 10}, {"medium", 12},
                  {"large", 13.5f},   {"x-large", 18},   {"xx-large", 24}};
  for (const auto& k : keywords)
    if (v == k.name) return k.pt;
  char* end = nullptr;
  const float n = std::strtof(v.c_str(), &end);
  // Refuses text without a number in front, zero, negative numbers, NaN (hence the negated test)
  // and anything above 1638. The test is on the bare number, before its unit is applied.
  if (end == v.c_str() || !(n > 0) || n > 1638) return std::nullopt;
  const std::string unit = Trim(end);
  if (unit == "pt") return n;
  // 16px is 12 points. Against a current size of 10, 1.5em gives 15 and 120% gives 12; a number
  // without a unit falls through to no value.
  if (unit == "px") return n * 0.75f;
  if (unit == "em") return n * current;
  if (unit == "%") return n * current / 100;
  return std::nullopt;
}

// Applies the declarations of a style attribute in order, so a later one overrides an earlier one
// for the same property. Properties not handled here are passed over.
void ApplyCss(const std::string& css, CharacterFormat& f) {
  size_t start = 0;
  while (start < css.size()) {
    size_t end = css.find(';', start);
    if (end == std::string::npos) end = css.size();
    const std::string decl = css.substr(start, end - start);
    start = end + 1;
    const size_t colon = decl.find(':');
    if (colon == std::string::npos) continue;
    const std::string prop = AsciiLower(Trim(decl.substr(0, colon)));
    const std::string value = Trim(decl.substr(colon + 1));
    const std::string lv = AsciiLower(value);
    if (prop == "font-weight") {
      // atoi gives 0 for a word, so the w > 0 test below keeps an unknown word from switching bold
      // off: 700 sets bold, 400 clears it, and a word such as inherit changes nothing.
      const int w = std::atoi(lv.c_str());
      if (lv == "bold" || lv == "bolder" || w >= 600) f.bold = true;
      else if (lv == "normal" || lv == "lighter" || (w > 0 && w < 600)) f.bold = false;
    } else if (prop == "font-style") {
      // Any other value clears italic, which lets a style undo an enclosing <i>.
      f.italic = lv == "italic" || lv == "oblique";
    } else if (prop == "text-decoration" || prop == "text-decoration-line") {
      // Values that name neither underline nor none, such as line-through, leave the underline as
      // it was.
      if (lv.find("underline") != std::string::npos) f.underline = 1;
      else if (lv == "none") f.underline = 0;
    } else if (prop == "font-family") {
      std::string name = Trim(value.substr(0, value.find(',')));
      // Takes the quotes off only when the same one stands at both ends: 'Courier New', serif
      // yields Courier New.
      if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
        name = name.substr(1, name.size() - 2);
      if (!name.empty()) f.name = name;
    } else if (prop == "font-size") {
      // Relative sizes count from the size reached so far, or 12 when there is none: 2em on an h3,
      // whose size is 13.5, gives 27.
      if (auto pt = ParseFontSize(value, f.size.value_or(12))) f.size = *pt;
    } else if (prop == "color") {
      if (auto c = ParseColor(value)) f.color = *c;
    }
  }
}

void ApplyFontElement(const xmlNode* n, CharacterFormat& f) {
  const std::string face = Trim(AttrOf(n, "face"));
  if (!face.empty()) f.name = Trim(face.substr(0, face.find(',')));
  const std::string size = Trim(AttrOf(n, "size"));
  if (!size.empty()) {
    static const float points[] = {7.5f, 10, 12, 13.5f, 18, 24, 36};
    int k = std::atoi(size.c_str());
    // A signed size counts from 3: +1 becomes 4 and gives 13.5 points, -1 becomes 2 and gives 10.
    // Results outside 1 to 7 go to the nearer end, and a value without a digit is ignored.
    if (size[0] == '+' || size[0] == '-') k += 3;
    if (size.find_first_of("0123456789") != std::string::npos) f.size = points[std::clamp(k, 1, 7) - 1];
  }
  if (auto c = ParseColor(AttrOf(n, "color"))) f.color = *c;
}

bool HasAny(const CharacterFormat& f) { return f.bold || f.italic || f.underline || f.name || f.size || f.color; }

// ---- the builder ----

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Takes the largest value that still fits, again and again; the pairs such as cm and iv are
// entries of their own. 1994 goes m, cm, xc, iv to mcmxciv. No more is added once the text has 32
// letters, which bounds the work for a huge list number.
std::string Roman(int n, bool upper) {
  static const struct {
    int v;
    const char* s;
  } table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
               {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  for (const auto& t : table)
    while (n >= t.v && out.size() < 32) out += t.s, n -= t.v;
  if (upper)
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string ListNumber(int n, const std::string& type) {
  if (n < 1) return std::to_string(n);
  if (type == "a" || type == "A") {
    std::string s;
    // Letters have no zero, hence the k - 1: 1 is a, 26 is z, 27 is aa. For 28 the last letter is
    // 27 % 26 = 1, b, and k becomes 27 / 26 = 1, which puts an a in front: ab.
    for (int k = n; k > 0; k = (k - 1) / 26) s.insert(s.begin(), static_cast<char>((type == "a" ? 'a' : 'A') + (k - 1) % 26));
    return s;
  }
  if (type == "i" || type == "I") return Roman(n, type == "I");
  return std::to_string(n);
}

// Walks the parsed tree once and writes its content at cur_, which moves forward through the
// scratch document's main story. node works out an element's format and passes it down; text and
// lineBreak write the characters. Paragraph marks and blanks are not written when met but noted as
// owed in the current Container, and paid only when more content follows.
class Builder {
 public:
  explicit Builder(Document& scratch) : d_(scratch) {}

  void build(xmlNode* root) {
    if (!root) return;
    xmlNode* body = findBody(root);
    // c_ points at this local while the tree is walked; end() needs only cur_ and may be called
    // afterwards.
    Container top;
    c_ = &top;
    Style st;
    children(body ? body : root, st);
    // The last block keeps its paragraph mark; trailing inline text does not get one.
    if (top.pendingBreak) insertRaw("\r");
  }

  int32_t end() const { return cur_; }

 private:
  // What an element hands down to its content. Each element changes its own copy, so nothing leaks
  // to its siblings.
  struct Style {
    CharacterFormat fmt;
    bool pre = false;
    bool inLink = false;
  };
  // The paragraph state of one run of content: the body, or a single table cell.
  struct Container {
    bool atStart = true;       // nothing written in the current paragraph
    bool lineStart = true;     // nothing written on the current line
    bool pendingBreak = false;  // a block ended: a paragraph mark is owed before more content
    bool pendingSpace = false;
    CharacterFormat spaceFormat;  // of the pending blank
  };
  struct List {
    bool ordered = false;
    int next = 1;
    std::string type = "1";
  };

  // Searches depth first through n, its later siblings and their descendants; null when there is
  // no body, and build then starts from the root.
  static xmlNode* findBody(xmlNode* n) {
    for (; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      if (AsciiLower(reinterpret_cast<const char*>(n->name)) == "body") return n;
      if (xmlNode* b = findBody(n->children)) return b;
    }
    return nullptr;
  }

  void children(xmlNode* parent, const Style& st) {
    for (xmlNode* n = parent->children; n; n = n->next) node(n, st);
  }

  void node(xmlNode* n, const Style& st) {
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
      if (n->content) text(reinterpret_cast<const char*>(n->content), st);
      return;
    }
    if (n->type != XML_ELEMENT_NODE) return;
    const std::string name = AsciiLower(reinterpret_cast<const char*>(n->name));
    // Elements whose content is not text of the page; their whole subtree is left out.
    static const char* const skipped[] = {"head", "script", "style", "title", "template", "xml", "noscript"};
    for (const char* s : skipped)
      if (name == s) return;

    Style inner = st;
    if (name == "b" || name == "strong" || name == "th") inner.fmt.bold = true;
    if (name == "i" || name == "em" || name == "cite" || name == "var" || name == "dfn") inner.fmt.italic = true;
    if (name == "u" || name == "ins") inner.fmt.underline = 1;
    if (name == "font") ApplyFontElement(n, inner.fmt);
    if (name == "pre") inner.pre = true;
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
      static const float sizes[] = {24, 18, 13.5f, 12, 10, 7.5f};
      inner.fmt.bold = true;
      inner.fmt.size = sizes[name[1] - '1'];
    }
    // Comes after the formats the element brings by itself, so that a style can override them, as
    // in <b style="font-weight:normal">.
    if (HasAttr(n, "style")) ApplyCss(AttrOf(n, "style"), inner.fmt);

    if (name == "br") {
      lineBreak();
    } else if (name == "table") {
      table(n, inner);
    } else if (name == "ul" || name == "ol") {
      List list;
      list.ordered = name == "ol";
      if (list.ordered) {
        const std::string start = AttrOf(n, "start");
        // The counter may start at any number; ListNumber writes values below 1 as plain digits.
        if (!start.empty()) list.next = std::atoi(start.c_str());
        const std::string type = AttrOf(n, "type");
        if (type == "a" || type == "A" || type == "i" || type == "I") list.type = type;
      }
      blockBoundary();
      // An li finds its numbering and its depth through this stack, so the list must be on it
      // while its children are walked.
      lists_.push_back(list);
      children(n, inner);
      lists_.pop_back();
      blockBoundary();
    } else if (name == "li") {
      blockBoundary();
      std::string label;
      // One tab for each enclosing list beyond the first, so an item of the outermost list has
      // none.
      if (lists_.size() > 1) label.append(lists_.size() - 1, '\t');
      if (!lists_.empty() && lists_.back().ordered) {
        List& l = lists_.back();
        const std::string value = AttrOf(n, "value");
        // A value restarts the counter for the items after it too: with value="5" this item is 5
        // and the next one 6.
        if (!value.empty()) l.next = std::atoi(value.c_str());
        label += ListNumber(l.next++, l.type) + ".\t";
      } else {
        label += "\u2022\t";
      }
      // Marked as a label, so that blanks at the start of the item's text are still dropped.
      // Writing it also makes the paragraph non-empty, so an empty item keeps a paragraph of its
      // own.
      emit(label, inner.fmt, true);
      children(n, inner);
      blockBoundary();
    } else if (name == "a" && HasAttr(n, "href") && !st.inLink) {
      // Links look like links whatever styles the target document defines.
      inner.inLink = true;
      // Blue in the 0xBBGGRR order. A colour or underline already set, by the link's own style or
      // by an enclosing element, is kept.
      if (!inner.fmt.color) inner.fmt.color = 0xFF0000;
      if (!inner.fmt.underline) inner.fmt.underline = 1;
      link(n, inner);
    } else if (IsBlock(name)) {
      blockBoundary();
      // A rule has no content to walk; it only separates the text before it from the text after
      // it.
      if (name == "hr") return;
      children(n, inner);
      blockBoundary();
    } else {
      children(n, inner);
    }
  }

  // List items, lists and tables are handled in node before this is asked. The table parts are
  // here for those reached outside table(), which takes rows and cells itself.
  static bool IsBlock(const std::string& name) {
    static const char* const blocks[] = {"p",       "div",     "h1",     "h2",      "h3",     "h4",     "h5",
                                         "h6",      "blockquote", "pre", "address", "center", "dl",     "dt",
                                         "dd",      "hr",      "form",   "fieldset", "section", "article", "aside",
                                         "header",  "footer",  "nav",    "main",    "figure", "figcaption",
                                         "caption", "body",    "html",   "tr",      "td",     "th",     "tbody",
                                         "thead",   "tfoot"};
    for (const char* b : blocks)
      if (name == b) return true;
    return false;
  }

  // Marks the end of a paragraph, if anything stands in it. Calling it repeatedly owes only one
  // mark: the ends of both <p> and <div> in <div><p>x</p></div> yield a single one, and empty
  // blocks yield none.
  void blockBoundary() {
    if (!c_->atStart) c_->pendingBreak = true;
    c_->pendingSpace = false;
  }

  // Pays a paragraph mark owed by a finished block.
  void settle() {
    if (!c_->pendingBreak) return;
    insertRaw("\r");
    c_->pendingBreak = false;
    c_->atStart = c_->lineStart = true;
    c_->pendingSpace = false;
  }

  void text(const std::string& s, const Style& st) {
    if (st.pre) {
      std::string line;
      for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
          // A carriage return with its line feed is one line break, not two. Preformatted lines
          // stay in one paragraph, parted by breaks.
          if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
          if (!line.empty()) emit(line, st.fmt, false);
          line.clear();
          lineBreak();
        } else {
          line += s[i];
        }
      }
      if (!line.empty()) emit(line, st.fmt, false);
      return;
    }
    // Runs of whitespace are one blank, none at the start or end of a line.
    // A blank left over from earlier text keeps that text's format and stays
    // out of a link that starts here.
    std::string out;
    // Set while white space has been seen after some text of this node. It becomes one blank if
    // more text follows, otherwise a pending one: "a  b " writes "a b" and leaves a blank owed.
    bool inner = false;
    for (char ch : s) {
      if (IsSpace(ch)) {
        if (!out.empty()) {
          inner = true;
        } else if (!c_->pendingSpace) {
          // Only the first white space decides the format; white space in later nodes does not
          // replace it.
          c_->pendingSpace = true;
          c_->spaceFormat = st.fmt;
        }
        continue;
      }
      if (out.empty() && c_->pendingSpace) {
        // The owed blank is dropped at the start of a line and after a finished block. It is
        // written on its own, without starting links, so an open link begins at the character
        // after it.
        if (!c_->lineStart && !c_->pendingBreak) emit(" ", c_->spaceFormat, false, false);
        c_->pendingSpace = false;
      } else if (inner) {
        out += ' ';
      }
      inner = false;
      out += ch;
    }
    if (!out.empty()) emit(out, st.fmt, false);
    // Must come after emit, which clears pendingSpace.
    if (inner) {
      c_->pendingSpace = true;
      c_->spaceFormat = st.fmt;
    }
  }

  // Writes text at cur_ with exactly the format given. label keeps the line counted as not yet
  // begun; startsLinks is false for a blank that belongs before a link.
  void emit(const std::string& s, const CharacterFormat& f, bool label, bool startsLinks = true) {
    settle();
    // Links still without content begin here. settle has run by now, so a paragraph mark owed from
    // before stays outside the link.
    if (startsLinks)
      for (int32_t& start : linkStarts_)
        if (start < 0) start = cur_;
    // Positions move by the count insertText returns, not by the bytes of the UTF-8 text.
    const int32_t n = d_.insertText(Story::Main, cur_, s);
    // Clears whatever format the new text has at this place before its own is applied.
    d_.resetCharacterFormat(Story::Main, cur_, cur_ + n);
    if (HasAny(f)) d_.applyCharacterFormat(Story::Main, cur_, cur_ + n, f);
    cur_ += n;
    c_->atStart = false;
    c_->lineStart = label;
    c_->pendingSpace = false;
  }

  // Moves cur_ but leaves the container's flags alone; callers that go on writing set them.
  void insertRaw(const std::string& s) { cur_ += d_.insertText(Story::Main, cur_, s); }

  void lineBreak() {
    settle();
    for (int32_t& start : linkStarts_)
      if (start < 0) start = cur_;
    insertRaw("\v");
    // A break counts as content, so a block after it starts a new paragraph, while blanks right
    // after it are dropped as at any line start.
    c_->atStart = false;
    c_->lineStart = true;
    c_->pendingSpace = false;
  }

  void link(xmlNode* n, const Style& st) {
    std::string href = Trim(AttrOf(n, "href"));
    // The address goes into a field code between quotes: a quote in it would end the argument.
    std::string safe;
    for (char c : href) safe += c == '"' ? std::string("%22") : std::string(1, c);
    std::string address = safe, sub;
    // Splits at the first #: page.htm#top gives the address page.htm and the place top, and #top
    // gives an empty address with the place top.
    const size_t hash = safe.find('#');
    if (hash != std::string::npos) {
      address = safe.substr(0, hash);
      sub = safe.substr(hash + 1);
    }
    // -1 stands for a start not known yet; the first emit or lineBreak inside the link fills it
    // in. Reading it back through the vector's end works because nested calls remove what they
    // add.
    linkStarts_.push_back(-1);
    children(n, st);
    const int32_t start = linkStarts_.back();
    linkStarts_.pop_back();
    // A link that wrote nothing, or leads nowhere, leaves just its content behind.
    if (start < 0 || start >= cur_ || (address.empty() && sub.empty())) return;
    const ObjectId id = d_.addHyperlink(start, cur_, address, sub);
    // The field takes up positions of its own around the text, so the old start and cur_ no longer
    // hold; the result's range and the field's end are read back from the document.
    const FieldInfo f = d_.field(id);
    CharacterFormat noStyle;
    noStyle.style = "";
    d_.applyCharacterFormat(Story::Main, f.resultStart, f.resultEnd, noStyle);
    cur_ = f.end;
  }

  void table(xmlNode* n, const Style& st) {
    std::vector<std::vector<xmlNode*>> rows;
    // Rows without a td or th are left out and take no row of the table.
    auto addRow = [&](xmlNode* tr) {
      std::vector<xmlNode*> cells;
      for (xmlNode* c = tr->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        const std::string cn = AsciiLower(reinterpret_cast<const char*>(c->name));
        if (cn == "td" || cn == "th") cells.push_back(c);
      }
      if (!cells.empty()) rows.push_back(std::move(cells));
    };
    // Looks only at direct children and the rows of sections, so the rows of a table nested in a
    // cell stay with that cell. A caption is written now and so ends up above the table, wherever
    // it stands in the source.
    for (xmlNode* c = n->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      const std::string cn = AsciiLower(reinterpret_cast<const char*>(c->name));
      if (cn == "tr") {
        addRow(c);
      } else if (cn == "thead" || cn == "tbody" || cn == "tfoot") {
        for (xmlNode* r = c->children; r; r = r->next)
          if (r->type == XML_ELEMENT_NODE && AsciiLower(reinterpret_cast<const char*>(r->name)) == "tr") addRow(r);
      } else if (cn == "caption") {
        node(c, st);
      }
    }
    if (rows.empty()) return;
    size_t columns = 0;
    // The widest row sets the column count, up to 63; shorter rows leave their last cells empty.
    for (const auto& r : rows) columns = std::max(columns, r.size());
    columns = std::min<size_t>(columns, 63);
    // A table starts a paragraph of its own.
    if (c_->pendingBreak || !c_->atStart) {
      // settle writes a mark only when one is owed, so it is set here for inline text directly
      // before the table.
      c_->pendingBreak = true;
      settle();
    }
    const ObjectId id = d_.addTable(Story::Main, cur_, static_cast<int32_t>(rows.size()), static_cast<int32_t>(columns));
    // Each cell gets a container of its own; the outer one is put back after the last cell. A
    // nested table does the same one level down.
    Container* outer = c_;
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t k = 0; k < rows[r].size(); ++k) {
        // With 63 columns, the cells with index 63 and 64 both go to index 62, which is column 63.
        const size_t c = std::min(k, columns - 1);  // cells past the last column join it
        // Asked afresh for each cell, because filling the earlier ones has moved the positions.
        const CellInfo cell = d_.cell(id, static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1));
        Container inCell;
        // A cell already holds text only when a surplus cell joins it; the owed break then puts
        // the new content into a paragraph of its own.
        inCell.atStart = inCell.lineStart = cell.start == cell.end;
        inCell.pendingBreak = !inCell.atStart;
        c_ = &inCell;
        cur_ = cell.end;
        Style cellStyle = st;
        xmlNode* td = rows[r][k];
        if (AsciiLower(reinterpret_cast<const char*>(td->name)) == "th") cellStyle.fmt.bold = true;
        if (HasAttr(td, "style")) ApplyCss(AttrOf(td, "style"), cellStyle.fmt);
        // A break still owed when the cell is done is dropped with inCell, so a cell does not end
        // in an empty paragraph.
        children(td, cellStyle);
      }
    }
    c_ = outer;
    // Goes on right behind the table, where a new paragraph begins and no mark is owed.
    cur_ = d_.table(id).end;
    c_->atStart = c_->lineStart = true;
    c_->pendingBreak = false;
    c_->pendingSpace = false;
  }

  Document& d_;
  // Where the next content goes, in the scratch document's main story.
  int32_t cur_ = 0;
  Container* c_ = nullptr;
  std::vector<List> lists_;
  // One entry for each link being read, the innermost last; negative until the link has content.
  std::vector<int32_t> linkStarts_;
};

}  // namespace

// Returns by how much the story grew. pos may equal the story's length. Parsing and building
// finish before doc is first changed, so an exception from them leaves it as it was.
int32_t InsertHtml(Document& doc, Story story, int32_t pos, const std::string& html) {
  const int32_t before = doc.length(story);
  if (pos < 0 || pos > before)
    throw WordError(WordError::Kind::OutOfRange, "position " + std::to_string(pos) + " is outside the story (0 to " +
                                                     std::to_string(before) + ")");
  HtmlDocPtr parsed = ParseHtml(html);
  auto scratch = Document::New();
  Builder builder(*scratch);
  builder.build(xmlDocGetRootElement(parsed.get()));
  const int32_t end = builder.end();
  // Nothing was written, as for a page of only scripts or comments; the target stays untouched.
  if (end == 0) return 0;
  // A table copied up to its very end would travel as loose rows; with the
  // paragraph mark after it, it travels as a table. That mark is removed again.
  bool endsWithTable = false;
  for (ObjectId id : scratch->tablesIn(Story::Main, 0, end)) endsWithTable = endsWithTable || scratch->table(id).end == end;
  // Position end holds the scratch document's paragraph mark behind the table, so end + 1 takes it
  // along.
  const FragmentPtr content = scratch->copy(Story::Main, 0, endsWithTable ? end + 1 : end);
  doc.insertFragment(story, pos, content);
  if (endsWithTable) {
    // The last position inserted: with pos 10 and a story grown from 100 to 121, that is 10 + 21 -
    // 1 = 30. It is deleted only if a paragraph mark stands there, and the function then returns
    // 20.
    const int32_t extra = pos + (doc.length(story) - before) - 1;
    if (doc.charAt(story, extra) == chars::kParagraph) doc.deleteRange(story, extra, extra + 1);
  }
  return doc.length(story) - before;
}

}  // namespace vorm::word
