// The platform's locale order of texts, by which text values compare.
#pragma once

#include "base/vormstring.h"

namespace vorm::domains {

// Negative, 0 or positive: letters ignoring case first, then lower case
// before upper case, then the bytes; 0 only for equal texts. With
// `ignoreCase`, texts equal but for the case of ASCII letters compare 0.
int CompareTextLocale(const VormString& a, const VormString& b, bool ignoreCase);

}  // namespace vorm::domains
