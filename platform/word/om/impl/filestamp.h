// What a file holds at one moment, to tell later whether it still holds
// the same bytes: its size and the CRC-32 of its content. Times and inodes
// are not asked: file times are kept to a clock tick, so a rewrite soon
// after a save may not change them, and a file written again with the same
// bytes reads as the same document anyway.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorm::word::om {

struct FileStamp {
  uint64_t size = 0;
  uint32_t crc = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path`, read through; nothing when it cannot be
// read (missing, not a regular file, no access, a read error).
std::optional<FileStamp> StampOf(const std::string& path);

}  // namespace vorm::word::om
