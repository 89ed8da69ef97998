// What the adapter declares to the core: the whole registration as one
// listing (tests/data/registration.txt), the order of the type map, the
// kinds that share a type, and what a refused member or locator does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "adapters/modelserver/tests/adapterfixture.h"
#include "adapters/modelserver/typemap.h"

namespace zptest {
namespace {

using namespace zeltpask;

const std::string kListing = VORM_SOURCE_DIR "/adapters/modelserver/tests/data/registration.txt";

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

using Registration = AdapterFixture;

// Regenerate with VORM_UPDATE_LISTINGS=1 after a deliberate change, and read the difference.
TEST_F(Registration, TheWholeRegistrationMatchesItsListing) {
  const std::string actual = Joined(core_->lines);
  if (getenv("VORM_UPDATE_LISTINGS")) std::ofstream(kListing) << actual;
  std::ifstream in(kListing);
  ASSERT_TRUE(in) << kListing;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str());
}

TEST_F(Registration, TypesAreDeclaredInMapOrderWithTheTwoWithoutFactoryLast) {
  ASSERT_EQ(core_->TypeCount(), 169u);
  EXPECT_EQ(core_->lines.front(), "type Element base -");
  std::vector<std::string> types;
  for (const std::string& line : core_->lines)
    if (line.rfind("type ", 0) == 0) types.push_back(line);
  EXPECT_EQ(types[166], "type Model base Package");
  EXPECT_EQ(types[167], "type TaggedValueCategory base -");
  EXPECT_EQ(types[168], "type UMLPoint base -");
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
    if (line.rfind("  property ", 0) == 0) EXPECT_NE(line.find("writable=0"), std::string::npos) << line;
    if (line.rfind("  relationship ", 0) == 0)
      EXPECT_NE(line.find("settable=0"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace zptest
