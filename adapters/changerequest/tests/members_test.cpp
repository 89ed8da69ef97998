// The adapter's own types as the core is told them, handed a recording
// core in the test's process: the seven types, their properties with
// value types and flags, their relationships with modes, multiplicity and
// targets, their locators and every locator key and argument by position.
// The listing (tests/data/members.txt) is the adapter's contract with the
// core: templates name these members, and the core matches keys by
// position.
#include <gtest/gtest.h>

#include <string>

#include "adapters/changerequest/adapterinstance.h"
#include "adapters/testcore/core.h"
#include "adapters/testcore/listing.h"
#include "platform/com/atl/object.h"
#include "platform/com/runtime.h"

namespace murrel::testing {
namespace {

const std::string kListing = VORM_SOURCE_DIR "/adapters/changerequest/tests/data/members.txt";

class Members : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    core_ = adaptertest::Core::Create();
    vorm::atl::ComObject<CMurrelAdapterInstance>* adapter = nullptr;
    ASSERT_EQ(vorm::atl::ComObject<CMurrelAdapterInstance>::CreateInstance(&adapter), S_OK);
    adapter->AddRef();
    instance_ = adapter;
    ASSERT_EQ(instance_->SetCore(static_cast<ITypeRegistrar*>(core_)), S_OK);
    ITypeContainer* container = instance_;
    ASSERT_EQ(container->RegisterTypes(static_cast<ITypeRegistrar*>(core_)), S_OK);
    for (long i = 1; i <= static_cast<long>(core_->TypeCount()); ++i) ASSERT_EQ(container->RegisterTypeMembers(i), S_OK);
  }
  void TearDown() override {
    if (instance_) static_cast<IUnknown*>(static_cast<IAdapterInstance*>(instance_))->Release();
    static_cast<ITypeRegistrar*>(core_)->Release();
    CoUninitialize();
  }

  adaptertest::Core* core_ = nullptr;
  CMurrelAdapterInstance* instance_ = nullptr;
};

// Regenerate with VORM_UPDATE_LISTINGS=1 only after a deliberate change of
// the contract, and read the difference line by line.
TEST_F(Members, TheStaticTypesAndTheirMembersMatchTheirListing) {
  adaptertest::ExpectMatchesListing(core_->lines, kListing);
}

}  // namespace
}  // namespace murrel::testing
