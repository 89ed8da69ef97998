// The failures of the file-system object: the runtime's error codes with
// error information that names the path, and the mapping of the system's
// error numbers onto them.
#pragma once

#include <string>

#include "platform/com/interfaces.h"

namespace vorm::scripting {

// Which "not found" a missing entry gives: a file's or a folder's.
enum class Wanted { kFile, kFolder };

// Sets error information ("<runtime text>: <path>", the interface, the
// class's ProgID as source) and returns hr.
HRESULT Fail(HRESULT hr, REFIID iid, const std::string& path);
// The code for the system error `err` met while using `path`.
HRESULT FailForErrno(int err, Wanted wanted, REFIID iid, const std::string& path);
// A BSTR argument that is no Linux path (U+0000, a stray surrogate).
HRESULT FailBadName(REFIID iid);

}  // namespace vorm::scripting
