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

}  // namespace

void MarkupCount::close() {
  if (open_.empty()) return;
  inScope_ -= open_.back();
  open_.pop_back();
}

bool MarkupCount::declare() {
  ++open_.back();
  return ++inScope_ <= kMostNamespaces;
}

size_t MarkupCount::feed(const char* s, size_t n) {
  auto past = [&](Limit limit, size_t at) {
    limit_ = limit;
    return at;
  };
  // Whether the markup begun last reaches no further than `at`; where it
  // goes past its length, nothing from there on is counted.
  auto within = [&](size_t at) { return fed_ + at < markupFrom_ + kMostMarkupBytes; };
  auto tooLong = [&] { return past(Limit::Markup, markupFrom_ + kMostMarkupBytes - fed_); };
  // Skips to the next `c`; false when the bytes end first.
  auto skipTo = [&](size_t* i, char c) {
    const void* found = std::memchr(s + *i, c, n - *i);
    if (!found) return false;
    *i = static_cast<size_t>(static_cast<const char*>(found) - s);
    return true;
  };
  for (size_t i = 0; i < n; ++i) {
    switch (at_) {
      case At::Text:
        if (!skipTo(&i, '<')) return fed(n);
        markupFrom_ = fed_ + i;
        at_ = At::Open;
        continue;
      case At::Open:
        before_[0] = before_[1] = 0;
        if (s[i] == '/') {
          at_ = At::EndTag;
        } else if (s[i] == '!') {
          bang_.clear();
          at_ = At::Bang;
        } else if (s[i] == '?') {
          at_ = At::Instruction;
        } else {
          if (open_.size() >= static_cast<size_t>(kMaxNesting)) return past(Limit::Nesting, i);
          open_.push_back(0);
          attributes_ = 0;
          at_ = At::Name;
        }
        continue;
      case At::Bang: {
        // "<!--" begins a comment, "<![CDATA[" a CDATA section; anything
        // else is a declaration, which ends the parse of any part.
        static constexpr std::string_view kComment = "--", kCData = "[CDATA[";
        bang_ += s[i];
        if (bang_ == kComment) at_ = At::Comment;
        else if (bang_ == kCData) at_ = At::CData;
        else if (kComment.substr(0, bang_.size()) != bang_ && kCData.substr(0, bang_.size()) != bang_)
          at_ = s[i] == '>' ? At::Text : At::Declaration;
        break;
      }
      case At::Comment:
      case At::CData:
      case At::Instruction: {
        const char c = s[i];
        const bool ends = c == '>' && (at_ == At::Instruction ? before_[1] == '?'
                                       : at_ == At::Comment   ? before_[0] == '-' && before_[1] == '-'
                                                              : before_[0] == ']' && before_[1] == ']');
        before_[0] = before_[1];
        before_[1] = c;
        if (ends) at_ = At::Text;
        break;
      }
      case At::Declaration:
        if (!skipTo(&i, '>')) return fed(n);
        at_ = At::Text;
        break;
      case At::EndTag:
        if (!skipTo(&i, '>')) return fed(n);
        close();
        at_ = At::Text;
        break;
      case At::Name:
        while (i < n && !kElementNameEnds(s[i])) ++i;
        if (i == n) return fed(n);
        at_ = s[i] == '>' ? At::Text : s[i] == '/' ? At::Slash : At::InTag;
        break;
      case At::InTag:
        while (i < n && MarkupSpace(s[i])) ++i;
        if (i == n) return fed(n);
        if (s[i] == '>') {
          at_ = At::Text;
        } else if (s[i] == '/') {
          at_ = At::Slash;
        } else {
          if (!within(i)) return tooLong();
          if (++attributes_ > kMostAttributes) return past(Limit::Attributes, i);
          xmlns_ = s[i] == 'x' ? 1 : -1;
          at_ = At::AttributeName;
        }
        break;
      case At::AttributeName:
        // "xmlns" alone, or "xmlns:" and a prefix, declares a namespace.
        if (xmlns_ < 0)
          while (i < n && !kAttributeNameEnds(s[i])) ++i;
        for (; i < n; ++i) {
          const char c = s[i];
          if (c == '=' || MarkupSpace(c) || (c == ':' && xmlns_ == 5)) {
            if (xmlns_ == 5) {
              if (!within(i)) return tooLong();
              if (!declare()) return past(Limit::Namespaces, i);
            }
            xmlns_ = -1;
            if (c != ':') {
              at_ = At::BeforeValue;
              break;
            }
          } else if (xmlns_ > 0 && xmlns_ < 5 && c == "xmlns"[xmlns_]) {
            ++xmlns_;
          } else {
            xmlns_ = -1;
          }
        }
        if (i == n) return fed(n);
        break;
      case At::BeforeValue:
        while (i < n && s[i] != '"' && s[i] != '\'') ++i;
        if (i == n) return fed(n);
        quote_ = s[i];
        at_ = At::Value;
        break;
      case At::Value:
        if (!skipTo(&i, quote_)) return fed(n);
        at_ = At::InTag;
        break;
      case At::Slash:
        if (s[i] == '>') {
          close();
          at_ = At::Text;
        } else {
          at_ = At::InTag;
        }
        break;
    }
    // Markup that ends here is measured (a long token keeps libxml2's text
    // reader looking back over it for every few bytes it is given).
    if (at_ == At::Text && !within(i)) return tooLong();
  }
  return fed(n);
}

size_t MarkupCount::fed(size_t n) {
  if (at_ != At::Text && fed_ + n > markupFrom_ + kMostMarkupBytes) {
    limit_ = Limit::Markup;
    return markupFrom_ + kMostMarkupBytes - fed_;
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
