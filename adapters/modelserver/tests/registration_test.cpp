// What the adapter declares to the core: the whole registration as one
// listing (tests/data/registration.txt), the order of the type map, the
// kinds that share a type, and what a refused member or locator does.
#include <gtest/gtest.h>

#include "adapters/modelserver/tests/adapterfixture.h"
#include "adapters/modelserver/typemap.h"
#include "adapters/testcore/listing.h"

namespace zptest {
namespace {

using namespace zeltpask;

const std::string kListing = VORM_SOURCE_DIR "/adapters/modelserver/tests/data/registration.txt";

using Registration = AdapterFixture;

// Regenerate with VORM_UPDATE_LISTINGS=1 after a deliberate change, and read the difference.
TEST_F(Registration, TheWholeRegistrationMatchesItsListing) {
  adaptertest::ExpectMatchesListing(core_->lines, kListing);
}

TEST_F(Registration, TypesAreDeclaredInMapOrderWithTheTwoWithoutFactoryLast) {
  ASSERT_EQ(core_->TypeCount(), 169u);
  EXPECT_EQ(core_->lines.front(), "type 1 Element base=- abstract=0 own=0");
  std::vector<std::string> types;
  for (const std::string& line : core_->lines)
    if (line.rfind("type ", 0) == 0) types.push_back(line);
  EXPECT_EQ(types[166], "type 167 Model base=Package abstract=0 own=0");
  EXPECT_EQ(types[167], "type 168 TaggedValueCategory base=- abstract=0 own=0");
  EXPECT_EQ(types[168], "type 169 UMLPoint base=- abstract=0 own=0");
  // Every base is declared before the types derived from it.
  for (const char* chain : {"Diagram", "StateDiagram", "ActivityDiagram"}) EXPECT_NE(core_->TypeId(chain), 0);
  EXPECT_LT(core_->TypeId("Diagram"), core_->TypeId("StateDiagram"));
  EXPECT_LT(core_->TypeId("StateDiagram"), core_->TypeId("ActivityDiagram"));
  EXPECT_EQ(core_->TypeId("Blob"), 0);
}

TEST_F(Registration, KindsThatShareATypeFindItsEntry) {
  const struct {
    const char16_t* kind;
    const char16_t* type;
  } cases[] = {{u"BooleanTaggedValue", u"TaggedValue"}, {u"BlobTaggedValue", u"TaggedValue"},
               {u"ReferencesTaggedValue", u"TaggedValue"}, {u"Rule", u"Constraint"},
               {u"Class", u"Class"}, {u"Model", u"Model"}};
  for (const auto& c : cases) {
    const TypeMapEntry* entry = FindTypeMapEntry(c.kind);
    ASSERT_NE(entry, nullptr) << Narrow(c.kind);
    EXPECT_EQ(std::u16string(entry->descriptor().name), c.type);
  }
  EXPECT_EQ(FindTypeMapEntry(u""), nullptr);
  EXPECT_EQ(FindTypeMapEntry(u"Blob"), nullptr);
  EXPECT_EQ(FindTypeMapEntry(static_cast<const OLECHAR*>(nullptr)), nullptr);
}

TEST_F(Registration, NoMemberIsWritable) {
  for (const std::string& line : core_->lines) {
    if (line.rfind("property ", 0) == 0) {
      EXPECT_NE(line.find("writable=0"), std::string::npos) << line;
    }
    if (line.rfind("relationship ", 0) == 0) {
      EXPECT_NE(line.find("settable=0"), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace zptest

namespace zptest {
namespace {

using namespace zeltpask;

// The core refuses Constraint's "Body", and every locator.
class RefusedRegistration : public AdapterFixture {
 protected:
  RefusedRegistration() {
    refuse_ = {"Body"};
    refuseLocators_ = true;
  }

  HRESULT MembersOf(const std::string& type) { return memberResults_[core_->TypeId(type) - adaptertest::Core::kFirstTypeId]; }
};

// On purpose every later read of a type whose registration failed gives
// that failure, rather than answering from the members declared before it.
TEST_F(RefusedRegistration, ARefusedMemberFailsItsTypeAndEveryLaterReadSaysSo) {
  EXPECT_EQ(MembersOf("Constraint"), static_cast<HRESULT>(0x80048000 + kFRWMsgTypeRegistration));
  EXPECT_EQ(MembersOf("Element"), static_cast<HRESULT>(0x80048000 + kFRWMsgGenericError));
  EXPECT_EQ(MembersOf("Model"), static_cast<HRESULT>(0x80048000 + kFRWMsgGenericError));
  EXPECT_EQ(MembersOf("Actor"), S_OK);
  // The point's locator is refused without failing the point's type: its
  // properties stay declared.
  EXPECT_EQ(MembersOf("UMLPoint"), S_OK);
  int pointProperties = 0;
  for (const std::string& line : core_->lines) pointProperties += line.rfind("property UMLPoint.", 0) == 0;
  EXPECT_EQ(pointProperties, 3);
  // Nothing after the refused member was declared.
  for (const std::string& line : core_->lines) EXPECT_EQ(line.find("Constraint.ConstrainedElements"), std::string::npos);
  // A member of the half-described type answers with the registration's failure.
  FakeObject& rule = Named(u"Rule", u"R", {IID_Constraint});
  FRWInternalObject* object = ObjectFor(rule);
  VARIANT value;
  VariantInit(&value);
  try {
    object->GetProperty(u"Body", core_->TypeId("Constraint"), 1, &value);
    ADD_FAILURE() << "no failure";
  } catch (const FRWException& e) {
    EXPECT_EQ(e.GetCode(), kFRWMsgTypeRegistration);
    EXPECT_NE(std::string(e.GetMessageText()).find("The members of type Constraint could not be registered."),
              std::string::npos)
        << e.GetMessageText();
  }
}

}  // namespace
}  // namespace zptest
