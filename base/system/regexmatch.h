// The pattern operator of the command language: whether a text holds a match
// of a basic regular expression.
//
// The language: ordinary characters, '.', '*', \{m,n\}, [...] and [^...],
// '^' at the start and '$' at the end, \( \) groups with \1 to \9, the word
// edges \< and \>, \n for a line feed, and a backslash before any other
// character for that character. Bytes, no multibyte awareness. Counts of a
// repetition go up to 255 and a pattern has at most nine groups; beyond them
// it does not compile. The pattern ends at its first line feed, so one that
// begins with a line feed is empty: an empty pattern reuses the one compiled
// last, and matches nothing before any was.
#pragma once

#include "base/vormstring.h"

// True when the pattern compiles and matches somewhere in the subject; a
// pattern that does not compile matches nothing.
bool MatchRegularExpression(const VormString& subject, const VormString& pattern);

namespace vorm::base {

// Forgets the pattern compiled last. For tests.
void ResetRegularExpression();

}  // namespace vorm::base
