// The fixture of the adapter tests: the test adapter connected to a fake
// core the way the core does it (SetCore, RegisterTypes, RegisterTypeMembers
// for each declared type), with helpers for the ids the core handed out.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "adapters/framework/tests/fakecore.h"
#include "adapters/framework/tests/testadapter.h"

namespace frwtest {

class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // SetCore, RegisterTypes and the members of every declared type.
  void Connect();
  short TypeId(const std::string& name) const;
  short PropertyId(const std::string& type, const std::string& name) const;
  short RelationshipId(const std::string& type, const std::string& name) const;

  IArtifactAdapterPtr LocateFolder(const std::string& path, HRESULT* hr = nullptr);
  IArtifactAdapterPtr LocateInFolder(IArtifactAdapter* folder, const std::string& name, HRESULT* hr = nullptr);
  // A text property through IArtifactAdapter::GetProperty ("" on failure).
  std::string Text(IArtifactAdapter* artifact, const std::string& type, const std::string& property);
  // The related artifacts of a relationship, in order.
  std::vector<IArtifactAdapterPtr> Related(IArtifactAdapter* artifact, const std::string& type,
                                           const std::string& relationship, const std::string& elementType);

  CTestAdapter* adapter = nullptr;
  FakeCore* core = nullptr;
  ITypeContainer* container = nullptr;  // the adapter's, not counted
};

}  // namespace frwtest
