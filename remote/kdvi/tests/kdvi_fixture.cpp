// The test set-up of the data-services domains (kdvi_fixture.h).
#include "remote/kdvi/tests/kdvi_fixture.h"

#include "base/resources.h"
#include "domains/attribute.h"
#include "platform/com/runtime.h"
#include "platform/win/modules.h"
#include "remote/kdvi/locate.h"
#include "remote/kdvi/startup.h"

namespace vorm::kdvitest {

namespace {

HRESULT RegisterLibrary(const char* path) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  return entry != nullptr ? entry() : E_FAIL;
}

}  // namespace

void KdviDomainsTest::SetUpTestSuite() {
  ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SOURCE_DIR "/home/domains/vorm.rsc"));
  for (const char* library : {VORM_KDVI_CORE, VORM_SCRIPTING, VORM_IMAGING, VORM_FOLVAN, VORM_KDVI_TEST_ADAPTER})
    ASSERT_EQ(RegisterLibrary(library), S_OK) << library;
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  VormStatus status;
  vorm::kdvi::StartDataServiceDomains(status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
}

void KdviDomainsTest::TearDownTestSuite() {
  CleanAllDomains();
  vorm::kdvi::StopDataServiceDomains();
  DestroyAllDomains();
  CoUninitialize();
  vorm::base::ResetResourceStrings();
}

void KdviDomainsTest::SetUp() { vorm::kdvi::ResetLogins(); }

void KdviDomainsTest::TearDown() { vorm::kdvi::SetLoginPromptFactory(nullptr); }

VormClass KdviDomainsTest::Class(const char* domain, const char* name) {
  VormStatus status;
  VormDomainHandle handle(domain, status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  VormClass cls(handle, name, status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  return cls;
}

VormAttributeValue KdviDomainsTest::Argument(const VormClass& cls, const char* name, const std::string& value,
                                             int type) {
  return VormAttributeValue(VormAttribute(name, type, cls), VormValue(VormString(value), type == VormValue::Filename));
}

VormObject KdviDomainsTest::Open(const VormClass& cls, const std::string& value, VormStatus& status) {
  const VormAttribute& first = *cls.getConnectorArguments().ItemAt(0);
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(VormAttributeValue(first, VormValue(VormString(value), false)));
  return VormObject(cls, arguments, status, VormObject::ConnectorMode);
}

VormString KdviDomainsTest::Value(const VormObject& object, const char* attribute, VormStatus& status) {
  VormStatus classStatus;
  VormAttribute found = object.getClass(classStatus).findAttribute(attribute, status);
  if (!status.isOk()) return VormString();
  return object.getAttributeValue(found, status).toString();
}

CapturedLog::CapturedLog() { ::testing::internal::CaptureStderr(); }

CapturedLog::~CapturedLog() { text(); }

std::string CapturedLog::text() {
  if (!taken_) {
    text_ = ::testing::internal::GetCapturedStderr();
    taken_ = true;
  }
  return text_;
}

}  // namespace vorm::kdvitest
