// The adapter in the test's own process, handed a recording core: its
// whole registration as one listing (tests/data/registration.txt), and the
// project's life: opened by the locator Direct, closed in the tool when it
// ends or when the adapter instance ends first, its password reported to
// no one.
#include <gtest/gtest.h>

#include <map>

#include "adapters/testcore/core.h"
#include "adapters/testcore/listing.h"
#include "adapters/testing/adapterinstance.h"
#include "adapters/testing/project.h"
#include "adapters/testing/tests/road.h"
#include "adapters/testing/types.h"
#include "platform/com/atl/object.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_servers.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"

namespace wrenmarktest {
namespace {

using namespace wrenmark;

const std::string kListing = VORM_SOURCE_DIR "/adapters/testing/tests/data/registration.txt";

// Locator arguments given by name.
class Arguments : public FRWArguments {
 public:
  explicit Arguments(std::map<std::u16string, std::string> values) : values_(std::move(values)) {}
  _variant_t GetArgument(long) override { return _variant_t(); }
  _variant_t GetNamedArgument(const OLECHAR* name) override {
    auto found = values_.find(reinterpret_cast<const char16_t*>(name));
    return found == values_.end() ? _variant_t() : _variant_t(found->second.c_str());
  }
  void SetArgument(long, const VARIANT&) override {}
  void SetNamedArgument(const OLECHAR*, const VARIANT&) override {}

 private:
  std::map<std::u16string, std::string> values_;
};

// What a type's argument report writes.
class RecordingSink : public FRWLocatorSink {
 public:
  long ReadValue() override { return 0; }
  void SetArgumentValue(const OLECHAR*, const VARIANT&) override {}
  void SetKeyValue(long keyId, const VARIANT& value) override {
    written[keyId] = value.vt == VT_BSTR && value.bstrVal ? Text(_bstr_t(value.bstrVal, true)) : "<null>";
  }
  long FindArgument(const OLECHAR*) override { return 0; }
  _bstr_t ReadText() override { return _bstr_t(""); }
  std::map<long, std::string> written;
};

class Instance : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_TRUE(vorm::testing::RegisterBuildServer("libGorvane.so"));
    core_ = adaptertest::Core::Create();
    core_->traceLevel = 1;
    vorm::atl::ComObject<CWrenmarkAdapter>* adapter = nullptr;
    ASSERT_EQ(vorm::atl::ComObject<CWrenmarkAdapter>::CreateInstance(&adapter), S_OK);
    adapter->AddRef();
    instance_ = adapter;
    ASSERT_EQ(CWrenmarkAdapter::GetInstance(), instance_);
    ASSERT_EQ(instance_->SetCore(static_cast<ITypeRegistrar*>(core_)), S_OK);
    ITypeContainer* container = instance_;
    ASSERT_EQ(container->RegisterTypes(static_cast<ITypeRegistrar*>(core_)), S_OK);
    for (long i = 1; i <= static_cast<long>(core_->TypeCount()); ++i) ASSERT_EQ(container->RegisterTypeMembers(i), S_OK);
    path_ = MakeDemoProject();
  }
  void TearDown() override {
    if (instance_) static_cast<IUnknown*>(static_cast<IAdapterInstance*>(instance_))->Release();
    static_cast<ITypeRegistrar*>(core_)->Release();
    CoUninitialize();
  }

  // Opens the project through Direct; null (with `failure` set) when it fails.
  FRWObjectReference<CProject> Open(const std::string& password = "pw1", HRESULT* failure = nullptr,
                                    const std::string& user = "user1") {
    Arguments arguments({{u"Path", path_}, {u"UserName", user}, {u"Password", password}});
    FRWInternalObjectReference result;
    result.SetContainerPointer(instance_);
    const HRESULT hr = FRWComMethod([&] { return CProject::LocateDirect(arguments, result) ? S_OK : S_FALSE; });
    if (failure) *failure = hr;
    return FRWObjectReference<CProject>(dynamic_cast<CProject*>(result.GetObject()));
  }

  adaptertest::Core* core_ = nullptr;
  CWrenmarkAdapter* instance_ = nullptr;
  std::string path_;
};

// Regenerate with VORM_UPDATE_LISTINGS=1 after a deliberate change, and read the difference.
TEST_F(Instance, TheWholeRegistrationMatchesItsListing) {
  adaptertest::ExpectMatchesListing(core_->lines, kListing);
  EXPECT_EQ(core_->TypeId("Build"), core_->TypeId("ConfiguredTestCase") + 13);
}

TEST_F(Instance, AProjectIsListedWhileItLivesAndClosedInTheToolWhenItEnds) {
  FRWObjectReference<CProject> project = Open();
  ASSERT_TRUE(project);
  ASSERT_EQ(instance_->OpenProjects().size(), 1u);
  EXPECT_TRUE(project->GetAutomationObject());
  project = nullptr;
  EXPECT_TRUE(instance_->OpenProjects().empty());
}

// The adapter instance may end while the core still holds a project: the
// project is closed in the tool and lets go of the tool's objects, but it
// deliberately lives on for those who hold it (destroyed under them, it
// would leave them a dangling pointer).
TEST_F(Instance, AnInstanceEndingFirstClosesItsProjectsButLeavesThemToTheirHolders) {
  FRWObjectReference<CProject> project = Open();
  ASSERT_TRUE(project);
  static_cast<IUnknown*>(static_cast<IAdapterInstance*>(instance_))->Release();
  instance_ = nullptr;
  EXPECT_FALSE(project->GetAutomationObject());
  EXPECT_EQ(project->UserName(), u"user1");
  project = nullptr;  // ends without touching the ended instance
}

// Deliberately without the password: what the core writes from the report
// may be kept, and a password is never kept in the clear.
TEST_F(Instance, TheArgumentReportGivesPathAndUserButNeverThePassword) {
  FRWObjectReference<CProject> project = Open();
  ASSERT_TRUE(project);
  FRWInternalObjectReference reference;
  ASSERT_TRUE(reference.SetTypeByName(u"Project", project.Get(), nullptr, instance_));
  RecordingSink sink;
  CProject::ReportLocatorArguments(reference, sink);
  EXPECT_EQ(sink.written[1], path_);
  EXPECT_EQ(sink.written[2], "user1");
  EXPECT_EQ(sink.written[3], "<null>");
}

TEST_F(Instance, AWrongPasswordIsRefusedAsAccessDeniedAndNoUserNameIsPending) {
  const struct {
    const char* user;
    const char* password;
    HRESULT expected;
  } cases[] = {
      {"user1", "pw2", E_ACCESSDENIED},
      // No user name: the caller is to ask for the log-in first.
      {"", "pw1", E_PENDING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    HRESULT failure = S_OK;
    EXPECT_FALSE(Open(c.password, &failure, c.user));
    EXPECT_EQ(failure, c.expected);
    EXPECT_TRUE(instance_->OpenProjects().empty());
  }
}

// A write the tool refuses is the writer's failure, whatever its facility
// (deliberately: the error switch would make a refusal of the tool's
// interface a success); a read it refuses that way is no value.
TEST_F(Instance, ARefusedWriteFailsWhereARefusedReadGivesNoValue) {
  path_ = MakeDemoProject("INSERT INTO fault(obj, dispid, hresult, description) VALUES (10, 7, -2147220730, 'Read only');");
  FRWObjectReference<CProject> project = Open();
  ASSERT_TRUE(project);
  IUnknownPtr plan = ToolObject(project->GetAutomationObject(), 6, DISPATCH_METHOD, {_variant_t(u"TP-1")});
  FRWObjectReference<CTestPlan> element(new CTestPlan());
  element->SetNativeObject(plan);
  _variant_t value;
  EXPECT_EQ(FRWComMethod([&] { return element->GetMember<0>(&value.GetVARIANT()); }), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(FRWComMethod([&] { return element->PutMember<0>(_variant_t(u"Renamed")); }), static_cast<HRESULT>(0x80040306));
}

// A test manager that is not there fails the locate with the adapter's
// message and the system's reason, deliberately instead of a success without
// a project, which the error switch would make of the failure.
TEST_F(Instance, AMissingTestManagerFailsTheLocateWithItsReason) {
  ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\{A2C92DCE-E277-4626-81E9-97A1D95C9250}"), ERROR_SUCCESS);
  HRESULT failure = S_OK;
  EXPECT_FALSE(Open("pw1", &failure));
  EXPECT_EQ(failure, static_cast<HRESULT>(0x80048065));
  // The test manager comes back for the tests after this one.
  HMODULE tool = LoadLibraryA(VORM_TESTMANAGER);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(reinterpret_cast<HRESULT (*)()>(GetProcAddress(tool, "DllRegisterServer"))(), S_OK);
}

TEST_F(Instance, AProjectTheToolCannotCloseEndsAllTheSameAndSaysSo) {
  path_ = MakeDemoProject("INSERT INTO fault(obj, dispid, hresult, description) VALUES (1, 2, -2147467259, 'Busy');");
  FRWObjectReference<CProject> project = Open();
  ASSERT_TRUE(project);
  project = nullptr;
  ASSERT_FALSE(core_->errors.empty());
  EXPECT_NE(core_->errors.back().find("could not be closed"), std::string::npos) << core_->errors.back();
}

}  // namespace
}  // namespace wrenmarktest
