// Harness for locator paths: the input is read as a locator; what reads is
// written, and the written text must read again and be written the same
// way. Then the input is stored as a value of a pair, which must come back
// byte for byte from the written locator: values are any text.
#include <cstdint>
#include <string>

#include "base/system/locatorpath.h"
#include "fuzz/support/fuzz_support.h"

namespace {

// Reads a locator; the failure code of a text that does not read, else 0.
int Read(const std::string& text, std::string& written) {
  try {
    LocatorPath locator(text.c_str());
    written = locator.toText();
    return 0;
  } catch (int code) {
    return code;
  }
}

void CheckFailureCode(int code) {
  if (code < 1 || code > 3) vorm::fuzz::Fail("a locator failure code outside 1 to 3: " + std::to_string(code));
}

void CheckRoundTrip(const std::string& input) {
  std::string written;
  if (int code = Read(input, written)) {
    CheckFailureCode(code);
    return;
  }
  std::string again;
  if (Read(written, again) != 0) vorm::fuzz::Fail("a written locator does not read back: " + written);
  if (again != written) vorm::fuzz::Fail("a locator read back is written differently: " + written + " -> " + again);
}

void CheckValue(const std::string& value) {
  LocatorPath built(nullptr);
  built.addSegment("Item", false);
  built.setValue("Item", "Id", value.c_str());
  const std::string written = built.toText();
  std::string back;
  try {
    LocatorPath read(written.c_str());
    read.getValue("Item", "Id", back);
  } catch (int code) {
    vorm::fuzz::Fail("a locator with a written value does not read back (" + std::to_string(code) + "): " + written);
  }
  if (back != value) vorm::fuzz::Fail("a value does not read back as written: " + written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  // Locators are C strings: the text ends at the first zero byte.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string input(text.c_str());
  CheckRoundTrip(input);
  CheckValue(input);
  return 0;
}
