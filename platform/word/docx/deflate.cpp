// Compressing parts in blocks on threads of the stream's own, and reading
// compressed parts back; a zlib failure is an Io WordError.
#include "platform/word/docx/deflate.h"

#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/word/docx/error.h"

namespace vorm::word::docx {

namespace {

[[noreturn]] void Fail(const char* what, int rc) {
  throw WordError(WordError::Kind::Io, std::string(what) + " (zlib error " + std::to_string(rc) + ")");
}

// How much of what came before a block it is primed with. Deflate could
// match against 32 KiB, but priming hashes every byte given: a report's
// markup repeats itself every record or so, a few hundred bytes, which the
// last 8 KiB hold many times over.
constexpr size_t kWindow = size_t{8} << 10;
// Blocks waiting or being compressed beyond one a thread: one, so that a
// thread that ends its block finds the next one waiting; the writer waits
// for the first block beyond that.
constexpr unsigned kBlocksWaiting = 1;
constexpr unsigned kMostThreads = 4;
// Room the output of a block grows by, and a block's own beyond kDeflateBlock,
// so that a block full to the brim is not copied into twice its room.
constexpr size_t kOutputStep = size_t{1} << 16;
constexpr size_t kBlockSlack = size_t{1} << 16;

// A block of a part and, once compressed, what it became.
struct Block {
  std::string input;
  std::string window;  // the input's last bytes before this block
  bool last = false;
  std::string output;
  uint32_t crc = 0;
  bool done = false;
  std::exception_ptr error;  // what compressing it threw (a WordError, or bad_alloc)
};

// One zlib stream that compresses blocks one after the other.
class BlockCompressor {
 public:
  explicit BlockCompressor(int level) {
    // Raw deflate (negative window bits): the zip entry carries no zlib header.
    const int rc = deflateInit2(&z_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) Fail("cannot start compressing a part", rc);
  }
  ~BlockCompressor() { deflateEnd(&z_); }
  BlockCompressor(const BlockCompressor&) = delete;
  BlockCompressor& operator=(const BlockCompressor&) = delete;

  // A block that is not the last ends with an empty stored block, on a byte
  // boundary and without the final mark, for the next one to follow.
  void run(Block& b) {
    int rc = deflateReset(&z_);
    if (rc == Z_OK && !b.window.empty())
      rc = deflateSetDictionary(&z_, reinterpret_cast<const Bytef*>(b.window.data()), static_cast<uInt>(b.window.size()));
    if (rc != Z_OK) Fail("cannot compress a part", rc);
    b.crc = static_cast<uint32_t>(crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(b.input.data()), b.input.size()));
    z_.next_in = reinterpret_cast<Bytef*>(b.input.data());
    z_.avail_in = static_cast<uInt>(b.input.size());
    const int flush = b.last ? Z_FINISH : Z_SYNC_FLUSH;
    size_t used = 0;
    for (;;) {
      // The output grows as it needs: a block shrinks to a small part of its size.
      if (b.output.size() < used + kOutputStep) b.output.resize(std::max(used + kOutputStep, b.output.capacity()));
      z_.next_out = reinterpret_cast<Bytef*>(b.output.data() + used);
      z_.avail_out = static_cast<uInt>(b.output.size() - used);
      rc = deflate(&z_, flush);
      used = b.output.size() - z_.avail_out;
      if (rc != Z_OK && rc != Z_BUF_ERROR && rc != Z_STREAM_END) Fail("cannot compress a part", rc);
      // Room left over: the flush is complete.
      if (b.last ? rc == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out > 0) break;
    }
    b.output.resize(used);
  }

 private:
  z_stream z_{};
};

// The last kWindow bytes of `before` followed by `input`.
void Slide(std::string& before, const std::string& input) {
  if (input.size() >= kWindow) {
    before.assign(input, input.size() - kWindow, kWindow);
    return;
  }
  before += input;
  if (before.size() > kWindow) before.erase(0, before.size() - kWindow);
}

}  // namespace

unsigned DeflateThreads() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int n = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return n <= 1 ? 0 : std::min(static_cast<unsigned>(n - 1), kMostThreads);
}

struct DeflateStream::State {
  int level;
  unsigned threads;
  DeflateSink* sink = nullptr;  // where compressed bytes go, when they are not kept in `out`
  std::string block;   // being gathered
  std::string window;  // the last bytes handed over, for the next block to match against
  DeflatedPart out;
  std::unique_ptr<BlockCompressor> own;  // the writer's, for blocks compressed on its thread
  // The threads', made on the writer's thread like the blocks, so that the
  // threads allocate nothing: memory freed earlier is used again rather than
  // new memory taken for each thread.
  std::vector<std::unique_ptr<BlockCompressor>> compressors;
  std::vector<std::unique_ptr<Block>> spare;

  std::mutex m;
  std::condition_variable work;  // a block is waiting, or the threads must stop
  std::condition_variable done;  // a block is compressed
  std::deque<Block*> waiting;
  std::deque<std::unique_ptr<Block>> inFlight;  // in the part's order
  std::vector<std::thread> workers;
  bool stop = false;

  void submit(bool last);
  void compressHere(Block& b);
  void startWorkers();
  void workerLoop(BlockCompressor& z);
  void collectFront();
  void append(Block& b);
  void stopWorkers();
};

void DeflateStream::State::submit(bool last) {
  std::unique_ptr<Block> b;
  if (spare.empty()) {
    b = std::make_unique<Block>();
    b->input.reserve(kDeflateBlock + kBlockSlack);
    b->output.reserve(kOutputStep);
  } else {
    b = std::move(spare.back());
    spare.pop_back();
  }
  b->input.swap(block);
  block.clear();
  b->window = window;
  Slide(window, b->input);
  b->last = last;
  // Threads start when a first full block is handed over: a part of one
  // block needs none.
  if (workers.empty() && !last && threads > 0) startWorkers();
  if (workers.empty()) {
    compressHere(*b);
    spare.push_back(std::move(b));
    return;
  }
  while (inFlight.size() >= workers.size() + kBlocksWaiting) collectFront();
  {
    std::lock_guard<std::mutex> lock(m);
    waiting.push_back(b.get());
    inFlight.push_back(std::move(b));
  }
  work.notify_one();
}

void DeflateStream::State::compressHere(Block& b) {
  if (!own) own = std::make_unique<BlockCompressor>(level);
  own->run(b);
  append(b);
}

void DeflateStream::State::startWorkers() {
  while (compressors.size() < threads) compressors.push_back(std::make_unique<BlockCompressor>(level));
  try {
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back([this, z = compressors[i].get()] { workerLoop(*z); });
  } catch (const std::system_error&) {
    // No more threads to be had: those started do the work, or the writer's own.
  }
}

void DeflateStream::State::workerLoop(BlockCompressor& z) {
  for (;;) {
    Block* b = nullptr;
    {
      std::unique_lock<std::mutex> lock(m);
      work.wait(lock, [&] { return stop || !waiting.empty(); });
      if (stop) return;
      b = waiting.front();
      waiting.pop_front();
    }
    try {
      z.run(*b);
    } catch (const std::exception&) {
      // Handed to the writer's thread, which throws it when it meets the block.
      b->error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(m);
      b->done = true;
    }
    done.notify_all();
  }
}

void DeflateStream::State::collectFront() {
  {
    std::unique_lock<std::mutex> lock(m);
    done.wait(lock, [&] { return inFlight.front()->done; });
  }
  std::unique_ptr<Block> b = std::move(inFlight.front());
  inFlight.pop_front();
  if (b->error) std::rethrow_exception(b->error);
  append(*b);
  b->done = false;
  spare.push_back(std::move(b));
}

void DeflateStream::State::append(Block& b) {
  if (sink)
    sink->put(b.output);
  else
    out.bytes += b.output;
  out.crc = static_cast<uint32_t>(crc32_combine(out.crc, b.crc, static_cast<z_off_t>(b.input.size())));
  out.size += b.input.size();
  b.input.clear();
  b.output.clear();
}

void DeflateStream::State::stopWorkers() {
  {
    std::lock_guard<std::mutex> lock(m);
    stop = true;
  }
  work.notify_all();
  for (std::thread& t : workers) t.join();
  workers.clear();
}

DeflateStream::DeflateStream(int level, unsigned threads, DeflateSink* sink) : s_(std::make_unique<State>()) {
  s_->level = level;
  s_->threads = threads;
  s_->sink = sink;
  s_->out.crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
}

DeflateStream::~DeflateStream() { s_->stopWorkers(); }

void DeflateStream::write(std::string_view data) {
  s_->block += data;
  flushIfFull();
}

std::string& DeflateStream::block() { return s_->block; }

void DeflateStream::flushIfFull() {
  if (s_->block.size() >= kDeflateBlock) s_->submit(false);
}

DeflatedPart DeflateStream::finish() {
  State& s = *s_;
  s.submit(true);
  while (!s.inFlight.empty()) s.collectFront();
  s.stopWorkers();
  s.out.bytes.shrink_to_fit();
  return std::move(s.out);
}

std::string Inflate(const DeflatedPart& part) {
  std::string out(static_cast<size_t>(part.size), '\0');
  z_stream z{};
  int rc = inflateInit2(&z, -MAX_WBITS);
  if (rc != Z_OK) Fail("cannot read a compressed part", rc);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.bytes.data()));
  z.avail_in = static_cast<uInt>(part.bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  rc = inflate(&z, Z_FINISH);
  const bool whole = rc == Z_STREAM_END && z.total_out == part.size;
  inflateEnd(&z);
  if (!whole) Fail("cannot read a compressed part", rc);
  const uLong crc = crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(out.data()), out.size());
  if (crc != part.crc) Fail("a compressed part does not match its size and CRC", rc);
  return out;
}

struct InflateStream::State {
  const DeflatedPart& part;
  z_stream z{};
  uint64_t out = 0;
  uint32_t crc = 0;
  bool ended = false;
  explicit State(const DeflatedPart& p) : part(p) {}
  ~State() { inflateEnd(&z); }
};

InflateStream::InflateStream(const DeflatedPart& part) {
  auto s = std::make_unique<State>(part);
  const int rc = inflateInit2(&s->z, -MAX_WBITS);
  if (rc != Z_OK) Fail("cannot read a compressed part", rc);
  s->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.bytes.data()));
  s->z.avail_in = static_cast<uInt>(part.bytes.size());
  s->crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
  s_ = std::move(s);
}

InflateStream::~InflateStream() = default;

size_t InflateStream::read(char* out, size_t size) {
  State& s = *s_;
  if (s.ended || size == 0) return 0;
  for (;;) {
    // Never more than the part claims: a damaged part cannot run on.
    const uint64_t left = s.part.size - s.out;
    const uInt room = static_cast<uInt>(std::min<uint64_t>({size, left + 1, uint64_t{1} << 30}));
    s.z.next_out = reinterpret_cast<Bytef*>(out);
    s.z.avail_out = room;
    const int rc = inflate(&s.z, Z_NO_FLUSH);
    const size_t got = room - s.z.avail_out;
    s.out += got;
    s.crc = static_cast<uint32_t>(crc32(s.crc, reinterpret_cast<const Bytef*>(out), static_cast<uInt>(got)));
    if (s.out > s.part.size) Fail("a compressed part expands to more than it claims", rc);
    if (rc == Z_STREAM_END) {
      s.ended = true;
      if (s.out != s.part.size || s.crc != s.part.crc) Fail("a compressed part does not match its size and CRC", rc);
      return got;
    }
    if (rc != Z_OK) Fail("cannot read a compressed part", rc);
    if (got > 0) return got;
    if (s.z.avail_in == 0) Fail("a compressed part ends too soon", rc);
  }
}

void CheckDeflated(const DeflatedPart& part, const std::string& file, const std::string& name) {
  try {
    InflateStream in(part);
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) > 0) {
    }
  } catch (const WordError& e) {
    throw DamagedEntry(file, name, e);
  }
}

WordError DamagedEntry(const std::string& file, const std::string& name, const WordError& cause) {
  return WordError(WordError::Kind::BadFile, file + ": damaged or truncated zip entry " + name + " (" + cause.what() + ")");
}

}  // namespace vorm::word::docx
