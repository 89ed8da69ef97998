// The COM boundary of every server of the build: whatever a method's body
// throws, a value of no exception class included, comes back to the caller
// as E_UNEXPECTED with a text saying an unexpected failure happened, left
// where the server leaves its other failures (the error information for the
// interface its other failures name, the EXCEPINFO of its Invoke, or the
// web-page generator's log).
//
// Each row reaches its server's guard through the server's own entry where
// a caller can make the body throw: an argument that is an object whose
// value the method reads (VariantChangeType asks the object for it, and its
// Invoke throws), or a class the server makes an object of (making one
// throws). Where the guard is the server's own header, its guard function
// is run with its own table. The file-system object, the suite and the
// model server take nothing from a caller that could throw; their guards
// are the kit's (platform/com/atl/guard.h) over their own tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "addin/handlerguard.h"
#include "base/lindelerate.h"
#include "adapters/framework/errors.h"
#include "platform/com/atl/guard.h"
#include "platform/com/atl/module.h"
#include "platform/com/atl/text.h"
#include "platform/com/comdef.h"
#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/bridge/client_interfaces.h"
#include "platform/bridge/fixture.h"
#include "platform/kdvicore/client_interfaces.h"
#include "platform/msxml/msxml.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_servers.h"
#include "platform/testsupport/word_session.h"
#include "platform/word/basic/wordbasic.h"
#include "platform/tools/imaging/errors.h"
#include "platform/tools/rtmodeller/kinds/rtkinds.h"
#include "platform/testsupport/test_folders.h"
#include "platform/tools/testmanager/objects.h"
#include "platform/tools/versioncontrol/kestrove_interfaces.h"
#include "platform/tools/tracker/tracker_interfaces.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/word/om/documents.h"

namespace {

// The word processor's objects, which run in the test program, count in its module.
vorm::atl::Module g_module(std::span<const vorm::atl::ObjectMapEntry>{});

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)

namespace {

// What a thrower throws: what no row of any server's table takes.
enum class Thrown { kNumber, kText, kUnlistedType };
struct UnlistedType {};

const struct {
  Thrown what;
  const char* name;
} kThrown[] = {{Thrown::kNumber, "42"}, {Thrown::kText, "a const char*"}, {Thrown::kUnlistedType, "a type of no known class"}};

[[noreturn]] void Throw(Thrown what) {
  switch (what) {
    case Thrown::kNumber:
      throw 42;
    case Thrown::kText:
      throw "a text thrown as it is";
    case Thrown::kUnlistedType:
      throw UnlistedType{};
  }
  throw 0;
}

// An object of interface I that lives on the test's stack: it answers
// IUnknown and I and counts no references.
template <class I>
class OnStack : public I {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid != IUnknown::iid && iid != I::iid) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<I*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

// An object whose every call throws `what`: a method reading its value as a
// text or a number calls its Invoke.
class Thrower : public OnStack<IDispatch> {
 public:
  explicit Thrower(Thrown what) : what_(what) {}
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { Throw(what_); }

  Thrown what() const { return what_; }
  // The thrower as an argument, by value.
  VARIANT Argument() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = this;
    return v;
  }

 private:
  Thrown what_;
};

// What a call answered: its HRESULT and where the failure was described.
struct Answer {
  HRESULT hr = S_OK;
  std::string description;
  IID iid{};           // of the thread's error information
  std::string source;  // of an EXCEPINFO
};

// The thread's error information, taken.
Answer Described(HRESULT hr) {
  Answer answer{hr};
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return answer;
  BSTR text = nullptr;
  info->GetDescription(&text);
  answer.description = vorm::atl::Narrow(text);
  SysFreeString(text);
  info->GetGUID(&answer.iid);
  info->Release();
  return answer;
}

// Invoke of `member` with `argc` arguments, each the thrower; the answer
// its EXCEPINFO gives.
Answer InvokeWithThrower(IDispatch* object, DISPID member, WORD flags, UINT argc, Thrower& thrower) {
  std::vector<VARIANT> args(argc, thrower.Argument());
  DISPPARAMS params{args.data(), nullptr, argc, 0};
  EXCEPINFO exception{};
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = object->Invoke(member, IID_NULL, 0, flags, &params, &result, &exception, nullptr);
  VariantClear(&result);
  Answer answer{hr == DISP_E_EXCEPTION ? exception.scode : hr, vorm::atl::Narrow(exception.bstrDescription), {},
                vorm::atl::Narrow(exception.bstrSource)};
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return answer;
}

IDispatchPtr Created(const char* library, const char* progId) {
  IDispatchPtr object;
  if (!vorm::testing::RegisterBuildServer(library)) return object;
  EXPECT_EQ(object.CreateInstance(progId), S_OK) << progId;
  return object;
}

// ---- The rows: each server's guard, as its methods reach it ----

Answer WordObjectModel(Thrower& thrower) {
  Word::_ApplicationPtr word = vorm::testing::NewWordApplication();
  if (!word) return {};
  VARIANT index = thrower.Argument();
  Word::_Document* document = nullptr;
  const HRESULT hr = word->GetDocuments()->raw_Item(&index, &document);
  if (document) document->Release();
  return Described(hr);
}

Answer ImagingControl(Thrower& thrower) {
  return Described(vorm::tools::imaging::Guarded([&]() -> HRESULT { Throw(thrower.what()); }));
}

Answer AdapterFramework(Thrower& thrower) {
  return Described(FRWComMethod([&]() -> HRESULT { Throw(thrower.what()); }));
}

Answer AddInHandler(Thrower& thrower) {
  auto driver = vorm::testing::ScriptDialogs(std::string("messagebox ok text \"") + vorm::atl::kUnexpectedFailure +
                                             "\"\n");
  ::testing::internal::CaptureStderr();
  const HRESULT hr = vorm::addin::GuardHandler("OnTest", [&]() -> HRESULT { Throw(thrower.what()); });
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << "the failure was not shown";
  return Described(hr);
}

// WordBasic's commands, called by name as a macro calls them: EditGoto.
Answer WordBasic(Thrower& thrower) {
  Word::_ApplicationPtr word = vorm::testing::NewWordApplication();
  if (!word) return {};
  IDispatchPtr basic(vorm::word::basic::NewWordBasic(word), false);
  constexpr DISPID kEditGoto = 1;
  return InvokeWithThrower(basic, kEditGoto, DISPATCH_METHOD, 1, thrower);
}

Answer DocumentObjectModel(Thrower& thrower) {
  _com_ptr_t<MSXML::IXMLDOMDocument> document;
  if (!vorm::testing::RegisterBuildServer("libMSXML.so")) return {};
  EXPECT_EQ(document.CreateInstance(MSXML::kDOMDocumentProgId), S_OK);
  MSXML::IXMLDOMElementPtr element = document->createElement("part");
  return Described(element->raw_setAttribute(_bstr_t("size"), thrower.Argument()));
}

Answer TrackerApplication(Thrower& thrower) {
  _com_ptr_t<Murrel::IMurrelApplication> application = Created("libMurrelTracker.so", Murrel::kApplicationProgId);
  if (!application) return {};
  const VARIANT v = thrower.Argument();
  Murrel::IMurrelAppSession* session = nullptr;
  const HRESULT hr = application->raw_Logon(v, v, v, v, v, v, v, v, &session);
  if (session) session->Release();
  return Described(hr);
}

Answer DataServicesCore(Thrower& thrower) {
  _com_ptr_t<::ICoreSession> session = Created("libKDVICore.so", "KDVICore.Session");
  if (!session) return {};
  ::IDomain* domain = nullptr;
  const HRESULT hr = session->GetDomains()->get_Item(thrower.Argument(), &domain);
  if (domain) domain->Release();
  return Described(hr);
}

Answer RemoteDataBridge(Thrower& thrower) {
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, vorm::bridge::kBridgeKey, vorm::bridge::kFixtureValue,
                                 VORM_SOURCE_DIR "/home/bridge/sample.json");
  _com_ptr_t<IDaskinSession> session = Created("libDaskinBridge.so", "Daskin_COM.Session");
  if (!session) return {};
  IBridgeDomain* domain = nullptr;
  const HRESULT hr = session->GetDomains()->get_Item(thrower.Argument(), &domain);
  if (domain) domain->Release();
  return Described(hr);
}

// The version-control tool over a store of one object; the items of an
// empty list of its application.
Answer VersionControlTool(Thrower& thrower) {
  const std::string store = vorm::testing::WriteFile(vorm::testing::NewFolder("kestrove") + "/store.sql",
                                                     "INSERT INTO objects VALUES ('root', 'Version');\n");
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, Kestrove::kToolKey, Kestrove::kStoreValue, store);
  _com_ptr_t<::IKvApplication> application = Created("libKestroveTool.so", Kestrove::kApplicationProgId);
  if (!application) return {};
  ::IKvCollection* none = nullptr;
  EXPECT_EQ(application->raw_Collection(_bstr_t("Nothing"), _variant_t(), &none), S_OK);
  if (!none) return {};
  IUnknown* item = nullptr;
  const HRESULT hr = none->raw_Item(thrower.Argument(), &item);
  if (item) item->Release();
  none->Release();
  return Described(hr);
}

Answer TrackerSession(Thrower& thrower) {
  IDispatchPtr session = Created("libMurrelTracker.so", Murrel::kSessionProgId);
  if (!session) return {};
  return InvokeWithThrower(session, Murrel::kSessionLogon, DISPATCH_METHOD, 5, thrower);
}

Answer TestManager(Thrower& thrower) {
  IDispatchPtr application = Created("libGorvane.so", vorm::testmanager::kApplicationProgId);
  if (!application) return {};
  constexpr DISPID kOpenProject = 1;
  return InvokeWithThrower(application, kOpenProject, DISPATCH_METHOD, 5, thrower);
}

Answer RealTimeModeller(Thrower& thrower) {
  IDispatchPtr application = Created("libZeltRTModeller.so", "ZeltRT.Application");
  if (!application) return {};
  return InvokeWithThrower(application, vorm::rtkinds::application::OpenModel.id, DISPATCH_METHOD, 1, thrower);
}

// A class whose objects cannot be made: making one throws what the thrower
// throws. It stands in for a class a server makes objects of.
class ThrowingClass : public OnStack<IClassFactory> {
 public:
  explicit ThrowingClass(Thrown what) : what_(what) {}
  HRESULT CreateInstance(IUnknown*, REFIID, void**) override { Throw(what_); }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  Thrown what_;
};

constexpr CLSID CLSID_ThrowingDocument = VORM_GUID("{0C7A4E19-5B2D-4F83-9E61-A2D84C3B7F05}");

// Registers the build's XML document class again (its server's own set-up).
void RegisterXmlDocumentClass() {
  HMODULE library = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libMSXML.so").c_str());
  ASSERT_NE(library, nullptr);
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(), S_OK);
}

// The web-page generator answers a failure in its log, "<method> failed:
// 0x<code> <text>": its start-up, whose XML document cannot be made.
Answer WebPageGenerator(Thrower& thrower) {
  const std::string home = vorm::testing::NewFolder("home");
  std::filesystem::create_directories(home + "/domains");
  std::filesystem::copy_file(VORM_SOURCE_DIR "/home/domains/vorm.rsc", home + "/domains/vorm.rsc");
  std::filesystem::copy_file(VORM_SOURCE_DIR "/home/vorm.ini", home + "/vorm.ini");
  setenv("VORM_HOME", home.c_str(), 1);
  ILindeleratePtr generator = Created("libLindel.so", kLindelerateProgId);
  if (!generator) return {};
  const vorm::atl::ClassRegistration throwing = {"MSXML.DOMDocument", nullptr, "A document that cannot be made",
                                                 "Apartment"};
  EXPECT_EQ(vorm::atl::RegisterClassKeys(CLSID_ThrowingDocument, throwing, ""), S_OK);
  ThrowingClass documents(thrower.what());
  DWORD cookie = 0;
  EXPECT_EQ(CoRegisterClassObject(CLSID_ThrowingDocument, &documents, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  LONG started = -1;
  const HRESULT hr = generator->Init(&started);
  CoRevokeClassObject(cookie);
  RegisterXmlDocumentClass();
  generator->Clean();
  unsetenv("VORM_HOME");
  EXPECT_EQ(hr, S_OK) << "the generator answers in its log";
  EXPECT_EQ(started, 0);

  const std::string log = vorm::testing::ReadFile(std::string(std::getenv("USER_DATA")) + "/logs/lindel.log");
  const std::string failed = "Init failed: 0x";
  const size_t at = log.rfind(failed);
  if (at == std::string::npos) return {S_OK, log};
  const size_t code = at + failed.size(), text = code + 9, end = log.find('\n', text);
  return {static_cast<HRESULT>(std::stoul(log.substr(code, 8), nullptr, 16)), log.substr(text, end - text), {},
          "lindel.log"};
}

struct Server {
  const char* name;
  Answer (*call)(Thrower&);
  const IID* iid;      // the interface its error information names; null: an EXCEPINFO's
  const char* source;  // the source an EXCEPINFO names
  // Its table takes a thrown number as the code to answer (the adapters
  // throw bare codes on purpose), so a number is no unknown failure there.
  bool numbersAreCodes = false;
};

const Server kServers[] = {
    {"the word processor's object model", &WordObjectModel, &Word::Documents::iid, nullptr},
    {"the imaging control", &ImagingControl, &GUID_NULL, nullptr},
    {"WordBasic, by name", &WordBasic, nullptr, ""},
    {"the adapters' framework", &AdapterFramework, &GUID_NULL, nullptr, true},
    {"the add-in's handlers", &AddInHandler, &GUID_NULL, nullptr},
    {"the document object model", &DocumentObjectModel, &MSXML::IXMLDOMElement::iid, nullptr},
    {"the tracker's client application", &TrackerApplication, &Murrel::IMurrelApplication::iid, nullptr},
    {"the data-services core", &DataServicesCore, &::IDomainCollection::iid, nullptr},
    {"the remote data bridge", &RemoteDataBridge, &IBridgeDomainCollection::iid, nullptr},
    {"the version-control tool", &VersionControlTool, &::IKvCollection::iid, nullptr},
    {"the tracker's sessions", &TrackerSession, nullptr, "Murrel"},
    {"the test manager", &TestManager, nullptr, vorm::testmanager::kApplicationProgId},
    {"the real-time modelling tool", &RealTimeModeller, nullptr, "ZeltRT.Application"},
    {"the web-page generator", &WebPageGenerator, nullptr, "lindel.log"},
};

class ComBoundaryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(ComBoundaryTest, EveryServerAnswersWhatIsNoExceptionClassAsUnexpected) {
  for (const Server& server : kServers) {
    for (const auto& thrown : kThrown) {
      if (server.numbersAreCodes && thrown.what == Thrown::kNumber) continue;
      SCOPED_TRACE(std::string(server.name) + ", throwing " + thrown.name);
      Thrower thrower(thrown.what);
      Answer answer;
      EXPECT_NO_THROW(answer = server.call(thrower));
      EXPECT_EQ(answer.hr, E_UNEXPECTED);
      EXPECT_EQ(answer.description, vorm::atl::kUnexpectedFailure);
      if (server.iid)
        EXPECT_TRUE(answer.iid == *server.iid) << "the error information names another interface";
      else
        EXPECT_EQ(answer.source, server.source);
    }
  }
}

}  // namespace
