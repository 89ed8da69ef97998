// A fresh tracker database for each test, made from the tracker's SQL
// fixture in the test's own folder, with the registry naming that folder
// and the servers of the build registered: the data-services core, the
// tracker, the change-request adapter (and the file-system adapter with
// its runtime, for the test that loads two adapters at once).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kdvicore/client_interfaces.h"
#include "platform/testsupport/env_scope.h"

namespace murrel::testing {

inline constexpr const char* kUser = "ann";
inline constexpr const char* kPassword = "Ann's pass; -- 100%";

class TrackerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The database Defects logged on as ann, by a locator text.
  IArtifactPtr Database(const std::string& extra = "");
  std::string DatabaseLocator(const std::string& name = "Defects", const std::string& password = kPassword,
                              const std::string& extra = "");
  IArtifactPtr Resolve(const std::string& text);
  // The failure of a locator text, its description in `message`.
  HRESULT Refusal(const std::string& text, std::string& message);

  static std::string Value(const IArtifactPtr& artifact, const char* property);
  IArtifactCollectionPtr Related(const IArtifactPtr& artifact, const char* relationship, const std::string& filter = "");
  static std::vector<std::string> Values(const IArtifactCollectionPtr& items, const char* property);

  std::string folder_;
  ICoreSessionPtr session_;
  std::unique_ptr<EnvScope> temporaryFolder_;  // TMPDIR, back as it was at the end
};

}  // namespace murrel::testing
