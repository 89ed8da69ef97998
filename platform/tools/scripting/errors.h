// The failures of the file-system object: the runtime's error codes with
// error information that names the path, the mapping of the system's error
// numbers onto them, and the guard around every method of its objects.
#pragma once

#include <string>
#include <tuple>
#include <utility>

#include "platform/com/atl/guard.h"
#include "platform/com/interfaces.h"
#include "platform/tools/scripting/scripting_interfaces.h"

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

// The error table of the guard. The methods answer their own failures with
// the calls above; the guard answers only what is thrown inside them (the
// standard library's failures, out of memory first), with error information
// naming the file-system object as source.
struct ScriptingErrors : vorm::atl::ReportedBy<&Scripting::CLSID_FileSystemObject> {
  using Rows = std::tuple<>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "The file-system object ran out of memory";
};

// Runs the body of a method of interface `iid` on the guard.
template <class F>
HRESULT Guarded(REFIID iid, F&& body) {
  return vorm::atl::Guard<ScriptingErrors>(iid, std::forward<F>(body));
}

}  // namespace vorm::scripting
