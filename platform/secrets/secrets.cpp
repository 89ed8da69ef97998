// SHA-256 and HMAC as their standards define them, and the rest of the
// secrets helper (secrets.h).
#include "platform/secrets/secrets.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace vorm::secrets {
namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

std::uint32_t Rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void Compress(std::uint32_t state[8], const std::uint8_t block[64]) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i)
    w[i] = (std::uint32_t(block[4 * i]) << 24) | (std::uint32_t(block[4 * i + 1]) << 16) |
           (std::uint32_t(block[4 * i + 2]) << 8) | std::uint32_t(block[4 * i + 3]);
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
                h = state[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 = h + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const std::uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state[0] += a, state[1] += b, state[2] += c, state[3] += d;
  state[4] += e, state[5] += f, state[6] += g, state[7] += h;
}

constexpr std::size_t kSaltLength = 16;

std::string_view View(const Digest& digest) {
  return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

}  // namespace

Digest Sha256(std::string_view data) {
  std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::size_t whole = data.size() / 64;
  for (std::size_t i = 0; i < whole; ++i) Compress(state, reinterpret_cast<const std::uint8_t*>(data.data()) + 64 * i);
  std::uint8_t tail[128] = {};
  const std::size_t rest = data.size() - 64 * whole;
  std::memcpy(tail, data.data() + 64 * whole, rest);
  tail[rest] = 0x80;
  const std::size_t tailLength = rest < 56 ? 64 : 128;
  const std::uint64_t bits = std::uint64_t(data.size()) * 8;
  for (int i = 0; i < 8; ++i) tail[tailLength - 1 - i] = std::uint8_t(bits >> (8 * i));
  Compress(state, tail);
  if (tailLength == 128) Compress(state, tail + 64);
  Digest digest;
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 4; ++k) digest[4 * i + k] = std::uint8_t(state[i] >> (24 - 8 * k));
  return digest;
}

Digest HmacSha256(std::string_view key, std::string_view message) {
  std::string block(64, '\0');
  if (key.size() > 64) {
    const Digest short_key = Sha256(key);
    std::memcpy(block.data(), short_key.data(), short_key.size());
  } else {
    std::memcpy(block.data(), key.data(), key.size());
  }
  std::string inner(block), outer(block);
  for (char& c : inner) c ^= 0x36;
  for (char& c : outer) c ^= 0x5c;
  inner.append(message);
  const Digest innerDigest = Sha256(inner);
  outer.append(View(innerDigest));
  const Digest result = Sha256(outer);
  WipeText(block);
  WipeText(inner);
  WipeText(outer);
  return result;
}

Digest PasswordHash(std::string_view password, std::string_view salt, int rounds) {
  Digest value = HmacSha256(password, salt);
  Digest result = value;
  for (int i = 1; i < rounds; ++i) {
    value = HmacSha256(password, View(value));
    for (std::size_t k = 0; k < result.size(); ++k) result[k] ^= value[k];
  }
  return result;
}

std::string RandomBytes(std::size_t length) {
  std::string bytes(length, '\0');
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("the system's random source cannot be opened");
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::read(fd, bytes.data() + done, length - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done != length) throw std::runtime_error("the system's random source gave too little");
  return bytes;
}

bool SameDigest(const Digest& a, const Digest& b) {
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= a[i] ^ b[i];
  return difference == 0;
}

std::string HexText(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0f]);
  }
  return text;
}

std::optional<std::string> BytesOfHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

void WipeBytes(void* bytes, std::size_t size) {
  volatile unsigned char* p = static_cast<unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

void WipeText(std::string& text) {
  WipeBytes(text.data(), text.size());
  text.clear();
}

void WipeText(std::u16string& text) {
  WipeBytes(text.data(), text.size() * sizeof(char16_t));
  text.clear();
}

StoredPassword StorePassword(std::string_view password) {
  StoredPassword stored{RandomBytes(kSaltLength), kPasswordRounds, {}};
  stored.hash = PasswordHash(password, stored.salt, stored.rounds);
  return stored;
}

bool PasswordMatches(std::string_view password, const StoredPassword* stored) {
  // An unknown user costs the same work as a known one.
  static const StoredPassword kNobody{"no such user", kPasswordRounds, {}};
  const StoredPassword& against = stored ? *stored : kNobody;
  const Digest hash = PasswordHash(password, against.salt, std::clamp(against.rounds, 1, kMostPasswordRounds));
  return SameDigest(hash, against.hash) && stored != nullptr;
}

std::string TakeEnvironmentSecret(const char* name) {
  char* value = std::getenv(name);
  if (value == nullptr) return {};
  std::string secret = value;
  WipeBytes(value, secret.size());
  ::unsetenv(name);
  return secret;
}

SecretString& SecretString::operator=(const SecretString& other) {
  if (this != &other) {
    WipeText(text_);
    text_ = other.text_;
  }
  return *this;
}

SecretString& SecretString::operator=(SecretString&& other) noexcept {
  if (this != &other) {
    WipeText(text_);
    text_ = other.text_;
    WipeText(other.text_);
  }
  return *this;
}

namespace {

// Echo off on a terminal for as long as it lives; the settings it found
// are put back when it ends.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd), saved_(), active_(::tcgetattr(fd, &saved_) == 0) {
    if (!active_) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    quiet.c_lflag |= ICANON;
    active_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  termios saved_;
  bool active_;
};

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// One line of `fd` without its end; none when the input ends first.
std::optional<std::string> ReadLine(int fd) {
  std::string line;
  line.reserve(256);  // a password's growth leaves no copies behind in freed memory
  bool any = false;
  for (char byte = 0;;) {
    const ssize_t n = ::read(fd, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    any = true;
    if (byte == '\n') break;
    line.push_back(byte);
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::optional<std::string> AskSecret(const std::string& prompt, int in, int promptTo) {
  if (!::isatty(in)) return ReadLine(in);
  std::optional<std::string> line;
  {
    const EchoOff quiet(in);  // before the prompt: what is typed after it is never shown
    WriteAll(promptTo, prompt);
    line = ReadLine(in);
  }
  WriteAll(promptTo, "\n");  // the Enter the terminal did not show
  return line;
}

std::optional<std::string> TakeGivenSecret(const char* variable, const std::string& prompt) {
  if (std::getenv(variable) != nullptr) return TakeEnvironmentSecret(variable);
  return AskSecret(prompt, STDIN_FILENO, STDERR_FILENO);
}

}  // namespace vorm::secrets
