// Where the tracker keeps its database files, and how it writes an
// attachment's content to a file its client names.
#pragma once

#include <string>

namespace vorm::tracker {

// The folder of the databases when the registry names none: "murrel" in
// the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
std::string DefaultDatabaseFolder();

// The file of database `name` in the database set `set` (may be empty)
// under the folder the registry names (tracker_interfaces.h), else the
// default folder. A name or set that is not a plain name (empty, with a
// path separator, starting with a dot) raises kDatabaseMissing.
std::string DatabaseFile(const std::string& set, const std::string& name);

// Writes `content` to `path` without following a link at its end; false
// when the file cannot be opened or written whole.
bool WriteContent(const std::string& path, const std::string& content);

}  // namespace vorm::tracker
