// The registration walks over a type's tables: what a well-formed table
// registers, and the failure a table that is not well formed, or an entry
// the core refuses, raises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/testcore/core.h"
#include "adapters/testing/tables.h"
#include "platform/com/runtime.h"

namespace wrenmarktest {
namespace {

using namespace wrenmark;

// Feeds small hand-made tables to RegisterMembers and RegisterLocators and checks what they
// register or which code they fail with. The three stub callbacks only fill the entries' function
// slots, since the tests register entries and read no artifact. Walk turns an FRWException into
// its code, so every outcome compares as a number: 517 for the bad member tables here, 514 for the
// bad locator tables, 0 when both walks finish. SetUp makes a fresh core_ and type_ for each test,
// but all the walks within one test share them.
HRESULT NoValue(CElement&, VARIANT*) { return S_OK; }
bool NoItems(CElement&, FRWArtifactAdapterCollection*) { return true; }
bool NoneInside(FRWInternalObject*, FRWArguments&, FRWInternalObjectReference&) { return false; }

class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    core_ = adaptertest::Core::Create();
    core_->traceLevel = 1;
    ITypeRegistrar* registrar = core_;
    short id = 0;
    // The core assigns the id here, and type_ is then built with it, so the declaration has to
    // come first.
    registrar->DeclareType(_bstr_t("Thing"), 0, 0, 0, &id);
    type_ = new FRWInternalObjectType(id, registrar, nullptr, nullptr, nullptr, false);
    // Drops what declaring the type recorded, so that a test counts only the lines of its own
    // walk.
    core_->lines.clear();
  }
  void TearDown() override {
    // The type was built with the core as its registrar, so it is released before the core's own
    // reference is given up.
    type_ = nullptr;
    static_cast<ITypeRegistrar*>(core_)->Release();
    CoUninitialize();
  }

  // The code of the failure the walks over the two tables raised, 0 when
  // both went through.
  unsigned long Walk(const std::vector<TypeEntry>& members, const std::vector<LocatorEntry>& locators) {
    FRWTypeRegistration registration(type_->GetTypeId(), nullptr, type_, core_);
    // The descriptor only points into the two vectors, which outlive it here. It carries their
    // full sizes, end markers included, so a marker at index 0 of a table of two entries can be
    // told from one in last place.
    const TypeDescriptor descriptor{u"Thing", members.data(), members.size(), locators.data(), locators.size(), IID{}};
    try {
      // Members go first because a locator's key names a property, as Key(1, "Name") does; a
      // failure here leaves the locators unwalked.
      RegisterMembers(registration, descriptor);
      RegisterLocators(registration, descriptor);
    } catch (const FRWException& failure) {
      return failure.GetCode();
    }
    return 0;
  }

  adaptertest::Core* core_ = nullptr;
  FRWObjectReference<FRWInternalObjectType> type_;
};

TEST_F(Tables, AWellFormedTableRegistersEachEntryInOrder) {
  EXPECT_EQ(Walk({Property(u"Name", VT_BSTR, 4, u"Name", true), Property(u"Size", VT_I4, 0, &NoValue),
                  Relationship(u"Parts", u"Thing", 1, true, &NoItems), EndOfMembers()},
                 {Locator(2, u"Inside", u"Thing", 0, &NoneInside), Key(1, u"Name"),
                  Argument(2, u"Password", VT_BSTR, 7, false), EndOfLocators()}),
            0u);
  // The two end markers add no line of their own.
  EXPECT_EQ(core_->lines.size(), 6u) << "three members, a locator, its key and its argument";
  const short id = type_->GetTypeId();
  // Ids follow the order in the table, counted apart for properties and relationships: Name is 1
  // and Size 2, while Parts, the third entry, is relationship 1.
  ASSERT_TRUE(type_->FindProperty(id, 1) && type_->FindProperty(id, 2));
  EXPECT_TRUE(type_->FindProperty(id, 1)->IsWritable());
  EXPECT_FALSE(type_->FindProperty(id, 2)->IsWritable());
  EXPECT_NE(type_->FindRelationship(id, 1), nullptr);
}

TEST_F(Tables, ATableNotWellFormedOrAnEntryRefusedFailsItsWalk) {
  TypeEntry graphic = Property(u"Picture", VT_BSTR, 0, u"Picture");
  // Only the kind is changed on an otherwise ordinary property, so the kind alone must cause the
  // failure.
  graphic.kind = kGraphicEntry;
  const LocatorEntry inside = Locator(2, u"Inside", u"Thing", 0, &NoneInside);
  struct Case {
    const char* what;
    std::vector<TypeEntry> members;
    std::vector<LocatorEntry> locators;
    unsigned long code;
  } cases[] = {
      {"an end marker before the last member", {EndOfMembers(), Property(u"Name", VT_BSTR, 0, u"Name")}, {}, 517},
      {"a member of no kind the walk registers", {graphic, EndOfMembers()}, {}, 517},
      {"a member the core refuses", {Property(u"Refused", VT_BSTR, 0, u"Refused"), EndOfMembers()}, {}, 517},
      {"an end marker before the last locator entry", {EndOfMembers()}, {EndOfLocators(), Key(1, u"Name")}, 514},
      {"a locator inside a type the core does not know",
       {EndOfMembers()},
       {Locator(2, u"Inside", u"Nowhere", 0, &NoneInside), EndOfLocators()},
       514},
      {"a key of no property", {EndOfMembers()}, {inside, Key(1, u"Missing"), EndOfLocators()}, 514},
  };
  // The refusal holds for every case below, but only the third one registers a member of that
  // name.
  core_->refused = {"Refused"};
  for (const Case& c : cases) EXPECT_EQ(Walk(c.members, c.locators), c.code) << c.what;
}

}  // namespace
}  // namespace wrenmarktest
