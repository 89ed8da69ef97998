// Where the picture export may write a file named by an argument text: in
// the folder the text names, never outside it. A request names a file as
// File(Path=...) (the folder is the file's own) or File(Dir=... Name=...)
// (the folder is Dir); either is refused when it climbs with "..", when a
// Name is absolute, or when a symbolic link on the way (a subfolder of the
// name, or the file itself) leads out of the folder.
#pragma once

#include <string>

namespace frw {

// Whether `path` (as the request gave it, "\" or "/" separated) may be
// written as a file inside its own folder.
bool PathStaysInItsFolder(const std::string& path);
// Whether `name` may be written inside the folder `dir`; the joined path
// goes to *target.
bool NameStaysInFolder(const std::string& dir, const std::string& name, std::string* target);

}  // namespace frw
