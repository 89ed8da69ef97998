// The class registry and the element cache: finding the element of a
// request again, keys compared by their whole class part, and elements
// taken out of the cache while a request still holds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rtdomain/domainobject.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"
#include "platform/testsupport/test_folders.h"
#include "rtdomain/tests/rtfixture.h"

namespace vorm::rt::testing {
namespace {

using RtCache = RtTest;

CDomainObject* Construct(const std::string& line, QueryResult& result) {
  return ConstructFromRequest(QueryRequest(line), result);
}

TEST_F(RtCache, AnElementWhoseKeyIsCachedIsAnsweredByTheCachedOne) {
  QueryResult result;
  CDomainObject* first = Construct("#Construct# CTestThing a", result);
  ASSERT_NE(first, nullptr);
  // Other arguments, the same element key: the new element gives way.
  EXPECT_EQ(Construct("#Construct# CTestThing a more", result), first);
  EXPECT_EQ(Counts().built, 2);
  EXPECT_EQ(ElementCache::Size(), 1u);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(result.GetText(), "");
}

TEST_F(RtCache, RequestKeysUseTheFirstArgumentsOnly) {
  QueryResult result;
  ASSERT_NE(Construct("#Construct# CTestThing a", result), nullptr);
  const QueryRequest longer("#Construct# CTestThing a b");
  EXPECT_NE(FindCachedByRequest(longer, "CTestThing", 1), nullptr);
  const QueryRequest same("#Construct# CTestThing a");
  EXPECT_EQ(FindCachedByRequest(same, "CTestThing", 1), nullptr);  // n must be below the count
  EXPECT_EQ(BuildRequestKey(QueryRequest("#Construct# CTestThing a>b c")), "CTestThing>a\\x3eb>c");
}

TEST_F(RtCache, ClassesAreToldByTheWholeClassPart) {
  QueryResult result;
  ASSERT_NE(Construct("#Construct# CTestThing a", result), nullptr);
  EXPECT_TRUE(ElementCache::ContainsClass("CTestThing"));
  EXPECT_FALSE(ElementCache::ContainsClass("CTest"));
  EXPECT_FALSE(ElementCache::ContainsClass("CTestThings"));
}

TEST_F(RtCache, RetiredElementsLiveUntilTheRequestEnds) {
  QueryResult result;
  CDomainObject* held = Construct("#Construct# CTestThing a", result);
  ASSERT_NE(held, nullptr);
  ElementCache::Retire();
  EXPECT_EQ(ElementCache::Find("CTestThing>a"), nullptr);
  EXPECT_EQ(held->GetKey(), "CTestThing>a");  // still usable by the request that holds it
  CDomainObject* fresh = Construct("#Construct# CTestThing a", result);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, held);
  ElementCache::EndRequest();
  EXPECT_EQ(ElementCache::Find("CTestThing>a"), fresh);
}

TEST_F(RtCache, ClassesAreFoundByTheirExactName) {
  QueryResult result;
  EXPECT_NE(CreateObjectByClassName("CElement", result), nullptr);
  EXPECT_EQ(CreateObjectByClassName("celement", result), nullptr);
  EXPECT_EQ(CreateObjectByClassName("CElem", result), nullptr);
  EXPECT_EQ(result.GetText(), "");
}

}  // namespace
}  // namespace vorm::rt::testing

namespace vorm::rt::testing {
namespace {

// The version of a model file is the number after the word "version" of its
// first line that has one; a file without one is 0. Deliberately only the
// word standing alone counts, not a longer word that holds it.
TEST(ModelFileVersion, IsTheNumberAfterTheWordVersion) {
  struct Case {
    const char* text;
    int version;
  };
  // A long line is read in pieces: a version past the first piece counts.
  const std::string longLine = std::string(5000, 'a') + " version 44\n";
  const Case cases[] = {
      {longLine.c_str(), 44},
      {"version 40\nobj m kind=Model\n", 40},
      {"  version\t39\n", 39},
      {"conversion 3\nversion 40\n", 40},    // a word that ends in "version" names none
      {"versions 7\nversion 41\n", 41},      // nor one that goes on
      {"a conversion 3, version 42\n", 42},  // the word itself later in the line
      {"version x\nversion 43\n", 43},
      {"no number here\n", 0},
  };
  for (const Case& c : cases) {
    const std::string path = ::vorm::testing::NewFolder("version") + "/model.rtm";
    ::vorm::testing::WriteFile(path, c.text);
    EXPECT_EQ(ReadModelFileVersion(path), c.version) << c.text;
  }
  EXPECT_EQ(ReadModelFileVersion(::vorm::testing::NewFolder("version") + "/missing.rtm"), 0);
}

}  // namespace
}  // namespace vorm::rt::testing
