// A file's bytes read in place (mappedfile.h).
#include "platform/win/mappedfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vorm::win {

MappedFile::MappedFile(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) error_ = errno;
  else if (S_ISDIR(st.st_mode)) error_ = EISDIR;
  size_ = error_ == 0 ? static_cast<std::size_t>(st.st_size) : 0;
  // Mapping zero bytes would fail with EINVAL, so an empty file stays unmapped, with no error and
  // an empty text().
  if (size_ > 0) bytes_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (bytes_ == MAP_FAILED) {
    // Saved before close(), which could change errno. A successful mapping outlives the
    // descriptor.
    error_ = errno;
    bytes_ = nullptr;
  }
  ::close(fd);
}

MappedFile::~MappedFile() {
  if (bytes_) ::munmap(bytes_, size_);
}

}  // namespace vorm::win
