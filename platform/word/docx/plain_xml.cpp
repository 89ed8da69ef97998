// The quick reader of plain XML parts: one pass over the bytes, building
// the nodes libxml2's own parser builds for them (an element with its
// namespace declarations and attributes, each attribute's value one text
// node, the text between two tags one text node with its references
// resolved and its line ends made "\n").
#include "platform/word/docx/plain_xml.h"

#include <libxml/uri.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/text/xmltext.h"
#include "platform/word/docx/markup_guard.h"

namespace vorm::word::xml {

namespace {

constexpr size_t kFillSize = 256 * 1024;
// Up to this many attributes on an element are checked against each other
// for one given twice; more are sorted.
constexpr size_t kFewAttributes = 8;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool NameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// The ASCII characters of a name besides its first, by byte.
struct NameChars {
  bool in[256] = {};
  constexpr NameChars() {
    for (int c = 0; c < 128; ++c)
      in[c] = NameStart(static_cast<char>(c)) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  }
};
constexpr NameChars kNameChars;

bool NameChar(char c) { return kNameChars.in[static_cast<unsigned char>(c)]; }

// Text or an attribute value that stands as written: nothing to resolve,
// change or check closer.
bool AsWritten(std::string_view raw, bool attribute) {
  for (const char ch : raw) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>') {
      if (c == '\n' && !attribute) continue;
      return false;
    }
  }
  return true;
}

std::string_view View(const xmlChar* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

void Link(xmlNode* parent, xmlNode* node) {
  node->parent = parent;
  if (!parent->children) {
    parent->children = parent->last = node;
    return;
  }
  node->prev = parent->last;
  parent->last->next = node;
  parent->last = node;
}

}  // namespace

PlainReader::PlainReader(std::string_view whole) : whole_(whole) {
  data_ = whole_.data();
  size_ = whole_.size();
  eof_ = true;
  doc_ = xmlNewDoc(BAD_CAST "1.0");
  if (doc_) doc_->dict = xmlDictCreate();
}

PlainReader::PlainReader(Fill fill) : fill_(std::move(fill)) {
  doc_ = xmlNewDoc(BAD_CAST "1.0");
  if (doc_) doc_->dict = xmlDictCreate();
}

PlainReader::~PlainReader() {
  if (doc_) xmlFreeDoc(doc_);
}

bool PlainReader::refill() {
  while (!eof_) {
    buffer_.erase(0, pos_);
    pos_ = 0;
    // A token longer than the bytes held (a start tag is read again from
    // its start once more are) has the buffer grow by as much as it holds,
    // so that all its readings cost no more than reading it twice.
    const size_t had = buffer_.size();
    const size_t more = std::max(kFillSize, had);
    buffer_.resize(had + more);
    const size_t got = fill_(buffer_.data() + had, more);
    buffer_.resize(had + got);
    data_ = buffer_.data();
    size_ = buffer_.size();
    if (got == 0) eof_ = true;
    else return true;
  }
  return false;
}

size_t PlainReader::tokenEnd() {
  // An end tag ends at its ">", text before the next "<".
  const char until = data_[pos_] == '<' ? '>' : '<';
  size_t scanned = 0;  // from pos_, which a refill moves
  for (;;) {
    if (const void* found = std::memchr(data_ + pos_ + scanned, until, size_ - pos_ - scanned)) {
      const size_t at = static_cast<size_t>(static_cast<const char*>(found) - data_);
      return until == '>' ? at + 1 : at;
    }
    scanned = size_ - pos_;
    if (!refill()) {
      if (until == '>') throw NotPlain{};
      return size_;
    }
  }
}

const xmlChar* PlainReader::intern(std::string_view s) {
  // The few names of a part repeat: most are found in a small table of the
  // names met last before the dictionary is asked.
  const size_t slot = (s.size() * 31 + static_cast<unsigned char>(s.front()) * 7 + static_cast<unsigned char>(s.back())) %
                      kNameSlots;
  Name& cached = names_[slot];
  if (cached.name && View(cached.name) == s) return cached.name;
  const xmlChar* name = xmlDictLookup(doc_->dict, reinterpret_cast<const xmlChar*>(s.data()), static_cast<int>(s.size()));
  if (!name) throw NotPlain{};
  cached.name = name;
  return name;
}

size_t PlainReader::name(size_t at, size_t end, std::string_view* prefix, std::string_view* local) const {
  // Where the data ends first, `end` is given back for more to be read.
  auto part = [&](size_t from) {
    if (from >= end) return end;
    if (!NameStart(data_[from])) throw NotPlain{};
    size_t i = from + 1;
    while (i < end && NameChar(data_[i])) ++i;
    return i;
  };
  size_t i = part(at);
  if (i < end && data_[i] == ':') {
    const size_t second = part(i + 1);
    if (second >= end) return end;
    if (data_[second] == ':') throw NotPlain{};
    *prefix = std::string_view(data_ + at, i - at);
    *local = std::string_view(data_ + i + 1, second - i - 1);
    return second;
  }
  *prefix = {};
  *local = std::string_view(data_ + at, i - at);
  return i;
}

namespace {

// One ASCII character of text or of an attribute value, at `i` of `raw`,
// onto `out`; gives where the next begins.
size_t DecodeAscii(std::string_view raw, size_t i, bool attribute, std::string& out) {
  const char c = raw[i];
  if (c == '&') {
    const size_t semi = raw.find(';', i + 1);
    if (semi == std::string_view::npos || !vorm::text::AppendReference(raw.substr(i + 1, semi - i - 1), out))
      throw NotPlain{};
    return semi + 1;
  }
  if (c == '\r') {
    // A line end of "\r\n" or "\r" alone is "\n".
    if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    out += attribute ? ' ' : '\n';
  } else if (c == '\n' || c == '\t') {
    out += attribute ? ' ' : c;
  } else if (static_cast<unsigned char>(c) < 0x20 || c == '<') {
    throw NotPlain{};
  } else if (c == '>' && !attribute && i >= 2 && raw[i - 1] == ']' && raw[i - 2] == ']') {
    throw NotPlain{};
  } else {
    out += c;
  }
  return i + 1;
}

}  // namespace

void PlainReader::decode(std::string_view raw, bool attribute, std::string& out) const {
  out.clear();
  for (size_t i = 0; i < raw.size();) {
    if (static_cast<unsigned char>(raw[i]) < 0x80) {
      i = DecodeAscii(raw, i, attribute, out);
      continue;
    }
    const size_t n = vorm::text::XmlCharLength(raw, i);
    if (n == 0) throw NotPlain{};
    out.append(raw.data() + i, n);
    i += n;
  }
}

namespace {

// The next pseudo-attribute of an XML declaration, `decl` moved past it;
// false at its end.
bool PseudoAttribute(std::string_view* decl, std::string_view* key, std::string_view* value) {
  size_t i = 0;
  while (i < decl->size() && Blank((*decl)[i])) ++i;
  if (i == decl->size()) return false;
  if (i == 0) throw NotPlain{};
  decl->remove_prefix(i);
  const size_t eq = decl->find('=');
  if (eq == std::string_view::npos || eq + 1 >= decl->size()) throw NotPlain{};
  const char quote = (*decl)[eq + 1];
  const size_t close = quote == '"' || quote == '\'' ? decl->find(quote, eq + 2) : std::string_view::npos;
  if (close == std::string_view::npos) throw NotPlain{};
  *key = decl->substr(0, eq);
  *value = decl->substr(eq + 2, close - eq - 2);
  decl->remove_prefix(close + 1);
  return true;
}

}  // namespace

// The XML declaration's pseudo-attributes (after "<?xml", up to "?>"):
// version, then encoding and standalone if there, as the word processor
// writes them.
void PlainReader::declaration(std::string_view decl) {
  std::string_view key, value, encoding, standalone;
  bool version = false;
  while (PseudoAttribute(&decl, &key, &value)) {
    const bool alone = !version || !standalone.empty();
    if (key == "version" && !version && value == "1.0") version = true;
    else if (key == "encoding" && !alone && encoding.empty() && value == "UTF-8") encoding = value;
    else if (key == "standalone" && !alone && (value == "yes" || value == "no")) standalone = value;
    else throw NotPlain{};
  }
  if (!version) throw NotPlain{};
  if (!encoding.empty()) doc_->encoding = xmlStrndup(BAD_CAST encoding.data(), static_cast<int>(encoding.size()));
  if (!standalone.empty()) doc_->standalone = standalone == "yes" ? 1 : 0;
}

void PlainReader::prolog() {
  started_ = true;
  while (size_ - pos_ < 512 && refill()) {
  }
  const std::string_view head(data_ + pos_, size_ - pos_);
  if (head.substr(0, 5) == "<?xml" && head.size() > 5 && Blank(head[5])) {
    const size_t end = head.find("?>");
    if (end == std::string_view::npos) throw NotPlain{};
    declaration(head.substr(5, end - 5));
    pos_ += end + 2;
  }
  while (pos_ < size_ && Blank(data_[pos_])) ++pos_;
  if (pos_ + 1 >= size_ || data_[pos_] != '<' || !NameStart(data_[pos_ + 1])) throw NotPlain{};
}

bool PlainReader::more() {
  for (;;) {
    if (pos_ >= size_ && !refill()) return false;
    if (!open_.empty() || data_[pos_] == '<') return true;
    // Outside the root only white space is plain.
    if (!Blank(data_[pos_])) throw NotPlain{};
    ++pos_;
  }
}

PlainReader::Kind PlainReader::peek(int* level) {
  if (!started_) prolog();
  const int open = static_cast<int>(open_.size());
  if (!more()) {
    if (open > 0 || !rootSeen_) throw NotPlain{};
    *level = -1;
    return Kind::Eof;
  }
  if (data_[pos_] != '<') {
    *level = open;
    return Kind::Text;
  }
  if (pos_ + 1 >= size_ && !refill()) throw NotPlain{};
  const char c = data_[pos_ + 1];
  if (c == '/' && open > 0) {
    *level = open - 1;
    return Kind::End;
  }
  if (!NameStart(c) || (open == 0 && rootSeen_)) throw NotPlain{};
  *level = open;
  return Kind::Start;
}

xmlNs* PlainReader::lookup(std::string_view prefix, xmlNode* element) {
  if (prefix == "xml") {
    if (!xmlNs_) xmlNs_ = xmlSearchNs(doc_, element, BAD_CAST "xml");
    if (!xmlNs_) throw NotPlain{};
    return xmlNs_;
  }
  if (lastFound_ && lastPrefix_ == prefix) return lastFound_;
  const auto found = innermost_.find(prefix);
  if (found == innermost_.end()) {
    if (!prefix.empty()) throw NotPlain{};  // a prefix nobody declared
    return nullptr;
  }
  const Binding& b = bindings_[found->second];
  lastPrefix_ = b.prefix;
  lastFound_ = b.ns;
  return lastFound_;
}

void PlainReader::declare(xmlNode* element, std::string_view prefix, std::string_view uri) {
  if (uri.empty() || prefix == "xml" || prefix == "xmlns" || uri == "http://www.w3.org/XML/1998/namespace" ||
      uri == "http://www.w3.org/2000/xmlns/")
    throw NotPlain{};
  const std::string href(uri), name(prefix);
  // A name that is no URI is an error of the part's namespaces to libxml2.
  xmlURIPtr parsed = xmlParseURI(href.c_str());
  if (!parsed) throw NotPlain{};
  xmlFreeURI(parsed);
  xmlNs* ns = xmlNewNs(element, BAD_CAST href.c_str(), prefix.empty() ? nullptr : BAD_CAST name.c_str());
  if (!ns) throw NotPlain{};  // declared twice
  const Binding b{View(ns->prefix), ns, std::string_view::npos};
  const auto [at, first] = innermost_.try_emplace(b.prefix, bindings_.size());
  bindings_.push_back(b);
  if (!first) {
    bindings_.back().shadowed = at->second;
    at->second = bindings_.size() - 1;
  }
  if (lastFound_ && lastPrefix_ == b.prefix) lastFound_ = nullptr;
}

void PlainReader::attach(xmlNode* node) {
  if (open_.empty()) {
    xmlAddChild(reinterpret_cast<xmlNode*>(doc_), node);
    rootSeen_ = true;
  } else {
    Link(open_.back(), node);
  }
}

namespace {

bool Declares(std::string_view prefix, std::string_view local) {
  return prefix == "xmlns" || (prefix.empty() && local == "xmlns");
}

}  // namespace

PlainReader::Read PlainReader::readAttribute(size_t* at) {
  // Each limit where the guard of libxml2's bytes finds it (markup_guard.h).
  measure(*at);
  if (attributes_.size() >= static_cast<size_t>(kMostAttributes)) throw PastLimit{Limit::Attributes};
  const size_t end = size_;
  Attribute a{};
  size_t i = name(*at, end, &a.prefix, &a.local);
  if (i >= end) return Read::More;
  measure(i);
  if (Declares(a.prefix, a.local) && bindings_.size() + ++declarations_ > static_cast<size_t>(kMostNamespaces))
    throw PastLimit{Limit::Namespaces};
  while (i < end && Blank(data_[i])) ++i;
  if (i >= end) return Read::More;
  if (data_[i] != '=') throw NotPlain{};
  ++i;
  while (i < end && Blank(data_[i])) ++i;
  if (i >= end) return Read::More;
  const char quote = data_[i];
  if (quote != '"' && quote != '\'') throw NotPlain{};
  const char* close = static_cast<const char*>(std::memchr(data_ + i + 1, quote, end - i - 1));
  if (!close) return Read::More;
  const std::string_view raw(data_ + i + 1, static_cast<size_t>(close - data_) - i - 1);
  a.valueFrom = values_.size();
  if (AsWritten(raw, true)) {
    values_.append(raw);
  } else {
    decode(raw, true, scratch_);
    values_ += scratch_;
  }
  a.valueSize = values_.size() - a.valueFrom;
  attributes_.push_back(a);
  *at = static_cast<size_t>(close - data_) + 1;
  return Read::Done;
}

void PlainReader::measure(size_t at) const {
  if (at - pos_ >= kMostMarkupBytes) throw PastLimit{Limit::Markup};
}

bool PlainReader::readStartTag(std::string_view* prefix, std::string_view* local, bool* empty) {
  const size_t end = size_;
  attributes_.clear();
  declarations_ = 0;
  values_.clear();
  // The tag goes on past the bytes read: they are all its own.
  auto more = [&] {
    measure(end - 1);
    return false;
  };
  size_t i = name(pos_ + 1, end, prefix, local);
  for (;;) {
    const size_t from = i;
    while (i < end && Blank(data_[i])) ++i;
    if (i >= end || (data_[i] == '/' && i + 1 >= end)) return more();
    if (data_[i] == '>' || (data_[i] == '/' && data_[i + 1] == '>')) {
      *empty = data_[i] == '/';
      measure(*empty ? i + 1 : i);
      pos_ = i + (*empty ? 2 : 1);
      return true;
    }
    if (i == from) throw NotPlain{};
    if (readAttribute(&i) == Read::More) return more();
  }
}

void PlainReader::startTag() {
  if (open_.size() >= static_cast<size_t>(kMaxNesting)) throw PastLimit{Limit::Nesting};
  std::string_view prefix, local;
  bool empty = false;
  // A tag that runs past the bytes read is read again once more are.
  while (!readStartTag(&prefix, &local, &empty))
    if (!refill()) throw NotPlain{};

  xmlNode* element = xmlNewDocNodeEatName(doc_, nullptr, const_cast<xmlChar*>(intern(local)), nullptr);
  if (!element) throw NotPlain{};
  attach(element);
  bindingMarks_.push_back(bindings_.size());
  open_.push_back(element);
  for (const Attribute& a : attributes_)
    if (Declares(a.prefix, a.local))
      declare(element, a.prefix.empty() ? std::string_view() : a.local, std::string_view(values_).substr(a.valueFrom, a.valueSize));
  element->ns = lookup(prefix, element);
  xmlAttr* last = nullptr;
  for (const Attribute& a : attributes_)
    if (!Declares(a.prefix, a.local)) addAttribute(element, a, &last);
  refuseTwice(element);
  emptyStart_ = empty;
  if (empty) pop();
}

void PlainReader::addAttribute(xmlNode* element, const Attribute& a, xmlAttr** last) {
  xmlNs* ns = a.prefix.empty() ? nullptr : lookup(a.prefix, element);
  // Made on its own and linked here: libxml2 would walk the element's
  // attributes to the last for each one added.
  xmlAttr* attr = xmlNewNsPropEatName(nullptr, ns, const_cast<xmlChar*>(intern(a.local)), nullptr);
  if (!attr) throw NotPlain{};
  attr->parent = element;
  attr->doc = doc_;
  if (*last) {
    (*last)->next = attr;
    attr->prev = *last;
  } else {
    element->properties = attr;
  }
  *last = attr;
  xmlNode* text = xmlNewDocTextLen(doc_, BAD_CAST(values_.data() + a.valueFrom), static_cast<int>(a.valueSize));
  if (!text) throw NotPlain{};
  Link(reinterpret_cast<xmlNode*>(attr), text);
}

void PlainReader::refuseTwice(const xmlNode* element) {
  auto same = [](const xmlAttr* a, const xmlAttr* b) {
    return a->name == b->name && (a->ns == b->ns || (a->ns && b->ns && View(a->ns->href) == View(b->ns->href)));
  };
  keys_.clear();
  for (const xmlAttr* a = element->properties; a; a = a->next) {
    if (keys_.size() < kFewAttributes) {
      for (const xmlAttr* b = element->properties; b != a; b = b->next)
        if (same(a, b)) throw NotPlain{};  // given twice
    }
    keys_.push_back(AttributeKey{reinterpret_cast<uintptr_t>(a->name), a->ns ? View(a->ns->href) : std::string_view()});
  }
  // Many attributes are sorted by name and namespace, a pair given twice side by side.
  if (keys_.size() <= kFewAttributes) return;
  std::sort(keys_.begin(), keys_.end());
  if (std::adjacent_find(keys_.begin(), keys_.end()) != keys_.end()) throw NotPlain{};
}

void PlainReader::pop() {
  while (bindings_.size() > bindingMarks_.back()) {
    const Binding& b = bindings_.back();
    if (lastFound_ && lastPrefix_ == b.prefix) lastFound_ = nullptr;
    if (b.shadowed == std::string_view::npos) innermost_.erase(b.prefix);
    else innermost_[b.prefix] = b.shadowed;
    bindings_.pop_back();
  }
  bindingMarks_.pop_back();
  last_ = open_.back();
  open_.pop_back();
}

void PlainReader::endTag() {
  const size_t end = tokenEnd();
  const xmlNode* top = open_.back();
  // The end tag names the element as its start tag did, prefix and all.
  std::string_view rest(data_ + pos_ + 2, end - pos_ - 2);
  const std::string_view prefix = top->ns ? View(top->ns->prefix) : std::string_view();
  if (!prefix.empty()) {
    if (rest.size() <= prefix.size() || rest.substr(0, prefix.size()) != prefix || rest[prefix.size()] != ':')
      throw NotPlain{};
    rest.remove_prefix(prefix.size() + 1);
  }
  const std::string_view local = View(top->name);
  if (rest.substr(0, local.size()) != local) throw NotPlain{};
  rest.remove_prefix(local.size());
  while (!rest.empty() && Blank(rest.front())) rest.remove_prefix(1);
  if (rest != ">") throw NotPlain{};
  measure(end - 1);
  pos_ = end;
  pop();
}

void PlainReader::text(bool keep) {
  const size_t end = tokenEnd();
  const std::string_view raw(data_ + pos_, end - pos_);
  std::string_view content = raw;
  if (!AsWritten(raw, false)) {
    decode(raw, false, scratch_);
    content = scratch_;
  }
  if (keep) {
    xmlNode* node = xmlNewDocTextLen(doc_, BAD_CAST content.data(), static_cast<int>(content.size()));
    if (!node) throw NotPlain{};
    Link(open_.back(), node);
  }
  pos_ = end;
}

void PlainReader::consume(Kind kind, bool keepText) {
  if (kind == Kind::Start) startTag();
  else if (kind == Kind::End) endTag();
  else if (kind == Kind::Text) text(keepText);
}

void PlainReader::release(xmlNode* element) {
  if (!element || element->parent == reinterpret_cast<xmlNode*>(doc_)) return;  // the root stays
  xmlUnlinkNode(element);
  xmlFreeNode(element);
}

xmlNode* PlainReader::next(int depth) {
  if (current_ && expanded_) {
    // The children of an element already expanded are libxml2's to give.
    if (depth > currentDepth_) throw NotPlain{};
    release(current_);
  }
  current_ = nullptr;
  expanded_ = false;
  for (;;) {
    int level = 0;
    const Kind kind = peek(&level);
    if (kind == Kind::Eof || level < depth) return nullptr;
    consume(kind, false);
    if (kind == Kind::Start && level == depth) {
      current_ = emptyStart_ ? last_ : open_.back();
      currentDepth_ = depth;
      return current_;
    }
    // What was passed goes; an element given stays until its parent goes.
    if ((kind == Kind::Start && emptyStart_) || (kind == Kind::End && level > depth)) release(last_);
    else if (kind == Kind::End && level == depth) release(last_);
  }
}

xmlNode* PlainReader::expand() {
  if (!current_) return nullptr;
  if (!expanded_) {
    const size_t inside = static_cast<size_t>(currentDepth_) + 1;
    while (open_.size() >= inside && open_[inside - 1] == current_) {
      int level = 0;
      consume(peek(&level), true);
    }
    expanded_ = true;
  }
  return current_;
}

void PlainReader::finish() {
  if (current_ && expanded_) release(current_);
  current_ = nullptr;
  expanded_ = false;
  for (;;) {
    int level = 0;
    const Kind kind = peek(&level);
    if (kind == Kind::Eof) return;
    consume(kind, false);
    if ((kind == Kind::Start && emptyStart_) || kind == Kind::End) release(last_);
  }
}

}  // namespace vorm::word::xml
