// The road every report over a test-manager project takes: the
// data-services core KDVICore.Session serving the domain "Gorvane" through
// this adapter, over the test manager of the build and a project database
// made from the demo fixture for each test. The servers are registered
// from the build into the test's own registry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kdvicore/client_interfaces.h"

namespace wrenmarktest {

// A fresh project database from the demo fixture (with its script file)
// in a new folder; its path.
std::string MakeDemoProject(const std::string& extraSql = "");

std::string Text(const _bstr_t& text);

class Road : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The project, located with a log-in.
  IArtifactPtr Project(const std::string& user = "user1", const std::string& password = "pw1");
  std::string ProjectLocator(const std::string& user, const std::string& password) const;
  // The artifact of a locator text below the project ("TestPlan(Name='TP1')").
  IArtifactPtr Below(const std::string& segments);
  // The failure of resolving a locator text: its HRESULT and description.
  HRESULT Refusal(const std::string& locator, std::string* description = nullptr);

  static std::string Value(const IArtifactPtr& artifact, const char* property);
  static _variant_t Raw(const IArtifactPtr& artifact, const char* property, HRESULT* failure = nullptr,
                        std::string* description = nullptr);
  static std::vector<IArtifactPtr> Related(const IArtifactPtr& artifact, const char* relationship,
                                           HRESULT* failure = nullptr);
  static std::vector<std::string> Values(const std::vector<IArtifactPtr>& artifacts, const char* property);
  static std::string TypeOf(const IArtifactPtr& artifact);

  ICoreSessionPtr session_;
  std::string path_;
};

}  // namespace wrenmarktest
