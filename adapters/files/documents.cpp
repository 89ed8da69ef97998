// Reading and showing documents (documents.h).
#include "adapters/files/documents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "adapters/files/messages.h"
#include "adapters/files/settings.h"
#include "adapters/framework/frwexception.h"
#include "platform/win/handles.h"
#include "platform/win/process.h"

namespace folvan {
namespace {

constexpr const char* kNotRegular = "it is not a regular file";
constexpr const char* kExecutable = "it may be run as a program";
constexpr const char* kProgramContent = "its content is a program";

// How executables begin: a viewer handed one of these may run it.
constexpr std::string_view kProgramMagic[] = {"\x7F" "ELF", "#!", "MZ", "[Desktop Entry]"};

// An open file, closed when it goes.
class OpenFile {
 public:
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

std::string Head(int fd, std::size_t size) {
  std::string head(size, '\0');
  ssize_t n = 0;
  do {
    n = ::pread(fd, head.data(), head.size(), 0);
  } while (n < 0 && errno == EINTR);
  head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return head;
}

bool IsProgramContent(const std::string& head) {
  for (std::string_view magic : kProgramMagic) {
    if (std::string_view(head).starts_with(magic)) return true;
  }
  return false;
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
  const OpenFile file(path);
  if (file.fd() < 0) throw FRWException(kMsgCannotOpen, shownPath);
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) throw FRWException(kMsgNotADocument, shownPath, kNotRegular);
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) throw FRWException(kMsgNotADocument, shownPath, kExecutable);
  if (IsProgramContent(Head(file.fd(), 16))) throw FRWException(kMsgNotADocument, shownPath, kProgramContent);
  const std::string viewer = DocumentViewer();
  HANDLE process = vorm::win::StartProcess({viewer, path});
  if (!process) throw FRWException(kMsgViewerFailed, viewer, shownPath);
  CloseHandle(process);
}

}  // namespace folvan
