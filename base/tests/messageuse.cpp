/*
 * Scans C++ text by hand, without a parser, and turns it into lists of numbers with the places
 * they come from. Each source is blanked first, and calls, scopes, constants and line numbers are
 * then offsets into that blanked text, which has the same length as the source. Scanner's
 * constructor collects calls, parameters, loops and constants; run() then repeats a scan that
 * learns wrapper functions until the set stops growing, and records the uses in one last scan. The
 * status code search shares the blanking and the call finder but resolves no names, while the
 * reader of named numbers works on raw lines. ReadSources supplies the texts in path order.
 */
#include "base/tests/messageuse.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "platform/win/asciitext.h"

namespace vorm::testing {

namespace {

constexpr size_t npos = std::string::npos;

// The cast matters: the <cctype> functions are undefined for negative values, which a plain char
// can hold for bytes above 127.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsHeader(const std::string& path) { return path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0; }

// The text with comments and the contents of text and character literals
// blanked (line breaks kept), so positions and line numbers stay as they were.
std::string Blank(const std::string& text) {
  // Decisions are read from `text` and blanks written to `out`, so blanking one part can't change
  // how a later part is read.
  std::string out = text;
  const size_t n = text.size();
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n; ++k)
      if (out[k] != '\n') out[k] = ' ';
  };
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    const char next = i + 1 < n ? text[i + 1] : '\0';
    if (c == '/' && next == '/') {
      size_t end = text.find('\n', i);
      if (end == npos) end = n;
      // The line break itself stays outside the blanked range and is the next character looked at.
      blank(i, end);
      i = end;
    } else if (c == '/' && next == '*') {
      size_t end = text.find("*/", i + 2);
      end = end == npos ? n : end + 2;
      blank(i, end);
      i = end;
    } else if (c == 'R' && next == '"' && (i == 0 || !IsWordChar(text[i - 1]) || text[i - 1] == '8' ||
                                           text[i - 1] == 'L' || text[i - 1] == 'u' || text[i - 1] == 'U')) {
      size_t open = text.find('(', i + 2);
      if (open == npos) return out;
      // The end mark repeats the delimiter: for R"x(a)x" the delimiter is x and the mark is )x". A
      // plain quote inside the text therefore doesn't end it.
      const std::string close = ")" + text.substr(i + 2, open - (i + 2)) + "\"";
      size_t end = text.find(close, open);
      end = end == npos ? n : end + close.size();
      // Starts behind the opening quote and stops before the closing one, so R"x(a)x" keeps its R
      // and both quotes. The delimiter and brackets are blanked too, or they would be counted by
      // Matching().
      blank(i + 2, end - 1);
      i = end;
    } else if (c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])) &&
               std::isxdigit(static_cast<unsigned char>(next))) {
      // In 1'000 the quote has a hexadecimal digit on each side. Taken for an opening quote, it
      // would blank code up to the next quote or the line's end.
      ++i;  // a digit separator
    } else if (c == '"' || c == '\'') {
      // A backslash skips the character after it, so \" doesn't close the text. The walk also
      // stops at a line break, which limits the effect of an unpaired quote to its own line.
      size_t j = i + 1;
      while (j < n && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      // The quotes stay in place: resolve() recognises a text argument by them. `j` can be one
      // past the end after a trailing backslash, hence the min.
      blank(i + 1, std::min(j, n));
      i = j + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// The position of the last character before `i` that is not a space.
size_t SkipBack(const std::string& code, size_t i) {
  while (i > 0 && std::isspace(static_cast<unsigned char>(code[i - 1])) != 0) --i;
  // Zero means either the first character or that nothing but spaces came before.
  return i > 0 ? i - 1 : 0;
}

// Returns code.size() when only spaces are left, so a result has to be compared with the size
// before it is used as the place of a real character.
size_t SkipSpace(const std::string& code, size_t i) {
  while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])) != 0) ++i;
  return i;
}

// The position of the bracket closing the one at `open`, or npos.
size_t Matching(const std::string& code, size_t open) {
  // The three kinds of bracket share one depth, which works because brackets in valid code are
  // properly nested and those in comments and texts are blanked. Angle brackets are not counted.
  // `open` must be at an opening bracket for the result to be its partner.
  int depth = 0;
  for (size_t i = open; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (--depth == 0) return i;
    }
  }
  return npos;
}

struct Arg {
  // The offset just after the preceding bracket or comma, before any trimming. An argument written
  // on the next line is thus reported with the line on which that bracket or comma stands.
  size_t begin = 0;
  std::string text;  // trimmed
};

// The arguments between the bracket at `open` and its match, split at the
// commas outside inner brackets.
std::vector<Arg> SplitArgs(const std::string& code, size_t open, size_t close) {
  std::vector<Arg> args;
  int depth = 0;
  size_t start = open + 1;
  // The closing bracket is part of the walk so that it ends the last argument; it takes the depth
  // to -1, which is why `i == close` is tested apart from the depth. "(a, g(b, c))" gives "a" and
  // "g(b, c)".
  for (size_t i = open + 1; i <= close; ++i) {
    const char c = code[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
    if ((c == ',' && depth == 0) || i == close) {
      std::string text(vorm::win::Trim(code.substr(start, i - start)));
      // Drops the single empty piece of "f()", so a call without arguments has an empty list. An
      // empty piece after a comma is kept, so positions still count.
      if (!(text.empty() && args.empty() && i == close)) args.push_back({start, text});
      start = i + 1;
    }
  }
  return args;
}

// The words of a text with their offsets.
std::vector<std::pair<std::string, size_t>> WordsAt(const std::string& text) {
  // Digits are word characters, so "12u" and "0x1F" each come out as one word that starts with a
  // digit. Offsets are relative to `text`; the caller adds where the text begins in its file.
  std::vector<std::pair<std::string, size_t>> words;
  for (size_t i = 0; i < text.size();) {
    if (IsWordChar(text[i])) {
      size_t j = i;
      while (j < text.size() && IsWordChar(text[j])) ++j;
      words.emplace_back(text.substr(i, j - i), i);
      i = j;
    } else {
      ++i;
    }
  }
  return words;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  for (auto& [word, offset] : WordsAt(text)) words.push_back(std::move(word));
  return words;
}

const std::set<std::string>& TypeWords() {
  static const std::set<std::string> words = {"unsigned", "int",   "const", "short", "long", "char",  "bool",
                                              "double",   "float", "void",  "auto",  "UINT", "DWORD", "LONG",
                                              "SHORT",    "size_t"};
  return words;
}

// A parameter declaration ("unsigned id", "const VormString& a = x") rather
// than an expression: it starts with a type word, or a type stands before
// the name ("VormString& a", "std::vector<int> v", not "a * b").
bool IsDeclaration(const std::string& arg) {
  // The pattern wants space between type and name, with & or * attached to one of them. In "a * b"
  // the star has spaces on both sides, so no name follows it directly and the match fails.
  static const std::regex declaration(R"(^(?:const\s+)?[A-Za-z_][\w:]*(?:<[^()]*>)?[&*]*\s+[&*]*[A-Za-z_]\w*(?:\s*=.*)?$)");
  // Cut at the "=" so that words of a default value don't count; without one, find() gives npos
  // and the whole text is taken.
  std::vector<std::string> words = Words(arg.substr(0, arg.find('=')));
  if (words.empty() || arg.find("==") != npos) return false;
  if (TypeWords().count(words[0]) > 0) return true;
  // "return x" or "new T" has the same shape as a type followed by a name, so these keywords are
  // ruled out before the pattern is tried.
  if (words[0] == "return" || words[0] == "new" || words[0] == "delete" || words[0] == "sizeof" || words[0] == "throw")
    return false;
  return std::regex_match(arg, declaration);
}

// The name a declaration declares: the last name before any default value.
std::string DeclaredName(const std::string& arg) {
  // "const VormString& a = x" gives "a". A parameter without a name gives the last word of its
  // type instead.
  std::vector<std::string> words = Words(arg.substr(0, arg.find('=')));
  return words.empty() ? "" : words.back();
}

// A reference or pointer is no message number passed by value, so & or * anywhere in the text,
// default value included, rules it out.
bool IsUnsignedDeclaration(const std::string& arg) {
  std::vector<std::string> words = Words(arg.substr(0, arg.find('=')));
  return arg.find_first_of("&*") == npos &&
         std::any_of(words.begin(), words.end(), [](const std::string& w) { return w == "unsigned" || w == "UINT"; });
}

// Accepts plain decimal numbers with an optional u or U: "39" and "39u" give 39, while "39L" gives
// nothing.
std::optional<unsigned> Number(const std::string& word) {
  if (word.empty() || !std::isdigit(static_cast<unsigned char>(word[0]))) return std::nullopt;
  size_t digits = word.find_first_not_of("0123456789");
  std::string suffix = digits == npos ? "" : word.substr(digits);
  if (!(suffix.empty() || suffix == "u" || suffix == "U")) return std::nullopt;
  // Nine digits at most: 999999999 fits a 32-bit unsigned, whereas ten digits might not, and
  // std::stoul could throw on still longer ones.
  if (digits == 0 || (digits == npos ? word.size() : digits) > 9) return std::nullopt;
  if (word.size() > 1 && word[0] == '0') return std::nullopt;  // octal or hexadecimal: no message number
  return static_cast<unsigned>(std::stoul(word.substr(0, digits)));
}

struct Call {
  std::string callee;
  size_t at = 0;  // the callee's name
  size_t open = 0, close = 0;
  std::vector<Arg> args;
};

// Every name followed by "(" (and "VormStatus name(", a status declared with
// its arguments), with its arguments.
std::vector<Call> FindCalls(const std::string& code) {
  // Matches by shape alone, so function declarations and definitions, and keywords such as `if`
  // and `for`, are in the list too. ReadScopes depends on that to find parameter lists and loops.
  // The callee is the bare last name: "a.b(" and "C::b(" both give "b".
  std::vector<Call> calls;
  for (size_t i = 0; i < code.size();) {
    if (!IsIdentStart(code[i]) || (i > 0 && IsWordChar(code[i - 1]))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < code.size() && IsWordChar(code[end])) ++end;
    std::string name = code.substr(i, end - i);
    size_t after = SkipSpace(code, end);
    // In "VormStatus status(3, kId)" the bracket follows the variable's name. Moving `after` to it
    // records the call under the type's name, as for a temporary VormStatus(3, kId).
    if (name == "VormStatus" && after < code.size() && IsIdentStart(code[after])) {
      size_t varEnd = after;
      while (varEnd < code.size() && IsWordChar(code[varEnd])) ++varEnd;
      size_t paren = SkipSpace(code, varEnd);
      if (paren < code.size() && code[paren] == '(') after = paren;
    }
    if (after < code.size() && code[after] == '(') {
      size_t close = Matching(code, after);
      // A bracket without a partner leaves no argument list to split, so such a call is left out.
      if (close != npos) calls.push_back({name, i, after, close, SplitArgs(code, after, close)});
    }
    // Goes on right behind the name, not behind the closing bracket, so calls nested in the
    // arguments are found as well.
    i = end;
  }
  return calls;
}

// How the inserts of a call are counted.
enum class InsertRule { None, Rest, RestBeforeBoxType };

struct Taker {
  // Zero-based position of the message number among the arguments.
  size_t index = 0;
  InsertRule rule = InsertRule::None;
  int inserts = 0;  // for wrappers: those of the call inside
  bool wrapper = false;
  std::string primitive;  // the base library's function the number ends at
};

std::map<std::string, Taker> Primitives() {
  std::map<std::string, Taker> takers;
  for (const char* name :
       {"LoadResourceString", "LoadResourceCString", "ShowResourceMessage", "ShowHelpTopic", "AddHelpTopic"})
    takers[name] = {0, InsertRule::None, 0, false, name};
  for (const char* name : {"FormatResourceString", "setText", "appendText", "ShowInformation", "ShowWarning",
                           "ShowError", "AskYesNo"})
    takers[name] = {0, InsertRule::Rest, 0, false, name};
  // The first argument is the status code, the one FindStatusCodeNumbers looks at, so the message
  // number is the second.
  takers["VormStatus"] = {1, InsertRule::Rest, 0, false, "VormStatus"};
  takers["ShowFormattedMessage"] = {0, InsertRule::RestBeforeBoxType, 0, false, "ShowFormattedMessage"};
  return takers;
}

// One declared parameter: which argument (`index`) of which function it is, and where its name is
// visible. With function and index, scan() can turn the function into a taker of message numbers.
struct Parameter {
  std::string name;
  bool isUnsigned = false;
  std::string function;
  size_t index = 0;
  // Both zero for a declaration without a body. innermostParameter() wants a position above the
  // begin and not above the end, so such a parameter never matches.
  size_t scopeBegin = 0, scopeEnd = 0;
};

struct LoopVariable {
  std::string name, array;
  size_t scopeBegin = 0, scopeEnd = 0;
};

// A message number and the place where it is written as a number.
struct Literal {
  unsigned id = 0;
  std::string writtenAt;  // "path:line"
};

struct Constant {
  // Where the word "unsigned" of the definition stands; constant() accepts the definition just for
  // positions after it.
  size_t at = 0;
  std::vector<Literal> values;
};

// Filled in steps that build on each other: Blanked() sets path, code and line starts, FindCalls
// needs the code, ReadScopes needs the calls, and ReadConstants comes last because its names may
// be resolved through other files.
struct File {
  std::string path;
  std::string code;
  std::vector<size_t> lineStarts;
  std::vector<Call> calls;
  std::vector<Parameter> parameters;
  std::vector<LoopVariable> loops;
  std::map<std::string, Constant> constants;

  std::string where(size_t at) const {
    // Counts the line starts at or before the position, which is the line number counted from 1.
    // With starts 0 and 10, position 3 gives 1 and position 12 gives 2.
    size_t line = std::upper_bound(lineStarts.begin(), lineStarts.end(), at) - lineStarts.begin();
    return path + ":" + std::to_string(line);
  }
};

// A source with its comments and literals blanked and its lines found.
File Blanked(const SourceText& source) {
  File file;
  file.path = source.path;
  file.code = Blank(source.text);
  file.lineStarts.push_back(0);
  for (size_t i = 0; i < file.code.size(); ++i)
    if (file.code[i] == '\n') file.lineStarts.push_back(i + 1);
  return file;
}

// The end of the statement or block that starts at `from`.
size_t StatementEnd(const std::string& code, size_t from) {
  size_t i = SkipSpace(code, from);
  if (i < code.size() && code[i] == '{') {
    size_t close = Matching(code, i);
    return close == npos ? code.size() : close;
  }
  // Semicolons inside brackets, such as those in the head of a nested `for`, don't end the
  // statement; only one at depth zero or below does.
  int depth = 0;
  for (; i < code.size(); ++i) {
    if (code[i] == '(' || code[i] == '[' || code[i] == '{') ++depth;
    if (code[i] == ')' || code[i] == ']' || code[i] == '}') --depth;
    if (code[i] == ';' && depth <= 0) return i;
  }
  return code.size();
}

// The body (with a constructor's initialisers) after a parameter list that
// closes at `close`; empty for a declaration without a body.
std::pair<size_t, size_t> FunctionScope(const std::string& code, size_t close) {
  bool initialisers = false;
  for (size_t i = close + 1; i < code.size();) {
    const char c = code[i];
    // These characters can't stand between a parameter list and its body: ";" ends a declaration,
    // "=" leads to 0, default or delete, and a closing bracket or comma means the list was a call
    // within an expression. Commas are allowed once initialisers have begun, as they separate
    // them.
    if (c == ';' || c == ')' || c == '}' || c == '=' || (c == ',' && !initialisers)) return {0, 0};
    // A "::" in a trailing return type or a qualified base name must not be taken for the colon
    // that starts the initialisers.
    if (c == ':' && i + 1 < code.size() && code[i + 1] == ':') {
      i += 2;
      continue;
    }
    if (c == ':') initialisers = true;
    // Among initialisers, a brace right after a name, as in "a_{x}", sets a member; the body's
    // brace comes after a closing bracket. Outside initialisers a brace after a word, as in "const
    // {", does open the body.
    if (c == '{' && !(initialisers && i > 0 && IsWordChar(code[SkipBack(code, i)]))) {
      size_t end = Matching(code, i);
      // The scope begins at the parameter list's closing bracket rather than at the brace, so that
      // calls in a constructor's initialisers see the parameters.
      return {close, end == npos ? code.size() : end};
    }
    if (c == '(' || c == '[' || c == '{') {
      size_t end = Matching(code, i);
      if (end == npos) return {0, 0};
      // Jumps over a whole group such as "noexcept(x)" or "a_(x)", so its contents can't end the
      // search.
      i = end + 1;
      continue;
    }
    ++i;
  }
  return {0, 0};
}

// The values of a name in a constant's initialiser, or null.
using NameLookup = std::function<const std::vector<Literal>*(const std::string& name, size_t at)>;

void ReadConstants(File& file, const NameLookup& lookup) {
  const std::string& code = file.code;
  for (size_t i = 0; (i = code.find("unsigned", i)) != npos;) {
    const size_t at = i;
    // Moves past the word's eight letters before any `continue`, so each round of the loop makes
    // progress.
    i += 8;
    if ((at > 0 && IsWordChar(code[at - 1])) || (i < code.size() && IsWordChar(code[i]))) continue;
    // Only "const"/"constexpr" declarations at the start of a statement.
    size_t lineStart = code.rfind('\n', at);
    // What stands before the word on its line may be nothing but lower-case words and blanks, one
    // of them const or constexpr. "inline constexpr " passes; "void f(const " fails because of its
    // bracket, which keeps parameters out.
    lineStart = lineStart == npos ? 0 : lineStart + 1;
    std::string before = code.substr(lineStart, at - lineStart);
    std::vector<std::string> qualifiers = Words(before);
    if (std::none_of(qualifiers.begin(), qualifiers.end(),
                     [](const std::string& w) { return w == "const" || w == "constexpr"; }) ||
        before.find_first_not_of(" \tabcdefghijklmnopqrstuvwxyz") != npos)
      continue;
    size_t j = SkipSpace(code, i);
    if (code.compare(j, 3, "int") == 0 && !IsWordChar(code[j + 3])) j = SkipSpace(code, j + 3);
    size_t nameEnd = j;
    while (nameEnd < code.size() && IsWordChar(code[nameEnd])) ++nameEnd;
    if (nameEnd == j) continue;
    const std::string name = code.substr(j, nameEnd - j);
    size_t k = SkipSpace(code, nameEnd);
    bool array = false;
    if (k < code.size() && code[k] == '[') {
      size_t close = code.find(']', k);
      if (close == npos) continue;
      array = true;
      k = SkipSpace(code, close + 1);
    }
    if (k >= code.size() || code[k] != '=') continue;
    k = SkipSpace(code, k + 1);
    Constant constant{at, {}};
    std::string valueText;
    if (array) {
      if (code[k] != '{') continue;
      size_t close = Matching(code, k);
      if (close == npos) continue;
      valueText = code.substr(k + 1, close - k - 1);
    } else {
      size_t end = code.find(';', k);
      if (end == npos) continue;
      valueText = code.substr(k, end - k);
    }
    // Word offsets count from the start of the value text, so this is added to find the line on
    // which the number itself stands, which matters for arrays spread over several lines.
    const size_t valueBegin = array ? k + 1 : k;
    bool plain = true;
    size_t words = 0;
    // Each word must be a number or a name the lookup knows. A named constant's literals are
    // copied with their own writtenAt, so a use of kTopics = {kResTopicA} points to the definition
    // of kResTopicA.
    for (const auto& [word, offset] : WordsAt(valueText)) {
      ++words;
      if (std::optional<unsigned> value = Number(word)) {
        constant.values.push_back({*value, file.where(valueBegin + offset)});
      } else if (const std::vector<Literal>* named = lookup(word, at)) {
        constant.values.insert(constant.values.end(), named->begin(), named->end());
      } else {
        plain = false;
      }
    }
    // A partly understood value is dropped whole. "kA + 1" has two words and is no array, so it
    // gives no constant. A header's constant dropped here may still succeed in a later round, when
    // more names are known.
    if (!plain || constant.values.empty() || (!array && words != 1)) continue;
    file.constants[name] = constant;
  }
}

void ReadScopes(File& file) {
  const std::string& code = file.code;
  for (const Call& call : file.calls) {
    if (call.callee == "for") {
      // for (unsigned x : kArray)
      if (call.args.size() != 1) continue;
      const std::string& text = call.args[0].text;
      size_t colon = text.find(':');
      if (colon == npos || text.find("::") != npos) continue;
      std::string declaration(vorm::win::Trim(text.substr(0, colon)));
      std::vector<std::string> range = Words(text.substr(colon + 1));
      if (!IsUnsignedDeclaration(declaration) || range.size() != 1) continue;
      // The scope starts at the loop's opening bracket and ends with its body, so the same name
      // may stand for another array in the next loop.
      file.loops.push_back({DeclaredName(declaration), range[0], call.open, StatementEnd(code, call.close + 1)});
      continue;
    }
    if (call.args.empty() ||
        std::none_of(call.args.begin(), call.args.end(), [](const Arg& a) { return IsDeclaration(a.text); }))
      continue;
    auto [begin, end] = FunctionScope(code, call.close);
    for (size_t index = 0; index < call.args.size(); ++index) {
      const std::string& text = call.args[index].text;
      if (!IsDeclaration(text)) continue;
      // Parameters that aren't unsigned are stored as well: they hide a constant of the same name
      // within their function.
      file.parameters.push_back(
          {DeclaredName(text), IsUnsignedDeclaration(text), call.callee, index, begin == end ? 0 : begin, end});
    }
  }
}

// What an argument can stand for. `isId` is true once a number, a known constant or an unsigned
// parameter was found. The parameter pointers lead into the file's own vector and hold as long as
// that vector is unchanged.
struct Resolved {
  std::vector<Literal> values;
  std::vector<const Parameter*> parameters;
  bool isId = false;
};

class Scanner {
 public:
  explicit Scanner(const std::vector<SourceText>& sources) : takers_(Primitives()) {
    for (const SourceText& source : sources) {
      File file = Blanked(source);
      file.calls = FindCalls(file.code);
      ReadScopes(file);
      files_.push_back(std::move(file));
    }
    // The constants of headers first, since any file may use them; a header's
    // constant may be made of another header's, so until no more are found.
    for (size_t round = 0; round < 20; ++round) {
      // Maps a name to one list of values per header that defines it, so that shared() can tell a
      // unique name from an ambiguous one.
      std::map<std::string, std::vector<std::vector<Literal>>> found;
      for (File& file : files_) {
        if (!IsHeader(file.path)) continue;
        file.constants.clear();
        // Names resolve against the previous round, even those of the same header. With kA = 5 and
        // kList = {kA}, round one finds kA, round two adds kList, and round three finds two names
        // again and stops.
        ReadConstants(file, [&](const std::string& name, size_t) { return shared(name); });
        for (const auto& [name, constant] : file.constants) found[name].push_back(constant.values);
      }
      const bool complete = found.size() == headerConstants_.size();
      headerConstants_ = std::move(found);
      if (complete) break;
    }
    // Source files come after the headers are complete. Their own constants are stored as they are
    // read, so a later one can use an earlier one of the same file.
    for (File& file : files_)
      if (!IsHeader(file.path))
        ReadConstants(file, [&](const std::string& name, size_t at) { return constant(file, name, at); });
  }

  std::vector<MessageUse> run() {
    // Wrappers found in one pass make more calls visible in the next.
    for (size_t pass = 0; pass < 20; ++pass) {
      // Takers are added but never removed or replaced, so an unchanged count means the pass
      // learned nothing.
      size_t before = takers_.size();
      for (const File& file : files_) scan(file, nullptr);
      if (takers_.size() == before) break;
    }
    std::vector<MessageUse> uses;
    // Uses are recorded in a separate scan once all wrappers are known; during the passes, a call
    // that stands before the discovery of its wrapper would be missed or, if seen again, recorded
    // twice.
    for (const File& file : files_) scan(file, &uses);
    return uses;
  }

 private:
  Resolved resolve(const File& file, const Arg& arg) const {
    Resolved resolved;
    std::string text = arg.text;
    // The contents of texts are blank by now but their quotes remain, so they are caught here
    // along with calls, braces and comparisons. A declaration is no use of a number either.
    if (text.empty() || text.find_first_of("(\"'{=") != npos || IsDeclaration(text)) return resolved;
    // Leave subscripts out: kTopics[n - 18] stands for the array's values.
    for (size_t open; (open = text.find('[')) != npos;) {
      size_t close = Matching(text, open);
      text.erase(open, close == npos ? npos : close - open + 1);
    }
    bool any = false;
    // Every alternative is collected, whichever would be chosen at run time: "wide ? 12 : 13"
    // gives both 12 and 13, and the unknown name `wide` adds nothing.
    for (const std::string& word : Words(text)) {
      if (std::isdigit(static_cast<unsigned char>(word[0]))) {
        if (std::optional<unsigned> value = Number(word)) {
          resolved.values.push_back({*value, file.where(arg.begin)});
          any = true;
        }
        continue;
      }
      // A parameter comes before loop variables and constants of the same name. One that isn't
      // unsigned adds nothing but still ends the lookup for this word.
      if (const Parameter* parameter = innermostParameter(file, word, arg.begin)) {
        if (parameter->isUnsigned) {
          resolved.parameters.push_back(parameter);
          any = true;
        }
        continue;
      }
      // A loop variable is replaced by the name of the array it walks. Loops are stored in text
      // order and the last match wins, so an inner loop hides an outer one.
      std::string name = word;
      for (const LoopVariable& loop : file.loops)
        if (loop.name == word && loop.scopeBegin <= arg.begin && arg.begin <= loop.scopeEnd) name = loop.array;
      if (const std::vector<Literal>* values = constant(file, name, arg.begin)) {
        resolved.values.insert(resolved.values.end(), values->begin(), values->end());
        any = true;
      }
    }
    resolved.isId = any;
    return resolved;
  }

  static const Parameter* innermostParameter(const File& file, const std::string& name, size_t at) {
    // Of the scopes around the position, the one that begins last is the innermost, for example a
    // lambda's inside its function.
    const Parameter* found = nullptr;
    for (const Parameter& parameter : file.parameters)
      if (parameter.name == name && parameter.scopeBegin < at && at <= parameter.scopeEnd &&
          (found == nullptr || parameter.scopeBegin > found->scopeBegin))
        found = &parameter;
    return found;
  }

  const std::vector<Literal>* constant(const File& file, const std::string& name, size_t at) const {
    auto own = file.constants.find(name);
    // A constant defined after the position isn't visible there, so the lookup falls back to the
    // headers.
    if (own != file.constants.end() && own->second.at < at) return &own->second.values;
    return shared(name);
  }

  // A constant of a header, when only one header has that name.
  const std::vector<Literal>* shared(const std::string& name) const {
    auto found = headerConstants_.find(name);
    // A name that two headers define gives null, since nothing here tells which of them the file
    // includes.
    return found != headerConstants_.end() && found->second.size() == 1 ? &found->second.front() : nullptr;
  }

  static int Inserts(const Taker& taker, const Call& call) {
    // Arguments behind the number: VormStatus(3, kId, a, b) has four arguments and index 1, so 4 -
    // 1 - 1 = 2 inserts.
    const int after = static_cast<int>(call.args.size()) - static_cast<int>(taker.index) - 1;
    switch (taker.rule) {
      case InsertRule::None: return taker.wrapper ? taker.inserts : 0;
      case InsertRule::Rest: return std::max(after, 0);
      case InsertRule::RestBeforeBoxType: {
        // The box type, and a help context given as a number.
        int inserts = after - 1;
        const std::string& last = call.args.back().text;
        // For (kId, a, box, 7) `after` is 3: one less for the box type and one for the 7 leaves 1
        // insert. With two or more arguments behind the number this applies; in (kId, 0) the digit
        // is the box type itself and is already taken off.
        if (after >= 2 && last.find_first_not_of("-0123456789 ") == npos) --inserts;
        return std::max(inserts, 0);
      }
    }
    return 0;
  }

  void scan(const File& file, std::vector<MessageUse>* uses) {
    for (const Call& call : file.calls) {
      auto found = takers_.find(call.callee);
      if (found == takers_.end()) continue;
      const Taker taker = found->second;
      // Too few arguments to hold a number at that position, as in an overload without one.
      if (call.args.size() <= taker.index) continue;
      const Arg& arg = call.args[taker.index];
      // A declaration in the number's place means this is the function's own declaration or
      // definition, not a call to it.
      if (IsDeclaration(arg.text)) {
        // A default number of a wrapper's parameter is used by its callers.
        size_t equals = arg.text.find('=');
        if (uses != nullptr && taker.wrapper && equals != npos) {
          const std::string value(vorm::win::Trim(arg.text.substr(equals + 1)));
          if (std::optional<unsigned> id = Number(value))
            uses->push_back({*id, taker.inserts, file.where(arg.begin), file.where(arg.begin), taker.primitive});
          else if (const std::vector<Literal>* named = constant(file, value, arg.begin))
            for (const Literal& literal : *named)
              uses->push_back(
                  {literal.id, taker.inserts, file.where(arg.begin), literal.writtenAt, taker.primitive});
        }
        continue;
      }
      Resolved resolved = resolve(file, arg);
      if (!resolved.isId) continue;
      const int inserts = Inserts(taker, call);
      for (const Parameter* parameter : resolved.parameters) {
        // The first call found decides a function's inserts and primitive. The base library's
        // functions are in the map from the start and so keep their own entries, and a function
        // that calls itself can't be added again.
        if (takers_.count(parameter->function) > 0) continue;
        // From "void Tell(unsigned id) { ShowWarning(id, name); }" Tell gets index 0, 1 insert and
        // the primitive ShowWarning, so Tell(39) is later recorded as 39 with 1 insert.
        takers_[parameter->function] = {parameter->index, InsertRule::None, inserts, true, taker.primitive};
      }
      if (uses != nullptr)
        for (const Literal& literal : resolved.values)
          uses->push_back({literal.id, inserts, file.where(arg.begin), literal.writtenAt, taker.primitive});
    }
  }

  // Must stay unchanged after the constructor, as resolve() returns pointers to parameters stored
  // in it.
  std::vector<File> files_;
  std::map<std::string, std::vector<std::vector<Literal>>> headerConstants_;
  std::map<std::string, Taker> takers_;
};

// Broader than Number(): any word that starts with a digit counts, hexadecimal ones included,
// while a name such as "kCode2" doesn't.
bool HasNumber(const std::string& text) {
  for (const std::string& word : Words(text))
    if (std::isdigit(static_cast<unsigned char>(word[0])) != 0) return true;
  return false;
}

// "==" or "!=" at `at`.
bool IsEqualityAt(const std::string& code, size_t at) {
  return at + 1 < code.size() && (code[at] == '=' || code[at] == '!') && code[at + 1] == '=';
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A character of the object a getCode() is called on ("other.status->").
bool IsObjectPathChar(char c) { return IsWordChar(c) || c == '.' || c == '-' || c == '>'; }

// `end` moved back over the spaces before it.
size_t SkipSpaceBack(const std::string& code, size_t end) {
  while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1])) != 0) --end;
  return end;
}

// "getCode() == N" or "getCode() != -N", from the position of getCode's "(".
bool ComparedAfter(const std::string& code, size_t open) {
  // Steps over the empty argument list, the operator and an optional minus sign; one digit is then
  // enough, as the value itself isn't needed.
  size_t i = SkipSpace(code, open + 1);
  if (i >= code.size() || code[i] != ')') return false;
  i = SkipSpace(code, i + 1);
  if (!IsEqualityAt(code, i)) return false;
  i = SkipSpace(code, i + 2);
  if (i < code.size() && code[i] == '-') ++i;
  return i < code.size() && IsDigit(code[i]);
}

// The position of N in "N == object.getCode(", or npos; `at` is getCode's.
size_t ComparedBefore(const std::string& code, size_t at) {
  // For "61 != other.getCode(" this goes back over "other." to the operator, then over the digits
  // to the 6. A bracket isn't part of an object path, so a comparison with "f().getCode()" on its
  // right is not recognised from this side.
  size_t begin = at;
  while (begin > 0 && IsObjectPathChar(code[begin - 1])) --begin;
  const size_t op = SkipSpaceBack(code, begin);
  // The size check comes first because `op - 2` would wrap around near the start of the text.
  if (op < 2 || !IsEqualityAt(code, op - 2)) return npos;
  const size_t end = SkipSpaceBack(code, op - 2);
  size_t first = end;
  while (first > 0 && IsDigit(code[first - 1])) --first;
  // The digits must be a word of their own: the 2 in "v2 ==" follows a letter and is refused.
  return first < end && (first == 0 || !IsWordChar(code[first - 1])) ? first : npos;
}

// Where a number is compared with getCode(): the position of getCode in
// "getCode() == 39", of the number in "61 != other.getCode()". Walked by
// hand from each "getCode": a regular expression tried at every position of
// every source made the scan of the tree take seconds.
std::vector<size_t> NumbersComparedWithGetCode(const std::string& code) {
  static const std::string kGetCode = "getCode";
  std::vector<size_t> found;
  for (size_t at = code.find(kGetCode); at != npos; at = code.find(kGetCode, at + 1)) {
    const size_t open = SkipSpace(code, at + kGetCode.size());
    // The bracket must follow directly or after spaces, which leaves out longer names such as
    // getCodePage.
    if (open >= code.size() || code[open] != '(') continue;
    if (ComparedAfter(code, open)) found.push_back(at);
    if (const size_t number = ComparedBefore(code, at); number != npos) found.push_back(number);
  }
  // A number on the left stands before its getCode but is added after it when both sides are
  // compared, so the positions are put back into text order.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

std::vector<MessageUse> FindMessageUses(const std::vector<SourceText>& sources) { return Scanner(sources).run(); }

std::vector<std::string> FindStatusCodeNumbers(const std::vector<SourceText>& sources) {
  std::vector<std::string> found;
  for (const SourceText& source : sources) {
    const File file = Blanked(source);
    // A declared first parameter, as in a constructor's declaration, is no written code. Within a
    // source the calls are listed first, then the comparisons.
    for (const Call& call : FindCalls(file.code))
      if ((call.callee == "VormStatus" || call.callee == "setCode") && !call.args.empty() &&
          !IsDeclaration(call.args[0].text) && HasNumber(call.args[0].text))
        found.push_back(file.where(call.args[0].begin));
    for (size_t at : NumbersComparedWithGetCode(file.code)) found.push_back(file.where(at));
  }
  return found;
}

std::vector<NamedNumber> ReadNamedNumbers(const std::string& headerText) {
  // Anchored at the line's start, so a definition behind "//" doesn't match, while a comment after
  // the semicolon does no harm. The definition has to stand on one line.
  static const std::regex named(R"(^\s*inline\s+constexpr\s+(int|unsigned)\s+(\w+)\s*=\s*(-?\d+)u?\s*;)");
  std::vector<NamedNumber> numbers;
  std::istringstream lines(headerText);
  std::string line;
  // Counts lines that don't match too, so the numbers are those of the header.
  for (int number = 1; std::getline(lines, line); ++number) {
    std::smatch match;
    if (std::regex_search(line, match, named))
      numbers.push_back({match[2], match[1] == "int", std::stol(match[3]), number});
  }
  return numbers;
}

std::vector<SourceText> ReadSources(const std::string& root, const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  std::vector<SourceText> sources;
  for (const std::string& folder : folders) {
    std::error_code error;
    if (!fs::is_directory(fs::path(root) / folder, error)) continue;
    for (auto it = fs::recursive_directory_iterator(fs::path(root) / folder, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (error) break;
      if (it->is_directory() && it->path().filename() == "tests") {
        // Has to happen before the iterator advances, as it is the next increment that would enter
        // the folder.
        it.disable_recursion_pending();
        continue;
      }
      const std::string extension = it->path().extension().string();
      if (!it->is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      // Binary mode keeps the bytes as they are in the file, without line end conversion on
      // Windows.
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      sources.push_back({fs::relative(it->path(), root).string(), text.str()});
    }
  }
  // Directory order is unspecified. Sorting makes the results repeatable, including which call is
  // found first for a wrapper and so decides its inserts.
  std::sort(sources.begin(), sources.end(), [](const SourceText& a, const SourceText& b) { return a.path < b.path; });
  return sources;
}

}  // namespace vorm::testing
