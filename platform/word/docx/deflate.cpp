#include "platform/word/docx/deflate.h"

#include <zlib.h>

#include <algorithm>

#include "platform/word/docx/error.h"

namespace vorm::word::docx {

namespace {

[[noreturn]] void Fail(const char* what, int rc) {
  throw WordError(WordError::Kind::Io, std::string(what) + " (zlib error " + std::to_string(rc) + ")");
}

}  // namespace

struct DeflateStream::State {
  z_stream z{};
  DeflatedPart out;
  bool open = false;
};

DeflateStream::DeflateStream(int level) : s_(std::make_unique<State>()) {
  // Raw deflate (negative window bits): the zip entry carries no zlib header.
  const int rc = deflateInit2(&s_->z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) Fail("cannot start compressing a part", rc);
  s_->open = true;
  s_->out.crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
}

DeflateStream::~DeflateStream() {
  if (s_ && s_->open) deflateEnd(&s_->z);
}

void DeflateStream::write(std::string_view data) {
  if (data.empty()) return;
  State& s = *s_;
  s.out.size += data.size();
  s.out.crc = static_cast<uint32_t>(crc32(s.out.crc, reinterpret_cast<const Bytef*>(data.data()),
                                          static_cast<uInt>(data.size())));
  s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.z.avail_in = static_cast<uInt>(data.size());
  while (s.z.avail_in > 0) {
    // Room for what this input can become, so one call takes it all.
    const size_t room = std::max<size_t>(deflateBound(&s.z, s.z.avail_in), 4096);
    const size_t used = s.out.bytes.size();
    s.out.bytes.resize(used + room);
    s.z.next_out = reinterpret_cast<Bytef*>(s.out.bytes.data() + used);
    s.z.avail_out = static_cast<uInt>(room);
    const int rc = deflate(&s.z, Z_NO_FLUSH);
    s.out.bytes.resize(used + room - s.z.avail_out);
    if (rc != Z_OK && rc != Z_BUF_ERROR) Fail("cannot compress a part", rc);
  }
}

DeflatedPart DeflateStream::finish() {
  State& s = *s_;
  s.z.next_in = nullptr;
  s.z.avail_in = 0;
  for (;;) {
    const size_t used = s.out.bytes.size();
    s.out.bytes.resize(used + 4096);
    s.z.next_out = reinterpret_cast<Bytef*>(s.out.bytes.data() + used);
    s.z.avail_out = 4096;
    const int rc = deflate(&s.z, Z_FINISH);
    s.out.bytes.resize(used + 4096 - s.z.avail_out);
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) Fail("cannot compress a part", rc);
  }
  deflateEnd(&s.z);
  s.open = false;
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
