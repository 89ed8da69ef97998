// The argument-text reader: a tokenizer, then a state machine over the
// tokens. A character outside every class of the tokenizer is refused with
// code 3 rather than left in the input, so reading always ends.
#include "adapters/framework/stringparam.h"

#include <vector>

namespace {

// The numbers double as shift counts in Bit, so each kind must keep a distinct value smaller than
// the width of unsigned.
enum class Kind { Blank = 1, Name = 2, Separator = 3, Value = 4 };

struct Token {
  Kind kind;
  std::u16string text;
};

// The character classes are plain ASCII: an accented letter or a no-break space belongs to none of
// them and is refused with code 3 unless it stands inside a quoted value.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool IsNameStart(char16_t c) { return c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsNameContinuation(char16_t c) { return IsNameStart(c) || IsDigit(c); }
bool IsSeparator(char16_t c) { return c == u'(' || c == u')' || c == u'|' || c == u'=' || c == u','; }

[[noreturn]] void Fail(int code) { throw CStringParamError{code}; }

// Takes the run of characters of a class; false when it reaches the end
// of the text (such a run makes no token).
template <class Pred>
bool TakeRun(std::u16string_view& rest, size_t first, Pred more, std::u16string& run) {
  // The caller has already tested the characters before `first`, so the scan starts behind them.
  size_t end = first;
  while (end < rest.size() && more(rest[end])) ++end;
  // Emptying `rest` matters because the callers leave their loop on false. In A(B=12 the digits
  // reach the end and are dropped, so Read stops while still waiting for a value and fails with
  // code 2.
  if (end == rest.size()) {
    rest = {};
    return false;
  }
  run = std::u16string(rest.substr(0, end));
  rest.remove_prefix(end);
  return true;
}

// The quoted value at the start of `rest`, its escapes removed.
std::u16string TakeQuoted(std::u16string_view& rest) {
  std::u16string value;
  // Starts at 1 to step over the opening quote. A backslash puts the next character into the value
  // unexamined, so 'a\'b' gives a'b; a text that ends before the closing quote, or right after a
  // backslash, leaves the loop and fails with code 2.
  for (size_t i = 1; i < rest.size(); ++i) {
    if (rest[i] == u'\\') {
      if (++i == rest.size()) break;
      value.push_back(rest[i]);
    } else if (rest[i] == u'\'') {
      rest.remove_prefix(i + 1);
      return value;
    } else {
      value.push_back(rest[i]);
    }
  }
  Fail(CStringParamError::kIncomplete);
}

// Cuts the whole text into tokens before Read looks at their order, so a character of no class is
// reported before any segment is stored. One pass of the loop can take a blank, a name, a
// separator, digits and a quoted value in turn; each step that empties `rest` must leave the loop,
// since the next step reads rest[0].
std::vector<Token> Tokenize(std::u16string_view rest) {
  std::vector<Token> tokens;
  while (!rest.empty()) {
    const size_t before = rest.size();
    std::u16string run;
    if (IsBlank(rest[0])) {
      // A run of blanks of whatever length becomes one token, which lets Read treat a blank as a
      // single step.
      tokens.push_back({Kind::Blank, u" "});
      size_t end = 0;
      while (end < rest.size() && IsBlank(rest[end])) ++end;
      rest.remove_prefix(end);
      if (rest.empty()) break;
    }
    if (IsNameStart(rest[0])) {
      if (!TakeRun(rest, 1, IsNameContinuation, run)) break;
      tokens.push_back({Kind::Name, run});
    }
    if (IsSeparator(rest[0])) {
      tokens.push_back({Kind::Separator, std::u16string(1, rest[0])});
      rest.remove_prefix(1);
      if (rest.empty()) break;
    }
    if (IsDigit(rest[0])) {
      if (!TakeRun(rest, 1, IsDigit, run)) break;
      tokens.push_back({Kind::Value, run});
    }
    if (rest[0] == u'\'') tokens.push_back({Kind::Value, TakeQuoted(rest)});
    // A pass that took nothing has met a character of no class. In A;B the first pass takes A and
    // stops at the semicolon, and the second finds the size unchanged and fails.
    if (rest.size() == before) Fail(CStringParamError::kUnexpected);
  }
  return tokens;
}

// The token kinds allowed next, as a set of bits.
using Allowed = unsigned;
// Name has the value 2 and so gives 4, Separator gives 8; a set is the sum of such bits and an
// empty set admits no token.
constexpr Allowed Bit(Kind kind) { return 1u << static_cast<unsigned>(kind); }

// The view ends at the first zero. Null becomes the empty text here, so a null name given to the
// methods below looks up the empty name.
std::u16string_view Text(const OLECHAR* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

}  // namespace

CStringParam::CStringParam(const OLECHAR* text) { Read(Text(text)); }

CStringParam::CStringParam(const _bstr_t& text) { Read(Text(static_cast<const OLECHAR*>(text))); }

CStringParam::~CStringParam() = default;

// Walks the tokens with a state and the set of kinds allowed next. State 0 is between segments, 1
// inside a segment, 2 at an argument's name and 3 at its value. The kind is checked against the
// set first, then the state's branch checks which separator it is. Afterwards the segment named
// last in the text is the current one; an empty text leaves none.
void CStringParam::Read(std::u16string_view text) {
  const std::vector<Token> tokens = Tokenize(text);
  int state = 0;
  Allowed allowed = Bit(Kind::Blank) | Bit(Kind::Name);
  std::u16string argument;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (!(allowed & Bit(token.kind))) Fail(CStringParamError::kUnexpected);
    const char16_t separator = token.kind == Kind::Separator ? token.text[0] : u'\0';
    switch (state) {
      case 0:
        if (token.kind == Kind::Blank) {
          // Nothing may follow a blank between segments, so a trailing blank is accepted while A()
          // |B() fails with code 3.
          allowed = 0;
        } else if (token.kind == Kind::Name) {
          // operator[] finds or creates the segment, which is how a repeated name continues the
          // first. The pointer stays valid because a std::map does not move its elements when
          // others are added.
          current_ = &segments_[token.text];
          state = 1;
          allowed = Bit(Kind::Blank) | Bit(Kind::Separator);
        } else {
          if (separator != u'|') Fail(CStringParamError::kUnexpected);
          allowed = Bit(Kind::Blank) | Bit(Kind::Name);
        }
        break;
      case 1:
        if (token.kind == Kind::Blank) {
          allowed = Bit(Kind::Name);
        } else if (token.kind == Kind::Name) {
          state = 2;
          // Stepping back cancels the loop's increment, so state 2 sees this name again. `i` is at
          // least 1 here, as state 1 is entered only after an earlier token.
          --i;  // the same token names the argument
          allowed = Bit(Kind::Name);
        } else {
          if (separator == u')') state = 0;
          else if (separator != u'(') Fail(CStringParamError::kUnexpected);
          allowed = Bit(Kind::Blank) | Bit(Kind::Name) | Bit(Kind::Separator);
        }
        break;
      case 2:
        if (token.kind == Kind::Blank) {
          allowed = Bit(Kind::Name);
        } else if (token.kind == Kind::Name) {
          argument = token.text;
          allowed = Bit(Kind::Blank) | Bit(Kind::Separator);
        } else {
          if (separator != u'=') Fail(CStringParamError::kUnexpected);
          state = 3;
          allowed = Bit(Kind::Blank) | Bit(Kind::Value);
        }
        break;
      default:
        if (token.kind == Kind::Blank) {
          allowed = Bit(Kind::Value);
        } else if (token.kind == Kind::Separator) {
          if (separator != u'=') Fail(CStringParamError::kUnexpected);
          allowed = Bit(Kind::Value) | Bit(Kind::Blank);
        } else {
          (*current_)[argument] = token.text;
          state = 1;
          // One blank or one comma after a value is swallowed as the divider, so A(B=1 C=2) and
          // A(B=1,C=2) read alike. A comma followed by a blank is refused, because a blank is not
          // in the set allowed next.
          if (i + 1 < tokens.size() &&
              (tokens[i + 1].kind == Kind::Blank || (tokens[i + 1].kind == Kind::Separator && tokens[i + 1].text == u","))) {
            ++i;
          }
          allowed = Bit(Kind::Name) | Bit(Kind::Separator);
        }
        break;
    }
  }
  // A text that stops inside a segment fails here: A(B='x' ends in state 1, its closing
  // parenthesis still awaited.
  if (state != 0) Fail(CStringParamError::kIncomplete);
}

// The common guard of the methods that need a current segment; it turns a missing one into code 1
// instead of a null dereference.
CStringParam::Arguments& CStringParam::Current() const {
  if (!current_) Fail(CStringParamError::kAbsentOrPresent);
  return *current_;
}

void CStringParam::SelectSegment(const OLECHAR* name) {
  auto found = segments_.find(std::u16string(Text(name)));
  if (found == segments_.end()) Fail(CStringParamError::kAbsentOrPresent);
  // Reached only when the segment exists, so a failed selection leaves the previous one current.
  current_ = &found->second;
}

bool CStringParam::HasSegment(const OLECHAR* name) const {
  return segments_.count(std::u16string(Text(name))) != 0;
}

void CStringParam::AddSegment(const OLECHAR* name, bool makeCurrent) {
  // try_emplace leaves an existing segment and its arguments untouched, so the failure for a
  // duplicate changes nothing.
  auto [where, added] = segments_.try_emplace(std::u16string(Text(name)));
  if (!added) Fail(CStringParamError::kAbsentOrPresent);
  if (makeCurrent) current_ = &where->second;
}

bool CStringParam::HasArgument(const OLECHAR* name) const {
  return current_ && current_->count(std::u16string(Text(name))) != 0;
}

_bstr_t CStringParam::GetArgument(const OLECHAR* name) const {
  const Arguments& arguments = Current();
  auto found = arguments.find(std::u16string(Text(name)));
  if (found == arguments.end()) Fail(CStringParamError::kAbsentOrPresent);
  return _bstr_t(found->second.c_str());
}

void CStringParam::AddArgument(const OLECHAR* name, const OLECHAR* value) {
  // Adding never overwrites: an argument already present keeps its value and the call fails with
  // code 1. SetArgument is the counterpart that demands the argument be there.
  if (!Current().try_emplace(std::u16string(Text(name)), Text(value)).second) {
    Fail(CStringParamError::kAbsentOrPresent);
  }
}

void CStringParam::SetArgument(const OLECHAR* name, const OLECHAR* value) {
  Arguments& arguments = Current();
  auto found = arguments.find(std::u16string(Text(name)));
  if (found == arguments.end()) Fail(CStringParamError::kAbsentOrPresent);
  found->second = Text(value);
}

// Despite its name it behaves like AddArgument, not SetArgument: the argument must be new, and
// both an absent segment and a present argument fail with code 1.
void CStringParam::SetSegmentArgument(const OLECHAR* segment, const OLECHAR* name, const OLECHAR* value) {
  auto found = segments_.find(std::u16string(Text(segment)));
  if (found == segments_.end()) Fail(CStringParamError::kAbsentOrPresent);
  if (!found->second.try_emplace(std::u16string(Text(name)), Text(value)).second) {
    Fail(CStringParamError::kAbsentOrPresent);
  }
}

// Writes segments and arguments in map order, not in the order they were read or added. Values are
// quoted even if they were read as bare digits: B(D=2 C=1)|A() comes out as A()|B(C='1' D='2').
_bstr_t CStringParam::ToText() {
  std::u16string out;
  for (const auto& [name, arguments] : segments_) {
    // A written segment has at least its parentheses, so `out` is empty only before the first one,
    // even if that has an empty name.
    if (!out.empty()) out += u'|';
    out += name;
    out += u'(';
    bool first = true;
    for (const auto& [argument, value] : arguments) {
      if (!first) out += u' ';
      first = false;
      out += argument;
      out += u"='";
      for (char16_t c : value) {
        // The mirror of TakeQuoted: a backslash or quote inside the value gets a backslash in
        // front, without which the quote would end the value early when read back.
        if (c == u'\\' || c == u'\'') out += u'\\';
        out += c;
      }
      out += u'\'';
    }
    out += u')';
  }
  text_ = _bstr_t(out.c_str());
  return text_;
}
