/*
 * Drives the COM runtime from the outside: apartments, name lookup, object creation, the running
 * object table, monikers, the free-threaded marshaler and library unloading. A ProgID resolves to
 * a CLSID through the registry, and creation then asks the class objects the process registered
 * before it turns to the library the registry names. Registrations, prefixes and loaded libraries
 * are shared by the process, so what a test adds has to be revoked, deleted or reset before the
 * next one. ServerLockCount covers both live objects and server locks and shows whether the test
 * server is still in use.
 */
#include "platform/com/runtime.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/comptr.h"
#include "platform/com/errorinfo.h"
#include "platform/win/taskmem.h"
#include "platform/com/tests/com_fixture.h"
#include "platform/com/tests/server/testserver.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/registry.h"

namespace vorm::comtest {
namespace {

using vorm::atl::ComPtr;

// Path below HKEY_CLASSES_ROOT; FormatGuid supplies the braces and the upper-case digits.
std::string ClassKey(REFCLSID clsid) { return "CLSID\\" + vorm::com::FormatGuid(clsid); }

HRESULT ClsidOf(const std::string& name, CLSID& clsid) { return CLSIDFromProgID(W(name).c_str(), &clsid); }

// Runs `body` on a new thread and waits for it: apartments belong to threads.
template <class F>
void OnNewThread(F body) {
  // Joining here keeps the caller's locals valid for a body that captures by reference. The fresh
  // thread starts without an apartment of its own.
  std::thread(body).join();
}

// Two counts are at work: CoInitialize gives S_OK and then S_FALSE, and OleInitialize starts again
// at S_OK although the apartment already exists. The two successful calls of each kind are undone
// by two calls of the matching kind before the thread may pick another model.
TEST(Apartment, CountsInitialisationsAndRefusesAChangeOfModel) {
  OnNewThread([] {
    // The reserved pointer must be null. The S_OK on the next line shows that the refused call
    // opened no apartment.
    EXPECT_EQ(CoInitializeEx(reinterpret_cast<void*>(1), COINIT_APARTMENTTHREADED), E_INVALIDARG);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    OleUninitialize();
    OleUninitialize();
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();  // one too many: nothing happens
    // The apartment has ended: another model may start.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // OLE needs a single-threaded apartment, so it is refused on a thread in the multithreaded
    // one.
    EXPECT_EQ(OleInitialize(nullptr), RPC_E_CHANGED_MODE);
    CoUninitialize();
  });
}

TEST(Apartment, CreationNeedsCoInitializeUnlessTheProcessHasAMultithreadedApartment) {
  RegisterTestServer();
  // Neither creation nor the running object table works here: this thread has no apartment and the
  // process has no multithreaded one.
  OnNewThread([] {
    ComPtr<ITestDual> dual;
    EXPECT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, ITestDual::iid, dual.ReceiveVoid()),
              CO_E_NOTINITIALIZED);
    EXPECT_NE(TakeErrorDescription().find("CoInitialize"), std::string::npos);
    IRunningObjectTable* table = nullptr;
    EXPECT_EQ(GetRunningObjectTable(0, &table), CO_E_NOTINITIALIZED);
  });

  std::promise<void> entered, done;
  // This thread holds the multithreaded apartment open while another one creates. The first
  // promise makes the creation wait until the apartment exists; the second keeps the apartment
  // from ending before the creation is done.
  std::thread mta([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    entered.set_value();
    done.get_future().wait();
    CoUninitialize();
  });
  entered.get_future().wait();
  OnNewThread([] {
    ComPtr<ITestDual> dual;
    // This thread has not called CoInitializeEx itself; the apartment held by mta is enough.
    EXPECT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, ITestDual::iid, dual.ReceiveVoid()), S_OK);
  });
  done.set_value();
  mta.join();
  vorm::com::ResetRuntimeForTests();
}

class RuntimeTest : public ComTest {};

TEST_F(RuntimeTest, CreatesByProgIdCurVerAndClassIdInEveryContext) {
  // A ProgID that only leads on through CurVer.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, "VormTest.Alias\\CurVer", "", "VormTest.Dual.1"),
            ERROR_SUCCESS);
  // The unversioned name and the alias must end at the same class as the versioned one. A braced
  // class text goes through the same function, here with lower-case digits.
  for (const char* name :
       {"VormTest.Dual.1", "VormTest.Dual", "VormTest.Alias", "{6a0f4d9e-2b1c-4c57-9e0a-3d5b7c1e8f01}"}) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromString(W(name).c_str(), &clsid), S_OK) << name;
    EXPECT_EQ(clsid, CLSID_TestDual) << name;
  }
  // A request for a local server alone succeeds as well, though the class lives in a library
  // loaded into this process.
  for (DWORD context : {DWORD{CLSCTX_INPROC_SERVER}, DWORD{CLSCTX_LOCAL_SERVER}, DWORD{7}, DWORD{CLSCTX_ALL}}) {
    ComPtr<ITestDual> dual;
    ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, context, ITestDual::iid, dual.ReceiveVoid()), S_OK) << context;
    LONG sum = 0;
    EXPECT_EQ(dual->Add(2, 3, &sum), S_OK);
    EXPECT_EQ(sum, 5);
  }
  RegDeleteTreeA(HKEY_CLASSES_ROOT, "VormTest.Alias");
}

TEST_F(RuntimeTest, ClassNamesAndGuidTexts) {
  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_TestDual, &progId), S_OK);
  EXPECT_EQ(A(progId), "VormTest.Dual.1");
  CoTaskMemFree(progId);
  // progId still holds the address freed just above. The failed call must overwrite it with null,
  // or a caller's clean-up would free it twice.
  EXPECT_EQ(ProgIDFromCLSID(VORM_GUID("{00000000-1111-2222-3333-444444444444}"), &progId), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(progId, nullptr);

  CLSID clsid = CLSID_TestDual;
  EXPECT_EQ(CLSIDFromString(nullptr, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_NULL);
  // Two unreadable GUID texts and an unknown ProgID give the same result, so the HRESULT does not
  // tell a bad text from a name that is not registered.
  for (const char* bad :
       {"{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F0}", "{not a guid at all, not a guid at al}", "No.Such.ProgId"})
    EXPECT_EQ(CLSIDFromString(W(bad).c_str(), &clsid), CO_E_CLASSSTRING) << bad;

  IID iid{};
  EXPECT_EQ(IIDFromString(W("{00020400-0000-0000-c000-000000000046}").c_str(), &iid), S_OK);
  EXPECT_EQ(iid, IDispatch::iid);
  // The braces are required, and the error here is E_INVALIDARG rather than the CO_E_CLASSSTRING
  // of CLSIDFromString.
  EXPECT_EQ(IIDFromString(W("00020400-0000-0000-C000-000000000046").c_str(), &iid), E_INVALIDARG);

  OLECHAR buffer[39];
  EXPECT_EQ(StringFromGUID2(IDispatch::iid, buffer, 39), 39);
  EXPECT_EQ(A(buffer), "{00020400-0000-0000-C000-000000000046}");
  EXPECT_EQ(StringFromGUID2(IDispatch::iid, buffer, 38), 0);
  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(CLSID_TestDual, &text), S_OK);
  EXPECT_EQ(A(text), "{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F01}");
  CoTaskMemFree(text);
}

TEST_F(RuntimeTest, UnknownOrBrokenProgIdsFailWithClassString) {
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, "VormTest.Broken\\CLSID", "", "{nonsense}"),
            ERROR_SUCCESS);
  // A CurVer loop must end.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, "VormTest.LoopA\\CurVer", "", "VormTest.LoopB"),
            ERROR_SUCCESS);
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, "VormTest.LoopB\\CurVer", "", "VormTest.LoopA"),
            ERROR_SUCCESS);
  // The HRESULT is the same for all four names, so the description is what separates an unknown
  // ProgID from one whose CLSID entry cannot be read. The loop is reported under the name the
  // caller gave.
  const struct {
    const char* progId;
    const char* description;
  } cases[] = {
      {"VormTest.Nowhere", "'VormTest.Nowhere' is not registered"},
      {"VormTest.Broken", "malformed class identifier"},
      {"VormTest.LoopA", "'VormTest.LoopA' is not registered"},
      {"", "is not registered"},
  };
  for (const auto& c : cases) {
    CLSID clsid{};
    EXPECT_EQ(ClsidOf(c.progId, clsid), CO_E_CLASSSTRING) << c.progId;
    EXPECT_NE(TakeErrorDescription().find(c.description), std::string::npos) << c.progId;
  }
  CLSID clsid{};
  // A null name is an argument error, unlike the empty one above, which is treated as a name that
  // is not registered.
  EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
  for (const char* key : {"VormTest.Broken", "VormTest.LoopA", "VormTest.LoopB"})
    RegDeleteTreeA(HKEY_CLASSES_ROOT, key);
}

TEST_F(RuntimeTest, CreationFailuresGiveTheirResultAndADescription) {
  const CLSID unserved = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F90}");
  const CLSID noLibrary = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F91}");
  const CLSID missingFile = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F92}");
  const CLSID notAServer = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F93}");
  // Gets no registry entry below, so it stands for a class the registry does not know.
  const CLSID unregistered = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F94}");
  // A null library writes the class key alone, which gives the case without InprocServer32. The
  // ASSERT macros leave just this lambda when they fail, so the test itself would run on.
  auto registerClass = [](REFCLSID clsid, const char* library) {
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, ClassKey(clsid), "", "test class"), ERROR_SUCCESS);
    if (library) {
      ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, ClassKey(clsid) + "\\InprocServer32", "", library),
                ERROR_SUCCESS);
    }
  };
  // The library is real and has its entry point, but this CLSID is not among the classes it
  // serves.
  registerClass(unserved, ServerLibraryPath().c_str());
  registerClass(noLibrary, nullptr);
  registerClass(missingFile, "/nonexistent/libVormNowhere.so");
  // This library loads but has no DllGetClassObject, so the failure comes after loading and before
  // a class object can be asked for.
  const std::string platformLibrary = vorm::testing::BuildLibraryFolder() + "/libVormPlatform.so";
  registerClass(notAServer, platformLibrary.c_str());

  // The rows follow creation step by step: the class key, the library name, loading, the entry
  // point, the class and at last the interface. The last row reaches a class that exists and fails
  // on ITestCounter, which its objects do not offer.
  const struct {
    const char* what;
    CLSID clsid;
    IID iid;
    HRESULT expected;
    const char* description;
  } cases[] = {
      {"not registered", unregistered, IUnknown::iid, REGDB_E_CLASSNOTREG, "is not registered"},
      {"no InprocServer32", noLibrary, IUnknown::iid, CO_E_DLLNOTFOUND, "names no server library"},
      {"library missing", missingFile, IUnknown::iid, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "cannot be loaded"},
      {"no DllGetClassObject", notAServer, IUnknown::iid, CO_E_ERRORINDLL, "has no DllGetClassObject"},
      {"class not served", unserved, IUnknown::iid, CLASS_E_CLASSNOTAVAILABLE, "does not serve that class"},
      {"interface missing", CLSID_TestDual, ITestCounter::iid, E_NOINTERFACE, "do not support the interface"},
  };
  for (const auto& c : cases) {
    // A non-null start value gives the null check below its meaning: a failed creation has to
    // clear the output.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_ALL, c.iid, &object), c.expected) << c.what;
    EXPECT_EQ(object, nullptr) << c.what;
    EXPECT_NE(TakeErrorDescription().find(c.description), std::string::npos) << c.what;
  }
  // With no place to put the object the result is E_POINTER, while a context of zero names no kind
  // of server and gives E_INVALIDARG.
  EXPECT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IUnknown::iid, nullptr), E_POINTER);
  void* object = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, 0, IUnknown::iid, &object), E_INVALIDARG);
  // The CLSID called unregistered is left out because no key was written for it.
  for (REFCLSID clsid : {unserved, noLibrary, missingFile, notAServer})
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ClassKey(clsid).c_str());
}

// A class the test program serves itself.
inline constexpr CLSID CLSID_LocalThing = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8FA0}");

// Answers IRunnableObject, which the test server's TestDual objects do not, so that interface
// tells the two apart when both stand under one CLSID. The run counter and the result are static
// because the tests hold interface pointers and reach this state through the class name.
class CLocalThing : public vorm::atl::ObjectRoot,
                    public vorm::atl::CoClass<CLocalThing, &CLSID_LocalThing>,
                    public IRunnableObject {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CLocalThing)
  VORM_INTERFACE(IRunnableObject)
  VORM_END_INTERFACE_TABLE()

  static inline std::atomic<int> runs{0};
  // What Run returns. A test that changes it must set it back, since all objects of the class
  // share the value.
  static inline HRESULT runResult = S_OK;

  HRESULT GetRunningClass(CLSID* clsid) override { return E_NOTIMPL; }
  // Counts first, so a run that reports failure is counted too.
  HRESULT Run(IBindCtx*) override {
    ++runs;
    return runResult;
  }
  BOOL IsRunning() override { return runs > 0; }
  HRESULT LockRunning(BOOL, BOOL) override { return S_OK; }
  HRESULT SetContainedObject(BOOL) override { return S_OK; }
};

TEST_F(RuntimeTest, ClassObjectsTheProcessRegistersServeBeforeTheRegistry) {
  ComPtr<IUnknown> factory;
  // The factory is given no CLSID here, so the same one can be registered under two classes below.
  ASSERT_EQ(vorm::atl::ClassFactory::Create(vorm::atl::ThisModule(), &CLocalThing::CreateInstance, factory.Receive()),
            S_OK);
  // Registered under a class the registry names too: the process's own wins.
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_TestDual, factory.get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  EXPECT_NE(cookie, 0u);
  ComPtr<IRunnableObject> thing;
  // Success proves which server answered: once the registration is revoked, the same request ends
  // in E_NOINTERFACE.
  EXPECT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_LOCAL_SERVER, IRunnableObject::iid, thing.ReceiveVoid()),
            S_OK);
  ComPtr<IClassFactory> classObject;
  // The class object was registered for CLSCTX_LOCAL_SERVER and is asked for with
  // CLSCTX_INPROC_SERVER. It is still found, and it is the very object that was registered.
  ASSERT_EQ(
      CoGetClassObject(CLSID_TestDual, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid, classObject.ReceiveVoid()),
      S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(classObject.get()), factory.get());
  classObject.Release();

  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  // A cookie works once; the second revoke finds no entry and reports it.
  EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
  thing.Release();
  // With the registration gone, creation falls back to the registry and reaches the real TestDual,
  // which lacks this interface.
  EXPECT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IRunnableObject::iid, thing.ReceiveVoid()),
            E_NOINTERFACE);

  ASSERT_EQ(CoRegisterClassObject(CLSID_LocalThing, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  EXPECT_EQ(CoCreateInstance(CLSID_LocalThing, nullptr, CLSCTX_ALL, IRunnableObject::iid, thing.ReceiveVoid()), S_OK);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  ComPtr<IUnknown> other;
  // Unlike CLSID_TestDual, this class has nothing in the registry to fall back on, so revoking
  // makes it unknown.
  EXPECT_EQ(CoCreateInstance(CLSID_LocalThing, nullptr, CLSCTX_ALL, IUnknown::iid, other.ReceiveVoid()),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CoRegisterClassObject(CLSID_LocalThing, nullptr, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            E_INVALIDARG);
}

TEST_F(RuntimeTest, OleRunRunsRunnableObjectsAndLeavesOthersAlone) {
  ComPtr<IUnknown> thing;
  ASSERT_EQ(CLocalThing::CreateInstance(nullptr, IUnknown::iid, thing.ReceiveVoid()), S_OK);
  // The counter is static and may still hold runs from elsewhere in the program.
  CLocalThing::runs = 0;
  EXPECT_EQ(OleRun(thing.get()), S_OK);
  EXPECT_EQ(CLocalThing::runs, 1);
  CLocalThing::runResult = E_ACCESSDENIED;
  // A failure of Run comes back from OleRun unchanged.
  EXPECT_EQ(OleRun(thing.get()), E_ACCESSDENIED);
  CLocalThing::runResult = S_OK;

  ComPtr<IUnknown> dual;
  ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, 7, IUnknown::iid, dual.ReceiveVoid()), S_OK);
  // This object offers no IRunnableObject, and OleRun takes that as nothing to do rather than as
  // an error.
  EXPECT_EQ(OleRun(dual.get()), S_OK);
  EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
}

TEST_F(RuntimeTest, RunningObjectTableRegistersFindsAndRevokesByDisplayName) {
  ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IUnknown::iid, object.ReceiveVoid()), S_OK);
  ComPtr<IRunningObjectTable> table;
  ASSERT_EQ(GetRunningObjectTable(0, table.Receive()), S_OK);
  ComPtr<IMoniker> name;
  // The display name is the delimiter followed by the item. Two monikers made separately count as
  // equal even when those names differ in letter case, as the lower-case one below shows.
  ASSERT_EQ(CreateItemMoniker(u"!", u"{37A09F32-8DA6-4CD8-BA46-30DE452EE319}", name.Receive()), S_OK);
  LPOLESTR display = nullptr;
  ASSERT_EQ(name->GetDisplayName(nullptr, nullptr, &display), S_OK);
  EXPECT_EQ(A(display), "!{37A09F32-8DA6-4CD8-BA46-30DE452EE319}");
  CoTaskMemFree(display);

  EXPECT_EQ(table->IsRunning(name.get()), S_FALSE);
  DWORD cookie = 0;
  ASSERT_EQ(table->Register(0, object.get(), name.get(), &cookie), S_OK);
  EXPECT_EQ(table->IsRunning(name.get()), S_OK);

  // Found by an equal name in any case, and through CoGetObject.
  ComPtr<IMoniker> lower;
  ASSERT_EQ(CreateItemMoniker(u"!", u"{37a09f32-8da6-4cd8-ba46-30de452ee319}", lower.Receive()), S_OK);
  EXPECT_EQ(name->IsEqual(lower.get()), S_OK);
  ComPtr<IUnknown> found;
  // The lookup uses a moniker other than the registered one, so it must match by equality and not
  // by pointer.
  ASSERT_EQ(table->GetObject(lower.get(), found.Receive()), S_OK);
  EXPECT_EQ(found.get(), object.get());
  ComPtr<ITestDual> bound;
  ASSERT_EQ(CoGetObject(u"!{37A09F32-8DA6-4CD8-BA46-30DE452EE319}", nullptr, ITestDual::iid, bound.ReceiveVoid()),
            S_OK);
  LONG sum = 0;
  EXPECT_EQ(bound->Add(1, 1, &sum), S_OK);

  DWORD second = 0;
  // A second entry under an equal name is accepted with a success code that is not S_OK, so a
  // strict comparison with S_OK would take it for a failure. It has a cookie of its own, and
  // revoking it leaves the first entry in place.
  EXPECT_EQ(table->Register(0, object.get(), lower.get(), &second), MK_S_MONIKERALREADYREGISTERED);
  EXPECT_NE(second, cookie);
  EXPECT_EQ(table->Revoke(second), S_OK);

  EXPECT_EQ(table->Revoke(cookie), S_OK);
  EXPECT_EQ(table->Revoke(cookie), E_INVALIDARG);
  EXPECT_EQ(table->IsRunning(name.get()), S_FALSE);
  found.Release();
  EXPECT_EQ(table->GetObject(name.get(), found.Receive()), MK_E_UNAVAILABLE);
  bound.Release();
  // The name can still be parsed; binding is what fails once the table has no such entry, hence
  // MK_E_UNAVAILABLE and not MK_E_SYNTAX.
  EXPECT_EQ(CoGetObject(u"!{37A09F32-8DA6-4CD8-BA46-30DE452EE319}", nullptr, ITestDual::iid, bound.ReceiveVoid()),
            MK_E_UNAVAILABLE);
  EXPECT_NE(TakeErrorDescription().find("Nothing is running"), std::string::npos);
}

TEST_F(RuntimeTest, ActiveObjectsAreTableEntriesUnderTheirClass) {
  // Starts non-null so that the check below shows the failed call clearing it.
  IUnknown* none = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(GetActiveObject(CLSID_TestDual, nullptr, &none), MK_E_UNAVAILABLE);
  EXPECT_EQ(none, nullptr);
  EXPECT_NE(TakeErrorDescription().find("is running"), std::string::npos);

  ComPtr<ITestDual> dual;
  ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, ITestDual::iid, dual.ReceiveVoid()), S_OK);
  DWORD cookie = 0;
  // A strong registration holds a reference to the object, so the entry would keep it alive even
  // without dual.
  ASSERT_EQ(RegisterActiveObject(dual.get(), CLSID_TestDual, ACTIVEOBJECT_STRONG, &cookie), S_OK);

  ComPtr<IUnknown> active;
  ASSERT_EQ(GetActiveObject(CLSID_TestDual, nullptr, active.Receive()), S_OK);
  ComPtr<IUnknown> identity;
  // COM identity is compared through IUnknown; an ITestDual pointer to the same object may have
  // another address.
  ASSERT_EQ(dual->QueryInterface(IUnknown::iid, identity.ReceiveVoid()), S_OK);
  EXPECT_EQ(active.get(), identity.get());
  // The same entry, seen as an item moniker "!{CLSID}".
  ComPtr<IDispatch> byName;
  EXPECT_EQ(CoGetObject(u"!{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F01}", nullptr, IDispatch::iid, byName.ReceiveVoid()),
            S_OK);

  EXPECT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
  active.Release();
  // The entry is gone although dual still holds the object: being active depends on the table and
  // not on the object's life.
  EXPECT_EQ(GetActiveObject(CLSID_TestDual, nullptr, active.Receive()), MK_E_UNAVAILABLE);
}

// Has the shape RegisterMonikerPrefix takes. It reports the whole name as read and ignores its
// content, then names the table entry of CLSID_TestDual, so binding succeeds while that class has
// an active object.
HRESULT BindToFixedObject(const std::u16string& name, ULONG* eaten, IMoniker** moniker) {
  // A moniker of another layer: an item moniker does for the test.
  *eaten = static_cast<ULONG>(name.size());
  return CreateItemMoniker(u"!", u"{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F01}", moniker);
}

TEST_F(RuntimeTest, CoGetObjectParsesClassMonikersAndPrefixesOtherLayersAdd) {
  ComPtr<IClassFactory> factory;
  // A class moniker binds to the class object and not to an instance. The GUID may stand bare with
  // a closing colon or in braces without one, and the prefix may be in upper or lower case.
  ASSERT_EQ(
      CoGetObject(u"clsid:6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F01:", nullptr, IClassFactory::iid, factory.ReceiveVoid()),
      S_OK);
  ComPtr<ITestDual> dual;
  ASSERT_EQ(factory->CreateInstance(nullptr, ITestDual::iid, dual.ReceiveVoid()), S_OK);
  factory.Release();
  BIND_OPTS options{sizeof(BIND_OPTS), 0, 0, 0};
  EXPECT_EQ(
      CoGetObject(u"CLSID:{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F01}", &options, IClassFactory::iid, factory.ReceiveVoid()),
      S_OK);
  // The size field is smaller than BIND_OPTS, so the call is refused even though the name itself
  // is valid.
  BIND_OPTS tooSmall{4, 0, 0, 0};
  EXPECT_EQ(
      CoGetObject(u"clsid:6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F01", &tooSmall, IClassFactory::iid, factory.ReceiveVoid()),
      E_INVALIDARG);

  // An unknown prefix, a class text that cannot be read, and text after the closing colon. The
  // first uses the prefix that succeeds once it has been registered below.
  for (const char16_t* bad : {u"Nobody_Server:com.example.Session", u"clsid:not-a-guid",
                              u"clsid:6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F01:tail"}) {
    ComPtr<IUnknown> none;
    EXPECT_EQ(CoGetObject(bad, nullptr, IUnknown::iid, none.ReceiveVoid()), MK_E_SYNTAX) << A(bad);
    EXPECT_FALSE(TakeErrorDescription().empty()) << A(bad);
  }

  DWORD cookie = 0;
  // BindToFixedObject leads to this entry; without it the bind below would find nothing running.
  ASSERT_EQ(RegisterActiveObject(dual.get(), CLSID_TestDual, ACTIVEOBJECT_STRONG, &cookie), S_OK);
  vorm::com::RegisterMonikerPrefix("Nobody_Server:", &BindToFixedObject);
  ComPtr<ITestDual> bound;
  EXPECT_EQ(CoGetObject(u"nobody_server:com.example.Session", nullptr, ITestDual::iid, bound.ReceiveVoid()), S_OK);
  EXPECT_EQ(bound.get(), dual.get());
  ComPtr<IBindCtx> context;
  ASSERT_EQ(CreateBindCtx(0, context.Receive()), S_OK);
  ULONG eaten = 0;
  ComPtr<IMoniker> parsed;
  EXPECT_EQ(MkParseDisplayName(context.get(), u"Nobody_Server:x", &eaten, parsed.Receive()), S_OK);
  // The function claims the whole name: 14 characters for the prefix with its colon and one for
  // the x.
  EXPECT_EQ(eaten, 15u);
  EXPECT_EQ(MkParseDisplayName(nullptr, u"Nobody_Server:x", &eaten, parsed.Receive()), E_INVALIDARG);

  // A null function takes the prefix out again, so the same name goes back to being a syntax
  // error.
  vorm::com::RegisterMonikerPrefix("Nobody_Server:", nullptr);
  bound.Release();
  EXPECT_EQ(CoGetObject(u"Nobody_Server:com.example.Session", nullptr, ITestDual::iid, bound.ReceiveVoid()),
            MK_E_SYNTAX);
  EXPECT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
}

TEST_F(RuntimeTest, FreeThreadedMarshalerAnswersOnlyIUnknownAndIMarshal) {
  ComPtr<IUnknown> marshaler;
  // With no outer object the marshaler stands alone and has its own identity.
  ASSERT_EQ(CoCreateFreeThreadedMarshaler(nullptr, marshaler.Receive()), S_OK);
  ComPtr<IMarshal> marshal;
  ASSERT_EQ(marshaler->QueryInterface(IMarshal::iid, marshal.ReceiveVoid()), S_OK);
  ComPtr<IUnknown> back;
  ASSERT_EQ(marshal->QueryInterface(IUnknown::iid, back.ReceiveVoid()), S_OK);
  EXPECT_EQ(back.get(), marshaler.get());
  ComPtr<IDispatch> none;
  EXPECT_EQ(marshaler->QueryInterface(IDispatch::iid, none.ReceiveVoid()), E_NOINTERFACE);
  EXPECT_EQ(marshal->DisconnectObject(0), S_OK);
  EXPECT_EQ(CoCreateFreeThreadedMarshaler(nullptr, nullptr), E_INVALIDARG);

  // Aggregated: IMarshal belongs to the object that holds the marshaler.
  ComPtr<ITestCounter> counter;
  // Queries on the IMarshal of this object must go to the counter, or COM's identity rules would
  // break: ITestCounter has to be reachable from IMarshal, and both interfaces must give the same
  // IUnknown.
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, ITestCounter::iid, counter.ReceiveVoid()), S_OK);
  ComPtr<IMarshal> counterMarshal;
  ASSERT_EQ(counter->QueryInterface(IMarshal::iid, counterMarshal.ReceiveVoid()), S_OK);
  ComPtr<ITestCounter> again;
  ASSERT_EQ(counterMarshal->QueryInterface(ITestCounter::iid, again.ReceiveVoid()), S_OK);
  EXPECT_EQ(again.get(), counter.get());
  ComPtr<IUnknown> a, b;
  counter->QueryInterface(IUnknown::iid, a.ReceiveVoid());
  counterMarshal->QueryInterface(IUnknown::iid, b.ReceiveVoid());
  EXPECT_EQ(a.get(), b.get());
  EXPECT_GT(ServerLockCount(), 0);
}

// RTLD_NOLOAD gives a handle just when the library is already in the process. Such a handle adds a
// reference, so it is closed at once; otherwise the probe itself would keep the library from being
// unloaded.
bool ServerIsLoaded() {
  void* handle = ::dlopen(ServerLibraryPath().c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

TEST_F(RuntimeTest, UnusedLibrariesAreUnloadedOnlyWhenTheyAllowIt) {
  ComPtr<ITestDual> dual;
  ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, ITestDual::iid, dual.ReceiveVoid()), S_OK);
  // One live object makes a count of one; the factory that created it is no longer counted.
  EXPECT_EQ(ServerLockCount(), 1);
  CoFreeUnusedLibraries();
  ASSERT_TRUE(ServerIsLoaded());
  LONG sum = 0;
  // The call runs code inside the library, so it relies on the library still being mapped.
  EXPECT_EQ(dual->Add(20, 22, &sum), S_OK);

  // A server lock keeps the library too.
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_TestDual, CLSCTX_ALL, nullptr, IClassFactory::iid, factory.ReceiveVoid()), S_OK);
  // The lock belongs to the server and not to this factory. It outlives the release of both
  // pointers and makes up the whole count of 1 below.
  factory->LockServer(TRUE);
  factory.Release();
  dual.Release();
  EXPECT_EQ(ServerLockCount(), 1);
  CoFreeUnusedLibraries();
  ASSERT_TRUE(ServerIsLoaded());
  // The first factory is gone, so the lock is undone through a newly fetched class object.
  ASSERT_EQ(CoGetClassObject(CLSID_TestDual, CLSCTX_ALL, nullptr, IClassFactory::iid, factory.ReceiveVoid()), S_OK);
  factory->LockServer(FALSE);
  factory.Release();

  EXPECT_EQ(ServerLockCount(), 0);
  // No object and no lock is left, so the library now allows its unloading.
  CoFreeUnusedLibraries();
  EXPECT_FALSE(ServerIsLoaded());
  // And it comes back on the next creation.
  ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, ITestDual::iid, dual.ReceiveVoid()), S_OK);
  EXPECT_EQ(dual->Add(1, 2, &sum), S_OK);
}

// Four threads of forty rounds create, register and revoke at the same time. They share one
// failure counter, which is atomic for that reason, and the main thread judges it after joining
// them.
TEST_F(RuntimeTest, ThreadsCreateAndRegisterConcurrently) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 40;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, since the loop changes t while the thread runs.
    threads.emplace_back([&, t] {
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      ComPtr<IRunningObjectTable> table;
      if (FAILED(GetRunningObjectTable(0, table.Receive()))) ++failures;
      // Without a table there is nothing to register with, so the loop is skipped and the failure
      // counted above stands.
      for (int i = 0; i < kRounds && table; ++i) {
        ComPtr<IUnknown> object;
        if (CoCreateInstance(i % 2 ? CLSID_TestDual : CLSID_TestCounter, nullptr, CLSCTX_ALL, IUnknown::iid,
                             object.ReceiveVoid()) != S_OK) {
          ++failures;
          continue;
        }
        // Thread and round make the name unique, for example 2:17. A shared name could make
        // Register return MK_S_MONIKERALREADYREGISTERED, which the comparison with S_OK would
        // count as a failure.
        std::u16string item = W(std::to_string(t) + ":" + std::to_string(i));
        ComPtr<IMoniker> name;
        CreateItemMoniker(u"!", item.c_str(), name.Receive());
        DWORD cookie = 0;
        if (table->Register(0, object.get(), name.get(), &cookie) != S_OK || table->Revoke(cookie) != S_OK) ++failures;
        // Rounds 0, 10, 20 and 30 ask for unused libraries to go while other threads may be
        // creating objects from the same server.
        if (i % 10 == 0) CoFreeUnusedLibraries();
      }
      CoUninitialize();
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
}

TEST_F(RuntimeTest, ResetReleasesWhatTheProcessLeftRegistered) {
  ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IUnknown::iid, object.ReceiveVoid()), S_OK);
  DWORD cookie = 0;
  // Neither this entry nor the class object below is revoked, and cookie is simply overwritten:
  // the reset has to deal with both.
  ASSERT_EQ(RegisterActiveObject(object.get(), CLSID_TestDual, ACTIVEOBJECT_STRONG, &cookie), S_OK);
  ComPtr<IUnknown> factory;
  ASSERT_EQ(vorm::atl::ClassFactory::Create(vorm::atl::ThisModule(), &CLocalThing::CreateInstance, factory.Receive()),
            S_OK);
  ASSERT_EQ(CoRegisterClassObject(CLSID_LocalThing, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  // Removes the built-in prefix, so that the last check can show the reset bringing it back.
  vorm::com::RegisterMonikerPrefix("clsid:", nullptr);
  object.Release();
  EXPECT_EQ(ServerLockCount(), 1);  // the table's reference

  vorm::com::ResetRuntimeForTests();
  // The table held the last reference into the server, and the reset dropped it.
  EXPECT_EQ(ServerLockCount(), 0);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);  // the reset ended this thread's apartment
  ComPtr<IUnknown> gone;
  EXPECT_EQ(GetActiveObject(CLSID_TestDual, nullptr, gone.Receive()), MK_E_UNAVAILABLE);
  EXPECT_EQ(CoCreateInstance(CLSID_LocalThing, nullptr, CLSCTX_ALL, IUnknown::iid, gone.ReceiveVoid()),
            REGDB_E_CLASSNOTREG);
  ComPtr<IClassFactory> classObject;
  EXPECT_EQ(CoGetObject(u"clsid:6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F01", nullptr, IClassFactory::iid,
                        classObject.ReceiveVoid()),
            S_OK);
}

}  // namespace
}  // namespace vorm::comtest
