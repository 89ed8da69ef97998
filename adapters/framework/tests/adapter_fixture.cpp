/*
 * Builds and takes down the COM session of each test and offers short ways to call the adapter
 * through its interfaces. SetUp creates the adapter and the core but does not join them; a test
 * calls Connect for that, and the id lookups and locating helpers rely on what Connect registered
 * in the core. Interface pointers that come back are handed to smart pointers that take over the
 * reference, so tests need not release them.
 */
#include "adapters/framework/tests/adapter_fixture.h"

#include "adapters/framework/tests/test_helpers.h"
#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"

namespace frwtest {

void AdapterTest::SetUp() {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  adapter = CreateTestAdapter();
  ASSERT_NE(adapter, nullptr);
  core = Core::Create();
  container = adapter;
}

void AdapterTest::TearDown() {
  // googletest runs TearDown even after a failed assertion in SetUp, hence the null checks. What
  // the core holds is dropped before the adapter's own reference, so that the check below finds no
  // instance left.
  if (core) core->held.clear();
  if (adapter) static_cast<IAdapterInstance*>(adapter)->Release();
  if (core) static_cast<ITypeRegistrar*>(core)->Release();
  EXPECT_EQ(FRWAdapterInstance::GetInstance(), nullptr) << "the adapter instance outlived the test";
  SetErrorInfo(0, nullptr);
  CoUninitialize();
}

void AdapterTest::Connect() {
  // A failed ASSERT leaves only this function, and the test body then goes on unless it checks for
  // that itself.
  ASSERT_EQ(static_cast<IAdapterInstance3*>(adapter)->SetCore(static_cast<ITypeRegistrar*>(core)), S_OK);
  ASSERT_EQ(container->RegisterTypes(static_cast<ITypeRegistrar*>(core)), S_OK);
  // Type ids are taken to run from 1 to the number of types, so the loop starts at 1 and includes
  // the last.
  for (long index = 1; index <= static_cast<long>(core->TypeCount()); ++index) {
    ASSERT_EQ(container->RegisterTypeMembers(index), S_OK);
  }
}

short AdapterTest::TypeId(const std::string& name) const { return core->TypeId(name); }

short AdapterTest::PropertyId(const std::string& type, const std::string& name) const {
  return core->FindProperty(type, name).second;
}

short AdapterTest::RelationshipId(const std::string& type, const std::string& name) const {
  return core->FindRelationship(type, name).second;
}

short AdapterTest::UnroutedProperty() {
  short id = 0;
  // Registers with the core directly, past the adapter. EXPECT is used since ASSERT cannot stand
  // in a function that returns a value.
  EXPECT_EQ(core->RegisterProperty(TypeId("Document"), _bstr_t("Unrouted"), VT_BSTR, 0, -1, 0, 0, &id), S_OK);
  EXPECT_NE(id, 0);
  return id;
}

IArtifactAdapterPtr AdapterTest::LocateFolder(const std::string& path, HRESULT* hr) {
  IUnknownPtr arguments = MakeArguments({}, {{"Path", _variant_t(path.c_str())}});
  IArtifactAdapter* found = nullptr;
  const HRESULT result = container->LocateArtifact(TypeId("Folder"), 1, arguments, &found);
  if (hr) *hr = result;
  // `false` adopts the reference the call gave instead of adding one; after a failure `found` is
  // still null and so is the answer.
  return IArtifactAdapterPtr(found, false);
}

IArtifactAdapterPtr AdapterTest::LocateInFolder(IArtifactAdapter* folder, const std::string& name, HRESULT* hr) {
  // The folder is asked for its own container interface, and the name goes in by position to
  // locator 2, whereas LocateFolder passes Path by name to locator 1.
  ITypeContainerPtr inside(folder);
  IUnknownPtr arguments = MakeArguments({_variant_t(name.c_str())}, {});
  IArtifactAdapter* found = nullptr;
  const HRESULT result = inside->LocateArtifact(TypeId("Document"), 2, arguments, &found);
  if (hr) *hr = result;
  return IArtifactAdapterPtr(found, false);
}

std::string AdapterTest::Text(IArtifactAdapter* artifact, const std::string& type, const std::string& property) {
  _variant_t value;
  // S_FALSE counts as failure too, so an empty answer may mean either no value or an empty text.
  if (artifact->GetProperty(TypeId(type), PropertyId(type, property), &value) != S_OK) return {};
  return A(static_cast<const OLECHAR*>(_bstr_t(value)));
}

std::vector<IArtifactAdapterPtr> AdapterTest::Related(IArtifactAdapter* artifact, const std::string& type,
                                                      const std::string& relationship,
                                                      const std::string& elementType) {
  IArtifactAdapterCollection* collection = nullptr;
  EXPECT_EQ(artifact->GetRelatedArtifacts(TypeId(type), TypeId(elementType), RelationshipId(type, relationship),
                                          nullptr, 0, &collection),
            S_OK);
  std::vector<IArtifactAdapterPtr> items;
  if (!collection) return items;
  long count = 0;
  collection->GetCount(&count);
  for (long i = 0; i < count; ++i) {
    IArtifactAdapter* item = nullptr;
    EXPECT_EQ(collection->Item(i, &item), S_OK);
    // Items are numbered from 0, and each one carries its own reference, which is why they outlive
    // the collection released below.
    items.push_back(IArtifactAdapterPtr(item, false));
  }
  collection->Release();
  return items;
}

}  // namespace frwtest
