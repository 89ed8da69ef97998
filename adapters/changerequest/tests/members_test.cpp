// The adapter's types as the core is told them, handed a recording core in
// the test's process: the seven types of its own, their properties with
// value types and flags, their relationships with modes, multiplicity and
// targets, their locators and every locator key and argument by position
// (tests/data/members.txt); then what a database of the example tracker
// declares of its own record types, fields and stored queries
// (tests/data/database-members.txt). The listings are the adapter's
// contract with the core: templates name these members, and the core
// matches keys by position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/changerequest/adapterinstance.h"
#include "adapters/changerequest/database.h"
#include "adapters/changerequest/tests/trackerfixture.h"
#include "adapters/framework/arguments.h"
#include "adapters/framework/references.h"
#include "adapters/framework/registration.h"
#include "adapters/testcore/core.h"
#include "adapters/testcore/listing.h"
#include "platform/com/atl/object.h"
#include "platform/com/runtime.h"

namespace murrel::testing {
namespace {

const std::string kListing = VORM_SOURCE_DIR "/adapters/changerequest/tests/data/members.txt";
const std::string kDatabaseListing = VORM_SOURCE_DIR "/adapters/changerequest/tests/data/database-members.txt";

// The database locator's arguments by position.
class LogonArguments : public FRWArguments {
 public:
  explicit LogonArguments(std::vector<_variant_t> values) : values_(std::move(values)) {}
  _variant_t GetArgument(long position) override {
    return position >= 1 && static_cast<std::size_t>(position) <= values_.size() ? values_[position - 1] : _variant_t();
  }
  _variant_t GetNamedArgument(const OLECHAR*) override { return _variant_t(); }
  void SetArgument(long position, const VARIANT& value) override {
    if (position >= 1 && static_cast<std::size_t>(position) <= values_.size()) values_[position - 1] = value;
  }
  void SetNamedArgument(const OLECHAR*, const VARIANT&) override {}

 private:
  std::vector<_variant_t> values_;
};

class Members : public TrackerTest {
 protected:
  void SetUp() override {
    TrackerTest::SetUp();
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
    TrackerTest::TearDown();
  }

  // The database Defects, logged on through its locator, declaring its own
  // types to the recording core.
  FRWObjectReference<MurqDatabase> DeclareDatabaseTypes() {
    LogonArguments arguments({_variant_t("Defects"), _variant_t(kUser), _variant_t(kPassword), _variant_t(false),
                              _variant_t(""), _variant_t("PRIVATE")});
    FRWInternalObjectReference result;
    result.SetContainerPointer(instance_);
    EXPECT_EQ(FRWComMethod([&] { return MurqDatabase::Logon(arguments, result) ? S_OK : S_FALSE; }), S_OK);
    FRWObjectReference<MurqDatabase> database(dynamic_cast<MurqDatabase*>(result.GetObject()));
    if (!database) return database;
    FRWTypeDeclarationTable table(*instance_, static_cast<ITypeRegistrar*>(core_));
    EXPECT_EQ(FRWComMethod([&] { return database->RegisterOwnTypes(table) ? S_OK : S_FALSE; }), S_OK);
    return database;
  }

  adaptertest::Core* core_ = nullptr;
  CMurrelAdapterInstance* instance_ = nullptr;
};

// Regenerate with VORM_UPDATE_LISTINGS=1 only after a deliberate change of
// the contract, and read the difference line by line.
TEST_F(Members, TheStaticTypesAndTheirMembersMatchTheirListing) {
  adaptertest::ExpectMatchesListing(core_->lines, kListing);
}

// Record types of both lists, their fields by kind, stored queries, and
// the query type of each record type, in the schema's order.
TEST_F(Members, ADatabaseDeclaresItsRecordTypesFieldsAndQueriesAsListed) {
  const std::size_t before = core_->lines.size();
  ASSERT_TRUE(DeclareDatabaseTypes());
  adaptertest::ExpectMatchesListing(std::vector<std::string>(core_->lines.begin() + before, core_->lines.end()),
                                    kDatabaseListing);
}

}  // namespace
}  // namespace murrel::testing
