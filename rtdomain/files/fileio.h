// File plumbing of the file units: whole files replaced atomically, so a
// failed write leaves the file as it was, and a folder made one level deep.
#pragma once

#include <string>
#include <string_view>

namespace vorm::rt {

// Replaces the file at `path` by `content`. False when it cannot be written.
bool ReplaceFile(const std::string& path, std::string_view content);

// True when `folder` is a folder, or was missing and has been made (its
// parent must exist: nothing above it is made).
bool EnsureFolder(const std::string& folder);

// "<parent>/<name>", spelled as the folder already there spells it when one
// differs only in case: the add-in makes its user-data folders in lower case
// ("logs", "temp"), and on Windows the two spellings named one folder.
std::string SubfolderPath(const std::string& parent, const std::string& name);

// The path's last name, after its last "/" or "\".
std::string_view LastName(std::string_view path);

}  // namespace vorm::rt
