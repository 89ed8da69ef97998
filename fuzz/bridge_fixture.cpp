// Harness for the stand-in remote data bridge's fixture files: the input is
// a fixture, read as a session reads it. A file that does not have the
// fixture's form must be refused with the reader's own error, never crash
// or throw anything else; a file that reads gives domains whose names are
// texts.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/bridge/fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vorm::fuzz::WriteScratch("fixture.json", data, size);
  try {
    std::shared_ptr<const vorm::bridge::Fixture> fixture = vorm::bridge::LoadFixture(path);
    for (const auto& domain : fixture->domains) (void)domain.name.size();
  } catch (const vorm::bridge::FixtureError&) {
    // Refused with the reader's own error: what a session reports.
  }
  return 0;
}
