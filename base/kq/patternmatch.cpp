/*
 * Compiles a wildcard pattern into a list of element objects and searches a text with it. Match
 * with a pattern resets the list, lets BuildPattern fill it and then calls the other Match, which
 * tries each start position through Run. Run walks elements and characters together and, at a
 * repeated element, calls MatchFrom to test whether the rest fits, which leads back into Run. The
 * compiled list stays in the object, so later searches can reuse it without the pattern.
 */
#include "base/kq/patternmatch.h"

#include <string>

int KQ_ExactCharacterCompare(const char* a, const char* b) { return *a == *b ? 1 : 0; }

// One compiled element of a pattern.
class KQ_TPatternElement {
 public:
  KQ_TPatternElement(KQ_CharacterCompare compare, bool negated) : compare_(compare), plain_(!negated) {}
  virtual ~KQ_TPatternElement() = default;
  virtual bool Matches(const char* character) const = 0;
  virtual bool IsEnd() const { return false; }

  // Set by BuildPattern after construction, because the repeat mark comes after its element in the
  // pattern.
  bool closure = false;

 protected:
  KQ_CharacterCompare compare_;
  // The answer a hit must give: true for a normal element, false for a negated one.
  bool plain_;
};

namespace {

// Marks the end of the compiled list. Run asks IsEnd before Matches, so reaching it means success
// whatever text is left.
class KQ_TEndElement : public KQ_TPatternElement {
 public:
  KQ_TEndElement() : KQ_TPatternElement(nullptr, false) {}
  bool Matches(const char*) const override { return false; }
  bool IsEnd() const override { return true; }
};

class KQ_TAnyElement : public KQ_TPatternElement {
 public:
  KQ_TAnyElement() : KQ_TPatternElement(nullptr, false) {}
  bool Matches(const char*) const override { return true; }
};

class KQ_TCharElement : public KQ_TPatternElement {
 public:
  KQ_TCharElement(KQ_CharacterCompare compare, bool negated, char c) : KQ_TPatternElement(compare, negated), c_(c) {}
  // For a negated 'a' and the character 'b', the comparison is false and plain_ is false, so the
  // two agree and the element matches.
  bool Matches(const char* character) const override { return (compare_(&c_, character) != 0) == plain_; }

 private:
  char c_;
};

// One hit among the members decides. An empty set therefore matches no character, and a negated
// empty set matches every one.
class KQ_TLiterals : public KQ_TPatternElement {
 public:
  KQ_TLiterals(KQ_CharacterCompare compare, bool negated) : KQ_TPatternElement(compare, negated) {}
  void Add(char c) { members_.push_back(c); }
  bool Matches(const char* character) const override {
    for (char member : members_) {
      if (compare_(&member, character) != 0) return plain_;
    }
    return !plain_;
  }

 private:
  std::string members_;
};

}  // namespace

KQ_TREPatternMatch::KQ_TREPatternMatch(KQ_CharacterCompare compare, char any, char escape, char negate, char closure,
                                       char setBegin, char setEnd)
    : KQ_TPatternMatch(compare) {
  SetMetacharacters(any, escape, negate, closure, setBegin, setEnd);
}

// Defined here because destroying the element pointers needs the complete KQ_TPatternElement,
// which the header only declares.
KQ_TREPatternMatch::~KQ_TREPatternMatch() = default;

// Affects the next compilation only; elements already built keep their meaning and their compare
// function.
void KQ_TREPatternMatch::SetMetacharacters(char any, char escape, char negate, char closure, char setBegin,
                                           char setEnd) {
  any_ = any;
  escape_ = escape;
  negate_ = negate;
  closure_ = closure;
  setBegin_ = setBegin;
  setEnd_ = setEnd;
}

std::int32_t KQ_TREPatternMatch::Match(const KQ_TVariableString& text, const KQ_TVariableString& pattern,
                                        std::uint32_t start) {
  pattern_ = pattern;
  patternLength_ = pattern_.Length();
  elements_.clear();
  // Each pattern character stores at most one element, so its length plus one slot for the end
  // marker is enough.
  elements_.resize(patternLength_ + 1);
  BuildPattern();
  return Match(text, start);
}

void KQ_TREPatternMatch::BuildPattern() {
  enum { Plain, InSet, Escaped, EscapedInSet } state = Plain;
  bool negate = false;
  std::uint32_t next = 0;
  std::uint32_t last = 0;
  // Not owning: the set is stored in elements_ as soon as it is opened, and its members are added
  // through this pointer.
  KQ_TLiterals* set = nullptr;
  auto is = [this](char meta, char c) { return compare_(&meta, &c) != 0; };
  auto store = [&](KQ_TPatternElement* element) {
    elements_[next].reset(element);
    last = next++;
  };

  for (std::uint32_t i = 0; i < patternLength_; ++i) {
    char c = *pattern_[i];
    switch (state) {
      case Plain:
        if (is(any_, c)) {
          store(new KQ_TAnyElement());  // a pending negation waits for the next element
        } else if (is(escape_, c)) {
          state = Escaped;
        } else if (is(negate_, c)) {
          negate = true;
        } else if (is(closure_, c)) {
          // The slot is still null when nothing has been stored yet, so a leading repeat mark has
          // no effect.
          if (elements_[last]) elements_[last]->closure = true;
        } else if (is(setBegin_, c)) {
          set = new KQ_TLiterals(compare_, negate);
          store(set);
          negate = false;
          state = InSet;
        } else if (is(setEnd_, c)) {
          // A set end outside a set is dropped.
        } else {
          store(new KQ_TCharElement(compare_, negate, c));
          negate = false;
        }
        break;
      case InSet:
        if (c == any_ || c == negate_ || c == closure_ || c == setBegin_) {
          // Dropped: these have no meaning inside a set.
        } else if (is(escape_, c)) {
          state = EscapedInSet;
        } else if (is(setEnd_, c)) {
          state = Plain;
        } else {
          set->Add(c);
        }
        break;
      case Escaped:
        store(new KQ_TCharElement(compare_, negate, c));
        negate = false;
        state = Plain;
        break;
      case EscapedInSet:
        set->Add(c);
        state = InSet;
        break;
    }
  }
  // Escapes, marks and set members take no slot of their own, so slots after this one can stay
  // null and a walk has to stop here.
  elements_[next].reset(new KQ_TEndElement());
}

std::int32_t KQ_TREPatternMatch::Match(const KQ_TVariableString& text, std::uint32_t start) {
  if (elements_.empty()) return -1;  // nothing compiled yet
  std::uint32_t length = text.Length();
  // An empty text, or a start at or past its end, gives -1 even for a pattern that could match
  // nothing; an empty pattern matches at start in any other case.
  for (std::uint32_t s = start; s < length; ++s) {
    if (Run(text, s, 0)) return static_cast<std::int32_t>(s);
  }
  return -1;
}

bool KQ_TREPatternMatch::MatchFrom(const KQ_TVariableString& text, std::uint32_t position,
                                   std::uint32_t element) const {
  if (text.Length() == 0 || position >= text.Length() || element > patternLength_ || elements_.empty()) return false;
  return Run(text, position, element);
}

// A repeated element takes the longest run after which the rest matches, else
// none; every other element must match the character at the position.
bool KQ_TREPatternMatch::Run(const KQ_TVariableString& text, std::uint32_t p, std::uint32_t e) const {
  std::uint32_t length = text.Length();
  for (;; ++e) {
    const KQ_TPatternElement& element = *elements_[e];
    if (element.IsEnd()) return true;
    if (element.closure) {
      std::uint32_t run = 0;
      while (p + run < length && element.Matches(text[p + run])) ++run;
      // Longest run first, giving characters back until the rest fits: for "a*ab" on "aaab" the
      // run is 3, the rest fails after 3 and fits after 2. If no length fits, p stays put and the
      // element counts as repeated zero times. MatchFrom refuses a position at the text's end, yet
      // "a*" on "aaa" still succeeds with k = 2, since the end marker does not require the text to
      // be used up.
      for (std::uint32_t k = run; k >= 1; --k) {
        if (MatchFrom(text, p + k, e + 1)) {
          p += k;
          break;
        }
      }
      continue;
    }
    if (p >= length || !element.Matches(text[p])) return false;
    ++p;
  }
}
