/*
 * Reads locator texts into segments and arguments, and writes those back as text. A Reader goes
 * through the text once from left to right, and both parse functions drive the same segment() with
 * it; they differ in the domain at the front and in whether an empty text is accepted. The first
 * mistake throws, so a caller never gets a half-read locator. The writers put every value in
 * quotes, also one that was read as a plain number, so Mode=2 comes back as Mode='2'.
 */
#include "platform/kdvicore/locatortext.h"

#include <cctype>

#include "platform/win/asciitext.h"

namespace vorm::kdvi {
namespace {

// The cast is needed because the <cctype> functions are undefined for negative values, which a
// plain char above 127 may have.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }
using vorm::win::IsBlank;
// Domain names are registry names: they may also hold dots, dashes and
// inner blanks.
bool IsDomainChar(char c) { return IsNameChar(c) || c == '.' || c == '-' || c == ' '; }

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end matches none of the characters the callers look for, so they need no end
  // test of their own.
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  void skipBlanks() {
    while (!atEnd() && IsBlank(text_[pos_])) ++pos_;
  }
  // Blanks are skipped even when the character is not there; apart from that a miss moves nothing,
  // and the caller can try another character.
  bool take(char c) {
    skipBlanks();
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  void expect(char c, const char* where) {
    if (!take(c)) fail(std::string("'") + c + "' expected " + where);
  }
  [[noreturn]] void fail(const std::string& why) const {
    // The message counts from 1 and the stored position from 0: a mistake at the first character
    // reads "at position 1" and carries 0.
    throw LocatorSyntaxError(why + " at position " + std::to_string(pos_ + 1), pos_);
  }

  std::string name(const char* what) {
    skipBlanks();
    if (!IsNameStart(peek())) fail(std::string(what) + " expected");
    std::size_t start = pos_;
    while (!atEnd() && IsNameChar(text_[pos_])) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  std::string domain() {
    skipBlanks();
    std::size_t start = pos_;
    while (!atEnd() && IsDomainChar(text_[pos_])) ++pos_;
    // The loop also takes the blanks before the '|', since a domain may hold inner ones: "My Data
    // |File()" is read as "My Data " and cut back to "My Data".
    std::size_t end = pos_;
    while (end > start && text_[end - 1] == ' ') --end;
    if (end == start) fail("a domain name expected");
    return std::string(text_.substr(start, end - start));
  }

  std::string value() {
    skipBlanks();
    char c = peek();
    if (c == '\'') return quoted();
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+') return number();
    fail("a quoted value or a number expected");
  }

  LocatorSegment segment() {
    LocatorSegment segment;
    segment.type = name("a type name");
    expect('(', "after the type name");
    skipBlanks();
    if (take(')')) return segment;
    for (;;) {
      LocatorArgument argument;
      argument.name = name("an argument name");
      // The comparison ignores case, so (Path='a', PATH='b') is refused. find() returns the first
      // match and could never reach a second one.
      if (segment.find(argument.name) != nullptr) fail("argument '" + argument.name + "' given twice");
      expect('=', "after the argument name");
      argument.value = value();
      segment.arguments.push_back(std::move(argument));
      if (take(')')) return segment;
      take(',');  // a comma or blanks separate the arguments
      // After a comma another argument must follow: in (A=1,) the loop goes on to name(), which
      // fails at the ')'.
      skipBlanks();
      // Tested here so that a text that breaks off is reported as an unclosed list and not as a
      // missing argument name.
      if (atEnd()) fail("')' expected to close the arguments");
    }
  }

 private:
  // A backslash makes the next character literal, whichever it is: \' gives ' and \n gives the
  // letter n. A text that ends before the closing quote, or right after a backslash, fails.
  std::string quoted() {
    ++pos_;  // the opening quote
    std::string out;
    while (!atEnd()) {
      char c = text_[pos_++];
      if (c == '\'') return out;
      if (c == '\\') {
        if (atEnd()) break;
        c = text_[pos_++];
      }
      out.push_back(c);
    }
    fail("an unclosed quote");
  }

  std::string number() {
    std::size_t start = pos_;
    if (peek() == '-' || peek() == '+') ++pos_;
    // The number stays text and is not converted. Digits and dots are taken as they come, as in
    // -1.5, but at least one digit is needed: "-." fails.
    bool digits = false;
    while (!atEnd() && (std::isdigit(static_cast<unsigned char>(peek())) || peek() == '.')) {
      digits = digits || peek() != '.';
      ++pos_;
    }
    if (!digits) fail("a number expected");
    return std::string(text_.substr(start, pos_ - start));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

const std::string* LocatorSegment::find(std::string_view name) const {
  for (const LocatorArgument& argument : arguments)
    if (SameName(argument.name, name)) return &argument.value;
  return nullptr;
}

bool SameName(std::string_view a, std::string_view b) {
  // Equal lengths are also what makes indexing b with a's positions valid below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

LocatorText ParseLocatorText(std::string_view text) {
  Reader reader(text);
  LocatorText locator;
  locator.domain = reader.domain();
  if (!reader.take('|')) reader.fail("'|' and a segment expected after the domain name");
  // The body runs first, so a '|' must be followed by a segment, both after the domain and after
  // another segment.
  do {
    locator.segments.push_back(reader.segment());
  } while (reader.take('|'));
  reader.skipBlanks();
  if (!reader.atEnd()) reader.fail("'|' or the end of the text expected");
  return locator;
}

std::vector<LocatorSegment> ParseSegments(std::string_view text) {
  Reader reader(text);
  std::vector<LocatorSegment> segments;
  reader.skipBlanks();
  // Without this test segment() would report a missing type name for a text that holds nothing or
  // only blanks.
  if (reader.atEnd()) return segments;
  do {
    segments.push_back(reader.segment());
  } while (reader.take('|'));
  reader.skipBlanks();
  if (!reader.atEnd()) reader.fail("'|' or the end of the text expected");
  return segments;
}

void AppendQuoted(std::string& out, std::string_view value) {
  out.push_back('\'');
  for (char c : value) {
    // Escapes just the two characters that quoted() treats specially: it's becomes 'it\'s'.
    if (c == '\\' || c == '\'') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('\'');
}

std::string QuoteValue(std::string_view value) {
  std::string out;
  AppendQuoted(out, value);
  return out;
}

void AppendArgument(std::string& out, bool first, std::string_view name, std::string_view value) {
  if (!first) out += ", ";
  out += name;
  out.push_back('=');
  AppendQuoted(out, value);
}

std::string WriteSegment(const LocatorSegment& segment) {
  std::string out = segment.type + "(";
  for (std::size_t i = 0; i < segment.arguments.size(); ++i)
    AppendArgument(out, i == 0, segment.arguments[i].name, segment.arguments[i].value);
  return out + ")";
}

std::string WriteLocatorText(const LocatorText& locator) {
  std::string out = locator.domain;
  for (const LocatorSegment& segment : locator.segments) out += "|" + WriteSegment(segment);
  return out;
}

}  // namespace vorm::kdvi
