// Harness for the answers of legacy domain libraries: the input's first 20
// bytes are the header buffer as a library left it, the next four the
// reply length it reported (little-endian), the rest its reply buffer. The
// reply read from them must never hold more than the buffer did, nor text
// from beyond its first zero byte.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/status.h"
#include "fuzz/support/fuzz_support.h"
#include "remote/legacy/queryreply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  using vorm::legacy::kHeaderBufferSize;
  char header[kHeaderBufferSize] = {};
  const size_t headerBytes = std::min(size, kHeaderBufferSize - 1);
  std::memcpy(header, data, headerBytes);
  data += headerBytes;
  size -= headerBytes;
  int32_t length = 0;
  if (size >= 4) {
    length = static_cast<int32_t>(static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                                  static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24);
    data += 4;
    size -= 4;
  }
  // A buffer of exactly the bytes given, zero-terminated as a library's is
  // meant to be: reading past it is the sanitizer's to catch.
  auto buffer = std::make_unique<char[]>(size + 1);
  std::memcpy(buffer.get(), data, size);
  buffer[size] = '\0';
  const char* reply = size == 0 && length < 0 ? nullptr : buffer.get();
  vorm::legacy::QueryReply answer;
  VormStatus status;
  vorm::legacy::ReadQueryAnswer(header, reply, length, VormString("Fuzz"), VormString("Name key"), answer, status);
  const std::string held(buffer.get(), ::strnlen(buffer.get(), size));
  if (answer.text().size() > held.size() || held.compare(0, answer.text().size(), answer.text()) != 0)
    vorm::fuzz::Fail("the reply holds text the library did not return");
  return 0;
}
