// Harness for the selection patterns of the XML document (the old
// XSL-pattern dialect turned into XPath): the input is the pattern. It is
// either refused with PatternError or translated; a translation is never
// shorter than nothing, and nothing else may escape.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/msxml/pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  const std::string pattern(reinterpret_cast<const char*>(data), size);
  try {
    if (vorm::msxml::TranslatePattern(pattern).empty()) vorm::fuzz::Fail("a pattern translated to nothing");
  } catch (const vorm::msxml::PatternError&) {
  }
  return 0;
}
