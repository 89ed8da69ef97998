// The text protocol of the Query export: escaping of the values a reply
// carries (element keys, key parts, picture paths), decoding of request
// arguments, the response header, and the escaping of ">" and "\" inside
// one part of an element key.
#pragma once

#include <string>
#include <string_view>

namespace vorm::rt {

// The header is "Success" or "Failure", a blank, the length in seven
// columns and a line end; the caller's buffer holds it with its NUL.
inline constexpr std::size_t kHeaderCapacity = 17;
// The longest reply text the seven-column length field can announce (the
// field counts the text plus one).
inline constexpr std::size_t kLongestReplyText = 9999998;

// A line end becomes \x0a; blank, comma and backslash \x20, \x2c, \x5c;
// ">" becomes \x3e when `escapeGreater` is set. Nothing else changes.
// Every reply writer sets it, for the keys of every class alike (the
// model's, the packages', the use cases', the classes' and their members'
// and relationships' too, whose keys were once written with ">" bare) and
// for the key parts of "#Decompose#": the add-in takes the class of a
// "#GetSelected#" line as the text before its first backslash, and decodes
// the escapes of every key line it takes, so a key with a bare ">" would
// name no class there, and one escaping for all classes keeps a key the
// same text whichever class's answer carried it.
std::string EscapeResultText(std::string_view text, bool escapeGreater = true);

// One argument token of a request to its value, with the C escapes (\xHH
// with hexadecimal digits in either case, \ooo octal, \n and kin). Decoding
// never reads past the token: an escape cut short by the token's end takes
// what is there. An escape that stands for NUL cannot be part of a text:
// `refused` is set and the value is empty, and the request is refused as
// malformed, because a value cut at the NUL would name another element or
// file than the caller sent without anyone seeing it.
std::string UnescapeArgument(std::string_view token, bool& refused);

// "Success" or "Failure", a blank, the length right-aligned in seven
// columns, a line end.
std::string FormatResponseHeader(bool success, std::size_t length);

// One identifier inside an element key: ">" and "\" are written as \x3e and
// \x5c, so that an identifier holding them stays one part of the key and
// the key splits only where its parts meet. KeyPartText reverses it.
std::string EscapeKeyPart(std::string_view identifier);
std::string KeyPartText(std::string_view part);

}  // namespace vorm::rt
