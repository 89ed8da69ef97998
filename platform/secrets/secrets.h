// The one helper for secrets that every tool and adapter of ours uses:
// SHA-256 and its keyed form (HMAC), the salted, stretched password hash
// that a tool keeps instead of a password (PBKDF2-HMAC-SHA256, checked in a
// time that does not depend on where a guess goes wrong), random bytes from
// the system, wiping a secret before its storage is given back, and taking
// a secret out of the process's environment, a text that wipes itself, and
// asking for a secret at a terminal without echo. The hashes are OpenSSL's
// (libcrypto); README.md says why and at what work factor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorm::secrets {

using Digest = std::array<std::uint8_t, 32>;

Digest Sha256(std::string_view data);
Digest HmacSha256(std::string_view key, std::string_view message);
// PBKDF2-HMAC-SHA256 (RFC 8018) of the password and salt over `rounds`
// iterations, 32 bytes long.
Digest PasswordHash(std::string_view password, std::string_view salt, int rounds);
// `length` random bytes from the system's source.
std::string RandomBytes(std::size_t length);
// Compares in a time that does not depend on where the first difference is.
bool SameDigest(const Digest& a, const Digest& b);

// Bytes as lower-case hexadecimal text, and back (none for a text that is
// not such).
std::string HexText(std::string_view bytes);
std::optional<std::string> BytesOfHex(std::string_view text);

// Overwrites the bytes in a way the compiler keeps.
void WipeBytes(void* bytes, std::size_t size);
// Overwrites the text's characters, then empties it.
void WipeText(std::string& text);
void WipeText(std::u16string& text);

// Wipes a text when the scope ends, however it ends.
class WipeOnExit {
 public:
  explicit WipeOnExit(std::string& text) : text_(text) {}
  ~WipeOnExit() { WipeText(text_); }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  std::string& text_;
};

// A secret text kept for a while (a remembered log-in): wiped when it is
// replaced, moved from or let go of, so no copy of it stays behind in
// freed memory.
class SecretString {
 public:
  SecretString() = default;
  explicit SecretString(std::string_view text) : text_(text) {}
  SecretString(const SecretString& other) : text_(other.text_) {}
  SecretString(SecretString&& other) noexcept : text_(other.text_) { WipeText(other.text_); }
  SecretString& operator=(const SecretString& other);
  SecretString& operator=(SecretString&& other) noexcept;
  ~SecretString() { WipeText(text_); }

  const std::string& text() const { return text_; }
  bool empty() const { return text_.empty(); }
  void Wipe() { WipeText(text_); }

 private:
  std::string text_;
};

// How a stored password was hashed. Every stored password carries its
// scheme, so that one kept by an earlier version is still checked.
enum class PasswordScheme {
  kPbkdf2Sha256,  // PBKDF2-HMAC-SHA256: what StorePassword writes
  // The scheme of our own before it: PBKDF2's rounds without the block
  // index in the first one. Checked, never written again.
  kHmacChain,
};

// The scheme's name where a stored password is kept as text, and the
// scheme of a name (none for a name of no scheme).
const char* SchemeName(PasswordScheme scheme);
std::optional<PasswordScheme> SchemeNamed(std::string_view name);

// What a tool keeps of a password: its scheme, a random salt, the number
// of rounds and the hash. The rounds are kept with it, so that a later,
// slower setting still reads the passwords set before.
struct StoredPassword {
  PasswordScheme scheme = PasswordScheme::kPbkdf2Sha256;
  std::string salt;
  int rounds = 0;
  Digest hash{};
};

// The rounds of a password stored now (README.md, Decisions). The build
// sets them (VORM_PASSWORD_ROUNDS, 600,000 unless the build says other);
// the sanitizer build of the tests stores with fewer, since there every
// log-on of a test would cost a second and a half of work that tests
// nothing the rounds change.
#ifndef VORM_PASSWORD_ROUNDS
#define VORM_PASSWORD_ROUNDS 600000
#endif
inline constexpr int kPasswordRounds = VORM_PASSWORD_ROUNDS;
// Rounds read from a file are held below this, so that a damaged file
// cannot stall a log-in for ever.
inline constexpr int kMostPasswordRounds = 5000000;

// A password to keep: a fresh salt and its hash.
StoredPassword StorePassword(std::string_view password);
// Whether the password is the stored one. Without a stored one (a user
// the tool does not know) the answer is false after the same work, so the
// time taken does not tell which users exist.
bool PasswordMatches(std::string_view password, const StoredPassword* stored);
// Whether a stored password that matched should be stored again
// (StorePassword) while its password is at hand: it was kept by an earlier
// scheme or with fewer rounds than a password stored now.
bool ShouldStoreAgain(const StoredPassword& stored);

// The value of an environment variable holding a secret, taken out of the
// environment: its bytes are overwritten where they stand (the process's
// first environment block stays readable to others for its whole life,
// in /proc/<pid>/environ) before the variable is removed, so no program
// started later inherits it either. Empty when the variable is not set.
std::string TakeEnvironmentSecret(const char* name);
// Asks for a secret on the descriptor `in`: at a terminal, `prompt` is
// written to `promptTo` and a line is read with echo off (the terminal's
// settings are put back however the read ends); from a pipe or a file, a
// line is read as it comes, without a prompt. It reads byte by byte, so
// nothing after the line is taken from the input. None at the end of the
// input before any byte.
std::optional<std::string> AskSecret(const std::string& prompt, int in, int promptTo);
// A secret a program is given: the variable's, taken out as above, when it
// is set; else asked for on standard input (AskSecret, the prompt on
// standard error); none when neither gives one.
std::optional<std::string> TakeGivenSecret(const char* variable, const std::string& prompt);

}  // namespace vorm::secrets
