// Paths between the script runtime's COM strings and the bytes Linux names a
// file with. The runtime hands out paths as UTF-16 in which a byte that is
// not part of valid UTF-8 travels as the lone surrogate U+DC00 + byte; this
// turns them back into exactly the bytes of the name, so that a path never
// passes through a narrow code page on its way to open(), stat() or a
// program's argument vector.
#pragma once

#include <optional>
#include <string>

#include "platform/com/comdef.h"

namespace folvan {

// The path's bytes; std::nullopt for a text no Linux name can have (U+0000,
// or a lone surrogate other than the byte escapes). A null text is "".
std::optional<std::string> PathBytes(const _bstr_t& path);

}  // namespace folvan
