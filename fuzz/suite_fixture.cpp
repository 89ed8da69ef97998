// Harness for the suite library's fixture files: the input is a fixture,
// read as the suite object reads it. A file that does not have the
// fixture's form must be refused with the reader's own error, never crash
// or throw anything else.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/tools/suite/fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vorm::fuzz::WriteScratch("suite.json", data, size);
  try {
    const vorm::suite::SuiteFixture fixture = vorm::suite::ReadSuiteFixture(path);
    for (const auto& [call, failure] : fixture.failures) (void)failure.description.size();
  } catch (const vorm::suite::SuiteFixtureError&) {
    // Refused with the reader's own error: what the suite object reports.
  }
  return 0;
}
