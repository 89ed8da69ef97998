// A file's bytes read in place, without a copy: the file mapped read-only
// and private, all its pages read at once (a page of the web generator is
// read through from its start). Only for a file no other program shortens
// while it is read (a page in a working folder of its own): reading past a
// file's new end stops the process. A file renamed over or removed while
// mapped stays readable through the mapping, as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorm::win {

class MappedFile {
 public:
  explicit MappedFile(const std::string& fileName);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // 0, or the errno value of the failure to open or map the file.
  int error() const { return error_; }
  std::string_view text() const {
    return bytes_ ? std::string_view(static_cast<const char*>(bytes_), size_) : std::string_view();
  }

 private:
  int error_ = 0;
  std::size_t size_ = 0;
  void* bytes_ = nullptr;
};

}  // namespace vorm::win
