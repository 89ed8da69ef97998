// Reading and showing documents (documents.h).
#include "adapters/files/documents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "adapters/files/messages.h"
#include "adapters/files/settings.h"
#include "adapters/framework/frwexception.h"
#include "platform/win/handles.h"
#include "platform/win/process.h"
#include "platform/win/processfiles.h"

namespace folvan {
namespace {

constexpr const char* kNotRegular = "it is not a regular file";
constexpr const char* kExecutable = "it may be run as a program";
constexpr const char* kProgramContent = "its content is a program";
constexpr const char* kLauncherName = "it is a desktop launcher";
constexpr const char* kNoCopy = "no copy for the viewer could be made: ";

// How executables begin: a viewer handed one of these may run it.
constexpr std::string_view kProgramMagic[] = {"\x7F" "ELF", "#!", "MZ"};
// A desktop launcher's section: its readers pass over comments, blank
// lines and a byte-order mark before it, so it counts anywhere in the head.
constexpr std::string_view kLauncherSection = "[Desktop Entry]";
constexpr std::string_view kLauncherExtension = ".desktop";
// The bytes checked: as many as the desktop reads to tell a file's type
// from its content.
constexpr std::size_t kHeadSize = 4096;
constexpr std::size_t kCopyBlock = 64 * 1024;

// An open file, closed when it goes.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Up to `size` bytes from the file's current position; fewer only at its end.
std::string ReadUpTo(int fd, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, bytes.data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category());
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category());
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool IsProgramContent(std::string_view head) {
  for (std::string_view magic : kProgramMagic) {
    if (head.starts_with(magic)) return true;
  }
  return head.find(kLauncherSection) != std::string_view::npos;
}

bool HasLauncherName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  if (name.size() < kLauncherExtension.size()) return false;
  return std::equal(kLauncherExtension.begin(), kLauncherExtension.end(), name.end() - kLauncherExtension.size(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The copies handed to a viewer are kept in folders of this name, followed
// by the process's number (processfiles.h).
constexpr const char* kDetailsFolderPrefix = "vorm-details-";

// A folder of the temporary folder that only this user may enter, and the
// copy in it, made exclusively, removed again unless kept. A kept copy
// stays while its viewer may show it: the copies of processes that have
// ended go when the next one is made.
class PrivateCopy {
 public:
  explicit PrivateCopy(const std::string& name) {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    vorm::win::RemoveEntriesOfEndedProcesses(temp.string(), kDetailsFolderPrefix);
    std::string pattern = (temp / (vorm::win::ProcessTaggedName(kDetailsFolderPrefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category());
    folder_ = pattern;
    path_ = folder_ + "/" + name;
    // Read-only: what the user sees is a copy, changes to it would be lost.
    file_ = std::make_unique<OpenFile>(
        ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR));
    if (file_->fd() < 0) {
      const int error = errno;
      ::rmdir(folder_.c_str());
      throw std::system_error(error, std::generic_category());
    }
  }
  ~PrivateCopy() {
    file_.reset();
    if (kept_) return;
    ::unlink(path_.c_str());
    ::rmdir(folder_.c_str());
  }
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;

  int fd() const { return file_->fd(); }
  const std::string& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  std::string folder_, path_;
  std::unique_ptr<OpenFile> file_;
  bool kept_ = false;
};

// Copies the rest of the file (from its current position) into the copy.
void CopyRest(int from, int to) {
  for (std::string block = ReadUpTo(from, kCopyBlock); !block.empty(); block = ReadUpTo(from, kCopyBlock))
    WriteAll(to, block);
}

}  // namespace

void CheckTextFile(const std::string& path, const _bstr_t& shownPath, std::uint32_t limit) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  if (!S_ISREG(st.st_mode)) throw FRWException(kMsgNotADocument, shownPath, kNotRegular);
  if (static_cast<std::uint64_t>(st.st_size) > limit)
    throw FRWException(kMsgTextTooLarge, shownPath, std::to_string(st.st_size), std::to_string(limit));
}

void ShowDocument(const std::string& path, const _bstr_t& shownPath) {
  if (HasLauncherName(path)) throw FRWException(kMsgNotADocument, shownPath, kLauncherName);
  const OpenFile file(path);
  if (file.fd() < 0) throw FRWException(kMsgCannotOpen, shownPath);
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) throw FRWException(kMsgNotADocument, shownPath, kNotRegular);
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) throw FRWException(kMsgNotADocument, shownPath, kExecutable);
  const std::string name = std::filesystem::path(path).filename().string();
  std::unique_ptr<PrivateCopy> copy;
  try {
    // The head checked is the head copied: whatever the file becomes
    // meanwhile, the viewer gets these bytes.
    const std::string head = ReadUpTo(file.fd(), kHeadSize);
    if (IsProgramContent(head)) throw FRWException(kMsgNotADocument, shownPath, kProgramContent);
    copy = std::make_unique<PrivateCopy>(name);
    WriteAll(copy->fd(), head);
    CopyRest(file.fd(), copy->fd());
  } catch (const std::system_error& error) {
    throw FRWException(kMsgNotADocument, shownPath, kNoCopy + error.code().message());
  }
  const std::string viewer = DocumentViewer();
  HANDLE process = vorm::win::StartProcess({viewer, copy->path()});
  if (!process) throw FRWException(kMsgViewerFailed, viewer, shownPath);
  CloseHandle(process);
  copy->keep();
}

}  // namespace folvan
