// File stamps: the file read in blocks through zlib's CRC-32.
#include "platform/word/om/impl/filestamp.h"

#include <sys/stat.h>
#include <zlib.h>

#include <fstream>
#include <vector>

namespace vorm::word::om {

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  FileStamp s;
  uLong crc = crc32_z(0L, Z_NULL, 0);
  std::vector<char> block(1 << 20);
  // A short read ends the loop, but its bytes still count: 2.5 MiB is taken as 1 MiB, 1 MiB and
  // half a MiB.
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = static_cast<size_t>(in.gcount());
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(block.data()), got);
    s.size += got;
  }
  // Reaching the end sets eof and fail in the normal course, so only bad() tells a read error
  // here.
  if (in.bad()) return std::nullopt;
  s.crc = static_cast<uint32_t>(crc);
  return s;
}

}  // namespace vorm::word::om
