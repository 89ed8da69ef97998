// What the file system holds at a path, and the listing of a folder, for
// the file-system object. Symbolic links are followed; anything that is not
// a regular file or a directory counts as neither.
#pragma once

#include <string>
#include <vector>

namespace vorm::scripting {

enum class EntryKind { kMissing, kFile, kFolder, kOther };

// The kind of entry at `path`; `err` holds the system error when it is
// missing (ENOENT when the entry is there but of another kind).
EntryKind KindOf(const std::string& path, int& err);

// The sub-folders and files of a folder, each sorted by name bytewise.
// Entries that vanish while the folder is read, broken links and other
// kinds are left out. False with `err` when the folder cannot be read.
struct Listing {
  std::vector<std::string> folders;
  std::vector<std::string> files;
};
bool ListFolder(const std::string& path, Listing& listing, int& err);

}  // namespace vorm::scripting
