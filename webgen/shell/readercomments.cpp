// Readers' comments kept out of the page's tree (readercomments.h).
#include "webgen/shell/readercomments.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/msxml/markup.h"
#include "platform/text/xmltext.h"
#include "platform/win/filecontent.h"
#include "platform/win/mappedfile.h"
#include "platform/win/webpagefiles.h"
#include "webgen/page/bookmarknames.h"
#include "webgen/page/commandkind.h"
#include "webgen/page/joinedparagraphs.h"
#include "webgen/page/pagetext.h"
#include "webgen/page/queryspanbuilder.h"

namespace vorm::webgen {

namespace {

constexpr std::string_view kInstruction = "<?vorm-comments ";
constexpr std::string_view kInstructionEnd = "?>";
constexpr std::string_view kListStyle = "mso-element:comment-list";
constexpr std::string_view kBlockStyle = "mso-element:comment";
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

constexpr std::string_view kElements[] = {"div", "span", "a", "p", "b", "i", "u", "s", "em", "strong", "sub", "sup"};
constexpr std::string_view kAttributes[] = {"style", "class", "id", "name", "href", "lang", "dir", "title"};
// The classes of a comment block: the word processor's own, and those
// discovery knows a comment's parts by (queryspanbuilder.h), which pairs the
// comments set aside by their numbers.
constexpr std::string_view kClasses[] = {"msocomtxt", kCommentTextClass, kCommentReferenceClass, "msocomoff"};
// The style texts the generator's passes look for, as they define them,
// and the mark of the generator's own: an element whose style holds one
// (in any case) stays in the page's tree. A pass that looks for a style
// text of its own adds it here.
constexpr std::string_view kStylesLookedFor[] = {kNotShownStyle, kWordHiddenStyle, kHiddenMarker,   kJoinedMarker,
                                                 kBookmarkStyle, kGeneratorStyleMark};
static_assert(std::string_view(kHiddenMarker).find(kGeneratorStyleMark) != std::string_view::npos &&
              std::string_view(kJoinedMarker).find(kGeneratorStyleMark) != std::string_view::npos);
// The word processor's styles of hidden text and of list paragraphs, which
// no pass looks for: such an element is not of the plain shape either.
constexpr std::string_view kWordProcessorStyles[] = {"mso-hide", "mso-list"};

// The texts a style is searched for: those above that hold none of the
// others (a style that holds "display:none;mso-hide:all" holds
// "display:none"), each once.
struct StyleSearch {
  static constexpr std::size_t kMost = std::size(kStylesLookedFor) + std::size(kWordProcessorStyles);
  std::string_view texts[kMost] = {};
  std::size_t count = 0;

  constexpr StyleSearch() {
    std::string_view all[kMost] = {};
    std::size_t n = 0;
    for (const std::string_view text : kStylesLookedFor) all[n++] = text;
    for (const std::string_view text : kWordProcessorStyles) all[n++] = text;
    for (std::size_t i = 0; i < n; ++i) {
      bool needed = true;
      for (std::size_t j = 0; j < n && needed; ++j)
        needed = j == i || !(all[i].find(all[j]) != std::string_view::npos && (all[i] != all[j] || j < i));
      if (needed) texts[count++] = all[i];
    }
  }
};
constexpr StyleSearch kStyleSearch;

template <std::size_t N>
bool OneOf(std::string_view text, const std::string_view (&set)[N]) {
  return std::find(std::begin(set), std::end(set), text) != std::end(set);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What an element read from the page's text must be: a comment block of
// the comment list, or a paragraph of the body's text.
enum class Shape { kCommentBlock, kParagraph };

// A comment's anchor in a paragraph: its number and its mark.
struct AnchorRead {
  std::string number;
  std::string mark;
};

// An element's attributes as the parser reads them, in their order.
using Attributes = std::vector<std::pair<std::string_view, std::string>>;

const std::string* ValueOf(const Attributes& attributes, std::string_view name) {
  for (const auto& [attribute, value] : attributes)
    if (attribute == name) return &value;
  return nullptr;
}

// The number after `prefix` in `value`; empty when it is not all digits.
std::string NumberAfter(const std::string* value, std::string_view prefix) {
  if (!value || value->compare(0, prefix.size(), prefix) != 0) return {};
  const std::string number = value->substr(prefix.size());
  return IsDigits(number) ? number : std::string();
}

// Whether a style holds none of the style texts the generator's passes
// look for, in any case.
bool StyleIsPassedOver(const std::string& style) {
  std::string lower = style;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < kStyleSearch.count; ++i)
    if (lower.find(kStyleSearch.texts[i]) != std::string::npos) return false;
  return true;
}

// One element of the plain shape, read from the page's text and written as
// the tree's writer writes it once the parser has read it.
class BlockReader {
 public:
  // The markup goes onto `out`; a reader without one only reads.
  BlockReader(std::string_view text, std::string* out, Shape shape = Shape::kCommentBlock)
      : text_(text), out_(out), shape_(shape) {}

  // The element whose "<" is at `at`; `at` moves past its end tag.
  bool element(std::size_t& at) {
    std::string_view name;
    bool empty = false;
    ++depth_;
    const std::size_t anchorsBefore = anchors_.size();
    if (!startTag(at, name, empty)) return false;
    const bool reference = inReference_ == 0 && lastClass_ == kCommentReferenceClass;
    if (reference || inReference_ > 0) ++inReference_;
    const bool anchor = anchors_.size() > anchorsBefore;
    inAnchor_ += anchor ? 1 : 0;
    if (name == "p") ++paragraphs_;
    if (!empty && !content(at, name)) return false;
    if (out_) out_->append("</").append(name).append(">");
    if (inReference_ > 0) --inReference_;
    inAnchor_ -= anchor ? 1 : 0;
    --depth_;
    return true;
  }

  const std::string& number() const { return number_; }
  const std::string& mark() const { return mark_; }
  int paragraphs() const { return paragraphs_; }
  int anchorNames() const { return anchorNames_; }
  // The style of the element read first (the block's own division).
  const std::string& ownStyle() const { return ownStyle_; }
  // The comments' anchors of a paragraph, in order.
  const std::vector<AnchorRead>& anchors() const { return anchors_; }

 private:
  bool startTag(std::size_t& at, std::string_view& name, bool& empty) {
    if (!at_(at, '<')) return false;
    name = readName(++at);
    if (!OneOf(name, kElements)) return false;
    if (out_) out_->append("<").append(name);
    lastClass_.clear();
    Attributes attributes;
    for (;;) {
      const std::size_t before = at;
      skipSpaces(at);
      empty = at_(at, '/') && at_(at + 1, '>');
      if (empty || at_(at, '>')) {
        at += empty ? 2 : 1;
        if (out_) *out_ += '>';
        return shape_ == Shape::kCommentBlock ? blockElementFits(name, attributes) : paragraphElementFits(name, attributes);
      }
      if (at == before) return false;  // an attribute must follow a space
      if (!attribute(at, attributes)) return false;
    }
  }

  bool attribute(std::size_t& at, Attributes& attributes) {
    const std::string_view name = readName(at);
    if (!OneOf(name, kAttributes) || ValueOf(attributes, name)) return false;
    skipSpaces(at);
    if (!at_(at, '=')) return false;
    skipSpaces(++at);
    std::string value;
    if (!quoted(at, value)) return false;
    if (out_) {
      out_->append(" ").append(name).append("=\"");
      vorm::msxml::AppendEscapedMarkup(*out_, value, true);
      *out_ += '"';
    }
    attributes.emplace_back(name, std::move(value));
    return true;
  }

  // Whether an element of a comment block has only attributes the
  // generator passes over: the comment's classes, styles without the words
  // it looks for, the comment's number once on a division and its own
  // bookmark ("_msocom_N") on an "a".
  bool blockElementFits(std::string_view element, const Attributes& attributes) {
    for (const auto& [name, value] : attributes) {
      if (name == "class") {
        lastClass_ = value;
        if (!OneOf(std::string_view(value), kClasses)) return false;
      } else if (name == "style") {
        if (depth_ == 1) ownStyle_ = value;
        if (!StyleIsPassedOver(value)) return false;
      } else if (name == "id" && value.rfind("_com_", 0) == 0) {
        if (!number_.empty() || element != "div" || !IsDigits(std::string_view(value).substr(5))) return false;
        number_ = value.substr(5);
      } else if (name == "name") {
        ++anchorNames_;
        if (element != "a" || NumberAfter(&value, "_msocom_").empty()) return false;
      }
    }
    return true;
  }

  // Whether an element of a paragraph is one the generator passes over:
  // the paragraph itself of class "MsoNormal" (no other), spans, text
  // formatting and the parts of a comment's anchor, with styles without
  // the words it looks for. An "a" is the anchor's reference link (a style
  // "mso-comment-reference:" alone) or the anchor itself, of class
  // "msocomanchor" with the id, link and bookmark of one comment number;
  // no other id, link or bookmark.
  bool paragraphElementFits(std::string_view element, const Attributes& attributes) {
    const std::string* style = ValueOf(attributes, "style");
    if (style && !StyleIsPassedOver(*style)) return false;
    const std::string* klass = ValueOf(attributes, "class");
    lastClass_ = klass ? *klass : std::string();
    if ((depth_ == 1) != (element == "p") || element == "div") return false;
    if (element == "a") return anchorFits(attributes, style);
    const bool classFits = depth_ == 1 ? lastClass_ == "MsoNormal" : !klass || lastClass_ == kCommentReferenceClass;
    return classFits && !ValueOf(attributes, "id") && !ValueOf(attributes, "name") && !ValueOf(attributes, "href");
  }

  bool anchorFits(const Attributes& attributes, const std::string* style) {
    if (lastClass_.empty()) return attributes.size() == 1 && style && style->rfind("mso-comment-reference:", 0) == 0;
    const std::string number = NumberAfter(ValueOf(attributes, "id"), "_anchor_");
    if (lastClass_ != kCommentAnchorClass || number.empty() || NumberAfter(ValueOf(attributes, "href"), "#_msocom_") != number ||
        NumberAfter(ValueOf(attributes, "name"), "_msoanchor_") != number)
      return false;
    anchors_.push_back({number, std::string()});
    return true;
  }

  // An attribute's value between its quotes, as the parser reads it: the
  // references replaced, each white-space character a space.
  bool quoted(std::size_t& at, std::string& value) {
    if (at >= text_.size() || (text_[at] != '"' && text_[at] != '\'')) return false;
    const char quote = text_[at++];
    while (at < text_.size() && text_[at] != quote) {
      if (const std::size_t plain = plainStretch(at, quote); plain > 0) {
        value.append(text_, at, plain);
        at += plain;
        continue;
      }
      if (text_[at] == '<') return false;
      if (text_[at] == '\r' && text_.compare(at, 2, "\r\n") == 0) ++at;
      if (IsSpace(text_[at])) {
        value += ' ';
        ++at;
      } else if (!character(at, value)) {
        return false;
      }
    }
    return at_(at++, quote);
  }

  // The children up to the end tag of `name`.
  bool content(std::size_t& at, std::string_view name) {
    for (;;) {
      if (at >= text_.size()) return false;
      if (text_[at] != '<') {
        if (!characters(at)) return false;
        continue;
      }
      if (at_(at + 1, '/')) {
        at += 2;
        if (readName(at) != name) return false;
        skipSpaces(at);
        return at_(at, '>') && (++at, true);
      }
      if (!element(at)) return false;
    }
  }

  // A text up to the next "<", as the parser reads it: line ends as line
  // feeds, the references replaced. A text of white space alone would be
  // dropped from the tree: such a block is not of the plain shape.
  bool characters(std::size_t& at) {
    std::string value;
    while (at < text_.size() && text_[at] != '<') {
      if (const std::size_t plain = plainStretch(at, '\0'); plain > 0) {
        value.append(text_, at, plain);
        at += plain;
      } else if (text_[at] == '\r') {
        value += '\n';
        at += text_.compare(at, 2, "\r\n") == 0 ? 2 : 1;
      } else if (!character(at, value)) {
        return false;
      }
    }
    if (std::all_of(value.begin(), value.end(), IsSpace) || value.find("]]>") != std::string::npos) return false;
    if (inReference_ > 0) mark_ += value;
    if (inAnchor_ > 0) anchors_.back().mark += value;
    if (out_) vorm::msxml::AppendEscapedMarkup(*out_, value, false);
    return true;
  }

  // How many characters from `at` on the parser takes as they stand:
  // printable ASCII but "<", "&" and the value's `quote`, and in a text
  // (no quote) the line feed and the tab (in a value they become spaces).
  std::size_t plainStretch(std::size_t at, char quote) const {
    const bool text = quote == '\0';
    std::size_t end = at;
    for (; end < text_.size(); ++end) {
      const char c = text_[end];
      if (c >= 0x20 && c < 0x7F) {
        if (c == '<' || c == '&' || c == quote) break;
      } else if (!text || (c != '\n' && c != '\t')) {
        break;
      }
    }
    return end - at;
  }

  // One character or reference onto `value`.
  bool character(std::size_t& at, std::string& value) {
    if (text_[at] == '&') return reference(at, value);
    const std::size_t length = vorm::text::XmlCharLength(text_, at);
    if (length == 0) return false;
    value.append(text_, at, length);
    at += length;
    return true;
  }

  bool reference(std::size_t& at, std::string& value) {
    const std::size_t end = text_.find(';', at);
    if (end == std::string_view::npos || end - at > 12) return false;
    const std::string_view name = text_.substr(at + 1, end - at - 1);
    at = end + 1;
    return vorm::text::AppendReference(name, value);
  }

  std::string_view readName(std::size_t& at) {
    const std::size_t start = at;
    while (at < text_.size() && IsNameChar(text_[at])) ++at;
    return text_.substr(start, at - start);
  }
  void skipSpaces(std::size_t& at) {
    while (at < text_.size() && IsSpace(text_[at])) ++at;
  }
  bool at_(std::size_t at, char c) const { return at < text_.size() && text_[at] == c; }

  std::string_view text_;
  std::string* out_;
  Shape shape_;
  std::string lastClass_, number_, mark_, ownStyle_;
  std::vector<AnchorRead> anchors_;
  int depth_ = 0;
  int inReference_ = 0;
  int inAnchor_ = 0;
  int paragraphs_ = 0;
  int anchorNames_ = 0;
};

// The mark without the white space and no-break spaces around it.
std::string Trimmed(std::string mark) {
  const auto blankAt = [&](std::size_t i) {
    return IsSpace(mark[i]) ? 1 : mark.compare(i, kNoBreakSpace.size(), kNoBreakSpace) == 0 ? 2 : 0;
  };
  std::size_t start = 0;
  while (start < mark.size() && blankAt(start)) start += blankAt(start);
  mark.erase(0, start);
  while (!mark.empty()) {
    if (IsSpace(mark.back())) mark.pop_back();
    else if (mark.size() >= 2 && mark.compare(mark.size() - 2, 2, kNoBreakSpace) == 0) mark.resize(mark.size() - 2);
    else break;
  }
  return mark;
}

// One comment block read at `at`: where it ends, its number, and whether
// it is a reader's comment of the plain shape.
struct Block {
  std::size_t end = 0;
  std::string number;
  bool reader = false;
};

bool ReadBlock(std::string_view text, std::size_t at, Block& block) {
  BlockReader reader(text, nullptr);
  if (!reader.element(at) || reader.ownStyle() != kBlockStyle) return false;
  block.end = at;
  block.number = reader.number();
  const std::string mark = Trimmed(reader.mark());
  block.reader = !block.number.empty() && reader.paragraphs() == 1 && reader.anchorNames() <= 1 && !mark.empty() &&
                 !CanMarkCommand(mark);
  return true;
}

// The start tag of a division whose style is `style` (quoted as it
// stands) at or after `from`: where its "<" and its ">" stand; npos when
// there is none.
std::pair<std::size_t, std::size_t> DivisionWithStyle(std::string_view page, std::string_view style, std::size_t from) {
  constexpr auto kNone = std::string_view::npos;
  for (std::size_t at = page.find(style, from); at != kNone; at = page.find(style, at + 1)) {
    const std::size_t open = page.rfind('<', at);
    const std::size_t close = page.find('>', at);
    const std::size_t after = at + style.size();
    if (open == kNone || close == kNone || page.compare(open, 4, "<div") != 0 || page.find('>', open) != close ||
        after >= page.size() || (page[after] != '\'' && page[after] != '"') || page[at - 1] != page[after])
      continue;
    return {open, close};
  }
  return {kNone, kNone};
}

// Whether the page's text is read as UTF-8 without declarations that could
// give the blocks' elements attributes of their own, nor blanks kept above
// the blocks.
bool ReadAsPlainUtf8(std::string_view page) {
  const std::size_t root = page.find("<html");
  const std::string_view head = page.substr(0, root);
  if (head.find("<!DOCTYPE") != std::string_view::npos && head.find('[') != std::string_view::npos) return false;
  // Blanks between the list's blocks are dropped from the tree unless an
  // element above keeps them.
  const std::size_t body = page.find("<body");
  if (root == std::string_view::npos || body == std::string_view::npos ||
      page.substr(root, page.find('>', body) - root).find("xml:space") != std::string_view::npos)
    return false;
  if (page.compare(0, 5, "<?xml") != 0) return true;
  const std::string_view declaration = page.substr(0, page.find("?>"));
  const std::size_t encoding = declaration.find("encoding");
  if (encoding == std::string_view::npos) return true;
  const std::size_t quote = declaration.find_first_of("'\"", encoding);
  return quote != std::string_view::npos && strncasecmp(declaration.data() + quote + 1, "utf-8", 5) == 0 &&
         declaration.size() > quote + 6 && declaration[quote + 6] == declaration[quote];
}

// The "<" of the start tag of the paragraph that ends before `end`: the
// nearest "<p" before it followed by a blank or ">"; npos when there is none.
std::size_t ParagraphStart(std::string_view page, std::size_t end) {
  for (std::size_t at = page.rfind("<p", end); at != std::string_view::npos && at > 0; at = page.rfind("<p", at - 1))
    if (at + 2 < page.size() && (IsSpace(page[at + 2]) || page[at + 2] == '>')) return at;
  return std::string_view::npos;
}

// The runs of readers' blocks side by side, from the list's first children:
// the blocks are read one after the other up to the first that is not of
// the plain shape. Then the paragraphs at the end of the body's text that
// hold only text and anchors of comments set aside.
class RunFinder {
 public:
  explicit RunFinder(std::string_view page) : page_(page) {}

  ReducedPage find() {
    const auto [list, listEnd] = DivisionWithStyle(page_, kListStyle, 0);
    if (list == std::string_view::npos || page_.find(kInstruction) != std::string_view::npos ||
        page_.substr(list, listEnd - list).find("xml:space") != std::string_view::npos || !ReadAsPlainUtf8(page_))
      return Whole();
    std::size_t at = listEnd + 1;
    for (;;) {
      const auto [next, tagEnd] = DivisionWithStyle(page_, kBlockStyle, at);
      if (next == std::string_view::npos) break;
      // Only blanks between blocks side by side: the tree drops them.
      if (page_.find_first_not_of(" \t\r\n", at) != next) endRun(at);
      Block block;
      if (!ReadBlock(page_, next, block)) {
        endRun(at);  // of another shape: passed over, the blocks in it read as they come
        at = tagEnd + 1;
        continue;
      }
      if (!block.reader) {
        endRun(at);
      } else if (!reduced_.comments.numbers.insert(block.number).second) {
        return Whole();  // a number twice: discovery pairs that page's comments by position
      } else {
        if (!inRun_) runStart_ = next;
        inRun_ = true;
      }
      at = block.end;
    }
    endRun(at);
    if (reduced_.comments.empty()) return Whole();
    findParagraphs(list);
    std::size_t copied = 0;
    for (const SetAsideRun& run : reduced_.comments.runs) {
      reduced_.parts.push_back(page_.substr(copied, run.begin - copied));
      copied = run.end;
    }
    reduced_.parts.push_back(page_.substr(copied));
    return std::move(reduced_);
  }

 private:
  ReducedPage Whole() const {
    ReducedPage whole;
    whole.parts.push_back(page_);
    return whole;
  }

  // The run that ends at `end`, when there is one, set aside.
  void endRun(std::size_t end) {
    if (!inRun_) return;
    reduced_.comments.runs.push_back({runStart_, end, false});
    inRun_ = false;
  }

  // The paragraphs right before the end of the division that the comment
  // list at `list` follows, read backwards up to the first that is not of
  // the plain shape or holds an anchor whose comment stays in the page, or
  // whose number came before. The first of them stays in the page: what
  // follows the page's last command is still a paragraph of its tree.
  void findParagraphs(std::size_t list) {
    constexpr std::string_view kDivisionEnd = "</div>", kParagraphEnd = "</p>";
    if (list < kDivisionEnd.size() + kParagraphEnd.size() ||
        page_.compare(list - kDivisionEnd.size(), kDivisionEnd.size(), kDivisionEnd) != 0)
      return;
    const std::size_t end = list - kDivisionEnd.size();
    std::vector<std::pair<std::size_t, std::vector<std::string>>> paragraphs;  // start, anchors; last first
    std::set<std::string> seen;
    for (std::size_t start = end;
         start >= kParagraphEnd.size() && page_.compare(start - kParagraphEnd.size(), kParagraphEnd.size(), kParagraphEnd) == 0;) {
      const std::size_t at = ParagraphStart(page_, start - kParagraphEnd.size());
      std::vector<std::string> anchors;
      if (at == std::string_view::npos || !readParagraph(at, start, seen, anchors)) break;
      paragraphs.emplace_back(at, std::move(anchors));
      start = at;
    }
    if (paragraphs.size() < 2) return;
    paragraphs.pop_back();
    for (const auto& [start, anchors] : paragraphs) reduced_.comments.anchors.insert(anchors.begin(), anchors.end());
    reduced_.comments.runs.insert(reduced_.comments.runs.begin(), {paragraphs.back().first, end, true});
  }

  // Whether the paragraph at `at` is of the plain shape, ends at `end` and
  // holds only readers' anchors of comments set aside, each number once.
  bool readParagraph(std::size_t at, std::size_t end, std::set<std::string>& seen, std::vector<std::string>& anchors) {
    BlockReader reader(page_, nullptr, Shape::kParagraph);
    if (!reader.element(at) || at != end || reader.paragraphs() != 1) return false;
    for (const AnchorRead& anchor : reader.anchors()) {
      const std::string mark = Trimmed(anchor.mark);
      if (mark.empty() || CanMarkCommand(mark) || reduced_.comments.numbers.count(anchor.number) == 0 ||
          !seen.insert(anchor.number).second)
        return false;
      anchors.push_back(anchor.number);
    }
    return true;
  }

  std::string_view page_;
  ReducedPage reduced_;
  bool inRun_ = false;
  std::size_t runStart_ = 0;
};

// The markup the tree's writer writes for a run of blocks or paragraphs
// of the page's text, handed to `write` a stretch at a time; 0 or the
// sink's errno value.
int WriteRunMarkup(std::string_view page, const SetAsideRun& run, const vorm::win::ContentSink& write) {
  constexpr std::size_t kStretch = 256 * 1024;
  const Shape shape = run.paragraphs ? Shape::kParagraph : Shape::kCommentBlock;
  std::string markup;
  for (std::size_t at = run.begin; at < run.end;) {
    at = page.find('<', at);  // past the blanks between blocks
    if (at >= run.end || !BlockReader(page, &markup, shape).element(at)) return EINVAL;  // read as such before
    if (markup.size() < kStretch) continue;
    if (const int error = write(markup.data(), markup.size()); error != 0) return error;
    markup.clear();
  }
  return write(markup.data(), markup.size());
}

// The instruction that stands for run `index`.
std::string InstructionOf(std::size_t index) {
  return std::string(kInstruction) + std::to_string(index) + std::string(kInstructionEnd);
}

// Hands the reduced page's text to `write` piece by piece, each run's
// instruction between its parts; 0 or the sink's errno value.
int WriteReduced(const ReducedPage& reduced, const vorm::win::ContentSink& write) {
  for (std::size_t i = 0; i < reduced.parts.size(); ++i) {
    const std::string instruction = i > 0 ? InstructionOf(i - 1) : std::string();
    if (const int error = write(instruction.data(), instruction.size()); error != 0) return error;
    if (const int error = write(reduced.parts[i].data(), reduced.parts[i].size()); error != 0) return error;
  }
  return 0;
}

// Writes `page` from the saved copy, each instruction replaced by its run
// of `original` (the page's text the runs were found in). 0, or an errno
// value (EINVAL when the copy does not hold each instruction once, in
// order); the page is as it was after a failure.
int PutBackReaderComments(const std::string& copy, const std::string& page, std::string_view original,
                          const SetAsideComments& comments) {
  const vorm::win::MappedFile saved(copy);
  if (saved.error() != 0) return saved.error();
  const std::string_view text = saved.text();
  // Each instruction once, in order, before anything is written.
  std::vector<std::pair<std::size_t, std::size_t>> places;
  std::size_t from = 0;
  for (std::size_t i = 0; i < comments.runs.size(); ++i) {
    const std::string name = InstructionOf(i);
    const std::size_t at = text.find(name, from);
    if (at == std::string_view::npos) return EINVAL;
    places.emplace_back(at, at + name.size());
    from = at + name.size();
  }
  if (text.find(kInstruction, from) != std::string_view::npos) return EINVAL;
  return vorm::win::ReplaceFileContentWith(
      page,
      [&](const vorm::win::ContentSink& write) {
        std::size_t copied = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
          if (int error = write(text.data() + copied, places[i].first - copied); error != 0) return error;
          if (int error = WriteRunMarkup(original, comments.runs[i], write); error != 0) return error;
          copied = places[i].second;
        }
        return write(text.data() + copied, text.size() - copied);
      },
      nullptr);
}

}  // namespace

bool PlainBlockMarkup(std::string_view text, std::size_t& at, std::string& markup) {
  BlockReader reader(text, &markup);
  return reader.element(at);
}

ReducedPage SetAsideReaderComments(std::string_view page) { return RunFinder(page).find(); }

std::string ReducedText(const ReducedPage& reduced) {
  std::string text;
  WriteReduced(reduced, [&text](const char* bytes, std::size_t size) { return (text.append(bytes, size), 0); });
  return text;
}

bool ReducedCopy::make(const std::string& workingPage) {
  drop();
  const std::string copy = vorm::win::WorkingCopyOf(workingPage);
  if (copy.empty()) return false;
  auto page = std::make_unique<vorm::win::MappedFile>(workingPage);
  if (page->error() != 0) return false;
  ReducedPage reduced = SetAsideReaderComments(page->text());
  if (reduced.comments.empty()) return false;
  const int written = vorm::win::ReplaceFileContentWith(
      copy, [&](const vorm::win::ContentSink& write) { return WriteReduced(reduced, write); }, nullptr);
  if (written != 0) return false;
  path_ = copy;
  page_ = std::move(page);
  comments_ = std::move(reduced.comments);
  return true;
}

void ReducedCopy::drop() {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
  page_.reset();
  comments_ = SetAsideComments();
}

int ReducedCopy::putBack(const std::string& page) const {
  return active() ? PutBackReaderComments(path_, page, page_->text(), comments_) : EINVAL;
}


}  // namespace vorm::webgen
