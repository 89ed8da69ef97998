// The container library's wildcard matcher. A pattern is compiled into a list
// of elements (a literal character, any character, a set of characters; each
// may be negated, and repeated zero or more times) and the text is searched
// for the first position from which the elements consume a prefix of the rest.
//
// The metacharacters are given at construction; the system always uses
// ? (any), \ (escape), ~ (negate the next character or set), * (repeat the
// element before), { and } (a set).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/kq/variablestring.h"

class KQ_TPatternElement;

// Nonzero when the two characters count as equal.
using KQ_CharacterCompare = int (*)(const char*, const char*);
int KQ_ExactCharacterCompare(const char* a, const char* b);

class KQ_TPatternMatch {
 public:
  explicit KQ_TPatternMatch(KQ_CharacterCompare compare) : compare_(compare) {}
  virtual ~KQ_TPatternMatch() = default;
  virtual void SetCompareFunction(KQ_CharacterCompare compare) { compare_ = compare; }
  // Position of the first match at or after `start` with the pattern compiled
  // last, or -1.
  virtual std::int32_t Match(const KQ_TVariableString& text, std::uint32_t start) = 0;
  // Compiles `pattern`, then searches as above.
  virtual std::int32_t Match(const KQ_TVariableString& text, const KQ_TVariableString& pattern,
                             std::uint32_t start) = 0;

 protected:
  KQ_CharacterCompare compare_;
};

class KQ_TREPatternMatch : public KQ_TPatternMatch {
 public:
  KQ_TREPatternMatch(KQ_CharacterCompare compare, char any, char escape, char negate, char closure, char setBegin,
                     char setEnd);
  ~KQ_TREPatternMatch() override;

  virtual void SetMetacharacters(char any, char escape, char negate, char closure, char setBegin, char setEnd);
  std::int32_t Match(const KQ_TVariableString& text, std::uint32_t start) override;
  std::int32_t Match(const KQ_TVariableString& text, const KQ_TVariableString& pattern, std::uint32_t start) override;
  // Whether the elements from `element` on match the text from `position` on.
  bool MatchFrom(const KQ_TVariableString& text, std::uint32_t position, std::uint32_t element) const;

 private:
  // Compiling drops what does not fit the pattern language: a set end outside
  // a set, a metacharacter inside one, a repeat mark with nothing before it.
  void BuildPattern();
  bool Run(const KQ_TVariableString& text, std::uint32_t position, std::uint32_t element) const;

  KQ_TVariableString pattern_;
  std::uint32_t patternLength_ = 0;
  std::vector<std::unique_ptr<KQ_TPatternElement>> elements_;  // empty before the first compilation
  char any_, escape_, negate_, closure_, setBegin_, setEnd_;
};
