// SHA-256, its keyed form (HMAC) and a slow password hash built on it.
// The tracker keeps only such hashes of its users' passwords, and the
// change-request adapter compares log-in texts by their keyed hash instead
// of keeping the password itself. WipeText clears a secret before its
// storage is given back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorm::tracker {

using Digest = std::array<std::uint8_t, 32>;

Digest Sha256(std::string_view data);
Digest HmacSha256(std::string_view key, std::string_view message);
// The password stretched over `rounds` keyed hashes with the salt.
Digest PasswordHash(std::string_view password, std::string_view salt, int rounds);
// `length` random bytes from the system's source.
std::string RandomBytes(std::size_t length);
// Compares in a time that does not depend on where the first difference is.
bool SameDigest(const Digest& a, const Digest& b);
// Overwrites the text's characters in a way the compiler keeps.
void WipeText(std::string& text);
void WipeText(std::u16string& text);

}  // namespace vorm::tracker
