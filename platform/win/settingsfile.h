// File plumbing of the registry hives and the profile files: locking
// between processes and the system error codes of file failures, over the
// whole-file reads and atomic replacement of filecontent.h.
//
// Each settings file `F` in folder `D` has a companion lock file `D/.F.lock`
// (the settings file itself cannot carry the lock, since a write replaces it
// by a new file). Readers take the lock shared, writers exclusive.
#pragma once

#include <string>

#include "platform/win/filecontent.h"
#include "platform/win/winerror.h"

namespace vorm::win::detail {

// One stat of `path`. Returns 0 or an errno value; a missing file gives 0
// with `exists` false.
int StampFile(const std::string& path, FileStamp& stamp);

// A lock on the companion lock file of `path`, held for the object's life.
// An exclusive lock makes the lock file; a shared one only uses an existing
// one, so that reading a file never leaves anything beside it. Readers may go
// on without the lock (`error()` tells why): writers replace files
// atomically, so a reader always sees one whole version.
class FileLock {
 public:
  FileLock(const std::string& path, bool exclusive);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // 0 when locked, else the errno value of the failure.
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// The system error code for an errno value from the functions above and
// those of filecontent.h; `otherwise` for the values without a closer match.
LONG ErrorFromErrno(int err, LONG otherwise);

}  // namespace vorm::win::detail
