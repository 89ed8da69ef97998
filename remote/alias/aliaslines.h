// The check of an alias file's lines before its sections are read. The
// file is read with the platform's profile functions, which pass over lines
// they cannot place; an administrator's mistake there would quietly change
// what the domain shows, so such a line is reported, with its number. The
// rest of the file still counts, as those functions read it.
#pragma once

#include <string>

namespace vorm::remote {

// Empty when every line of `text` places; otherwise "line N: why" for the
// first one that does not.
std::string CheckAliasLines(const std::string& text);

}  // namespace vorm::remote
