// The fixture of the adapter tests: the test adapter connected to a fake
// core the way the core does it (SetCore, RegisterTypes, RegisterTypeMembers
// for each declared type), with helpers for the ids the core handed out.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "adapters/framework/tests/testadapter.h"
#include "adapters/testcore/core.h"

namespace frwtest {

using adaptertest::ArgumentValues;
using adaptertest::Core;
using adaptertest::MakeArguments;
using adaptertest::MakeArtifactSink;

class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // SetCore, RegisterTypes and the members of every declared type.
  void Connect();
  short TypeId(const std::string& name) const;
  short PropertyId(const std::string& type, const std::string& name) const;
  short RelationshipId(const std::string& type, const std::string& name) const;
  // A property of Document that the core knows and the adapter has no
  // router for (the core numbers only what was registered with it).
  short UnroutedProperty();

  IArtifactAdapterPtr LocateFolder(const std::string& path, HRESULT* hr = nullptr);
  IArtifactAdapterPtr LocateInFolder(IArtifactAdapter* folder, const std::string& name, HRESULT* hr = nullptr);
  // A text property through IArtifactAdapter::GetProperty ("" on failure).
  std::string Text(IArtifactAdapter* artifact, const std::string& type, const std::string& property);
  // The related artifacts of a relationship, in order.
  std::vector<IArtifactAdapterPtr> Related(IArtifactAdapter* artifact, const std::string& type,
                                           const std::string& relationship, const std::string& elementType);

  CTestAdapter* adapter = nullptr;
  Core* core = nullptr;
  ITypeContainer* container = nullptr;  // the adapter's, not counted
};

}  // namespace frwtest
