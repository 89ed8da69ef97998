// What the adapter declares to the core, in order: its 31 types and each
// type's members and locators, recorded by the tests' core and
// compared with one listing (tests/data/registration.txt).
#include <gtest/gtest.h>

#include "adapters/testcore/listing.h"
#include "adapters/versioncontrol/adapterinstance.h"
#include "adapters/versioncontrol/tests/inprocess.h"

namespace kvtest {
namespace {

const std::string kListing = VORM_SOURCE_DIR "/adapters/versioncontrol/tests/data/registration.txt";

using Registration = InProcessAdapter;

// Regenerate with VORM_UPDATE_LISTINGS=1 after a deliberate change, and read the difference.
TEST_F(Registration, TheWholeRegistrationMatchesItsListing) {
  for (HRESULT hr : results_) EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(registrar_->TypeCount(), 31u);
  adaptertest::ExpectMatchesListing(registrar_->lines, kListing);
  EXPECT_TRUE(registrar_->errors.empty());
}

}  // namespace
}  // namespace kvtest
