/*
 * Reads and writes bridge texts made of named segments with quoted key values. ParseSegments moves
 * one Reader forward over the text while ReadSegment takes one segment at a time from it; both
 * rely on the Reader's position, so calls must follow the order of the text. The first error of
 * form throws, and no segments are returned. FormatSegment doubles quotes in values, which
 * quoted() undoes.
 */
#include "platform/bridge/locatortext.h"

#include <strings.h>

namespace vorm::bridge {
namespace {

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  // Gives '\0' at the end, so expect() throws there too instead of reading past the text.
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  void skipBlanks() {
    while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  void expect(char c) {
    skipBlanks();
    if (peek() != c) throw LocatorSyntaxError(std::string("'") + c + "' expected at position " + std::to_string(pos_));
    ++pos_;
  }
  std::string name() {
    skipBlanks();
    std::string result;
    while (!atEnd() && text_[pos_] != '(' && text_[pos_] != '|' && text_[pos_] != '=' && text_[pos_] != ',' &&
           text_[pos_] != ')' && text_[pos_] != ' ')
      result += text_[pos_++];
    skipBlanks();
    return result;
  }
  std::string quoted() {
    expect('\'');
    std::string result;
    for (;;) {
      if (atEnd()) throw LocatorSyntaxError("a value is not closed");
      char c = text_[pos_++];
      if (c == '\'') {
        // A doubled quote stands for one, a single quote ends the value: 'it''s' reads as it's.
        if (peek() != '\'') break;
        ++pos_;
      }
      result += c;
    }
    return result;
  }

 private:
  const std::string& text_;
  std::size_t pos_ = 0;
};

TextSegment ReadSegment(Reader& reader) {
  TextSegment segment;
  segment.name = reader.name();
  if (segment.name.empty()) throw LocatorSyntaxError("a segment has no name");
  if (reader.peek() != '(') return segment;  // a bare name: the domain field
  reader.expect('(');
  reader.skipBlanks();
  // The loop below demands a key, so the empty list is taken here: A() has no keys, while
  // A(x='1',) throws.
  if (reader.peek() == ')') {
    reader.expect(')');
    return segment;
  }
  for (;;) {
    std::string key = reader.name();
    if (key.empty()) throw LocatorSyntaxError("a key has no name");
    reader.expect('=');
    reader.skipBlanks();
    segment.keys.emplace_back(key, reader.quoted());
    reader.skipBlanks();
    if (reader.peek() == ',') {
      reader.expect(',');
      continue;
    }
    reader.expect(')');
    return segment;
  }
}

}  // namespace

const std::string* TextSegment::find(const std::string& key) const {
  // The first of several equal keys wins; the pointer lasts only while keys is unchanged.
  for (const auto& [name, value] : keys)
    if (strcasecmp(name.c_str(), key.c_str()) == 0) return &value;
  return nullptr;
}

std::vector<TextSegment> ParseSegments(const std::string& text) {
  std::vector<TextSegment> segments;
  Reader reader(text);
  for (;;) {
    // Comes before the end test, so an empty text throws and a returned list has at least one
    // segment.
    segments.push_back(ReadSegment(reader));
    reader.skipBlanks();
    if (reader.atEnd()) return segments;
    reader.expect('|');
  }
}

std::string FormatSegment(const TextSegment& segment) {
  std::string text = segment.name + "(";
  bool first = true;
  for (const auto& [key, value] : segment.keys) {
    if (!first) text += ",";
    first = false;
    text += key + "='";
    for (char c : value) text += c == '\'' ? std::string("''") : std::string(1, c);
    text += "'";
  }
  return text + ")";
}

}  // namespace vorm::bridge
