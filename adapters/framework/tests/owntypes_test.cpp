// An artifact that declares types of its own: the adapter's types it
// declares again stay the ones the adapter registered, and an artifact that
// comes back as one of its own related artifacts still goes when released.
//
// The adapter here: Store (located by Name; provides types; Name; Itself,
// the store again; Crates) and Crate (Label); a store declares Shelf.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/framework/framework.h"
#include "adapters/framework/tests/test_helpers.h"
#include "adapters/testcore/core.h"
#include "platform/com/runtime.h"

namespace frwtest {
namespace {

using adaptertest::Core;
using adaptertest::MakeArguments;

class CCrate : public FRWInternalObject {
 public:
  HRESULT GetLabel(VARIANT* value) {
    *value = _variant_t("crate").Detach();
    return S_OK;
  }
  static void Register(FRWTypeRegistration& registration) {
    registration.RegisterProperty(u"Label", &CCrate::GetLabel, nullptr, VT_BSTR, 0);
  }
};

class CStore : public FRWInternalObject {
 public:
  HRESULT GetName(VARIANT* value) {
    *value = _variant_t("main").Detach();
    return S_OK;
  }
  bool GetItself(FRWArtifactAdapterCollection* result) { return result->AddObject(this); }
  bool GetCrates(FRWArtifactAdapterCollection* result) {
    FRWObjectReference<CCrate> crate(new CCrate);
    return result->AddObjectOfType(u"Crate", crate.Get(), this);
  }
  bool RegisterOwnTypes(FRWTypeDeclarationTable& table) override {
    return table.DeclareTypeByBaseName(u"Shelf", nullptr, nullptr, nullptr, false) != 0;
  }
  static bool Locate(FRWArguments&, FRWInternalObjectReference& result) {
    FRWObjectReference<CStore> store(new CStore);
    return result.SetTypeByName(u"Store", store.Get());
  }
  static void Register(FRWTypeRegistration& registration) {
    registration.GetType()->SetProvidesTypes(true);
    registration.RegisterProperty(u"Name", &CStore::GetName, nullptr, VT_BSTR, 0);
    registration.RegisterRelationship<CStore>(1, u"Itself", u"Store", &CStore::GetItself, 1, nullptr, nullptr, 0);
    registration.RegisterRelationship<CStore>(1, u"Crates", u"Crate", &CStore::GetCrates, 1, nullptr, nullptr, 0);
    registration.RegisterAbsoluteLocator(1, &CStore::Locate, 0);
    registration.RegisterLocatorArgument(1, 1, u"Name", VT_BSTR, 0, -1, vtMissing, 0);
  }
};

class CStoreAdapter : public FRWAdapterInstance {
 public:
  HRESULT RegisterTypes(FRWTypeDeclarationTable& table) override {
    table.DeclareType(u"Store", nullptr, std::make_unique<FRWInternalObjectFactoryImpl<CStore>>(),
                      std::make_unique<FRWInternalObjectRegistrationMethodImpl<CStore>>(), false);
    table.DeclareType(u"Crate", nullptr, std::make_unique<FRWInternalObjectFactoryImpl<CCrate>>(),
                      std::make_unique<FRWInternalObjectRegistrationMethodImpl<CCrate>>(), false);
    return S_OK;
  }
};

class OwnTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    vorm::atl::ComObject<CStoreAdapter>* made = nullptr;
    ASSERT_EQ(vorm::atl::ComObject<CStoreAdapter>::CreateInstance(&made), S_OK);
    made->AddRef();
    adapter = made;
    core = Core::Create();
    ITypeRegistrar* registrar = core;
    ASSERT_EQ(static_cast<IAdapterInstance3*>(adapter)->SetCore(registrar), S_OK);
    ITypeContainer* container = adapter;
    ASSERT_EQ(container->RegisterTypes(registrar), S_OK);
    for (long index = 1; index <= static_cast<long>(core->TypeCount()); ++index)
      ASSERT_EQ(container->RegisterTypeMembers(index), S_OK);
  }
  void TearDown() override {
    static_cast<IAdapterInstance*>(adapter)->Release();
    static_cast<ITypeRegistrar*>(core)->Release();
    EXPECT_EQ(FRWAdapterInstance::GetInstance(), nullptr) << "the adapter instance outlived the test";
    CoUninitialize();
  }

  short TypeId(const std::string& name) {
    short id = 0;
    core->LookupType(_bstr_t(name.c_str()), &id);
    return id;
  }
  // The store, once it declared its types.
  IArtifactAdapterPtr DeclaringStore() {
    IUnknownPtr arguments = MakeArguments({}, {{"Name", _variant_t("main")}});
    IArtifactAdapter* found = nullptr;
    ITypeContainer* container = adapter;
    EXPECT_EQ(container->LocateArtifact(TypeId("Store"), 1, arguments, &found), S_OK);
    IArtifactAdapterPtr store(found, false);
    if (store) {
      EXPECT_EQ(ITypeContainerPtr(store)->RegisterTypes(static_cast<ITypeRegistrar*>(core)), S_OK);
    }
    return store;
  }
  // The items of a relationship (its id is its place among the type's).
  std::vector<IArtifactAdapterPtr> Related(IArtifactAdapter* artifact, short relationshipId, const char* elementType) {
    IArtifactAdapterCollection* collection = nullptr;
    EXPECT_EQ(artifact->GetRelatedArtifacts(TypeId("Store"), TypeId(elementType), relationshipId, nullptr, 0,
                                            &collection),
              S_OK);
    std::vector<IArtifactAdapterPtr> items;
    long count = 0;
    if (collection) collection->GetCount(&count);
    for (long i = 0; i < count; ++i) {
      IArtifactAdapter* item = nullptr;
      EXPECT_EQ(collection->Item(i, &item), S_OK);
      items.push_back(IArtifactAdapterPtr(item, false));
    }
    if (collection) collection->Release();
    return items;
  }
  static std::string Text(IArtifactAdapter* artifact, short typeId) {
    _variant_t value;
    if (artifact->GetProperty(typeId, 1, &value) != S_OK) return "(no answer)";
    return A(static_cast<const OLECHAR*>(_bstr_t(value)));
  }

  CStoreAdapter* adapter = nullptr;
  Core* core = nullptr;
};

// The store declares Store and Crate again, with their ids, and Shelf as
// its own: what it and the crates reached through it answer still comes
// from the members the adapter registered.
TEST_F(OwnTypesTest, TypesDeclaredAgainKeepTheirMembers) {
  IArtifactAdapterPtr store = DeclaringStore();
  ASSERT_TRUE(store);
  ASSERT_EQ(core->TypeCount(), 3u);
  EXPECT_EQ(core->schema.types[2].name, "Shelf");
  EXPECT_TRUE(core->schema.types[2].ownTypes);

  EXPECT_EQ(Text(store, TypeId("Store")), "main");
  std::vector<IArtifactAdapterPtr> crates = Related(store, 2, "Crate");
  ASSERT_EQ(crates.size(), 1u);
  EXPECT_EQ(Text(crates[0], TypeId("Crate")), "crate");
  IUnknownPtr arguments = MakeArguments({}, {{"Name", _variant_t("main")}});
  EXPECT_EQ(ITypeContainer2Ptr(store)->CheckLocatorArguments(TypeId("Store"), 1, arguments), S_OK)
      << "the store's locator is still known";
}

// The store that comes back as its own related artifact does not hold
// itself: once the caller lets go, no artifact is left alive.
TEST_F(OwnTypesTest, AnArtifactRelatedToItselfGoesWhenReleased) {
  IArtifactAdapterPtr store = DeclaringStore();
  ASSERT_TRUE(store);
  std::vector<IArtifactAdapterPtr> itself = Related(store, 1, "Store");
  ASSERT_EQ(itself.size(), 1u);
  EXPECT_EQ(itself[0].GetInterfacePtr(), store.GetInterfacePtr());
  EXPECT_EQ(Text(itself[0], TypeId("Store")), "main");
  itself.clear();
  store = nullptr;
  EXPECT_EQ(adapter->InternalObjectInstanceCount(), 0);
}

// A bin in an aisle in a hall: the bin and the hall declare types of their
// own, the aisle none. Whether the hall manages to declare its own.
bool g_hallDeclares = true;

class CHall : public FRWInternalObject {
 public:
  bool RegisterOwnTypes(FRWTypeDeclarationTable& table) override {
    return g_hallDeclares && table.DeclareTypeByBaseName(u"Wing", nullptr, nullptr, nullptr, false) != 0;
  }
  static void Register(FRWTypeRegistration& registration) { registration.GetType()->SetProvidesTypes(true); }
};

class CAisle : public FRWInternalObject {
 public:
  void GetContextReference(FRWInternalObjectReference& reference) override {
    FRWObjectReference<CHall> hall(new CHall);
    reference.SetTypeByName(u"Hall", hall.Get());
  }
  static void Register(FRWTypeRegistration&) {}
};

class CBin : public FRWInternalObject {
 public:
  void GetContextReference(FRWInternalObjectReference& reference) override {
    FRWObjectReference<CAisle> aisle(new CAisle);
    reference.SetTypeByName(u"Aisle", aisle.Get());
  }
  bool RegisterOwnTypes(FRWTypeDeclarationTable& table) override {
    return table.DeclareTypeByBaseName(u"Slot", nullptr, nullptr, nullptr, false) != 0;
  }
  static bool Locate(FRWArguments&, FRWInternalObjectReference& result) {
    FRWObjectReference<CBin> bin(new CBin);
    return result.SetTypeByName(u"Bin", bin.Get());
  }
  static void Register(FRWTypeRegistration& registration) {
    registration.GetType()->SetProvidesTypes(true);
    registration.RegisterAbsoluteLocator(1, &CBin::Locate, 0);
  }
};

// A passage whose context is another passage, without end; a cell in one.
class CPassage : public FRWInternalObject {
 public:
  void GetContextReference(FRWInternalObjectReference& reference) override {
    FRWObjectReference<CPassage> further(new CPassage);
    reference.SetTypeByName(u"Passage", further.Get());
  }
  static void Register(FRWTypeRegistration&) {}
};

class CCell : public FRWInternalObject {
 public:
  void GetContextReference(FRWInternalObjectReference& reference) override {
    FRWObjectReference<CPassage> passage(new CPassage);
    reference.SetTypeByName(u"Passage", passage.Get());
  }
  bool RegisterOwnTypes(FRWTypeDeclarationTable& table) override {
    return table.DeclareTypeByBaseName(u"Niche", nullptr, nullptr, nullptr, false) != 0;
  }
  static bool Locate(FRWArguments&, FRWInternalObjectReference& result) {
    FRWObjectReference<CCell> cell(new CCell);
    return result.SetTypeByName(u"Cell", cell.Get());
  }
  static void Register(FRWTypeRegistration& registration) {
    registration.GetType()->SetProvidesTypes(true);
    registration.RegisterAbsoluteLocator(1, &CCell::Locate, 0);
  }
};

template <class T>
void Declare(FRWTypeDeclarationTable& table, const char16_t* name) {
  table.DeclareType(name, nullptr, std::make_unique<FRWInternalObjectFactoryImpl<T>>(),
                    std::make_unique<FRWInternalObjectRegistrationMethodImpl<T>>(), false);
}

class CWarehouseAdapter : public FRWAdapterInstance {
 public:
  HRESULT RegisterTypes(FRWTypeDeclarationTable& table) override {
    Declare<CHall>(table, u"Hall");
    Declare<CAisle>(table, u"Aisle");
    Declare<CBin>(table, u"Bin");
    Declare<CPassage>(table, u"Passage");
    Declare<CCell>(table, u"Cell");
    return S_OK;
  }
};

// The warehouse adapter over a core of its own, for one test.
class EnclosingTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    g_hallDeclares = true;
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    vorm::atl::ComObject<CWarehouseAdapter>* made = nullptr;
    ASSERT_EQ(vorm::atl::ComObject<CWarehouseAdapter>::CreateInstance(&made), S_OK);
    made->AddRef();
    adapter = made;
    core = Core::Create();
    ITypeRegistrar* registrar = core;
    ASSERT_EQ(static_cast<IAdapterInstance3*>(adapter)->SetCore(registrar), S_OK);
    ITypeContainer* container = adapter;
    ASSERT_EQ(container->RegisterTypes(registrar), S_OK);
    for (long index = 1; index <= static_cast<long>(core->TypeCount()); ++index)
      ASSERT_EQ(container->RegisterTypeMembers(index), S_OK);
  }
  void TearDown() override {
    static_cast<IAdapterInstance*>(adapter)->Release();
    static_cast<ITypeRegistrar*>(core)->Release();
    EXPECT_EQ(FRWAdapterInstance::GetInstance(), nullptr) << "the adapter instance outlived the test";
    CoUninitialize();
    g_hallDeclares = true;
  }
  short TypeId(const char* name) {
    short id = 0;
    core->LookupType(_bstr_t(name), &id);
    return id;
  }
  // The artifact of the type located, asked to register its own types.
  HRESULT RegisterOwnTypesOf(const char* typeName) {
    IArtifactAdapter* found = nullptr;
    IUnknownPtr arguments = MakeArguments({}, {});
    ITypeContainer* container = adapter;
    EXPECT_EQ(container->LocateArtifact(TypeId(typeName), 1, arguments, &found), S_OK);
    IArtifactAdapterPtr located(found, false);
    if (!located) return E_POINTER;
    return ITypeContainerPtr(located)->RegisterTypes(static_cast<ITypeRegistrar*>(core));
  }

  CWarehouseAdapter* adapter = nullptr;
  Core* core = nullptr;
};

// An artifact's own types come after those of the artifacts that enclose
// it, each registered outermost first. An enclosing artifact whose own
// types cannot be registered fails the registration, also when the one
// between declares none: the artifact's types would otherwise be given
// without the types they stand in.
TEST_F(EnclosingTypes, AnEnclosingArtifactWhoseTypesFailFailsTheRegistration) {
  EXPECT_EQ(RegisterOwnTypesOf("Bin"), S_OK);
  EXPECT_GT(TypeId("Wing"), 0);
  EXPECT_GT(TypeId("Slot"), TypeId("Wing")) << "the hall's types come first";
  g_hallDeclares = false;
  const HRESULT hr = RegisterOwnTypesOf("Bin");
  EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
}

// Enclosing artifacts without end fail the registration at the bound,
// saying so, rather than answering success without the types further out.
TEST_F(EnclosingTypes, EnclosingArtifactsBeyondTheBoundFailTheRegistrationSayingSo) {
  const HRESULT hr = RegisterOwnTypesOf("Cell");
  EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
  IErrorInfoPtr info;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  ASSERT_TRUE(info);
  BSTR description = nullptr;
  info->GetDescription(&description);
  const std::string text = A(static_cast<const OLECHAR*>(_bstr_t(description, false)));
  EXPECT_NE(text.find("more than 256"), std::string::npos) << text;
}

}  // namespace
}  // namespace frwtest
