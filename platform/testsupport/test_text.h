// Texts as tests compare them: a COM string as bytes, and story text with
// its control characters made readable. Neither fails.
#pragma once

#include <string>

#include "platform/com/comdef.h"

namespace vorm::testing {

// The string's text in the process code page; a null string is "".
std::string TextOf(const _bstr_t& text);

// Story text made readable: {P} picture, {C} comment mark, { | } field
// begin, separator and end, {L} line break, # end of cell or row (a
// paragraph mark followed by the cell mark), / paragraph mark.
std::string ShowText(const std::string& text);
std::string ShowText(const _bstr_t& text);

}  // namespace vorm::testing
