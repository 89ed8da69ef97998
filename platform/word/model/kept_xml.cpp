// Taking kept properties markup apart and putting it together again.
#include "platform/word/model/kept_xml.h"

#include <algorithm>

#include "platform/word/docx/xml.h"

namespace vorm::word::model {

namespace {

// Splits one XML element, held as text, into its qualified name, its attributes and its direct
// children, and writes it out again. Parse fills these parts, the getters and setters work on
// them, and text joins them. A child stays one whole string, so a change deeper down needs Parse
// on that child and then setChild or setChildAt on its parent. Attribute values stay as the markup
// writes them: attr returns that form, while setAttr takes plain text and escapes it.
constexpr size_t kNone = std::string_view::npos;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The index after the '>' of the tag that begins at `i`; kNone when it does not end.
size_t TagEnd(std::string_view s, size_t i) {
  // Holds the open quote character, so that in w:val="a>b" the '>' does not end the tag, nor an
  // apostrophe the value.
  char quote = 0;
  for (size_t j = i + 1; j < s.size(); ++j) {
    const char c = s[j];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return j + 1;
    }
  }
  return kNone;
}

// `end` is the index after '>', so the slash stands two before it: for "<w:b/>" `end` is 6 and
// s[4] is '/'.
bool SelfClosing(std::string_view s, size_t end) { return end >= 2 && s[end - 2] == '/'; }

// The index after the element that begins at `i` (its end tag included).
size_t ElementEnd(std::string_view s, size_t i) {
  size_t j = TagEnd(s, i);
  if (j == kNone || SelfClosing(s, j)) return j;
  // Counts open elements without comparing names, so the markup must be well formed. In
  // "<a><b/><a></a></a>" depth goes 1, stays 1 at b, then 2, 1, 0; text that runs out before 0
  // gives kNone.
  for (int depth = 1; depth > 0;) {
    const size_t k = s.find('<', j);
    if (k == kNone || k + 1 >= s.size()) return kNone;
    j = TagEnd(s, k);
    if (j == kNone) return kNone;
    if (s[k + 1] == '/') --depth;
    else if (s[k + 1] != '!' && s[k + 1] != '?' && !SelfClosing(s, j)) ++depth;
  }
  return j;
}

std::string_view Local(std::string_view qname) {
  const size_t colon = qname.find(':');
  return colon == kNone ? qname : qname.substr(colon + 1);
}

}  // namespace

std::string_view LocalNameOf(std::string_view xml) {
  size_t i = 0;
  while (i < xml.size() && IsSpace(xml[i])) ++i;
  if (i >= xml.size() || xml[i] != '<') return {};
  // An end tag such as "</w:p>" stops this scan at its slash, so its name reads as empty.
  size_t j = i + 1;
  while (j < xml.size() && !IsSpace(xml[j]) && xml[j] != '/' && xml[j] != '>') ++j;
  return Local(xml.substr(i + 1, j - i - 1));
}

std::optional<KeptElement> KeptElement::Parse(std::string_view xml) {
  size_t i = 0;
  while (i < xml.size() && IsSpace(xml[i])) ++i;
  if (i >= xml.size() || xml[i] != '<') return std::nullopt;
  const size_t end = ElementEnd(xml, i);
  const size_t tagEnd = TagEnd(xml, i);
  if (end == kNone || tagEnd == kNone) return std::nullopt;
  size_t j = i + 1;
  while (j < tagEnd && !IsSpace(xml[j]) && xml[j] != '/' && xml[j] != '>') ++j;
  KeptElement e{std::string(xml.substr(i + 1, j - i - 1))};
  // Attributes: name="value" pairs up to the tag's end.
  while (j < tagEnd) {
    while (j < tagEnd && IsSpace(xml[j])) ++j;
    // The tag's last character is '>', so skipping spaces stops before tagEnd and xml[j] is in
    // range.
    if (xml[j] == '/' || xml[j] == '>') break;
    const size_t eq = xml.find('=', j);
    if (eq == kNone || eq >= tagEnd || eq + 1 >= tagEnd) return std::nullopt;
    std::string_view name = xml.substr(j, eq - j);
    while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
    size_t q = eq + 1;
    while (q < tagEnd && IsSpace(xml[q])) ++q;
    const char quote = xml[q];
    if (quote != '"' && quote != '\'') return std::nullopt;
    const size_t close = xml.find(quote, q + 1);
    if (close == kNone || close >= tagEnd) return std::nullopt;
    e.attrs_.emplace_back(std::string(name), std::string(xml.substr(q + 1, close - q - 1)));
    j = close + 1;
  }
  if (!SelfClosing(xml, tagEnd)) {
    // Children up to the end tag; text between them is only layout.
    size_t k = tagEnd;
    while (true) {
      k = xml.find('<', k);
      // Each child is skipped whole, its end tag included, so the first "</" met here is the
      // element's own.
      if (k == kNone || k + 1 >= end || xml[k + 1] == '/') break;
      const size_t childEnd = xml[k + 1] == '!' || xml[k + 1] == '?' ? TagEnd(xml, k) : ElementEnd(xml, k);
      if (childEnd == kNone) return std::nullopt;
      if (xml[k + 1] != '!' && xml[k + 1] != '?') e.children_.emplace_back(xml.substr(k, childEnd - k));
      k = childEnd;
    }
  }
  return e;
}

std::string_view KeptElement::localName() const { return Local(name_); }

std::string_view KeptElement::prefix() const {
  const size_t colon = name_.find(':');
  return colon == kNone ? std::string_view() : std::string_view(name_).substr(0, colon + 1);
}

std::string KeptElement::attr(std::string_view local, bool* has) const {
  for (const auto& [name, value] : attrs_) {
    // A declaration such as xmlns:w has the local name "w"; without this check it would be taken
    // for an attribute.
    if (Local(name) == local && name.rfind("xmlns", 0) != 0) {
      if (has) *has = true;
      return value;
    }
  }
  if (has) *has = false;
  return {};
}

void KeptElement::setAttr(std::string_view local, const std::string& value) {
  std::string escaped;
  xml::AppendEscapedAttr(escaped, value);
  for (auto& [name, v] : attrs_) {
    if (Local(name) == local && name.rfind("xmlns", 0) != 0) {
      v = escaped;
      return;
    }
  }
  attrs_.emplace_back(std::string(prefix()) + std::string(local), escaped);
}

std::optional<std::string> KeptElement::child(std::string_view local) const {
  for (const auto& c : children_)
    if (LocalNameOf(c) == local) return c;
  return std::nullopt;
}

void KeptElement::setChild(std::string_view local, const std::optional<std::string>& xml, const char* const* order) {
  auto found = std::find_if(children_.begin(), children_.end(), [&](const std::string& c) { return LocalNameOf(c) == local; });
  // A child already there keeps its place, and `order` is not consulted.
  if (found != children_.end()) {
    if (xml) *found = *xml;
    else children_.erase(found);
    return;
  }
  if (!xml) return;
  auto rank = [&](std::string_view name) {
    int i = 0;
    for (; order[i]; ++i)
      if (name == order[i]) return i;
    return i;
  };
  const int mine = rank(local);
  // With the order a, b, c and the children a, c, a new b (rank 1) goes before c (rank 2). A name
  // missing from `order` ranks after all listed ones, so such a child is added at the end.
  auto at = std::find_if(children_.begin(), children_.end(), [&](const std::string& c) { return rank(LocalNameOf(c)) > mine; });
  children_.insert(at, *xml);
}

std::string KeptElement::text() const {
  std::string s = "<" + name_;
  for (const auto& [name, value] : attrs_) s += " " + name + "=\"" + value + "\"";
  if (children_.empty()) return s + "/>";
  s += '>';
  for (const auto& c : children_) s += c;
  return s + "</" + name_ + ">";
}

}  // namespace vorm::word::model
