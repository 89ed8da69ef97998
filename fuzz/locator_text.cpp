// Harness for the data-services core's readers of outside text: the input
// is read as a locator text, as picture-request segments, as a filter
// expression and as sort keys. A failure must be the readers' own
// exception; what reads is written, and the written text must read again
// and be written the same way. Then the input is stored as an argument
// value, which must come back byte for byte.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/kdvicore/filterexpression.h"
#include "platform/kdvicore/locatortext.h"

namespace {

using namespace vorm::kdvi;

template <class Read, class Write>
void CheckRoundTrip(const char* what, const std::string& input, Read read, Write write) {
  std::string written;
  try {
    written = write(read(input));
  } catch (const LocatorSyntaxError&) {
    return;
  }
  std::string again;
  try {
    again = write(read(written));
  } catch (const LocatorSyntaxError& error) {
    vorm::fuzz::Fail(std::string("a written ") + what + " does not read back (" + error.what() + "): " + written);
  }
  if (again != written)
    vorm::fuzz::Fail(std::string("a ") + what + " is written differently: " + written + " -> " + again);
}

std::string WriteSegments(const std::vector<LocatorSegment>& segments) {
  std::string out;
  for (const LocatorSegment& segment : segments) out += (out.empty() ? "" : "|") + WriteSegment(segment);
  return out;
}

void CheckValue(const std::string& value) {
  LocatorText built{"Domain", {{"Type", {{"Key", value}}}}};
  const std::string written = WriteLocatorText(built);
  try {
    LocatorText read = ParseLocatorText(written);
    if (read.segments.size() != 1 || *read.segments[0].find("Key") != value)
      vorm::fuzz::Fail("a value does not read back as written: " + written);
  } catch (const LocatorSyntaxError& error) {
    vorm::fuzz::Fail(std::string("a locator with a written value does not read (") + error.what() + "): " + written);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  const std::string input(reinterpret_cast<const char*>(data), size);
  CheckRoundTrip(
      "locator", input, [](const std::string& t) { return ParseLocatorText(t); }, WriteLocatorText);
  CheckRoundTrip(
      "picture request", input, [](const std::string& t) { return ParseSegments(t); }, WriteSegments);
  CheckRoundTrip(
      "filter", input, [](const std::string& t) { return ParseFilter(t); },
      [](const std::shared_ptr<FilterNode>& f) { return WriteFilter(*f); });
  try {
    ParseSortKeys(input);
  } catch (const LocatorSyntaxError&) {
  }
  CheckValue(input);
  return 0;
}
