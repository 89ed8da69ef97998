// The road every report over the tracker takes: the data-services core
// serving the domain "Murrel" through the change-request adapter over a
// fresh tracker database per test, driven through the client interfaces
// the add-in includes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adapters/changerequest/tests/trackerfixture.h"
#include "adapters/testcore/typecheck.h"

namespace murrel::testing {
namespace {

std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

// One line per type: its name and base, its properties, its relationships
// with their targets and multiplicity.
std::string Listing(const IArtifactTypeCollectionPtr& types) {
  std::ostringstream out;
  for (long i = 0; i < types->GetCount(); ++i) {
    IArtifactTypePtr type = types->GetItem(_variant_t(i));
    IArtifactTypePtr base = type->GetBaseType();
    out << Text(type->GetName()) << (base ? " : " + Text(base->GetName()) : "") << "\n  properties:";
    IPropertyCollectionPtr properties = type->GetProperties();
    for (long k = 0; k < properties->GetCount(); ++k) out << " " << Text(properties->GetItem(_variant_t(k))->GetName());
    out << "\n  relationships:";
    IRelationshipCollectionPtr relationships = type->GetRelationships(0);
    for (long k = 0; k < relationships->GetCount(); ++k) {
      IRelationshipPtr r = relationships->GetItem(_variant_t(k));
      out << " " << Text(r->GetName()) << (r->GetMultiplicity() ? "->*" : "->") << Text(r->GetTargetType()->GetName());
    }
    out << "\n";
  }
  return out.str();
}

std::string ReadGolden(const char* name) {
  std::ifstream in(std::string(VORM_SOURCE_DIR "/adapters/changerequest/tests/data/") + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CoreRoadTest : public TrackerTest {};

// Every property of the example database's records and queries, read
// through the core, has the VARIANT type the registration gives it.
TEST_F(CoreRoadTest, EveryPropertyReadThroughTheCoreHasItsRegisteredType) {
  const adaptertest::PropertyTypeCheck check = adaptertest::CheckPropertyTypes(
      {Database()}, {VORM_SOURCE_DIR "/adapters/changerequest/tests/data/members.txt",
                     VORM_SOURCE_DIR "/adapters/changerequest/tests/data/database-members.txt"});
  std::string mismatches;
  for (const std::string& line : check.mismatches) mismatches += line + "\n";
  EXPECT_TRUE(check.mismatches.empty()) << mismatches;
  EXPECT_TRUE(check.failures.empty()) << *check.failures.begin();
  EXPECT_GT(check.artifacts, 5u);
}

TEST_F(CoreRoadTest, TheRegistrationListsEveryTypeAndMember) {
  IDomainPtr domain = session_->GetDomains()->GetItem(_variant_t("Murrel"));
  ASSERT_TRUE(domain);
  // The database declares its types first, as a report over it does.
  IArtifactPtr database = Database();
  ASSERT_TRUE(database);
  std::string listing = "database:\n" + Listing(database->GetArtifactTypes());
  listing += "domain:\n" + Listing(domain->GetArtifactTypes());
  if (std::getenv("MURREL_WRITE_GOLDEN")) std::ofstream("/tmp/murrel-registration.txt") << listing;
  EXPECT_EQ(listing, ReadGolden("registration.txt"));
}

}  // namespace
}  // namespace murrel::testing
