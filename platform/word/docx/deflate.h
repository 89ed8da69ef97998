// A part compressed while it is being written, so that a large part (the
// document of a long report) never stands whole in memory uncompressed. The
// package stores the compressed bytes as they will go into the zip file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/word/docx/error.h"

namespace vorm::word::docx {

// The zip entry of a part, compressed (raw deflate) with its size and CRC-32.
struct DeflatedPart {
  std::string bytes;
  uint64_t size = 0;
  uint32_t crc = 0;
};

// Deflate level of every part we write. Generated parts are long runs of
// similar markup, which level 1 (zlib's fast matcher) already shrinks to a
// few percent of their size: on a large report it is about three times
// faster than the default level 6 for files about an eighth larger.
inline constexpr int kDeflateLevel = 1;

class DeflateStream {
 public:
  explicit DeflateStream(int level = kDeflateLevel);
  ~DeflateStream();
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  void write(std::string_view data);
  // Ends the stream and hands over the part; the stream is then spent.
  DeflatedPart finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The bytes of a deflated part; an Io WordError when they do not expand to
// its size and CRC-32.
std::string Inflate(const DeflatedPart& part);

// Expands a part only to check it, piece by piece: a part that does not
// expand to its size and CRC-32 is DamagedEntry's error.
void CheckDeflated(const DeflatedPart& part, const std::string& file, const std::string& name);
// The BadFile error of a zip entry `name` of `file` that does not expand
// as it should, with the reason `cause` gives.
WordError DamagedEntry(const std::string& file, const std::string& name, const WordError& cause);

// The bytes of a deflated part read piece by piece, so that a large part is
// never expanded whole. The part must outlive the stream. Data that does not
// expand to the part's size and CRC-32 is an Io WordError when it is met.
class InflateStream {
 public:
  explicit InflateStream(const DeflatedPart& part);
  ~InflateStream();
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;

  // Up to `size` next bytes into `out`; 0 once the part has been read whole.
  size_t read(char* out, size_t size);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace vorm::word::docx
