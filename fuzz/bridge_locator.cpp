// Harness for the locator texts of the remote data bridge: the input is
// read as a locator text (and picture request or answer), as the
// conditions of a relationship filter, and masked as the bridge domains
// mask a text before it names an object, a cache entry or a log line.
//
// A text that does not read must be refused with LocatorSyntaxError. What
// reads is written segment by segment, and the written text must read back
// to the same segments and be written the same way. A masked text must
// keep every segment and value except the passwords, which read as the
// mask; and masking it again must change nothing, since a masked text is
// what the domains look the real text up by.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/bridge/locatortext.h"
#include "remote/bridge/credentials.h"

namespace {

using vorm::bridge::LocatorSyntaxError;
using vorm::bridge::TextSegment;

bool Read(const std::string& text, std::vector<TextSegment>& segments) {
  try {
    segments = vorm::bridge::ParseSegments(text);
    return true;
  } catch (const LocatorSyntaxError&) {
    return false;
  }
}

std::string Written(const std::vector<TextSegment>& segments) {
  std::string text;
  for (const TextSegment& segment : segments) text += (text.empty() ? "" : "|") + vorm::bridge::FormatSegment(segment);
  return text;
}

bool Same(const std::vector<TextSegment>& a, const std::vector<TextSegment>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].keys != b[i].keys) return false;
  return true;
}

void CheckRoundTrip(const std::vector<TextSegment>& segments) {
  const std::string written = Written(segments);
  std::vector<TextSegment> again;
  if (!Read(written, again)) vorm::fuzz::Fail("a written locator text does not read back: " + written);
  if (!Same(segments, again)) vorm::fuzz::Fail("a written locator text reads back otherwise: " + written);
  if (Written(again) != written) vorm::fuzz::Fail("a locator text read back is written differently: " + written);
}

// Every key holding the word in any letter case ("OldPassword" too).
bool IsPassword(const std::string& key) {
  std::string lower;
  for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("password") != std::string::npos;
}

void CheckMask(const std::string& text, const std::vector<TextSegment>* segments) {
  const std::string masked = vorm::remote::MaskPasswordsInText(text);
  if (vorm::remote::MaskPasswordsInText(masked) != masked)
    vorm::fuzz::Fail("a masked text is changed by masking it again: " + masked);
  if (segments == nullptr) return;
  std::vector<TextSegment> expected = *segments, read;
  for (TextSegment& segment : expected)
    for (auto& [key, value] : segment.keys)
      if (IsPassword(key)) value = vorm::remote::kMaskedPassword;
  if (!Read(masked, read) || !Same(read, expected))
    vorm::fuzz::Fail("a masked locator text does not read as the text with its passwords masked: " + masked);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<TextSegment> segments;
  const bool read = Read(input, segments);
  if (read) CheckRoundTrip(segments);
  CheckMask(input, read ? &segments : nullptr);
  // A relationship filter's conditions, as the bridge reads them.
  std::vector<TextSegment> conditions;
  if (Read("Filter(" + input + ")", conditions)) CheckRoundTrip(conditions);
  return 0;
}
