// The previous copy's working name, putting it in place, and keeping what
// runs that ended early left of it (previouscopy.h).
#include "generator/output/previouscopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "generator/output/reportnaming.h"
#include "platform/win/filecontent.h"

namespace fs = std::filesystem;

namespace {

constexpr char kWorkingEnd[] = ".before";
constexpr size_t kWorkingEndLength = sizeof kWorkingEnd - 1;
// The digits a process number may have.
constexpr size_t kLongestProcessNumber = 9;

// The previous copy's name and the process in a working copy's name
// (".NAME.PID.before"); false when `entry` is none.
bool ReadWorkingName(const std::string& entry, std::string& name, pid_t& process) {
  if (entry.size() <= kWorkingEndLength + 3 || entry[0] != '.' ||
      entry.compare(entry.size() - kWorkingEndLength, kWorkingEndLength, kWorkingEnd) != 0)
    return false;
  const std::string rest = entry.substr(1, entry.size() - 1 - kWorkingEndLength);
  const size_t dot = rest.rfind('.');
  if (dot == std::string::npos || dot == 0 || rest.size() - dot - 1 > kLongestProcessNumber || dot + 1 == rest.size())
    return false;
  for (size_t i = dot + 1; i < rest.size(); ++i)
    if (rest[i] < '0' || rest[i] > '9') return false;
  name = rest.substr(0, dot);
  process = static_cast<pid_t>(std::atol(rest.c_str() + dot + 1));
  return process > 0;
}

// The modification time of `path` in nanoseconds; false when it is missing.
bool ModifiedAt(const std::string& path, long long& at) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  at = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return true;
}

// Renames `from` to `to` unless something stands there: 0, EEXIST or
// another errno value.
int RenameIfFree(const std::string& from, const std::string& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

// Renames `from` to the first free "STEM (N)EXT" beside `copy`.
int RenameBeside(const std::string& from, const fs::path& copy, std::string& keptAs) {
  for (int n = 2;; ++n) {
    const fs::path beside =
        copy.parent_path() / (copy.stem().string() + " (" + std::to_string(n) + ")" + copy.extension().string());
    const int error = RenameIfFree(from, beside.string());
    if (error == EEXIST) continue;
    if (error == 0) keptAs = beside.string();
    return error;
  }
}

// Puts the working copy `working` in place as the previous copy `copy`
// (replacing one made at or before `madeAt`, the working copy's time, when
// `replace` allows it and nothing refuses it), else beside it. 0 when it is
// at `keptAs`.
int KeepCopy(const std::string& working, const fs::path& copy, bool replace, long long madeAt, std::string& keptAs) {
  if (replace && PreviousCopyRefusal(copy.string()).empty()) {
    long long copyAt = 0;
    int error = 0;
    if (!ModifiedAt(copy.string(), copyAt)) {
      error = RenameIfFree(working, copy.string());  // EEXIST: made just now, so newer
    } else if (copyAt <= madeAt) {
      std::error_code renamed;
      fs::rename(working, copy, renamed);
      error = renamed ? renamed.value() : 0;
    } else {
      error = EEXIST;
    }
    if (error == 0) {
      keptAs = copy.string();
      return 0;
    }
  }
  return RenameBeside(working, copy, keptAs);
}

// The working copy `entry` of `folder` as LeftCopy describes it, before it
// is settled; false when the entry is none.
bool FindWorkingCopy(const std::string& folder, const std::string& entry, LeftCopy& found) {
  std::string name;
  if (!ReadWorkingName(entry, name, found.process)) return false;
  found.left = (fs::path(folder) / entry).string();
  found.copy = (fs::path(folder) / name).string();
  const std::string document = DocumentOfPreviousCopy(VormString(name)).str();
  if (!document.empty()) found.document = (fs::path(folder) / document).string();
  return true;
}

// Removes the working copy when its document was not written after it
// (the copy is what the document still is), else keeps it (KeepCopy).
// False when it is gone already.
bool Settle(LeftCopy& found, const std::string& takenByThisRun) {
  long long madeAt = 0, documentAt = 0;
  if (!ModifiedAt(found.left, madeAt)) return false;
  if (!found.document.empty() && ModifiedAt(found.document, documentAt) && documentAt < madeAt)
    ::unlink(found.left.c_str());
  else
    found.error = KeepCopy(found.left, found.copy, found.copy != takenByThisRun, madeAt, found.keptAs);
  return true;
}

}  // namespace

VormString PreviousCopyWorkingPath(const VormString& copyPath) {
  const fs::path path(copyPath.str());
  const std::string name = "." + path.filename().string() + "." + std::to_string(::getpid()) + kWorkingEnd;
  return VormString((path.parent_path() / name).string());
}

std::string PreviousCopyRefusal(const std::string& copyPath, int* error) {
  if (error) *error = 0;
  if (std::string inUse = vorm::win::InUseRefusal(copyPath); !inUse.empty()) {
    if (error) *error = EBUSY;
    return inUse;
  }
  const int refused = vorm::win::WriteRefusal(copyPath);
  if (refused == 0) return std::string();
  if (error) *error = refused;
  return refused == EACCES ? "it is read-only; it was not replaced" : std::strerror(refused);
}

int PutPreviousCopyInPlace(const VormString& workingPath, const VormString& copyPath, std::string& keptAs,
                           std::string* why) {
  keptAs.clear();
  // A copy another program holds, or a read-only one, stays as it is: a
  // rename would replace it all the same.
  int error = 0;
  std::string reason = PreviousCopyRefusal(copyPath.str(), &error);
  if (error == 0) {
    std::error_code renamed;
    fs::rename(workingPath.str(), copyPath.str(), renamed);
    if (!renamed) {
      keptAs = copyPath.str();
      return 0;
    }
    error = renamed.value();
    reason = std::strerror(error);
  }
  if (why) *why = reason;
  std::string beside;
  if (RenameBeside(workingPath.str(), fs::path(copyPath.str()), beside) == 0) keptAs = beside;
  return error;
}

std::vector<LeftCopy> KeepCopiesOfEndedRuns(const std::string& folder, const std::string& takenByThisRun) {
  std::vector<LeftCopy> kept;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return kept;
  std::vector<std::string> entries;
  while (const dirent* entry = ::readdir(dir)) entries.emplace_back(entry->d_name);
  ::closedir(dir);
  for (const std::string& entry : entries) {
    LeftCopy found;
    if (!FindWorkingCopy(folder, entry, found) || !vorm::win::LeftByEndedProcess(found.left, found.process)) continue;
    if (Settle(found, takenByThisRun)) kept.push_back(found);
  }
  return kept;
}

LeftCopy SettleWorkingCopy(const std::string& workingPath) {
  LeftCopy found;
  const fs::path path(workingPath);
  if (FindWorkingCopy(path.parent_path().string(), path.filename().string(), found)) Settle(found, std::string());
  return found;
}
