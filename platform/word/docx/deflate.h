// A part compressed while it is being written, so that a large part (the
// document of a long report) never stands whole in memory uncompressed. The
// package stores the compressed bytes as they will go into the zip file, or
// they go to the file as they come (DeflateSink, PackageWriter).
//
// A large part is compressed in blocks side by side, on threads of the
// stream's own, while its writer goes on with the next block: each block is
// compressed on its own, matched against the last 8 KiB before it, and ends
// on a byte boundary, so that the blocks put end to end make one deflate
// stream. A part of one block is compressed on the writer's thread, as one
// plain stream. Errors of a block (zlib's, memory) are thrown on the
// writer's thread, as WordErrors, by the call that meets them; the threads
// end with the stream.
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

// How much markup a block gathers before it is handed over for compressing.
// Each block costs a few bytes more in the file and the hashing of the 8 KiB
// it is primed with; blocks in flight are held uncompressed, three at a time while
// one thread compresses: at 256 KiB they take a few MiB less at the end of a
// long report's run than at 1 MiB, for no time that can be measured.
inline constexpr size_t kDeflateBlock = size_t{256} << 10;

// Where a stream's compressed bytes go as they are made, when they are not
// kept: put() takes the next bytes of the part, in order, on the writer's
// thread, and may throw (a WordError) when they cannot be taken.
class DeflateSink {
 public:
  virtual ~DeflateSink() = default;
  virtual void put(std::string_view bytes) = 0;
};

// How many threads compress a part's blocks: one a core this process may
// run on besides the writer's, at most four; none on a single core. On two
// cores the writer and one thread keep pace with each other; a second
// thread would only take the writer's core from it.
unsigned DeflateThreads();

class DeflateStream {
 public:
  // With `threads` 0 every block is compressed on the writer's thread. The
  // bytes written are the same whatever the number of threads. With a
  // `sink` the compressed bytes go there as they come, and the part
  // finish() hands over has its size and CRC-32 but no bytes.
  explicit DeflateStream(int level = kDeflateLevel, unsigned threads = DeflateThreads(), DeflateSink* sink = nullptr);
  // Stops the threads (a block being compressed is finished first).
  ~DeflateStream();
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  void write(std::string_view data);
  // The block being gathered: a writer may append its markup there itself
  // and call flushIfFull() now and then, which spares copying it.
  std::string& block();
  // Hands the block over for compressing once it has reached kDeflateBlock;
  // waits while as many blocks are in flight as keep the threads busy.
  void flushIfFull();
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
