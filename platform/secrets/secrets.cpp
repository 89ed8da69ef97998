// The secrets helper (secrets.h): the hashes are OpenSSL's, the rest our own.
#include "platform/secrets/secrets.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace vorm::secrets {
namespace {

constexpr std::size_t kSaltLength = 16;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

std::string_view View(const Digest& digest) {
  return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

// A failure of the library here is one of memory or of its set-up, never
// of the input: it is raised, not answered with a hash that is no hash.
[[noreturn]] void Fail(const char* what) { throw std::runtime_error(std::string("OpenSSL could not ") + what); }

// The earlier scheme: the first round is HMAC(password, salt) where PBKDF2
// hashes the salt with the block index after it. Kept to check the
// passwords stored by it until each is stored again.
Digest HmacChainHash(std::string_view password, std::string_view salt, int rounds) {
  Digest value = HmacSha256(password, salt);
  Digest result = value;
  for (int i = 1; i < rounds; ++i) {
    value = HmacSha256(password, View(value));
    for (std::size_t k = 0; k < result.size(); ++k) result[k] ^= value[k];
  }
  WipeBytes(value.data(), value.size());
  return result;
}

Digest HashOf(const StoredPassword& stored, std::string_view password) {
  const int rounds = std::clamp(stored.rounds, 1, kMostPasswordRounds);
  return stored.scheme == PasswordScheme::kHmacChain ? HmacChainHash(password, stored.salt, rounds)
                                                     : PasswordHash(password, stored.salt, rounds);
}

struct SchemeNameEntry {
  PasswordScheme scheme;
  const char* name;
};
constexpr SchemeNameEntry kSchemeNames[] = {
    {PasswordScheme::kPbkdf2Sha256, "pbkdf2-sha256"},
    {PasswordScheme::kHmacChain, "hmac-sha256"},  // the name the earlier scheme was stored under
};

}  // namespace

Digest Sha256(std::string_view data) {
  Digest digest{};
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 || size != digest.size())
    Fail("compute a SHA-256 digest");
  return digest;
}

Digest HmacSha256(std::string_view key, std::string_view message) {
  Digest mac{};
  unsigned int size = 0;
  // An empty key is a key like any other; the library wants a pointer for it.
  static const char kNoKey = 0;
  if (!HMAC(EVP_sha256(), key.empty() ? &kNoKey : key.data(), static_cast<int>(key.size()), Bytes(message),
            message.size(), mac.data(), &size) ||
      size != mac.size())
    Fail("compute an HMAC-SHA256");
  return mac;
}

Digest PasswordHash(std::string_view password, std::string_view salt, int rounds) {
  Digest hash{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), Bytes(salt), static_cast<int>(salt.size()),
                        std::max(rounds, 1), EVP_sha256(), static_cast<int>(hash.size()), hash.data()) != 1)
    Fail("compute a PBKDF2-HMAC-SHA256 hash");
  return hash;
}

const char* SchemeName(PasswordScheme scheme) {
  for (const SchemeNameEntry& entry : kSchemeNames)
    if (entry.scheme == scheme) return entry.name;
  return "";
}

std::optional<PasswordScheme> SchemeNamed(std::string_view name) {
  for (const SchemeNameEntry& entry : kSchemeNames)
    if (name == entry.name) return entry.scheme;
  return std::nullopt;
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
  StoredPassword stored{PasswordScheme::kPbkdf2Sha256, RandomBytes(kSaltLength), kPasswordRounds, {}};
  stored.hash = PasswordHash(password, stored.salt, stored.rounds);
  return stored;
}

bool PasswordMatches(std::string_view password, const StoredPassword* stored) {
  // An unknown user costs the same work as a known one.
  static const StoredPassword kNobody{PasswordScheme::kPbkdf2Sha256, "no such user", kPasswordRounds, {}};
  const StoredPassword& against = stored ? *stored : kNobody;
  const Digest hash = HashOf(against, password);
  return SameDigest(hash, against.hash) && stored != nullptr;
}

bool ShouldStoreAgain(const StoredPassword& stored) {
  return stored.scheme != PasswordScheme::kPbkdf2Sha256 || stored.rounds < kPasswordRounds;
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
