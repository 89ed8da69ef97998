// UTF-8 to and from code points, for the model and the libraries beside it.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace vorm::word::model {

// Malformed sequences become U+FFFD.
std::u32string Utf8ToU32(std::string_view s);
// The same into `out`, whose room is kept: for callers converting many texts.
void Utf8ToU32(std::string_view s, std::u32string& out);
std::string U32ToUtf8(const std::u32string& s);

using vorm::text::AppendUtf8;

}  // namespace vorm::word::model
