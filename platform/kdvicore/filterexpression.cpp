/*
 * Turns filter texts into trees of FilterNode and back, tests an artifact against such a tree, and
 * reads sort orders. ParseFilter runs a recursive descent reader whose result is an AND group at
 * the top; WriteFilter walks the same tree and quotes names so that the reader takes them again.
 * Passes recurses through groups down to single conditions, whose ordering and equality tests go
 * through CompareValues. Compiled patterns are the one state that outlives a call, and each thread
 * has its own.
 */
#include "platform/kdvicore/filterexpression.h"

#include <regex.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/kdvicore/locatortext.h"
#include "platform/win/asciitext.h"

namespace vorm::kdvi {
namespace {

// One row ties an operator to its client code and its written form, so FilterOpFromCode and OpText
// search the same table. The codes have gaps: 8, 9 and 11 belong to no row and give no operator.
struct OpName {
  FilterOp op;
  long code;
  const char* text;
};
// Client codes and written forms of the operators.
constexpr OpName kOps[] = {
    {FilterOp::Equal, 0, "="},         {FilterOp::NotEqual, 1, "<>"},
    {FilterOp::Less, 2, "<"},          {FilterOp::LessOrEqual, 3, "<="},
    {FilterOp::Greater, 4, ">"},       {FilterOp::GreaterOrEqual, 5, ">="},
    {FilterOp::Matches, 6, "MATCHES"}, {FilterOp::NotMatches, 7, "NOT MATCHES"},
    {FilterOp::In, 10, "IN"},          {FilterOp::IsClass, 12, "ISCLASS"},
};

const char* OpText(FilterOp op) {
  for (const OpName& name : kOps)
    if (name.op == op) return name.text;
  return "=";
}

std::string Trim(std::string_view text) { return std::string(vorm::win::Trim(text, vorm::win::kWhiteSpace)); }

// The cast matters because isalnum is undefined for negative values, which a plain char holds for
// bytes above 127 where char is signed. The writer and the reader share this test, so a name
// written bare is read back in one piece.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

constexpr const char* kKeyWords[] = {"AND", "OR", "NOT", "IN", "MATCHES", "ISCLASS"};

// These words cannot stand bare as attribute names: the reader refuses them there and the writer
// puts them in double quotes.
bool IsKeyWord(std::string_view word) {
  for (const char* key : kKeyWords)
    if (SameName(word, key)) return true;
  return false;
}

// Attribute names are written bare when they are plain words.
std::string WriteAttribute(const std::string& name) {
  bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
  for (char c : name) plain = plain && IsWordChar(c);
  plain = plain && !IsKeyWord(name);
  if (plain) return name;
  std::string out = "\"";
  for (char c : name) {
    // The reader drops a backslash and takes the character after it as it is, so both the quote
    // and the backslash itself need one. The name a"b is written "a\"b".
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// Appends the text of a node to `out`. `top` is true for the outermost group only, which goes
// without parentheses.
void WriteNode(const FilterNode& node, std::string& out, bool top) {
  if (!node.isGroup) {
    if (node.op == FilterOp::IsClass) {
      out += "ISCLASS " + QuoteValue(node.values.empty() ? "" : node.values[0]);
      return;
    }
    out += WriteAttribute(node.attribute) + " " + OpText(node.op) + " ";
    if (node.op == FilterOp::In) {
      out += "(";
      for (std::size_t i = 0; i < node.values.size(); ++i) out += (i ? ", " : "") + QuoteValue(node.values[i]);
      out += ")";
    } else {
      out += QuoteValue(node.values.empty() ? "" : node.values[0]);
    }
    return;
  }
  // Inactive children and childless groups are dropped before anything is joined, so that AND or
  // OR is placed only between the parts kept here.
  std::vector<const FilterNode*> parts;
  for (const auto& child : node.children)
    if (child->active && !(child->isGroup && child->children.empty())) parts.push_back(child.get());
  if (parts.empty()) return;
  // A nested group of two or more parts is always parenthesised, even an AND inside an OR where
  // precedence would not require it. A single part needs no parentheses, as nothing is joined
  // inside it.
  const bool parenthesised = !top && parts.size() > 1;
  if (parenthesised) out += "(";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += node.orGroup ? " OR " : " AND ";
    WriteNode(*parts[i], out, false);
  }
  if (parenthesised) out += ")";
}

// Recursive descent over one text, with pos_ as the only moving state. Precedence comes from the
// nesting of calls: an OR chain reads AND chains, and an AND chain reads primaries. A = '1' OR B =
// '2' AND C = '3' thus becomes an OR group of A and an AND group of B and C.
class ExpressionReader {
 public:
  explicit ExpressionReader(std::string_view text) : text_(text) {}

  // The result is always an AND group: a lone condition or an OR group is put inside a new one, an
  // AND group is used directly, and a blank text leaves the group empty.
  std::shared_ptr<FilterNode> top() {
    auto group = std::make_shared<FilterNode>();
    skip();
    if (pos_ < text_.size()) {
      auto node = orExpression();
      // A top OR is kept as a group of its own under the AND group.
      if (node->isGroup && !node->orGroup)
        group = node;
      else
        group->children.push_back(node);
    }
    skip();
    // Text left over after a complete expression is an error, so a filter is never cut short
    // silently.
    if (pos_ < text_.size()) fail("AND, OR or the end of the filter expected");
    return group;
  }

 private:
  std::shared_ptr<FilterNode> orExpression() { return chain(true); }
  std::shared_ptr<FilterNode> andExpression() { return chain(false); }

  // Reads one level of the grammar. A single operand comes back unwrapped, so a group arises only
  // where the joining word really occurs, and operands joined by the same word lie side by side in
  // one group.
  std::shared_ptr<FilterNode> chain(bool orGroup) {
    auto first = orGroup ? andExpression() : primary();
    if (!word(orGroup ? "OR" : "AND")) return first;
    auto group = std::make_shared<FilterNode>();
    group->orGroup = orGroup;
    group->children.push_back(first);
    do {
      group->children.push_back(orGroup ? andExpression() : primary());
    } while (word(orGroup ? "OR" : "AND"));
    return group;
  }

  std::shared_ptr<FilterNode> primary() {
    skip();
    if (take('(')) {
      auto node = orExpression();
      if (!take(')')) fail("')' expected");
      if (!node->isGroup) {  // keep every parenthesised part a group
        auto group = std::make_shared<FilterNode>();
        group->children.push_back(node);
        return group;
      }
      return node;
    }
    // ISCLASS has no attribute, so it must be tried before a name is read; attribute() would
    // refuse the key word.
    if (word("ISCLASS")) return MakeCondition("", FilterOp::IsClass, quoted());
    std::string attribute = this->attribute();
    FilterOp op = FilterOp::Equal;
    if (word("NOT")) {
      if (!word("MATCHES")) fail("MATCHES expected after NOT");
      op = FilterOp::NotMatches;
    } else if (word("MATCHES")) {
      op = FilterOp::Matches;
    } else if (word("IN")) {
      auto node = MakeCondition(attribute, FilterOp::In, "");
      // The list items are added one by one from their quotes, so a comma inside a quoted value
      // stays part of it, unlike in MakeCondition, which splits at commas.
      node->values.clear();
      if (!take('(')) fail("'(' expected after IN");
      do {
        node->values.push_back(quoted());
      } while (take(','));
      if (!take(')')) fail("')' expected after the IN list");
      return node;
    } else {
      op = comparison();
    }
    return MakeCondition(attribute, op, quoted());
  }

  FilterOp comparison() {
    skip();
    // The two-character operators stand first. Were < tried before <=, Size <= '5' would match the
    // < and then fail on the = where a quoted value is expected.
    static constexpr std::pair<const char*, FilterOp> kComparisons[] = {
        {"<>", FilterOp::NotEqual}, {"<=", FilterOp::LessOrEqual}, {">=", FilterOp::GreaterOrEqual},
        {"=", FilterOp::Equal},     {"<", FilterOp::Less},         {">", FilterOp::Greater}};
    for (const auto& [text, op] : kComparisons) {
      std::string_view t(text);
      if (text_.substr(pos_, t.size()) == t) {
        pos_ += t.size();
        return op;
      }
    }
    fail("an operator expected");
  }

  std::string attribute() {
    skip();
    if (take('"')) {
      std::string out;
      while (pos_ < text_.size() && text_[pos_] != '"') {
        if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
        out.push_back(text_[pos_++]);
      }
      if (!take('"')) fail("an unclosed attribute name");
      return out;
    }
    std::size_t start = pos_;
    while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
    std::string_view name = text_.substr(start, pos_ - start);
    if (name.empty() || IsKeyWord(name)) {
      // Steps back so that the reported position is the start of the refused word and not its end.
      pos_ = start;
      fail("an attribute name expected");
    }
    return std::string(name);
  }

  // Reads a value in single quotes. A backslash makes the next character literal, so 'it\'s' gives
  // it's. Blanks after the opening quote are kept, since skipping happens only before it.
  std::string quoted() {
    skip();
    if (!take('\'')) fail("a quoted value expected");
    std::string out;
    while (pos_ < text_.size() && text_[pos_] != '\'') {
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
      out.push_back(text_[pos_++]);
    }
    if (!take('\'')) fail("an unclosed quote");
    return out;
  }

  // Takes a key word when it comes next as a whole word.
  bool word(std::string_view w) {
    skip();
    if (text_.size() - pos_ < w.size() || !SameName(text_.substr(pos_, w.size()), w)) return false;
    // A word character right after the match means a longer name: ORDER is not taken as OR.
    // Nothing but blanks is consumed when the word does not fit, so callers can try one word after
    // another.
    if (pos_ + w.size() < text_.size() && IsWordChar(text_[pos_ + w.size()])) return false;
    pos_ += w.size();
    return true;
  }
  bool take(char c) {
    skip();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  [[noreturn]] void fail(const std::string& why) {
    // The message counts positions from 1 for people, while the exception carries the offset from
    // 0.
    throw LocatorSyntaxError("Filter " + why + " at position " + std::to_string(pos_ + 1), pos_);
  }

  // A view only: the text must outlive the reader, which holds within the single ParseFilter call.
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The text counts as a number only if strtod uses all of it: 1e1 reads as 10, while 12a and 12
// followed by a blank give none.
std::optional<double> AsNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') return std::nullopt;
  return value;
}

// Compiling a pattern costs more than matching it once, and a filter
// applies the same few patterns to every item of a walk: each thread keeps
// the patterns it compiled last.
class CompiledPatterns {
 public:
  CompiledPatterns() = default;
  CompiledPatterns(const CompiledPatterns&) = delete;
  CompiledPatterns& operator=(const CompiledPatterns&) = delete;

  // The compiled pattern; throws std::invalid_argument when it is no
  // valid pattern (nothing is kept of it then).
  const regex_t& get(const std::string& pattern) {
    for (auto at = kept_.begin(); at != kept_.end(); ++at) {
      if ((*at)->pattern != pattern) continue;
      // Moves the hit to the front and shifts those before it back by one, which keeps the order
      // of last use that eviction relies on.
      std::rotate(kept_.begin(), at, at + 1);
      return kept_.front()->regex;
    }
    // Compiled before anything is evicted: if the constructor throws, the kept patterns are
    // unchanged.
    auto entry = std::make_unique<Entry>(pattern);
    if (kept_.size() == kKept) kept_.pop_back();
    kept_.insert(kept_.begin(), std::move(entry));
    return kept_.front()->regex;
  }

 private:
  static constexpr std::size_t kKept = 8;
  // Held through a unique_ptr so that the compiled regex stays at its address while the vector
  // shifts its elements. A reference from get() is good until its entry is evicted. When regcomp
  // fails the constructor throws, so the destructor does not run and regfree never sees an
  // uncompiled regex.
  struct Entry {
    explicit Entry(const std::string& text) : pattern(text) {
      if (regcomp(&regex, pattern.c_str(), 0) != 0)
        throw std::invalid_argument("the pattern '" + pattern + "' is not valid");
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() { regfree(&regex); }
    std::string pattern;
    regex_t regex;
  };
  std::vector<std::unique_ptr<Entry>> kept_;  // the last used first
};

// POSIX matching reports the leftmost match and the longest from there, so checking its two ends
// is enough: a* on ab matches 0 to 1 of 2 characters and fails, and b on ab starts at 1 and fails.
bool WholeMatch(const std::string& pattern, const std::string& value) {
  thread_local CompiledPatterns compiled;
  regmatch_t match[1];
  return regexec(&compiled.get(pattern), value.c_str(), 1, match, 0) == 0 && match[0].rm_so == 0 &&
         static_cast<std::size_t>(match[0].rm_eo) == value.size();
}

bool Holds(const FilterNode& node, const FilterSubject& subject) {
  if (node.op == FilterOp::IsClass) return !node.values.empty() && subject.isKindOf(node.values[0]);
  std::string value = subject.property(node.attribute).value_or("");
  // Both branches yield a temporary string, whose life the reference extends to the end of the
  // function.
  const std::string& wanted = node.values.empty() ? std::string() : node.values[0];
  switch (node.op) {
    case FilterOp::Equal:
      return CompareValues(value, wanted) == 0;
    case FilterOp::NotEqual:
      return CompareValues(value, wanted) != 0;
    case FilterOp::Less:
      return CompareValues(value, wanted) < 0;
    case FilterOp::LessOrEqual:
      return CompareValues(value, wanted) <= 0;
    case FilterOp::Greater:
      return CompareValues(value, wanted) > 0;
    case FilterOp::GreaterOrEqual:
      return CompareValues(value, wanted) >= 0;
    case FilterOp::Matches:
      return WholeMatch(wanted, value);
    case FilterOp::NotMatches:
      return !WholeMatch(wanted, value);
    case FilterOp::In:
      // Items are compared like any other values, so an item 10 also accepts 10.0. An empty list
      // accepts nothing.
      for (const std::string& item : node.values)
        if (CompareValues(value, item) == 0) return true;
      return false;
    case FilterOp::IsClass:
      break;
  }
  return false;
}

}  // namespace

std::optional<FilterOp> FilterOpFromCode(long code) {
  for (const OpName& name : kOps)
    if (name.code == code) return name.op;
  return std::nullopt;
}

std::shared_ptr<FilterNode> MakeCondition(const std::string& attribute, FilterOp op, const std::string& value) {
  auto node = std::make_shared<FilterNode>();
  node->isGroup = false;
  node->attribute = attribute;
  node->op = op;
  if (op != FilterOp::In) {
    node->values.push_back(value);
    return node;
  }
  // The splitting for IN trims each item and keeps empty ones between commas, but drops an empty
  // last one: "a, ,b" gives a, an empty text and b; "a," gives only a; an empty text gives no
  // items.
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = value.find(',', start);
    std::string item = Trim(std::string_view(value).substr(start, comma - start));
    if (!item.empty() || comma != std::string::npos) node->values.push_back(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return node;
}

std::string WriteFilter(const FilterNode& filter) {
  std::string out;
  WriteNode(filter, out, true);
  return out;
}

std::shared_ptr<FilterNode> ParseFilter(std::string_view text) { return ExpressionReader(text).top(); }

// Every active child is evaluated, even once the outcome is settled, so an invalid pattern throws
// wherever it stands among them. Only children are tested for `active`, not the node passed in.
bool Passes(const FilterNode& filter, const FilterSubject& subject) {
  if (!filter.isGroup) return Holds(filter, subject);
  bool any = false, all = true, some = false;
  for (const auto& child : filter.children) {
    if (!child->active) continue;
    some = true;
    bool holds = Passes(*child, subject);
    any = any || holds;
    all = all && holds;
  }
  // A group without active children lets everything pass, an OR group too, although `any` is still
  // false then.
  if (!some) return true;
  return filter.orGroup ? any : all;
}

// Empty parts between commas are skipped, so "Name,,Size" gives two keys. For "Name DESC, Size"
// the first part is cut at its last blank into Name and DESC, and Size sorts ascending.
std::vector<SortKey> ParseSortKeys(std::string_view text) {
  std::vector<SortKey> keys;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string part = Trim(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    if (!part.empty()) {
      SortKey key;
      std::size_t blank = part.find_last_of(" \t");
      std::string last = blank == std::string::npos ? "" : part.substr(blank + 1);
      // The last word is removed only when it is a direction: "First Name" stays one property
      // name, and DESC alone, having no blank before it, is itself taken as the name.
      if (SameName(last, "DESC") || SameName(last, "ASC")) {
        key.descending = SameName(last, "DESC");
        part = Trim(std::string_view(part).substr(0, blank));
      }
      if (part.empty()) throw LocatorSyntaxError("Sort key without a property name", start);
      key.property = part;
      keys.push_back(key);
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return keys;
}

// 10 sorts after 9 because both are numbers, but before 9a, because one side that is no number
// makes the comparison textual.
int CompareValues(const std::string& a, const std::string& b) {
  std::optional<double> x = AsNumber(a), y = AsNumber(b);
  if (x && y) return *x < *y ? -1 : (*x > *y ? 1 : 0);
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace vorm::kdvi
