// Texts of the file-system object: paths between BSTRs and Linux byte
// strings, the name parts of a path, the absolute form of a path, and file
// content as text. Conversions never fail silently: a path that cannot be a
// Linux name is refused (std::nullopt), content always decodes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/com/oleauto.h"

namespace vorm::scripting {

// UTF-16 -> path bytes, exactly: pairs and single units become UTF-8, the
// lone surrogates U+DC80..U+DCFF become the byte they carry. U+0000 and every
// other lone surrogate refuse the path. A null BSTR is the empty path.
std::optional<std::string> PathFromBstr(BSTR path);
// Path bytes -> UTF-16 (a new BSTR): valid UTF-8 as it reads, every other
// byte b as the lone surrogate U+DC00 + b.
BSTR PathToBstr(std::string_view path);

// File content -> UTF-16: valid UTF-8 as it reads, every other byte as its
// Windows-1252 character.
std::u16string DecodeContent(std::string_view bytes);

// The path with the separator rule applied: as given when it names an
// existing entry, else with every `\` read as `/`.
std::string WithSeparators(const std::string& path);

// The last component of a path (after WithSeparators), a trailing `/`
// ignored; empty for "/" and "".
std::string LastComponent(const std::string& path);
// A name without its extension, and the extension: split at the last dot;
// "." and ".." have no extension.
std::string BaseName(const std::string& name);
std::string ExtensionName(const std::string& name);

// The absolute form (after WithSeparators): relative to the current folder,
// `.` and `..` resolved by text, no trailing `/` except for the root.
// Empty for an empty path.
std::string AbsolutePath(const std::string& path);
// The folder holding an absolute path ("/" for "/x"); empty for "/".
std::string ParentPath(const std::string& absolute);
// `name` inside the absolute folder path.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace vorm::scripting
