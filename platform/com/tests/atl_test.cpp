/*
 * Exercises the COM class layer from end to end: interface tables, object creation, aggregation,
 * class factories, registration and error information. Small classes defined here are created
 * directly, or through a module whose object map lists two of them, while a separate test server
 * supplies objects from outside. The fixture resets the probe class's static settings before a
 * test and afterwards expects the module's lock count to be zero, so a test must have dropped its
 * pointers by the time its body ends. The last test checks text helpers and runs without the
 * fixture.
 */
#include <gtest/gtest.h>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/comptr.h"
#include "platform/com/atl/text.h"
#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/com/tests/com_fixture.h"
#include "platform/com/tests/server/testserver.h"
#include "platform/win/registry.h"

namespace vorm::comtest {
namespace {

using namespace vorm::atl;

struct IProbe : IUnknown {
  static constexpr IID iid = VORM_GUID("{C3E1A7B2-5D44-4F0A-8B61-2E9F0A3D7C01}");
  virtual HRESULT Ping(LONG* value) = 0;
};
struct IProbe2 : IUnknown {
  static constexpr IID iid = VORM_GUID("{C3E1A7B2-5D44-4F0A-8B61-2E9F0A3D7C02}");
  virtual HRESULT Pong(LONG* value) = 0;
};

inline constexpr CLSID CLSID_Probe = VORM_GUID("{C3E1A7B2-5D44-4F0A-8B61-2E9F0A3D7C10}");
inline constexpr CLSID CLSID_Single = VORM_GUID("{C3E1A7B2-5D44-4F0A-8B61-2E9F0A3D7C11}");
inline constexpr CLSID CLSID_Outer = VORM_GUID("{C3E1A7B2-5D44-4F0A-8B61-2E9F0A3D7C12}");

class CProbe : public ObjectRoot, public CoClass<CProbe, &CLSID_Probe>, public IProbe, public IProbe2 {
 public:
  // IProbe and IProbe2 each bring their own IUnknown base, so the object contains two of them. The
  // table has to settle on one for every IUnknown query, or identity comparisons would fail.
  VORM_BEGIN_INTERFACE_TABLE(CProbe)
    VORM_INTERFACE(IProbe)
    VORM_INTERFACE(IProbe2)
  VORM_END_INTERFACE_TABLE()

  static inline HRESULT constructResult = S_OK;
  // Static, because the tests read it after the object that raised it has been destroyed.
  static inline int finalReleases = 0;

  // Ends with whatever constructResult holds, so a test can make creation fail after the object
  // already exists.
  HRESULT FinalConstruct() {
    // A reference taken and dropped while constructing must not destroy the object.
    ComPtr<IProbe2> self;
    InternalQueryInterface(IProbe2::iid, self.ReceiveVoid());
    // Drops the reference from the query before construction has finished. If the count fell to
    // zero here, FinalRelease would run early and finalReleases would no longer come out as 1.
    self.Release();
    return constructResult;
  }
  void FinalRelease() { ++finalReleases; }

  HRESULT Ping(LONG* value) override {
    *value = 1;
    return S_OK;
  }
  HRESULT Pong(LONG* value) override {
    *value = 2;
    return S_OK;
  }
};

// A class that adds an interface and takes the rest from its base's table.
struct IProbe3 : IUnknown {
  static constexpr IID iid = VORM_GUID("{C3E1A7B2-5D44-4F0A-8B61-2E9F0A3D7C03}");
};
// Takes its CLSID and its construct and release hooks from CProbe, so creating or destroying one
// also goes through constructResult and finalReleases.
class CProbeMore : public CProbe, public IProbe3 {
 public:
  // A query that matches no row here goes on to CProbe's table, which is how IProbe and IProbe2
  // are found.
  VORM_BEGIN_INTERFACE_TABLE(CProbeMore)
    VORM_INTERFACE(IProbe3)
    VORM_INTERFACE_CHAIN(CProbe)
  VORM_END_INTERFACE_TABLE()
};

class CSingle : public ObjectRoot, public CoClass<CSingle, &CLSID_Single>, public IProbe {
 public:
  VORM_DECLARE_CLASSFACTORY_SINGLETON(CSingle)
  VORM_BEGIN_INTERFACE_TABLE(CSingle)
    VORM_INTERFACE(IProbe)
  VORM_END_INTERFACE_TABLE()
  HRESULT Ping(LONG* value) override {
    *value = ++pings_;
    return S_OK;
  }

 private:
  // Belongs to the one shared object, so calls made through different clients' pointers add up.
  LONG pings_ = 0;
};

// Aggregates the test server's counter and answers its interfaces as its own.
class COuter : public ObjectRoot, public CoClass<COuter, &CLSID_Outer>, public IProbe {
 public:
  // The two aggregate rows pass their queries on to inner_, so COuter needs no code of its own for
  // ITestCounter or IMarshal.
  VORM_BEGIN_INTERFACE_TABLE(COuter)
    VORM_INTERFACE(IProbe)
    VORM_INTERFACE_AGGREGATE(ITestCounter::iid, inner_)
    VORM_INTERFACE_AGGREGATE(IMarshal::iid, inner_)
  VORM_END_INTERFACE_TABLE()

  HRESULT FinalConstruct() {
    // Passing this object's controlling unknown makes the counter an aggregated inner object. COM
    // lets such a creation ask for nothing but IUnknown, since that is the one interface on which
    // the inner object keeps its own count. A failure here becomes the result of creating the
    // outer object.
    return CoCreateInstance(CLSID_TestCounter, ControllingUnknown(), CLSCTX_ALL, IUnknown::iid, inner_.ReceiveVoid());
  }
  // Lets go of the inner object as part of the outer object's final release, while the outer
  // object's members still exist.
  void FinalRelease() { inner_.Release(); }
  HRESULT Ping(LONG* value) override {
    *value = 3;
    return S_OK;
  }

 private:
  ComPtr<IUnknown> inner_;
};

// An entry gives the versioned ProgID, the version-independent ProgID, the description and the
// threading model. CSingle has null for both ProgIDs. COuter and CProbeMore have no entry, so the
// tests create them with CreateObject instead of through the module.
const ObjectMapEntry kObjects[] = {
    ObjectEntry<CProbe>(CLSID_Probe, {"VormTest.Probe.2", "VormTest.Probe", "Probe class", "Both"}),
    ObjectEntry<CSingle>(CLSID_Single, {nullptr, nullptr, "Singleton class", "Apartment"}),
};
Module g_module(kObjects);

template <class Q, class I>
ComPtr<Q> Query(I* p) {
  ComPtr<Q> out;
  EXPECT_EQ(p->QueryInterface(uuidof<Q>(), out.ReceiveVoid()), S_OK);
  return out;
}

// The answer is not counted: the temporary ComPtr releases its reference on return. It serves for
// comparing addresses while the caller still holds the object, not for making calls.
template <class I>
IUnknown* Identity(I* p) {
  return Query<IUnknown>(p).get();
}

class AtlTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    // Statics outlive a test, so a failure code left by one test would otherwise make creation
    // fail in the next.
    CProbe::constructResult = S_OK;
    CProbe::finalReleases = 0;
  }
  void TearDown() override {
    // Runs after the test body's local pointers are gone and before the base class resets the
    // runtime.
    EXPECT_EQ(ThisModule().LockCount(), 0) << "objects of the test program outlived the test";
    ComTest::TearDown();
  }
};

TEST_F(AtlTest, QueryInterfaceKeepsTheIdentityRules) {
  ComPtr<IProbe> probe;
  // Creates the object directly, with no registration involved. The dual object below comes from
  // the test server through CoCreateInstance, so the same rules are checked on both routes.
  ASSERT_EQ(CProbe::CreateInstance(nullptr, IProbe::iid, probe.ReceiveVoid()), S_OK);
  ComPtr<ITestDual> dual;
  ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, ITestDual::iid, dual.ReceiveVoid()), S_OK);

  // One IUnknown whichever interface is asked; every interface reaches every other.
  ComPtr<IProbe2> probe2 = Query<IProbe2>(probe.get());
  EXPECT_EQ(Identity(probe.get()), Identity(probe2.get()));
  EXPECT_EQ(Query<IProbe>(probe2.get()).get(), probe.get());
  ComPtr<IDispatch> dispatch = Query<IDispatch>(dual.get());
  ComPtr<ISupportErrorInfo> support = Query<ISupportErrorInfo>(dispatch.get());
  EXPECT_EQ(Identity(dual.get()), Identity(support.get()));
  EXPECT_EQ(Query<ITestDual>(support.get()).get(), dual.get());

  // Starts as a non-null value so that the check below proves the failing query wrote null.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(probe->QueryInterface(IDispatch::iid, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(probe->QueryInterface(IProbe::iid, nullptr), E_POINTER);

  // Counts move together on every face of the object.
  EXPECT_EQ(probe->AddRef(), 3u);
  // probe and probe2 hold one reference each and the AddRef made three. Giving it back through the
  // other interface leaves 2.
  EXPECT_EQ(probe2->Release(), 2u);
  // One live CProbe makes one lock. The dual object belongs to the test server and is counted
  // there.
  EXPECT_EQ(ThisModule().LockCount(), 1);
  probe.Release();
  probe2.Release();
  EXPECT_EQ(CProbe::finalReleases, 1);
}

TEST_F(AtlTest, AChainedTableAnswersTheBaseInterfaces) {
  ComPtr<IProbe3> more;
  ASSERT_EQ(CreateObject<CProbeMore>(nullptr, IProbe3::iid, more.ReceiveVoid()), S_OK);
  ComPtr<IProbe> base = Query<IProbe>(more.get());
  LONG value = 0;
  EXPECT_EQ(base->Ping(&value), S_OK);
  // The query starts from an interface of the base class but still runs CProbeMore's table,
  // because QueryInterface is virtual.
  EXPECT_EQ(Query<IProbe3>(base.get()).get(), more.get());
  // The identity is the first row of the class's own table.
  EXPECT_EQ(Identity(base.get()), static_cast<IUnknown*>(more.get()));
}

TEST_F(AtlTest, FailedFinalConstructDestroysTheObject) {
  CProbe::constructResult = E_ACCESSDENIED;
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CProbe::CreateInstance(nullptr, IProbe::iid, &object), E_ACCESSDENIED);
  EXPECT_EQ(object, nullptr);
  // FinalRelease runs even though FinalConstruct failed, so it has to cope with a partly set up
  // object.
  EXPECT_EQ(CProbe::finalReleases, 1);
  EXPECT_EQ(ThisModule().LockCount(), 0);
}

TEST_F(AtlTest, AggregatedObjectDelegatesToItsOuterObject) {
  ComPtr<IProbe> outer;
  ASSERT_EQ(CreateObject<COuter>(nullptr, IProbe::iid, outer.ReceiveVoid()), S_OK);
  // The inner object lives in the test server, so the server's lock count shows that the outer
  // object created it.
  EXPECT_GT(ServerLockCount(), 0);

  ComPtr<ITestCounter> counter = Query<ITestCounter>(outer.get());
  LONG value = 0;
  EXPECT_EQ(counter->Next(&value), S_OK);
  EXPECT_EQ(value, 1);
  // The inner object's interfaces answer for the outer object.
  EXPECT_EQ(Query<IProbe>(counter.get()).get(), outer.get());
  EXPECT_EQ(Identity(counter.get()), Identity(outer.get()));
  // Even the free-threaded marshaler the inner object holds.
  ComPtr<IMarshal> marshal = Query<IMarshal>(outer.get());
  EXPECT_EQ(Identity(marshal.get()), Identity(outer.get()));
  // And their references are the outer object's.
  const ULONG count = outer->AddRef();
  // Gives back the reference taken through outer, but by way of counter. The result shows that
  // both pointers work on one count, and counter keeps its own reference.
  EXPECT_EQ(counter->Release(), count - 1);

  // These two pointers hold references on the outer object. All three must go before it dies and
  // lets go of the inner object, which brings the server's count to zero.
  marshal.Release();
  counter.Release();
  outer.Release();
  EXPECT_EQ(ServerLockCount(), 0);
}

// One result code for two causes: the counter can be aggregated but is asked for the wrong
// interface, while the dual object and CProbe are asked for IUnknown and still refuse.
TEST_F(AtlTest, AggregationIsRefusedWhereTheClassDoesNotAllowIt) {
  ComPtr<IProbe> outer;
  ASSERT_EQ(CreateObject<COuter>(nullptr, IProbe::iid, outer.ReceiveVoid()), S_OK);
  ComPtr<IUnknown> inner;
  // Only the inner IUnknown can go to an outer object.
  EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, outer.get(), CLSCTX_ALL, ITestCounter::iid, inner.ReceiveVoid()),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(CoCreateInstance(CLSID_TestDual, outer.get(), CLSCTX_ALL, IUnknown::iid, inner.ReceiveVoid()),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(CProbe::CreateInstance(outer.get(), IUnknown::iid, inner.ReceiveVoid()), CLASS_E_NOAGGREGATION);
}

TEST_F(AtlTest, ModuleHandsOutItsClassObjectsAndCountsLocks) {
  ComPtr<IClassFactory> factory, again;
  ASSERT_EQ(g_module.DllGetClassObject(CLSID_Probe, IClassFactory::iid, factory.ReceiveVoid()), S_OK);
  ASSERT_EQ(g_module.DllGetClassObject(CLSID_Probe, IClassFactory::iid, again.ReceiveVoid()), S_OK);
  // Repeated requests for a class get the same class object.
  EXPECT_EQ(factory.get(), again.get());
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(g_module.DllGetClassObject(CLSID_Outer, IClassFactory::iid, &none), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);

  EXPECT_EQ(g_module.DllCanUnloadNow(), S_OK);  // class objects do not lock the module
  ComPtr<IProbe> probe;
  ASSERT_EQ(factory->CreateInstance(nullptr, IProbe::iid, probe.ReceiveVoid()), S_OK);
  EXPECT_EQ(g_module.DllCanUnloadNow(), S_FALSE);
  probe.Release();
  EXPECT_EQ(g_module.DllCanUnloadNow(), S_OK);
  // A server lock keeps the module in use even when no object is alive, and must be paired with an
  // unlock.
  factory->LockServer(TRUE);
  EXPECT_EQ(g_module.DllCanUnloadNow(), S_FALSE);
  factory->LockServer(FALSE);
  EXPECT_EQ(g_module.DllCanUnloadNow(), S_OK);
}

TEST_F(AtlTest, SingletonFactoryHandsOutOneObject) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(g_module.DllGetClassObject(CLSID_Single, IClassFactory::iid, factory.ReceiveVoid()), S_OK);
  ComPtr<IProbe> first, second;
  ASSERT_EQ(factory->CreateInstance(nullptr, IProbe::iid, first.ReceiveVoid()), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IProbe::iid, second.ReceiveVoid()), S_OK);
  EXPECT_EQ(first.get(), second.get());
  LONG pings = 0;
  first->Ping(&pings);
  second->Ping(&pings);
  // Each call overwrites pings, so 2 is the second call's answer and shows that it reached the
  // object the first call had counted on.
  EXPECT_EQ(pings, 2);
  EXPECT_EQ(g_module.DllCanUnloadNow(), S_FALSE);  // while references are held
  ComPtr<IUnknown> aggregated;
  EXPECT_EQ(factory->CreateInstance(first.get(), IUnknown::iid, aggregated.ReceiveVoid()), CLASS_E_NOAGGREGATION);
  first.Release();
  second.Release();
  // The factory pointer is still held at this point, so neither it nor the singleton behind it
  // keeps the module busy once the clients have let go.
  EXPECT_EQ(g_module.DllCanUnloadNow(), S_OK);
}

TEST_F(AtlTest, RegistrationWritesAndRemovesTheClassAndProgIdKeys) {
  ASSERT_EQ(g_module.DllRegisterServer(), S_OK);
  const std::string classKey = "CLSID\\" + vorm::com::FormatGuid(CLSID_Probe);
  // Each row names a key under HKEY_CLASSES_ROOT, a value in it and the text expected there. The
  // versioned and the version-independent ProgID both lead back to the CLSID, and CurVer leads
  // from the second to the first.
  const struct {
    std::string key;
    const char* value;
    std::string expected;
  } written[] = {
      {classKey, "", "Probe class"},
      {classKey + "\\InprocServer32", "", g_module.LibraryPath()},
      {classKey + "\\InprocServer32", "ThreadingModel", "Both"},
      {classKey + "\\ProgID", "", "VormTest.Probe.2"},
      {classKey + "\\VersionIndependentProgID", "", "VormTest.Probe"},
      {"VormTest.Probe.2", "", "Probe class"},
      {"VormTest.Probe.2\\CLSID", "", vorm::com::FormatGuid(CLSID_Probe)},
      {"VormTest.Probe", "", "Probe class"},
      {"VormTest.Probe\\CLSID", "", vorm::com::FormatGuid(CLSID_Probe)},
      {"VormTest.Probe\\CurVer", "", "VormTest.Probe.2"},
  };
  EXPECT_FALSE(g_module.LibraryPath().empty());
  for (const auto& w : written) {
    std::string value;
    EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, w.key, w.value, value)) << w.key;
    EXPECT_EQ(value, w.expected) << w.key;
  }
  // A class without ProgIDs gets its class key only.
  std::string value;
  EXPECT_FALSE(vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT,
                                             "CLSID\\" + vorm::com::FormatGuid(CLSID_Single) + "\\ProgID", "", value));

  ASSERT_EQ(g_module.DllUnregisterServer(), S_OK);
  for (const char* key : {"VormTest.Probe.2", "VormTest.Probe"}) {
    HKEY h = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h), ERROR_SUCCESS) << key;
  }
  HKEY h = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_CLASSES_ROOT, classKey.c_str(), 0, KEY_READ, &h), ERROR_SUCCESS);
  // The CLSID key is shared by all classes, so unregistering must remove the class's subkey and
  // leave the parent. This is the one open expected to succeed, hence the one handle to close.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &h), ERROR_SUCCESS);
  RegCloseKey(h);
  EXPECT_EQ(g_module.DllUnregisterServer(), S_OK);  // nothing left to remove
}

TEST_F(AtlTest, AProgramServesItsClassesThroughRegisteredClassObjects) {
  // Publishes the class objects from the running program, so the creations below work without any
  // registry entries for these classes.
  ASSERT_EQ(g_module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE), S_OK);
  ComPtr<IProbe> probe;
  EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_LOCAL_SERVER, IProbe::iid, probe.ReceiveVoid()), S_OK);
  ComPtr<IProbe> single1, single2;
  EXPECT_EQ(CoCreateInstance(CLSID_Single, nullptr, CLSCTX_ALL, IProbe::iid, single1.ReceiveVoid()), S_OK);
  EXPECT_EQ(CoCreateInstance(CLSID_Single, nullptr, CLSCTX_ALL, IProbe::iid, single2.ReceiveVoid()), S_OK);
  EXPECT_EQ(single1.get(), single2.get());
  ASSERT_EQ(g_module.RevokeClassObjects(), S_OK);
  probe.Release();
  // The earlier object outlived the revocation, but a new creation finds neither a class object
  // nor a registry entry.
  EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_ALL, IProbe::iid, probe.ReceiveVoid()), REGDB_E_CLASSNOTREG);
}

TEST_F(AtlTest, ErrorsReachTheCallerThroughErrorInfo) {
  ComPtr<ITestDual> dual;
  ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, ITestDual::iid, dual.ReceiveVoid()), S_OK);
  Bstr message("the page is locked");
  EXPECT_EQ(dual->Fail(message.get()), E_FAIL);
  ComPtr<IErrorInfo> info;
  // The error information belongs to the thread, so it has to be fetched before another call
  // replaces it.
  ASSERT_EQ(GetErrorInfo(0, info.Receive()), S_OK);
  Bstr description, source;
  info->GetDescription(description.Receive());
  info->GetSource(source.Receive());
  GUID guid{};
  info->GetGUID(&guid);
  EXPECT_EQ(description.Text(), "the page is locked");
  // The source is the ProgID of the failing class, and the GUID below is the interface whose
  // method failed.
  EXPECT_EQ(source.Text(), "VormTest.Dual.1");
  EXPECT_EQ(guid, ITestDual::iid);

  ComPtr<ISupportErrorInfo> support = Query<ISupportErrorInfo>(dual.get());
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(ITestDual::iid), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IDispatch::iid), S_FALSE);

  // With no HRESULT passed, Error answers DISP_E_EXCEPTION and still records the description.
  EXPECT_EQ(CProbe::Error("no code given"), DISP_E_EXCEPTION);
  EXPECT_EQ(TakeErrorDescription(), "no code given");
}

TEST(ServerText, ValuesAndIndexesAtTheBoundaryReadTheSameInEveryServer) {
  EXPECT_EQ(Narrow(nullptr), "");
  BSTR wide = Widen("Blue box");
  EXPECT_EQ(Narrow(wide), "Blue box");
  SysFreeString(wide);
  // Booleans come out as words here, whereas the _bstr_t conversion of a true variant gives "-1".
  const struct {
    _variant_t value;
    const char* text;
  } values[] = {
      {_variant_t(), ""},
      {_variant_t(7L), "7"},
      {_variant_t(true), "True"},
      {_variant_t(false), "False"},
      {_variant_t("x"), "x"},
  };
  for (const auto& v : values) EXPECT_EQ(ValueText(v.value), v.text) << v.text;
  VARIANT null;
  VariantInit(&null);
  null.vt = VT_NULL;
  EXPECT_EQ(ValueText(null), "");
  // A short is widened to long. Text is refused even when it consists of digits, so a caller can
  // tell a key from a position.
  EXPECT_EQ(IndexOf(_variant_t(static_cast<short>(2))), 2L);
  EXPECT_EQ(IndexOf(_variant_t("2")), std::nullopt) << "a text is no index";
}

}  // namespace
}  // namespace vorm::comtest

// g_module sits in an unnamed namespace, yet this qualified name finds it, because the names of an
// unnamed namespace are visible in the one around it within the same source file.
VORM_DEFINE_THIS_MODULE(vorm::comtest::g_module)
