/*
 * Orders two texts in up to three steps: the characters with ASCII case folded, then the length,
 * then, unless case is ignored, the first character that differs in case.
 */
#include "domains/textorder.h"

#include <algorithm>
#include <cctype>

namespace vorm::domains {

namespace {

int FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

}  // namespace

int CompareTextLocale(const VormString& a, const VormString& b, bool ignoreCase) {
  const std::string& x = a.str();
  const std::string& y = b.str();
  std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    int cx = FoldAscii(static_cast<unsigned char>(x[i]));
    int cy = FoldAscii(static_cast<unsigned char>(y[i]));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  if (ignoreCase) return 0;
  // Equal but for case: the first difference decides, lower case first.
  for (std::size_t i = 0; i < n; ++i) {
    // Characters that differ here are the two cases of one ASCII letter, so "abc" against "ABC" is
    // decided at the first one and gives -1.
    if (x[i] != y[i]) return std::islower(static_cast<unsigned char>(x[i])) ? -1 : 1;
  }
  return 0;
}

}  // namespace vorm::domains
