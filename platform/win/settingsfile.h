// File plumbing shared by the registry hives, the profile files and the
// word processor's packages: locking between processes, whole-file reads,
// and atomic replacement through a save file of the writer's own.
//
// Each settings file `F` in folder `D` has a companion lock file `D/.F.lock`
// (the settings file itself cannot carry the lock, since a write replaces it
// by a new file). Readers take the lock shared, writers exclusive.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/winerror.h"

namespace vorm::win::detail {

// What identifies one version of a file without reading it. A rename gives a
// new inode; ReplaceFileContent also makes the modification time strictly
// grow, so a file written twice within one clock tick still looks changed.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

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

// Reads a whole file. Returns 0 or an errno value (ENOENT when missing);
// `stamp` describes the version read.
int ReadFileContent(const std::string& path, std::string& content, FileStamp* stamp);

// A file written whole beside `target` and then put in its place. It is
// `.NAME.PID.TAG.tmp` in the target's folder (NAME the target's file name,
// PID the writing process, TAG letters and digits), made exclusively and
// locked (flock) for as long as this object holds it. Making one first
// removes the save files of the same target that a process left behind
// when it ended before putting them in place (RemoveStaleSaveFiles); a
// save file of one of them (a file written under a save file's name, as a
// report is while it is made) counts as the target's too.
class SaveFile {
 public:
  explicit SaveFile(const std::string& target);
  // A file not put in place is removed.
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;
  // 0 when the file is open for writing, else the errno value of the failure.
  int error() const { return error_; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Flushes the file to disk, gives it the permission bits of the file it
  // replaces (0644 for a new one), renames it over the target and makes the
  // rename durable. Returns 0 or an errno value; a file that could not be
  // put in place is removed.
  int commit();

 private:
  void discard();
  std::string target_;
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

// Removes the save files of `target` (as SaveFile names them) whose process
// is gone: one that no process on this machine of that number runs and whose
// lock no process holds, so that the file of a live writer, here or on
// another machine sharing the folder, is never touched.
void RemoveStaleSaveFiles(const std::string& target);

// Replaces `path` by a file holding `content`: a save file in the same
// folder, flushed to disk, renamed over the old one. An existing file keeps
// its permission bits. One whose owner may not write it (read-only, for
// root too) or that this process may not write is refused (EACCES). Returns 0 or an errno value; `stamp` receives the
// new file's stamp.
int ReplaceFileContent(const std::string& path, const std::string& content, FileStamp* stamp);

// The system error code for an errno value from the functions above;
// `otherwise` for the values without a closer match.
LONG ErrorFromErrno(int err, LONG otherwise);

}  // namespace vorm::win::detail
