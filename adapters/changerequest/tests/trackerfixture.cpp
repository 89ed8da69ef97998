// The tracker test fixture (trackerfixture.h).
#include "adapters/changerequest/tests/trackerfixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/com/runtime.h"
#include "platform/testsupport/test_errors.h"
#include "platform/testsupport/test_folders.h"
#include "platform/tools/tracker/store.h"
#include "platform/tools/tracker/tracker_interfaces.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"

namespace murrel::testing {
namespace {

// Gives each test two databases built from one SQL script and a core session to reach them
// through. The suite registers the server libraries once; SetUp then writes the folder to the
// registry, creates and fills the stores, and opens the session, which TearDown releases first.
// The helpers build locator texts, resolve them through that session and read properties and
// related records from the artifacts. Resolve turns a failure into a null result, while Value and
// Related record it and throw again.
HRESULT RegisterLibrary(const char* path) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  return entry != nullptr ? entry() : E_FAIL;
}

// A script that can't be opened comes back as empty text, which SetUp rejects before creating a
// store.
std::string Fixture() {
  std::ifstream in(VORM_SOURCE_DIR "/examples/tracker/defects.sql");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A null _bstr_t has length 0 and gives an empty string here, since a std::string must not be
// built from a null pointer.
std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

// A value as the locator texts quote it.
std::string Quoted(const std::string& value) {
  // Quotes and backslashes get a backslash in front, so a value can't end its literal early: Ann's
  // becomes 'Ann\'s'.
  std::string out = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

}  // namespace

void TrackerTest::SetUpTestSuite() {
  for (const char* library : {VORM_KDVI_CORE, VORM_TRACKER, VORM_MURREL, VORM_FOLVAN, VORM_SCRIPTING})
    ASSERT_EQ(RegisterLibrary(library), S_OK) << library;
}

void TrackerTest::SetUp() {
  folder_ = vorm::testing::NewFolder("trackerdb");
  // The attachments' folders go to a temporary folder of this test's own,
  // so that what a test finds there is its own and not a neighbour's.
  temporaryFolder_ = std::make_unique<EnvScope>("TMPDIR", vorm::testing::NewFolder("tmp"));
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, Murrel::kTrackerKey, Murrel::kDatabaseFolderValue, folder_),
            ERROR_SUCCESS);
  const std::string sql = Fixture();
  ASSERT_FALSE(sql.empty());
  // Both stores share the file name Defects.db, so only the folder part tells them apart, as in
  // Defects and Team:Defects.
  for (const std::string& file : {folder_ + "/Defects.db", folder_ + "/Team/Defects.db"}) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    vorm::tracker::Store::Create(file, sql);
    vorm::tracker::Store::Open(file)->SetPassword(kUser, kPassword);
  }
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  ASSERT_EQ(session_.CreateInstance(u"KDVICore.Session"), S_OK);
}

void TrackerTest::TearDown() {
  // The session is a COM pointer and has to be released while COM is still initialised.
  session_ = nullptr;
  CoUninitialize();
  temporaryFolder_.reset();
}

// The text in extra goes in unquoted just before the closing bracket, so it must bring its own
// leading comma, as in ", SessionType='Private'".
std::string TrackerTest::DatabaseLocator(const std::string& name, const std::string& password, const std::string& extra) {
  return "Murrel|MurqDatabase(Name=" + Quoted(name) + ", UserName='ann', Password=" + Quoted(password) + extra + ")";
}

IArtifactPtr TrackerTest::Database(const std::string& extra) { return Resolve(DatabaseLocator("Defects", kPassword, extra)); }

// A failure is recorded without ending the test, so callers check the pointer before using it.
IArtifactPtr TrackerTest::Resolve(const std::string& text) {
  try {
    return session_->ResolveLocator(_bstr_t(text.c_str()));
  } catch (const _com_error& e) {
    ADD_FAILURE() << text << ": " << Text(e.Description());
    return nullptr;
  }
}

HRESULT TrackerTest::Refusal(const std::string& text, std::string& message) {
  IArtifact* artifact = nullptr;
  // The raw call returns the HRESULT instead of throwing, and an artifact resolved after all is
  // released here because nothing else owns it.
  HRESULT hr = session_->raw_ResolveLocator(_bstr_t(text.c_str()), &artifact);
  if (artifact) artifact->Release();
  message = vorm::testing::TakeErrorDescription();
  return hr;
}

std::string TrackerTest::Value(const IArtifactPtr& artifact, const char* property) {
  IPropertyPtr p = artifact->GetType()->GetProperties()->GetItem(_variant_t(property));
  _variant_t value;
  try {
    value = artifact->GetPropertyValue(p);
  } catch (const _com_error& e) {
    ADD_FAILURE() << property << ": " << Text(e.Description());
    throw;
  }
  // An empty variant reads as an empty string, so a test can't tell an unset property from a blank
  // one.
  if (value.vt == VT_EMPTY) return {};
  return Text(_bstr_t(value));
}

IArtifactCollectionPtr TrackerTest::Related(const IArtifactPtr& artifact, const char* relationship,
                                            const std::string& filter) {
  IRelationshipPtr r = artifact->GetType()->GetRelationships(0)->GetItem(_variant_t(relationship));
  // Without a filter text this stays null and is passed on as such.
  IArtifactFilterPtr condition;
  if (!filter.empty()) {
    condition = r->CreateFilter();
    condition->SetExpression(_bstr_t(filter.c_str()));
  }
  try {
    return artifact->GetRelatedArtifacts(r, condition, 0);
  } catch (const _com_error& e) {
    ADD_FAILURE() << relationship << ": " << Text(e.Description());
    throw;
  }
}

std::vector<std::string> TrackerTest::Values(const IArtifactCollectionPtr& items, const char* property) {
  std::vector<std::string> values;
  for (long i = 0; i < items->GetCount(); ++i) values.push_back(Value(items->GetItem(_variant_t(i)), property));
  return values;
}

}  // namespace murrel::testing
