// The road through the data-services core (road.h).
#include "adapters/testing/tests/road.h"

#include <fstream>
#include <sstream>

#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/testmanager/store.h"
#include "platform/win/modules.h"

namespace wrenmarktest {

// Builds a project database from SQL, reaches its artifacts by locator text through a
// KDVICore.Session, and reduces what comes back to strings and vectors a test can compare. SetUp
// has to run before any lookup, because it enters COM, creates session_ and sets path_. Locators
// are composed from path_ at the moment of the call, so a test that assigns a new path_ sends its
// later lookups to that database. Property reads go through Raw and relationship reads through
// Related, and both fail the running test on anything but S_OK unless the caller asks for the
// HRESULT.
std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

std::string MakeDemoProject(const std::string& extraSql) {
  std::ifstream fixture(VORM_TESTMANAGER_FIXTURES "/demo.sql");
  std::ostringstream sql;
  // The extra SQL comes after the fixture, so its UPDATE statements find the fixture's rows
  // already there.
  sql << fixture.rdbuf() << "\n" << extraSql;
  const std::string folder = vorm::testing::NewFolder("wrenmark");
  // The script S1's file: an empty line, a line of 255 and one of 300
  // characters, and no final newline.
  vorm::testing::WriteFile(folder + "/scripts/s1.txt",
                           "Sub Main\n\n" + std::string(255, 'a') + "\n" + std::string(300, 'b') + "\nEnd Sub");
  const std::string path = folder + "/demo.db";
  vorm::testmanager::Store::Create(path, sql.str());
  return path;
}

void Road::SetUpTestSuite() {
  for (const char* library : {"libKDVICore.so", "libGorvane.so", "libQYXWrenmark.so"})
    ASSERT_TRUE(vorm::testing::RegisterBuildServer(library)) << library;
}

void Road::SetUp() {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  ASSERT_EQ(session_.CreateInstance(u"KDVICore.Session"), S_OK);
  path_ = MakeDemoProject();
}

void Road::TearDown() {
  // The session must be let go while COM is still up; left to the member's destructor, its release
  // would come after CoUninitialize.
  session_ = nullptr;
  CoUninitialize();
}

std::string Road::ProjectLocator(const std::string& user, const std::string& password) const {
  // The three values go between the quotes as they stand, so they must hold no quote or backslash
  // of their own.
  return "Gorvane|Project(Path='" + path_ + "',UserName='" + user + "',Password='" + password + "')";
}

IArtifactPtr Road::Project(const std::string& user, const std::string& password) {
  return session_->ResolveLocator(_bstr_t(ProjectLocator(user, password).c_str()));
}

IArtifactPtr Road::Below(const std::string& segments) {
  return session_->ResolveLocator(_bstr_t((ProjectLocator("user1", "pw1") + "|" + segments).c_str()));
}

HRESULT Road::Refusal(const std::string& locator, std::string* description) {
  IArtifact* artifact = nullptr;
  // The raw_ form hands back the HRESULT, where the wrapper used in Below would throw a
  // _com_error.
  const HRESULT hr = session_->raw_ResolveLocator(_bstr_t(locator.c_str()), &artifact);
  if (artifact) artifact->Release();
  if (description) {
    IErrorInfo* info = nullptr;
    *description = "";
    // GetErrorInfo takes the error object off the thread, so it is read before any further COM
    // call can replace it.
    if (GetErrorInfo(0, &info) == S_OK && info) {
      BSTR text = nullptr;
      info->GetDescription(&text);
      *description = Text(_bstr_t(text, false));
      info->Release();
    }
  }
  return hr;
}

_variant_t Road::Raw(const IArtifactPtr& artifact, const char* property, HRESULT* failure, std::string* description) {
  IPropertyPtr p = artifact->GetType()->GetProperties()->GetItem(_variant_t(property));
  _variant_t value;
  const HRESULT hr = artifact->raw_GetPropertyValue(p, &value.GetVARIANT());
  // A caller that passes failure takes over judging the code; for the others even S_FALSE fails
  // the test.
  if (failure) *failure = hr;
  else EXPECT_EQ(hr, S_OK) << property;
  if (description) {
    IErrorInfo* info = nullptr;
    *description = "";
    // The code is tested first, so a read that succeeded never picks up an error text left on the
    // thread earlier.
    if (FAILED(hr) && GetErrorInfo(0, &info) == S_OK && info) {
      BSTR text = nullptr;
      info->GetDescription(&text);
      *description = Text(_bstr_t(text, false));
      info->Release();
    }
  }
  return value;
}

std::string Road::Value(const IArtifactPtr& artifact, const char* property) {
  _variant_t value = Raw(artifact, property);
  // The marker keeps a property without a value apart from one whose value is an empty text, which
  // gives "".
  if (value.vt == VT_EMPTY) return "<empty>";
  value.ChangeType(VT_BSTR);
  return Text(_bstr_t(value));
}

std::vector<IArtifactPtr> Road::Related(const IArtifactPtr& artifact, const char* relationship, HRESULT* failure) {
  IRelationshipPtr r = artifact->GetType()->GetRelationships(0)->GetItem(_variant_t(relationship));
  IArtifactCollection* related = nullptr;
  const HRESULT hr = artifact->raw_GetRelatedArtifacts(r, nullptr, 0, &related);
  if (failure) *failure = hr;
  else EXPECT_EQ(hr, S_OK) << relationship;
  std::vector<IArtifactPtr> items;
  if (!related) return items;
  // Passing false takes over the reference the call returned without adding another, so it is
  // released exactly once.
  IArtifactCollectionPtr collection(related, false);
  IArtifactIteratorPtr iterator = collection->GetIterator();
  for (IArtifactPtr next = iterator->Next(); next; next = iterator->Next()) items.push_back(next);
  return items;
}

std::vector<std::string> Road::Values(const std::vector<IArtifactPtr>& artifacts, const char* property) {
  std::vector<std::string> values;
  for (const IArtifactPtr& a : artifacts) values.push_back(Value(a, property));
  return values;
}

std::string Road::TypeOf(const IArtifactPtr& artifact) { return Text(artifact->GetType()->GetName()); }

}  // namespace wrenmarktest
