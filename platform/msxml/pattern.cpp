// Translation of XSL patterns into XPath 1.0 (pattern.h): a small lexer and
// one pass over its tokens; malformed input throws PatternError.
#include "platform/msxml/pattern.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstddef>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/win/asciitext.h"

namespace vorm::msxml {
namespace {

// Rewrites a pattern as an XPath string without building a tree. Lex cuts the whole text into
// tokens first, then Translator::Run hands them one at a time to handlers that append to out_.
// What a token becomes depends on its neighbours, so handlers peek ahead at later tokens and keep
// flags about the ones behind. With default namespaces unused, "p[0]/@class" comes out as
// "p[1]/@class"; otherwise its p becomes *[name()='p'].
enum class Kind { Literal, Number, Name, Dollar, Punct };

struct Token {
  Kind kind;
  std::string text;
};

// XML's blanks (blank, tab, carriage return, line feed); other control
// characters are not passed over.
using vorm::win::IsBlank;
// Bytes from 0x80 up count as letters, so a UTF-8 name stays in one token without being decoded.
bool NameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool NameChar(unsigned char c) { return NameStart(c) || std::isdigit(c) || c == '.' || c == '-'; }

// The XPath position of a pattern's index, which counts from 0.
long long Position(const std::string& index) {
  long long value = 0;
  const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), value);
  // The largest value is refused too, because adding 1 to it would overflow.
  if (error != std::errc() || end != index.data() + index.size() || value == LLONG_MAX)
    throw PatternError("The index " + index + " is too large");
  return value + 1;
}

[[noreturn]] void Fail(const std::string& pattern, std::size_t at, const std::string& what) {
  throw PatternError("The pattern \"" + pattern + "\" cannot be read at position " + std::to_string(at) + ": " + what);
}

std::vector<Token> Lex(const std::string& p) {
  static const char* const kPuncts[] = {"//", "::", "..", "!=", "<=", ">=", "/", ".", "@", "[", "]",
                                        "(",  ")",  ",",  "|",  "=",  "<",  ">", "+", "-", "*"};
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < p.size()) {
    unsigned char c = p[i];
    if (IsBlank(static_cast<char>(c))) {
      ++i;
    } else if (c == '\'' || c == '"') {
      // Only the same kind of quote ends the text, so "it's" in double quotes is one literal. The
      // token keeps its quotes and goes into the XPath unchanged.
      std::size_t end = p.find(static_cast<char>(c), i + 1);
      if (end == std::string::npos) Fail(p, i, "a text has no closing quote");
      tokens.push_back({Kind::Literal, p.substr(i, end - i + 1)});
      i = end + 1;
    } else if (std::isdigit(c) || (c == '.' && i + 1 < p.size() && std::isdigit(static_cast<unsigned char>(p[i + 1])))) {
      std::size_t start = i;
      while (i < p.size() && (std::isdigit(static_cast<unsigned char>(p[i])) || p[i] == '.')) ++i;
      tokens.push_back({Kind::Number, p.substr(start, i - start)});
    } else if (c == '$') {
      std::size_t end = p.find('$', i + 1);
      if (end == std::string::npos) Fail(p, i, "an operator has no closing '$'");
      tokens.push_back({Kind::Dollar, p.substr(i + 1, end - i - 1)});
      i = end + 1;
    } else if (NameStart(c)) {
      std::size_t start = i;
      while (i < p.size() && NameChar(static_cast<unsigned char>(p[i]))) ++i;
      // A prefix: one ':' followed by a local name or '*' (not the axis "::").
      if (i + 1 < p.size() && p[i] == ':' && p[i + 1] != ':' &&
          (NameStart(static_cast<unsigned char>(p[i + 1])) || p[i + 1] == '*')) {
        ++i;
        if (p[i] == '*') {
          ++i;
        } else {
          while (i < p.size() && NameChar(static_cast<unsigned char>(p[i]))) ++i;
        }
      }
      tokens.push_back({Kind::Name, p.substr(start, i - start)});
    } else {
      bool matched = false;
      // The first match wins, so two-character marks must stand before their one-character
      // beginnings; otherwise "<=" would be read as "<" and "=".
      for (const char* punct : kPuncts) {
        std::string text(punct);
        if (p.compare(i, text.size(), text) == 0) {
          tokens.push_back({Kind::Punct, text});
          i += text.size();
          matched = true;
          break;
        }
      }
      if (!matched) Fail(p, i, std::string("unexpected character '") + static_cast<char>(c) + "'");
    }
  }
  return tokens;
}

std::string Quote(const std::string& name) { return "'" + name + "'"; }

// An element (or, on the attribute axis, attribute) test by written name.
std::string NameTest(const std::string& name) {
  // "v:*" becomes *[starts-with(name(),'v:')]; the colon stays in the compared text so that a name
  // such as "vx:a" does not match.
  std::size_t colon = name.find(':');
  if (colon != std::string::npos && name.compare(colon + 1, std::string::npos, "*") == 0)
    return "*[starts-with(name()," + Quote(name.substr(0, colon + 1)) + ")]";
  return "*[name()=" + Quote(name) + "]";
}

// A name libxml2's own test finds the same elements by, in a document
// without default namespaces: no prefix, and only ASCII (the pattern's names
// take any byte above 0x7F, XPath's fewer).
bool PlainName(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return c != ':' && static_cast<unsigned char>(c) < 0x80; });
}

bool IsWordOperator(const std::string& name) { return name == "and" || name == "or" || name == "div" || name == "mod"; }

// Upper and lower case are alike here: "$AND$" gives " and ". The blanks keep the word apart from
// names on either side.
std::string DollarOperator(const std::string& pattern, std::size_t at, std::string name) {
  static const std::map<std::string, std::string> kOperators = {
      {"and", "and"}, {"or", "or"}, {"eq", "="}, {"ne", "!="}, {"lt", "<"}, {"le", "<="}, {"gt", ">"}, {"ge", ">="}};
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto found = kOperators.find(name);
  if (found == kOperators.end()) Fail(pattern, at, "the operator $" + name + "$ is not offered");
  return " " + found->second + " ";
}

class Translator {
 public:
  // The pattern is held by reference for error texts, so it must outlive the translator.
  Translator(const std::string& pattern, DefaultNamespace defaults)
      : pattern_(pattern), tokens_(Lex(pattern)), defaults_(defaults) {}

  std::string Run() {
    // The position is a member because handlers may consume further tokens; they leave it on the
    // last one used and the loop steps past that.
    for (i_ = 0; i_ < tokens_.size(); ++i_) {
      const Token& t = tokens_[i_];
      switch (t.kind) {
        case Kind::Literal:
        case Kind::Number:
          Operand(t.text);
          break;
        case Kind::Dollar:
          Operator(DollarOperator(pattern_, i_, t.text));
          break;
        case Kind::Name:
          OnName(t.text);
          break;
        case Kind::Punct:
          OnPunct(t.text);
          break;
      }
    }
    return out_;
  }

 private:
  bool Next(std::size_t ahead, Kind kind, const char* text = nullptr) const {
    // Looking past the last token answers false, so callers need no length check of their own.
    if (i_ + ahead >= tokens_.size()) return false;
    const Token& t = tokens_[i_ + ahead];
    return t.kind == kind && (text == nullptr || t.text == text);
  }
  // Ends whatever "/", "::" or "@" had opened, so the next name is judged afresh.
  void Operand(const std::string& text) {
    out_ += text;
    operand_ = true;
    step_ = false;
    attribute_ = false;
  }
  void Operator(const std::string& text) {
    out_ += text;
    operand_ = false;
    step_ = false;
  }
  // Replaces a call "name()" by `text` (an operand).
  void Call(const std::string& text) {
    // The caller has already seen "(" one token ahead, so ")" must be the one after it. Both are
    // skipped, since a replacement such as "*" takes no parentheses.
    if (!Next(2, Kind::Punct, ")")) Fail(pattern_, i_, tokens_[i_].text + "() takes no argument");
    i_ += 2;
    Operand(text);
  }

  void OnName(const std::string& name) {
    // A word is an operator only after an operand: in "div/div" both are element names, in "4 div
    // 2" it divides.
    if (operand_ && IsWordOperator(name)) return Operator(" " + name + " ");
    if (Next(1, Kind::Punct, "::")) {
      // The flags stay as they are; the "::" token that comes next sets them.
      out_ += name;
      axis_ = name;
      return;
    }
    if (!Next(1, Kind::Punct, "(")) return OnNameTest(name);
    // A function or a node test.
    if (name == "textNode" || name == "textnode" || name == "cdata") return Operator("text");
    if (name == "pi") return Operator("processing-instruction");
    if (name == "element") return Call("*");
    if (name == "attribute") return Call("@*");
    // Only the name is replaced; its parentheses follow as ordinary tokens, and ")" then marks the
    // end of the operand.
    if (name == "nodeName") return Operator("name");
    if (name == "index") return Call("(position()-1)");
    if (name == "end") return Call("(position()=last())");
    // In "p[text()='x']" this gives string(.), while "p/text()" and a pattern that starts with
    // text() keep the node test.
    if ((name == "text" || name == "value") && !step_ && !out_.empty()) return Call("string(.)");
    Operator(name);
  }

  void OnNameTest(const std::string& name) {
    // An attribute without a prefix is in no namespace, so XPath's own test finds it whatever the
    // default namespace is.
    if (attribute_ && name.find(':') == std::string::npos) return Operand(name);
    if (attribute_ || defaults_ != DefaultNamespace::Unused || axis_ == "namespace" || !PlainName(name))
      return Operand(NameTest(name));
    // Kept apart from an operand before it, which the old form's '*' did:
    // "p q" stays a faulty pattern instead of becoming the name "pq".
    if (operand_) out_ += ' ';
    Operand(name);
  }

  void OnPunct(const std::string& p) {
    // Only a whole number alone in its brackets is an index: "[0]" becomes "[1]", while
    // "[position()=1]" passes with its number unchanged.
    if (p == "[" && Next(1, Kind::Number) && Next(2, Kind::Punct, "]") &&
        tokens_[i_ + 1].text.find('.') == std::string::npos) {
      std::string index = tokens_[i_ + 1].text;
      i_ += 2;
      return Operand("[" + std::to_string(Position(index)) + "]");
    }
    if (p == "]" || p == ")" || p == "." || p == "..") return Operand(p);
    if (p == "*") return operand_ ? Operator(" * ") : Operand("*");
    if (p == "@") {
      Operator("@");
      attribute_ = true;
      return;
    }
    if (p == "/" || p == "//") {
      Operator(p);
      step_ = true;
      return;
    }
    if (p == "::") {
      Operator(p);
      step_ = true;
      // Makes "attribute::class" treat its name just as "@class" does.
      attribute_ = axis_ == "attribute";
      return;
    }
    if (p == "[" || p == "(" || p == ",") return Operator(p);
    // The blanks matter for "-", which may be part of a name: "p -q" would otherwise become the
    // single name "p-q".
    Operator(" " + p + " ");
  }

  const std::string& pattern_;
  std::vector<Token> tokens_;
  DefaultNamespace defaults_;
  std::size_t i_ = 0;
  std::string out_;
  // Set by OnName when "::" follows, then read for that token and for name tests.
  std::string axis_;
  bool operand_ = false;    // the last token ended an operand
  bool step_ = false;       // the last token opened a path step
  bool attribute_ = false;  // the next name is an attribute's
};

}  // namespace

std::string TranslatePattern(const std::string& pattern, DefaultNamespace defaults) {
  // Also true for an empty string, so that is refused here as well as one of blanks only.
  if (std::all_of(pattern.begin(), pattern.end(), IsBlank)) throw PatternError("The pattern is empty");
  return Translator(pattern, defaults).Run();
}

}  // namespace vorm::msxml
