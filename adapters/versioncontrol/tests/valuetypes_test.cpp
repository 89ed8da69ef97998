// The VARIANT type of every property the adapter hands the core, read
// through the core over the fixture's repositories and what they lead to,
// against the type the registration gives it: a count registered as a
// 32-bit integer and filled from a 64-bit `long` reached the add-in as a
// type it could not show.
#include <set>
#include <string>

#include "adapters/testcore/typecheck.h"
#include "adapters/versioncontrol/tests/road.h"

namespace kvtest {
namespace {

using ValueTypes = Road;

std::string Lines(const std::set<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += item + "\n";
  return out;
}

TEST_F(ValueTypes, EveryPropertyReadThroughTheCoreHasItsRegisteredType) {
  const std::vector<IArtifactPtr> starts = {
      Repository(), Resolve("Kestrove|DYX(TagName='vobs')"),
      Resolve("Kestrove|ProjectDYX(TagName='R')|Lock(Selector='AllLocks', Index=1)"),
      Resolve("Kestrove|View(TagName='ann_view')"), Resolve("Kestrove|Region(Region='east')")};
  const adaptertest::PropertyTypeCheck check =
      adaptertest::CheckPropertyTypes(starts, {VORM_SOURCE_DIR "/adapters/versioncontrol/tests/data/registration.txt"});
  EXPECT_TRUE(check.mismatches.empty()) << Lines(check.mismatches);
  EXPECT_TRUE(check.failures.empty()) << Lines(check.failures);
  EXPECT_GT(check.artifacts, 20u);
  for (const char* counted : {"DYX.NumberOfAdditionalGroups", "Lock.Index", "Lock.NumberOfExemptUsers",
                              "AttributeType.NumberOfEnumValues", "TriggerType.NumberOfActions"})
    EXPECT_TRUE(check.numbersRead.count(counted)) << counted << " was not read; read:\n" << Lines(check.numbersRead);
}

}  // namespace
}  // namespace kvtest
