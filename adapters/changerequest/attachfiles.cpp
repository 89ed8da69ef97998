// Attachment files (attachfiles.h).
#include "adapters/changerequest/attachfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "adapters/changerequest/messages.h"
#include "adapters/framework/frwexception.h"
#include "platform/win/files.h"

namespace murrel {
namespace {

// Attachment files are tracked by full path: PathFor turns a name into a path, CreateFile makes an
// empty file there and records it, and HasFile, Remove and RemoveFiles work from that path or
// record. The folder is made by the first PathFor and outlives RemoveFiles, so later paths reuse
// it until the destructor.
constexpr DWORD kTempPathSize = 4096;

std::string TempFolder() {
  std::vector<char> buffer(kTempPathSize);
  const DWORD length = GetTempPathA(kTempPathSize, buffer.data());
  // A length at or above the buffer size means the path did not fit.
  if (length == 0 || length >= kTempPathSize)
    throw FRWException(kMsgNoAttachmentFolder, "the temporary folder is not known");
  std::string folder(buffer.data(), length);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string SafeBaseName(const std::string& name) {
  std::string base = name;
  const std::size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base.erase(0, slash + 1);
  for (char& c : base)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ':') c = '_';
  // A name ending in a separator, such as "a/b/", is empty by now.
  if (base.empty() || base == "." || base == "..") return "_";
  return base;
}

AttachmentFolder::~AttachmentFolder() {
  RemoveFiles();
  // rmdir removes only an empty folder, so the files go first.
  if (!folder_.empty()) ::rmdir(folder_.c_str());
}

std::string AttachmentFolder::PathFor(const std::string& name) {
  if (folder_.empty()) {
    std::string pattern = TempFolder() + "/murrel-XXXXXX";
    if (!::mkdtemp(pattern.data()))
      throw FRWException(kMsgNoAttachmentFolder, std::string(std::strerror(errno)) + " (" + pattern + ")");
    // mkdtemp has replaced the X's in place; after a failure folder_ stays empty and the next call
    // tries again.
    folder_ = pattern;
  }
  const std::string path = folder_ + "/" + SafeBaseName(name);
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::path(path).lexically_normal().parent_path();
  if (parent != std::filesystem::path(folder_).lexically_normal())
    throw FRWException(kMsgAttachmentNotWritten, name, "its name leads out of the attachment folder");
  return path;
}

bool AttachmentFolder::HasFile(const std::string& path) const {
  struct stat st {};
  // lstat does not follow links, so a symbolic link at the path does not count.
  return files_.count(path) && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void AttachmentFolder::CreateFile(const std::string& path, const std::string& shownName) {
  // Names such as "a:b" and "a_b" share one path, and the later file replaces the earlier; a file
  // not recorded here stays, and O_EXCL then fails.
  if (files_.count(path)) ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw FRWException(kMsgAttachmentNotWritten, shownName, std::strerror(errno));
  ::close(fd);
  files_.insert(path);
}

void AttachmentFolder::Remove(const std::string& path) {
  ::unlink(path.c_str());
  files_.erase(path);
}

void AttachmentFolder::RemoveFiles() {
  for (const std::string& path : files_) ::unlink(path.c_str());
  files_.clear();
}

}  // namespace murrel
