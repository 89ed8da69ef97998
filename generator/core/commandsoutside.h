// Commands the generator does not reach: a command comment whose mark
// stands in a text box, a header, a footer or a note. The word processor
// keeps those as read, with no positions the passes can walk or copy into,
// so no road would generate such a command: its placeholders would show as
// data and its section would be written nowhere. A template that holds one
// is refused before anything is written.
#pragma once

#include <optional>

#include "base/vormstring.h"

namespace vorm::generator {

// Why the active template is refused, naming its first command outside the
// text and where it stands; nothing when every command stands in the text.
std::optional<VormString> CommandOutsideTextRefusal();

}  // namespace vorm::generator
