// The road through the data-services core (road.h).
#include "adapters/versioncontrol/tests/road.h"

#include <fstream>
#include <sstream>

#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/tools/versioncontrol/kestrove_interfaces.h"
#include "platform/tools/versioncontrol/settings.h"
#include "platform/tools/versioncontrol/store.h"
#include "platform/win/modules.h"

namespace kvtest {
namespace {

// A _bstr_t holding a null BSTR converts to a null pointer, which std::string cannot be built
// from, so a zero length gives "" before the conversion is tried.
std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

std::string FixtureText() {
  std::ifstream in(VORM_SOURCE_DIR "/adapters/versioncontrol/tests/data/fixture.sql");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// GetErrorInfo hands over the thread's error object and clears it, so this works once per failure
// and must run before another COM call replaces the object. Without one the result is "".
std::string Description() {
  IErrorInfoPtr info;
  BSTR description = nullptr;
  if (GetErrorInfo(0, &info) == S_OK && info) info->GetDescription(&description);
  // False makes the wrapper take over the BSTR, which it then frees, instead of copying it.
  return Text(_bstr_t(description, false));
}

}  // namespace

// E_FAIL stands both for a library that does not load and for one without the entry point;
// otherwise the result is the server's own.
HRESULT RegisterLibrary(const char* path) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  return entry != nullptr ? entry() : E_FAIL;
}

// ASSERT_EQ leaves only this function, so after a failed write the test is marked failed but the
// caller carries on.
void SetToolValue(const char* name, const std::string& value) {
  ASSERT_EQ(vorm::kestrove::WriteToolSetting(name, value), S_OK);
}

// The extra SQL follows the fixture's, so it can build on what the fixture creates. The setting is
// written last, once the database it names exists.
std::string UseFixture(const std::string& extraSql) {
  const std::string path = vorm::testing::NewFolder("store") + "/store.db";
  vorm::kestrove::Store::CreateDatabase(FixtureText() + extraSql, path);
  SetToolValue(Kestrove::kStoreValue, path);
  return path;
}

void Road::SetUpTestSuite() {
  for (const char* library : {VORM_KDVI_CORE, VORM_KESTROVE_TOOL, VORM_KESTROVE})
    ASSERT_EQ(RegisterLibrary(library), S_OK) << library;
}

void Road::SetUp() {
  // The store setting must be in place before the session exists, so that a tool started on its
  // behalf finds this test's database.
  UseFixture();
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  ASSERT_EQ(session_.CreateInstance(u"KDVICore.Session"), S_OK);
}

void Road::TearDown() {
  // The pointer must be released while COM is still initialized; left to the member's destructor,
  // the release would come after CoUninitialize.
  session_ = nullptr;
  CoUninitialize();
}

IArtifactPtr Road::Resolve(const std::string& locator) { return session_->ResolveLocator(_bstr_t(locator.c_str())); }

// The raw_ call returns the failure as an HRESULT, where Resolve would raise it as a _com_error.
// An unexpected success is released, and its HRESULT lets the caller's check fail.
std::pair<HRESULT, std::string> Road::ResolveFailure(const std::string& locator) {
  IArtifact* artifact = nullptr;
  const HRESULT hr = session_->raw_ResolveLocator(_bstr_t(locator.c_str()), &artifact);
  if (artifact) artifact->Release();
  return {hr, Description()};
}

_variant_t Road::RawValue(const IArtifactPtr& artifact, const char* property) {
  IPropertyPtr p = artifact->GetType()->GetProperties()->GetItem(_variant_t(property));
  return artifact->GetPropertyValue(p);
}

std::string Road::Value(const IArtifactPtr& artifact, const char* property) {
  _variant_t value = RawValue(artifact, property);
  if (value.vt == VT_EMPTY) return {};
  // Booleans are spelled out before ChangeType, which by default turns true into the text "-1".
  if (value.vt == VT_BOOL) return value.boolVal ? "True" : "False";
  value.ChangeType(VT_BSTR);
  return Text(_bstr_t(value));
}

std::vector<IArtifactPtr> Road::Related(const IArtifactPtr& artifact, const char* relationship) {
  IRelationshipPtr r = artifact->GetType()->GetRelationships(0)->GetItem(_variant_t(relationship));
  IArtifactCollectionPtr related = artifact->GetRelatedArtifacts(r, nullptr, 0);
  std::vector<IArtifactPtr> items;
  IArtifactIteratorPtr iterator = related->GetIterator();
  // The walk ends at the first null item, and the vector keeps the iterator's order.
  for (IArtifactPtr next = iterator->Next(); next; next = iterator->Next()) items.push_back(next);
  return items;
}

// EXPECT_EQ records a wrong count without stopping: two items still give the first, none gives
// null, so a caller may have to test the result.
IArtifactPtr Road::One(const IArtifactPtr& artifact, const char* relationship) {
  std::vector<IArtifactPtr> items = Related(artifact, relationship);
  EXPECT_EQ(items.size(), 1u) << relationship;
  return items.empty() ? nullptr : items.front();
}

std::vector<std::string> Road::Values(const std::vector<IArtifactPtr>& artifacts, const char* property) {
  std::vector<std::string> values;
  for (const IArtifactPtr& artifact : artifacts) values.push_back(Value(artifact, property));
  return values;
}

std::string Road::TypeOf(const IArtifactPtr& artifact) { return Text(artifact->GetType()->GetName()); }

// Only the read itself is raw. An unknown property name fails in the lookup before it and is
// raised, not returned.
std::pair<HRESULT, std::string> Road::ValueFailure(const IArtifactPtr& artifact, const char* property) {
  IPropertyPtr p = artifact->GetType()->GetProperties()->GetItem(_variant_t(property));
  _variant_t value;
  const HRESULT hr = artifact->raw_GetPropertyValue(p, &value.GetVARIANT());
  return {hr, Description()};
}

std::pair<HRESULT, std::string> Road::RelatedFailure(const IArtifactPtr& artifact, const char* relationship) {
  IRelationshipPtr r = artifact->GetType()->GetRelationships(0)->GetItem(_variant_t(relationship));
  IArtifactCollection* related = nullptr;
  // From here hr holds the latest step's result, so a failure in the call, in getting the iterator
  // or in any Next is the one reported.
  HRESULT hr = artifact->raw_GetRelatedArtifacts(r, nullptr, 0, &related);
  if (SUCCEEDED(hr) && related) {
    // The core may read the adapter's collection only when it is walked.
    IArtifactIterator* iterator = nullptr;
    hr = related->get_Iterator(&iterator);
    // Each item is released and set back to null before the next step, so a Next that succeeds
    // without giving an item ends the loop instead of leaving a released pointer to be used again.
    IArtifact* next = nullptr;
    while (SUCCEEDED(hr) && iterator && (hr = iterator->raw_Next(&next)) == S_OK && next) next->Release(), next = nullptr;
    if (iterator) iterator->Release();
    related->Release();
  }
  return {hr, Description()};
}

}  // namespace kvtest
