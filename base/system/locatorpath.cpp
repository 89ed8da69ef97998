/*
 * Reads a locator text into a map of segments and their pairs, and writes that map back as text.
 * Both text constructors go through parse, which has Tokenize cut the whole text first and then
 * runs a small state machine over the tokens; a failure throws an int out of the constructor, so
 * no half-read locator is left. Later calls look up or change the map, and toText builds the text
 * anew from it each time. Null names, keys and values count as empty texts.
 */
#include "base/system/locatorpath.h"

#include <string_view>
#include <vector>

#include "platform/com/comdef.h"

namespace {

// The kinds are bit positions in the sets Allow builds, so {Blank, Identifier} is 2 + 4 = 6. Bit 0
// stays unused.
enum TokenKind { Blank = 1, Identifier = 2, Punctuation = 3, Value = 4 };

struct Token {
  TokenKind kind;
  std::string text;
};

constexpr std::string_view WhiteSpace = " \t\n\r";
constexpr std::string_view PunctuationCharacters = "()|=,";
constexpr std::string_view IdentifierStart = "_qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM";
constexpr std::string_view Digits = "0123456789";
constexpr char Quote = '\'';
constexpr char Escape = '\\';

const char* Text(const char* text) { return text != nullptr ? text : ""; }

std::string Narrow(const _bstr_t& text) { return Text(static_cast<const char*>(text)); }

bool In(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }
bool IsIdentifierCharacter(char c) { return In(IdentifierStart, c) || In(Digits, c); }

// The position of the quote that closes a value opened at `open`: the first
// quote after it preceded by an even number of backslashes, or npos.
size_t ClosingQuote(const std::string& text, size_t open) {
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] != Quote) continue;
    size_t backslashes = 0;
    // Counting stops at the character after the opening quote. In 'a\'b' the inner quote follows
    // one backslash and belongs to the value; in 'a\\' the last quote follows two, an escaped
    // backslash, and closes it.
    for (size_t k = i; k > open + 1 && text[k - 1] == Escape; --k) ++backslashes;
    if (backslashes % 2 == 0) return i;
  }
  return std::string::npos;
}

// The whole text is cut before parse looks at a token, so a bad character near the end throws 2
// even where an earlier token would have thrown 3. A run of white space becomes one Blank.
std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  size_t p = 0;
  while (p < text.size()) {
    char c = text[p];
    if (In(WhiteSpace, c)) {
      size_t end = text.find_first_not_of(WhiteSpace, p);
      if (end == std::string::npos) break;  // only white space is left
      tokens.push_back({Blank, " "});
      p = end;
    } else if (In(IdentifierStart, c)) {
      // A name or number that ends the text is a token like any other, so
      // that "A(x='1')|B" or "A" fails as unfinished instead of reading as
      // a locator without its last segment (base/README.md).
      size_t end = p;
      while (end < text.size() && IsIdentifierCharacter(text[end])) ++end;
      tokens.push_back({Identifier, text.substr(p, end - p)});
      p = end;
    } else if (In(PunctuationCharacters, c)) {
      tokens.push_back({Punctuation, std::string(1, c)});
      ++p;
    } else if (In(Digits, c)) {
      size_t end = text.find_first_not_of(Digits, p);
      if (end == std::string::npos) end = text.size();
      tokens.push_back({Value, text.substr(p, end - p)});
      p = end;
    } else if (c == Quote) {
      size_t close = ClosingQuote(text, p);
      if (close == std::string::npos) throw 2;
      std::string value;
      for (size_t i = p + 1; i < close; ++i) {
        // The backslash is dropped and the next character taken as it stands, so \n gives the
        // letter n.
        if (text[i] == Escape && i + 1 < close) ++i;
        value.push_back(text[i]);
      }
      tokens.push_back({Value, value});
      p = close + 1;
    } else {
      throw 2;  // a character that belongs to no token
    }
  }
  return tokens;
}

unsigned Allow(std::initializer_list<TokenKind> kinds) {
  unsigned set = 0;
  for (TokenKind kind : kinds) set |= 1u << kind;
  return set;
}

}  // namespace

LocatorPath::LocatorPath(const char* text) { parse(Text(text)); }

LocatorPath::LocatorPath(const _bstr_t& text) { parse(Narrow(text)); }

LocatorPath::~LocatorPath() = default;

// A token must be in `allowed`, which the step before has set, or it throws 3 before its state is
// looked at. For A(x='1') the state becomes 1 at A and stays so at the bracket, then 2 at x, 3 at
// the equals sign, 1 after the value and 0 at the closing bracket.
void LocatorPath::parse(const std::string& text) {
  std::vector<Token> tokens = Tokenize(text);
  int state = 0;
  unsigned allowed = Allow({Blank, Identifier});
  std::string key;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if ((allowed & (1u << token.kind)) == 0) throw 3;
    switch (state) {
      case 0:  // between segments
        if (token.kind == Blank) {
          // The empty set makes the next token throw 3, and there is one, since Tokenize drops
          // white space at the end: A()|B() reads, A() |B() does not.
          allowed = 0;
        } else if (token.kind == Identifier) {
          // A name that comes twice goes on filling its existing segment, where addSegment would
          // throw 1. The pointer stays valid as segments are added, because std::map does not move
          // its elements.
          current_ = &segments_[token.text];
          state = 1;
          allowed = Allow({Blank, Punctuation});
        } else if (token.text == "|") {
          allowed = Allow({Blank, Identifier});
        } else {
          throw 3;
        }
        break;
      case 1:  // after a segment name or a pair
        if (token.kind == Blank) {
          allowed = Allow({Identifier});
        } else if (token.kind == Identifier) {
          // State 1 is entered only after a name was read, so i is at least 1 and cannot wrap.
          --i;  // read again as a key
          state = 2;
          allowed = Allow({Identifier});
        } else if (token.text == "(") {
          allowed = Allow({Blank, Identifier, Punctuation});
        } else if (token.text == ")") {
          state = 0;
          allowed = Allow({Blank, Identifier, Punctuation});
        } else {
          throw 3;
        }
        break;
      case 2:  // a key
        if (token.kind == Blank) {
          allowed = Allow({Identifier});
        } else if (token.kind == Identifier) {
          key = token.text;
          allowed = Allow({Blank, Punctuation});
        } else if (token.text == "=") {
          state = 3;
          allowed = Allow({Blank, Value});
        } else {
          throw 3;
        }
        break;
      case 3:  // a value
        if (token.kind == Blank) {
          allowed = Allow({Value});
        } else {
          (*current_)[key] = token.text;
          state = 1;
          // One blank or one comma may separate the pairs.
          if (i + 1 < tokens.size() && (tokens[i + 1].kind == Blank || tokens[i + 1].text == ",")) ++i;
          // Just one separator was skipped, so a comma followed by a blank throws 3 at the blank.
          // None is required: x='1'y='2' reads as two pairs.
          allowed = Allow({Identifier, Punctuation});
        }
        break;
    }
  }
  if (state != 0) throw 2;
}

// Only values are escaped. Names and keys are written as they are, so those passed to addSegment
// and setValue must have the form of an Identifier token if the text is to be parsed again.
const std::string& LocatorPath::toText() {
  text_.clear();
  for (const auto& [name, pairs] : segments_) {
    if (!text_.empty()) text_ += '|';
    text_ += name;
    text_ += '(';
    bool first = true;
    for (const auto& [key, value] : pairs) {
      // One blank between two pairs, not a comma: the form locator texts
      // have always been written in, which stored texts and their readers
      // expect; the parser takes either, so a text with commas still reads.
      if (!first) text_ += ' ';
      first = false;
      text_ += key;
      text_ += "='";
      for (char c : value) {
        if (c == Escape || c == Quote) text_ += Escape;
        text_ += c;
      }
      text_ += '\'';
    }
    text_ += ')';
  }
  return text_;
}

void LocatorPath::toText(_bstr_t& text) { text = _bstr_t(toText().c_str()); }

void LocatorPath::addSegment(const char* name, bool makeCurrent) {
  auto [it, added] = segments_.try_emplace(name != nullptr ? name : "");
  if (!added) throw 1;
  if (makeCurrent) current_ = &it->second;
}

const LocatorPath::Pairs& LocatorPath::segment(const char* name) const {
  auto it = segments_.find(name != nullptr ? name : "");
  if (it == segments_.end()) throw 1;
  return it->second;
}

LocatorPath::Pairs& LocatorPath::segment(const char* name) {
  // The cast to const selects the other overload; without it this method would call itself
  // endlessly.
  return const_cast<Pairs&>(static_cast<const LocatorPath*>(this)->segment(name));
}

void LocatorPath::setValue(const char* segmentName, const char* key, const char* value) {
  // An existing value stays as it was. A missing segment and an existing key throw the same 1, so
  // a caller cannot tell them apart.
  if (!segment(segmentName).try_emplace(Text(key), Text(value)).second) throw 1;
}

void LocatorPath::setValue(const char* segmentName, const char* key, const _bstr_t& value) {
  setValue(segmentName, key, Narrow(value).c_str());
}

void LocatorPath::replaceValue(const char* segmentName, const char* key, const char* value) {
  auto& pairs = segment(segmentName);
  auto it = pairs.find(Text(key));
  if (it == pairs.end()) throw 1;
  it->second = Text(value);
}

void LocatorPath::replaceValue(const char* segmentName, const char* key, const _bstr_t& value) {
  replaceValue(segmentName, key, Narrow(value).c_str());
}

void LocatorPath::getValue(const char* segmentName, const char* key, std::string& value) const {
  const auto& pairs = segment(segmentName);
  auto it = pairs.find(key != nullptr ? key : "");
  if (it == pairs.end()) throw 1;
  value = it->second;
}

void LocatorPath::getValue(const char* segmentName, const char* key, _bstr_t& value) const {
  // Filled first, so that `value` is unchanged when the inner call throws.
  std::string text;
  getValue(segmentName, key, text);
  value = _bstr_t(text.c_str());
}

bool LocatorPath::hasKey(const char* segmentName, const char* key) const {
  // Searches the map itself, since segment() would throw for a missing name, which here just means
  // false.
  auto it = segments_.find(segmentName != nullptr ? segmentName : "");
  return it != segments_.end() && it->second.count(key != nullptr ? key : "") > 0;
}
