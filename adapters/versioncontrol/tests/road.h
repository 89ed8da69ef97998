// The road every report over the version-control tool takes in these
// tests: the data-services core KDVICore.Session serving the domain
// "Kestrove" through the adapter, over the tool of ours reading a fresh
// database made from tests/data/fixture.sql for each test. The servers are
// registered from the build into the test's own registry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/kdvicore/client_interfaces.h"

namespace kvtest {

// Registers a server library of the build (its DllRegisterServer).
HRESULT RegisterLibrary(const char* path);
// Makes a new database from the fixture text in the test's folder and
// names it as the tool's store; answers its path.
std::string UseFixture(const std::string& extraSql = "");
// Sets a text value of the tool's registry key.
void SetToolValue(const char* name, const std::string& value);

class Road : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  IArtifactPtr Resolve(const std::string& locator);
  // The failure of resolving a locator: its HRESULT and description.
  std::pair<HRESULT, std::string> ResolveFailure(const std::string& locator);
  IArtifactPtr Repository() { return Resolve("Kestrove|ProjectDYX(TagName='R')"); }

  // A property's value as the core gives it; "" for an empty VARIANT.
  static _variant_t RawValue(const IArtifactPtr& artifact, const char* property);
  static std::string Value(const IArtifactPtr& artifact, const char* property);
  static std::vector<IArtifactPtr> Related(const IArtifactPtr& artifact, const char* relationship);
  static IArtifactPtr One(const IArtifactPtr& artifact, const char* relationship);
  // The texts of one property over artifacts.
  static std::vector<std::string> Values(const std::vector<IArtifactPtr>& artifacts, const char* property);
  static std::string TypeOf(const IArtifactPtr& artifact);
  // The failure of reading a property: its HRESULT and description.
  static std::pair<HRESULT, std::string> ValueFailure(const IArtifactPtr& artifact, const char* property);
  static std::pair<HRESULT, std::string> RelatedFailure(const IArtifactPtr& artifact, const char* relationship);

  ICoreSessionPtr session_;
};

}  // namespace kvtest
