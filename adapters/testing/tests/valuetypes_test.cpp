// The VARIANT type of every property the adapter hands the core, read
// through the core over the demo project and what it leads to, against the
// type the registration gives it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "adapters/testcore/typecheck.h"
#include "adapters/testing/tests/road.h"

namespace wrenmarktest {
namespace {

using ValueTypes = Road;

TEST_F(ValueTypes, EveryPropertyReadThroughTheCoreHasItsRegisteredType) {
  const adaptertest::PropertyTypeCheck check = adaptertest::CheckPropertyTypes(
      {Project(), Below("Build(Name='B1')|LogFolder(Name='LF1')|Log(Name='L1')")},
      {VORM_SOURCE_DIR "/adapters/testing/tests/data/registration.txt"}, 600);
  // Deliberately in another type than registered, as the test manager's
  // members are described: these numbers and flags are handed back as the
  // decimal text of the tool's integer (or its text), an event's
  // "HasChildren" and a result's "IsPromoted" as the tool's integer, and the test case's "Configured"
  // as the tool's own truth value. None of them is lost: each
  // reads as text.
  const char* const handedBackAsTheToolGivesThem[] = {
      "TestCase.Configured registered vt=8, read vt=11",
      "LogEvent.HasChildren registered vt=11, read vt=3",
      "TestCaseResult.IsPromoted registered vt=11, read vt=3",
      "TestInput.IsContainer registered vt=11, read vt=8",
      "TestInput.NeedsValidation registered vt=11, read vt=8",
      "TestInput.SubType registered vt=2, read vt=8",
      "VerificationPoint.DataType registered vt=3, read vt=8",
      "VerificationPoint.Type registered vt=3, read vt=8",
  };
  std::set<std::string> unexpected = check.mismatches;
  for (const char* known : handedBackAsTheToolGivesThem) unexpected.erase(known);
  std::string mismatches;
  for (const std::string& line : unexpected) mismatches += line + "\n";
  EXPECT_TRUE(unexpected.empty()) << mismatches;
  EXPECT_TRUE(check.failures.empty()) << *check.failures.begin();
  EXPECT_GT(check.artifacts, 10u);
  EXPECT_FALSE(check.numbersRead.empty());
}

}  // namespace
}  // namespace wrenmarktest
