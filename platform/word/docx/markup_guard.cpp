// The count of a part's nesting, attributes and namespace declarations,
// and the guard that stops libxml2's bytes at the first element past a
// limit.
#include "platform/word/docx/markup_guard.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlstring.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace vorm::word::xml {

std::string LimitText(Limit limit) {
  switch (limit) {
    case Limit::Nesting:
      return "nests its elements more than " + std::to_string(kMaxNesting) + " levels deep";
    case Limit::Attributes:
      return "has an element with more than " + std::to_string(kMostAttributes) +
             " attributes and namespace declarations";
    case Limit::Namespaces:
      return "has more than " + std::to_string(kMostNamespaces) + " namespace declarations in scope at one element";
    case Limit::Markup:
      return "has a tag, comment, processing instruction or CDATA section longer than " +
             std::to_string(kMostMarkupBytes >> 20) + " MiB";
  }
  return {};
}

namespace {

bool MarkupSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The bytes that end a name in a tag: white space, and those given.
struct NameEnds {
  bool at[256] = {};
  constexpr explicit NameEnds(std::string_view ends) {
    for (const char c : std::string_view(" \t\n\r")) at[static_cast<unsigned char>(c)] = true;
    for (const char c : ends) at[static_cast<unsigned char>(c)] = true;
  }
  bool operator()(char c) const { return at[static_cast<unsigned char>(c)]; }
};
constexpr NameEnds kElementNameEnds(">/");
constexpr NameEnds kAttributeNameEnds("=");

// Skips to the next `c` among the `n` bytes at `s` from `*i`; false when
// the bytes end first.
bool SkipTo(const char* s, size_t n, size_t* i, char c) {
  const void* found = std::memchr(s + *i, c, n - *i);
  if (!found) return false;
  *i = static_cast<size_t>(static_cast<const char*>(found) - s);
  return true;
}

}  // namespace

MarkupCount::Step MarkupCount::count(Limit limit, size_t at) {
  bool past = false;
  switch (limit) {
    case Limit::Nesting:
      past = open_.size() >= static_cast<size_t>(kMaxNesting);
      if (!past) open_.push_back(0);
      break;
    case Limit::Attributes:
      past = ++attributes_ > kMostAttributes;
      break;
    case Limit::Namespaces:
      ++open_.back();
      past = ++inScope_ > kMostNamespaces;
      break;
    case Limit::Markup:
      // Nothing from where the markup goes past its length on is counted.
      if (fed_ + at <= markupFrom_ + kMostMarkupBytes) return std::nullopt;
      limit_ = limit;
      return markupFrom_ + kMostMarkupBytes - fed_;
  }
  if (!past) return std::nullopt;
  limit_ = limit;
  return at;
}

void MarkupCount::close() {
  if (open_.empty()) return;
  inScope_ -= open_.back();
  open_.pop_back();
}

size_t MarkupCount::feed(const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (const Step given = step(s, n, i)) return *given;
    // Markup that ends here is measured (a long token keeps libxml2's text
    // reader looking back over it for every few bytes it is given).
    if (at_ != At::Text) continue;
    if (const Step given = count(Limit::Markup, i + 1)) return *given;
  }
  return fed(n);
}

MarkupCount::Step MarkupCount::step(const char* s, size_t n, size_t& i) {
  switch (at_) {
    case At::Text:
      return text(s, n, i);
    case At::Open:
      return open(s[i], i);
    case At::Bang:
      bang(s[i]);
      return std::nullopt;
    case At::Comment:
      comment(s[i]);
      return std::nullopt;
    case At::CData:
      cdata(s[i]);
      return std::nullopt;
    case At::Instruction:
      instruction(s[i]);
      return std::nullopt;
    case At::Declaration:
      return declaration(s, n, i);
    case At::EndTag:
      return endTag(s, n, i);
    case At::Name:
      return name(s, n, i);
    case At::InTag:
      return inTag(s, n, i);
    case At::AttributeName:
      return attributeName(s, n, i);
    case At::BeforeValue:
      return beforeValue(s, n, i);
    case At::Value:
      return value(s, n, i);
    case At::Slash:
      slash(s[i]);
      return std::nullopt;
  }
  return std::nullopt;
}

MarkupCount::Step MarkupCount::text(const char* s, size_t n, size_t& i) {
  if (!SkipTo(s, n, &i, '<')) return fed(n);
  markupFrom_ = fed_ + i;
  at_ = At::Open;
  return std::nullopt;
}

// The byte after "<": an end tag, "<!", a processing instruction, or an
// element opening.
MarkupCount::Step MarkupCount::open(char c, size_t i) {
  before_[0] = before_[1] = 0;
  if (c == '/') {
    at_ = At::EndTag;
  } else if (c == '!') {
    bang_.clear();
    at_ = At::Bang;
  } else if (c == '?') {
    at_ = At::Instruction;
  } else {
    if (const Step given = count(Limit::Nesting, i)) return given;
    attributes_ = 0;
    at_ = At::Name;
  }
  return std::nullopt;
}

// "<!--" begins a comment, "<![CDATA[" a CDATA section; anything else is a
// declaration, which ends the parse of any part.
void MarkupCount::bang(char c) {
  static constexpr std::string_view kComment = "--", kCData = "[CDATA[";
  bang_ += c;
  if (bang_ == kComment) at_ = At::Comment;
  else if (bang_ == kCData) at_ = At::CData;
  else if (kComment.substr(0, bang_.size()) != bang_ && kCData.substr(0, bang_.size()) != bang_)
    at_ = c == '>' ? At::Text : At::Declaration;
}

void MarkupCount::comment(char c) { enclosed(c, c == '>' && before_[0] == '-' && before_[1] == '-'); }
void MarkupCount::cdata(char c) { enclosed(c, c == '>' && before_[0] == ']' && before_[1] == ']'); }
void MarkupCount::instruction(char c) { enclosed(c, c == '>' && before_[1] == '?'); }

// Inside a comment, CDATA section or processing instruction: `c`, the
// last of "-->", "]]>" or "?>" where it `ends` it.
void MarkupCount::enclosed(char c, bool ends) {
  before_[0] = before_[1];
  before_[1] = c;
  if (ends) at_ = At::Text;
}

MarkupCount::Step MarkupCount::declaration(const char* s, size_t n, size_t& i) {
  if (!SkipTo(s, n, &i, '>')) return fed(n);
  at_ = At::Text;
  return std::nullopt;
}

MarkupCount::Step MarkupCount::endTag(const char* s, size_t n, size_t& i) {
  if (!SkipTo(s, n, &i, '>')) return fed(n);
  close();
  at_ = At::Text;
  return std::nullopt;
}

MarkupCount::Step MarkupCount::name(const char* s, size_t n, size_t& i) {
  while (i < n && !kElementNameEnds(s[i])) ++i;
  if (i == n) return fed(n);
  at_ = s[i] == '>' ? At::Text : s[i] == '/' ? At::Slash : At::InTag;
  return std::nullopt;
}

// Between a start tag's attributes: its end, or an attribute's name.
MarkupCount::Step MarkupCount::inTag(const char* s, size_t n, size_t& i) {
  while (i < n && MarkupSpace(s[i])) ++i;
  if (i == n) return fed(n);
  if (s[i] == '>') {
    at_ = At::Text;
  } else if (s[i] == '/') {
    at_ = At::Slash;
  } else {
    if (const Step given = count(Limit::Markup, i + 1)) return given;
    if (const Step given = count(Limit::Attributes, i)) return given;
    xmlns_ = s[i] == 'x' ? 1 : -1;
    at_ = At::AttributeName;
  }
  return std::nullopt;
}

// "xmlns" alone, or "xmlns:" and a prefix, declares a namespace.
MarkupCount::Step MarkupCount::attributeName(const char* s, size_t n, size_t& i) {
  if (xmlns_ < 0)
    while (i < n && !kAttributeNameEnds(s[i])) ++i;
  for (; i < n; ++i) {
    const char c = s[i];
    if (c == '=' || MarkupSpace(c) || (c == ':' && xmlns_ == 5)) {
      if (const Step given = nameEnd(c, i)) return given;
      if (at_ != At::AttributeName) return std::nullopt;
    } else {
      xmlns_ = xmlns_ > 0 && xmlns_ < 5 && c == "xmlns"[xmlns_] ? xmlns_ + 1 : -1;
    }
  }
  return fed(n);
}

// `c` ends the attribute's name, or (":") the "xmlns" a prefix follows.
MarkupCount::Step MarkupCount::nameEnd(char c, size_t i) {
  if (xmlns_ == 5) {
    if (const Step given = count(Limit::Markup, i + 1)) return given;
    if (const Step given = count(Limit::Namespaces, i)) return given;
  }
  xmlns_ = -1;
  if (c != ':') at_ = At::BeforeValue;
  return std::nullopt;
}

MarkupCount::Step MarkupCount::beforeValue(const char* s, size_t n, size_t& i) {
  while (i < n && s[i] != '"' && s[i] != '\'') ++i;
  if (i == n) return fed(n);
  quote_ = s[i];
  at_ = At::Value;
  return std::nullopt;
}

MarkupCount::Step MarkupCount::value(const char* s, size_t n, size_t& i) {
  if (!SkipTo(s, n, &i, quote_)) return fed(n);
  at_ = At::InTag;
  return std::nullopt;
}

void MarkupCount::slash(char c) {
  if (c == '>') close();
  at_ = c == '>' ? At::Text : At::InTag;
}

size_t MarkupCount::fed(size_t n) {
  if (at_ != At::Text) {
    if (const Step given = count(Limit::Markup, n)) return *given;
  }
  fed_ += n;
  return n;
}

namespace {

constexpr size_t kHead = 1024;

bool SameName(std::string_view a, const char* b) {
  return a.size() == std::strlen(b) && xmlStrncasecmp(reinterpret_cast<const xmlChar*>(a.data()),
                                                      reinterpret_cast<const xmlChar*>(b), static_cast<int>(a.size())) == 0;
}

// The encoding an XML declaration at the start of `head` names, and where
// its name's closing quote ends; empty when there is none.
std::string_view DeclaredEncoding(std::string_view head, size_t* after) {
  if (head.substr(0, 5) != "<?xml") return {};
  const std::string_view decl = head.substr(0, head.find("?>"));
  size_t i = decl.find("encoding");
  if (i == std::string_view::npos) return {};
  i += 8;
  while (i < decl.size() && (MarkupSpace(decl[i]) || decl[i] == '=')) ++i;
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return {};
  const size_t close = decl.find(decl[i], i + 1);
  if (close == std::string_view::npos) return {};
  *after = close + 1;
  return decl.substr(i + 1, close - i - 1);
}

// libxml2 reports a conversion error of its own parse; the guard's
// conversion of the same bytes says nothing.
void Quiet(void*, const char*, ...) {}
void QuietStructured(void*, xmlError*) {}

class QuietErrors {
 public:
  QuietErrors() : generic_(xmlGenericError), genericContext_(xmlGenericErrorContext),
                  structured_(xmlStructuredError), structuredContext_(xmlStructuredErrorContext) {
    xmlSetGenericErrorFunc(nullptr, Quiet);
    xmlSetStructuredErrorFunc(nullptr, QuietStructured);
  }
  ~QuietErrors() {
    xmlSetGenericErrorFunc(genericContext_, generic_);
    xmlSetStructuredErrorFunc(structuredContext_, structured_);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  xmlGenericErrorFunc generic_;
  void* genericContext_;
  xmlStructuredErrorFunc structured_;
  void* structuredContext_;
};

}  // namespace

MarkupGuard::MarkupGuard(Pull pull) : pull_(std::move(pull)) {}

MarkupGuard::~MarkupGuard() {
  if (decoder_) xmlCharEncCloseFunc(decoder_);
  if (raw_) xmlBufferFree(raw_);
  if (decoded_) xmlBufferFree(decoded_);
}

// As libxml2 finds it: from the first four bytes (a byte order mark, or
// "<?" in UTF-16 or UCS-4), else from the XML declaration, whose encoding
// libxml2 switches to right after its name.
void MarkupGuard::sniff() {
  sniffed_ = true;
  head_.resize(kHead);
  size_t got = 0;
  for (size_t n = 1; n != 0 && got < kHead; got += n) n = pull_(head_.data() + got, kHead - got);
  head_.resize(got);
  const xmlCharEncoding detected =
      got >= 4 ? xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(head_.data()), 4) : XML_CHAR_ENCODING_NONE;
  if (detected != XML_CHAR_ENCODING_NONE && detected != XML_CHAR_ENCODING_UTF8) {
    decoder_ = xmlGetCharEncodingHandler(detected);
  } else {
    const size_t start = head_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // past a byte order mark
    size_t after = 0;
    const std::string_view name = DeclaredEncoding(std::string_view(head_).substr(start), &after);
    if (!name.empty() && !SameName(name, "UTF-8") && !SameName(name, "UTF8") && !SameName(name, "UTF-16") &&
        !SameName(name, "UTF16")) {
      decoder_ = xmlFindCharEncodingHandler(std::string(name).c_str());
      decodeFrom_ = start + after;
    }
  }
  if (!decoder_) return;
  raw_ = xmlBufferCreate();
  decoded_ = xmlBufferCreate();
  if (!raw_ || !decoded_) throw std::bad_alloc();
}

size_t MarkupGuard::read(char* buffer, size_t size) {
  if (!sniffed_) sniff();
  if (stopped_) {
    met_ = true;
    return 0;
  }
  size_t got = 0;
  if (headGiven_ < head_.size()) {
    got = std::min(size, head_.size() - headGiven_);
    std::memcpy(buffer, head_.data() + headGiven_, got);
    headGiven_ += got;
  } else {
    got = pull_(buffer, size);
  }
  const size_t passed = got == 0 ? 0 : count(buffer, got);
  given_ += passed;
  if (passed < got) {
    stopped_ = true;
    met_ = passed == 0;
  }
  return passed;
}

size_t MarkupGuard::count(const char* bytes, size_t n) {
  if (!counting_) return n;
  size_t direct = n;
  if (decoder_) direct = given_ >= decodeFrom_ ? 0 : std::min(n, decodeFrom_ - given_);
  const size_t counted = count_.feed(bytes, direct);
  if (counted < direct || direct == n) return counted;
  return countDecoded(bytes + direct, n - direct) ? n : direct;
}

// The bytes decoded as libxml2 decodes them, and counted; false when they
// go past a limit (they are held back whole). Bytes the decoder cannot
// convert end libxml2's parse where they stand: the count ends there too.
bool MarkupGuard::countDecoded(const char* bytes, size_t n) {
  if (xmlBufferAdd(raw_, reinterpret_cast<const xmlChar*>(bytes), static_cast<int>(n)) != 0) throw std::bad_alloc();
  {
    QuietErrors quiet;
    while (xmlBufferLength(raw_) > 0) {
      const int before = xmlBufferLength(raw_);
      if (xmlCharEncInFunc(decoder_, decoded_, raw_) < 0) {
        counting_ = false;
        break;
      }
      if (xmlBufferLength(raw_) == before) break;  // a character cut short: its rest comes next
    }
  }
  const auto length = static_cast<size_t>(xmlBufferLength(decoded_));
  const bool within = count_.feed(reinterpret_cast<const char*>(xmlBufferContent(decoded_)), length) == length;
  xmlBufferEmpty(decoded_);
  return within;
}

std::optional<Limit> MarkupGuard::refused() const {
  if (!met_) return std::nullopt;
  return count_.limit();
}

}  // namespace vorm::word::xml
