// What the adapter declares to the core, in order: its 31 types and each
// type's members and locators, recorded (recordingregistrar.h) and
// compared with one listing (tests/data/registration.txt).
#include <gtest/gtest.h>

#include <fstream>

#include "adapters/versioncontrol/adapterinstance.h"
#include "adapters/versioncontrol/tests/recordingregistrar.h"

namespace kvtest {
namespace {

const std::string kListing = VORM_SOURCE_DIR "/adapters/versioncontrol/tests/data/registration.txt";

using Registration = InProcessAdapter;

// Regenerate with VORM_UPDATE_LISTINGS=1 after a deliberate change, and read the difference.
TEST_F(Registration, TheWholeRegistrationMatchesItsListing) {
  for (HRESULT hr : results_) EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(registrar_->TypeCount(), 31u);
  std::string actual;
  for (const std::string& line : registrar_->lines) actual += line + "\n";
  if (getenv("VORM_UPDATE_LISTINGS")) std::ofstream(kListing) << actual;
  std::ifstream in(kListing);
  ASSERT_TRUE(in) << kListing;
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  const std::vector<std::string>& lines = registrar_->lines;
  size_t same = 0;
  while (same < lines.size() && same < expected.size() && lines[same] == expected[same]) ++same;
  EXPECT_EQ(same, expected.size()) << "first difference at line " << same + 1 << ": "
                                   << (same < lines.size() ? lines[same] : "<end>") << " / listed: "
                                   << (same < expected.size() ? expected[same] : "<end>");
  EXPECT_EQ(lines.size(), expected.size());
  EXPECT_TRUE(registrar_->errors.empty());
}

}  // namespace
}  // namespace kvtest
