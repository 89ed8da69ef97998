// Whole files read and written safely, for every layer that keeps files of
// its own (the word processor's packages, XML documents, web pages, the
// generator's reports): a read takes the file as one version, a write puts
// a whole new file in place atomically through a save file of the writer's
// own, so a reader never sees half of one and a failed write leaves the old
// file as it was. Failures are errno values.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace vorm::win {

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
  // put in place is removed. A working page or working copy
  // (webpagefiles.h) is renamed without the flushes: the page is flushed
  // when it is put in place or kept, the copy is never read after a crash.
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
// The same for the save files of any target in `folder` whose TAG is `tag`
// (a name that says what wrote them, such as a run's working copies).
void RemoveStaleTaggedSaveFiles(const std::string& folder, const std::string& tag);

// Whether the file at `path`, written by the process `owner`, was left by a
// process that ended: no process of that number runs on this machine and
// no process holds a lock on the file (as a writer on another machine
// sharing the folder does).
bool LeftByEndedProcess(const std::string& path, pid_t owner);

// The process of another program that holds a lock (flock or fcntl) on the
// file at `path`, as the system lists its locks: its number, -1 when the
// lock names none, 0 when no other process holds one (this process's own
// locks do not count).
int OtherLockHolder(const std::string& path);

// Why the file (or folder) at `path` is not to be replaced while another
// program holds a lock on it: "it is in use by process PID (NAME); it was
// not replaced" ("by another program" when the lock names no process); ""
// when no other program holds one. The message a refused save gives after
// the file's name.
std::string InUseRefusal(const std::string& path);

// The locks other programs hold, as the system listed them when this was
// made: OtherLockHolder and InUseRefusal for many files (a page's folder of
// thousands of pictures) from one read of the list, which is as long as
// the locks held on the machine.
class OtherLocks {
 public:
  OtherLocks();
  // OtherLockHolder's answer from this list.
  int HolderOf(const std::string& path) const;
  // InUseRefusal's answer from this list.
  std::string RefusalFor(const std::string& path) const;

 private:
  // The holder of the first lock of each file ("MAJOR:MINOR:INODE", as the
  // list names it) that is not this process's.
  std::unordered_map<std::string, int> holders_;
};

// Whether the file (or folder) at `path` may be replaced as far as its
// permissions go: EACCES when it is read-only, that is, when its owner may
// not write it (the platform's read-only attribute, which holds for root
// too), else the errno value when this process may not write it; 0 when it
// may, and when nothing is there.
int WriteRefusal(const std::string& path);

// Writes all `size` bytes at `bytes` to `fd`, again after an interruption;
// 0 or the errno value of the failure.
int WriteAll(int fd, const char* bytes, std::size_t size);

// Replaces `path` by a file holding `content`: a save file in the same
// folder, flushed to disk, renamed over the old one. An existing file keeps
// its permission bits. One that is read-only or that this process may not
// write is refused (WriteRefusal). Returns 0 or an errno value; `stamp`
// receives the new file's stamp.
int ReplaceFileContent(const std::string& path, const std::string& content, FileStamp* stamp);

// The same for content made while it is written: `writer` hands its bytes,
// a stretch at a time, to the sink it is given, which answers 0 or an
// errno value, and answers 0 or the first failure (its own or the sink's).
// A failure leaves the file as it was.
using ContentSink = std::function<int(const char* bytes, std::size_t size)>;
using ContentWriter = std::function<int(const ContentSink& write)>;
int ReplaceFileContentWith(const std::string& path, const ContentWriter& writer, FileStamp* stamp);

}  // namespace vorm::win
