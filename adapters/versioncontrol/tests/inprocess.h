// The fixture of the adapter in the test's process, handed the tests' core
// (adapters/testcore), which records what the adapter declares. Its source
// is the module the test program's COM objects count in.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/testcore/core.h"
#include "adapters/versioncontrol/adapterinstance.h"
#include "platform/com/atl/object.h"

namespace kvtest {

// The adapter in the test's process with the tests' core, every type's
// members registered.
class InProcessAdapter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    registrar_ = adaptertest::Core::Create();
    vorm::atl::ComObject<kestrove::CKestroveAdapterInstance>* adapter = nullptr;
    ASSERT_EQ(vorm::atl::ComObject<kestrove::CKestroveAdapterInstance>::CreateInstance(&adapter), S_OK);
    adapter->AddRef();
    adapter_ = adapter;
    ASSERT_EQ(adapter_->SetCore(static_cast<ITypeRegistrar*>(registrar_)), S_OK);
    ITypeContainer* container = adapter_;
    ASSERT_EQ(container->RegisterTypes(static_cast<ITypeRegistrar*>(registrar_)), S_OK);
    for (long i = 1; i <= static_cast<long>(registrar_->TypeCount()); ++i)
      results_.push_back(container->RegisterTypeMembers(i));
  }
  void TearDown() override {
    adapter_->SetCore(nullptr);
    static_cast<IAdapterInstance*>(adapter_)->Release();
    static_cast<ITypeRegistrar*>(registrar_)->Release();
    CoUninitialize();
  }

  adaptertest::Core* registrar_ = nullptr;
  kestrove::CKestroveAdapterInstance* adapter_ = nullptr;
  std::vector<HRESULT> results_;
};

}  // namespace kvtest
