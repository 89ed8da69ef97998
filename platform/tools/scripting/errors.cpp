// Failures of the file-system object (see errors.h). Every failure carries
// error information, so callers can report what went wrong with which path.
#include "platform/tools/scripting/errors.h"

#include <cerrno>
#include <cstring>

#include "platform/com/atl/error.h"
#include "platform/tools/scripting/scripting_interfaces.h"

namespace vorm::scripting {
namespace {

struct ErrorText {
  HRESULT hr;
  const char* text;
};

// The runtime's own texts for its codes.
constexpr ErrorText kErrorTexts[] = {
    {Scripting::CTL_E_ILLEGALFUNCTIONCALL, "Invalid procedure call or argument"},
    {Scripting::CTL_E_BADFILENAMEORNUMBER, "Bad file name or number"},
    {Scripting::CTL_E_FILENOTFOUND, "File not found"},
    {Scripting::CTL_E_DEVICEIOERROR, "Device I/O error"},
    {Scripting::CTL_E_PERMISSIONDENIED, "Permission denied"},
    {Scripting::CTL_E_PATHNOTFOUND, "Path not found"},
};

const char* TextOf(HRESULT hr) {
  for (const ErrorText& e : kErrorTexts)
    if (e.hr == hr) return e.text;
  return "Not available";
}

}  // namespace

HRESULT Fail(HRESULT hr, REFIID iid, const std::string& path) {
  std::string description = TextOf(hr);
  if (!path.empty()) description += ": " + path;
  return vorm::atl::ReportError(Scripting::CLSID_FileSystemObject, description, iid, hr);
}

HRESULT FailForErrno(int err, Wanted wanted, REFIID iid, const std::string& path) {
  const HRESULT missing = wanted == Wanted::kFile ? Scripting::CTL_E_FILENOTFOUND : Scripting::CTL_E_PATHNOTFOUND;
  switch (err) {
    case EACCES:
    case EPERM:
      return Fail(Scripting::CTL_E_PERMISSIONDENIED, iid, path);
    case ENAMETOOLONG:
      return Fail(Scripting::CTL_E_BADFILENAMEORNUMBER, iid, path);
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ELOOP:
      return Fail(missing, iid, path);
    default: {
      // Anything else is a fault of the device; its own text says which.
      const std::string detail = path + " (" + std::strerror(err) + ")";
      return Fail(Scripting::CTL_E_DEVICEIOERROR, iid, detail);
    }
  }
}

HRESULT FailBadName(REFIID iid) {
  return vorm::atl::ReportError(Scripting::CLSID_FileSystemObject, TextOf(Scripting::CTL_E_BADFILENAMEORNUMBER), iid,
                                Scripting::CTL_E_BADFILENAMEORNUMBER);
}

}  // namespace vorm::scripting
