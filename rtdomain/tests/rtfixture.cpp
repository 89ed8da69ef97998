// The shared fixture of the real-time model domain tests: see rtfixture.h.
#include "rtdomain/tests/rtfixture.h"

#include <filesystem>
#include <memory>
#include <string>

#include "platform/com/comdef.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/registry.h"
#include "rtdomain/CBase.h"
#include "rtdomain/classlist.h"
#include "rtdomain/dispatcher.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"

namespace vorm::rt::testing {

namespace {

// An element built from a request without the tool: "#Construct#
// CTestThing <id>" gives the key CTestThing>id. Its attributes answer from
// the id: Echo the id, Long a text longer than a reply can be, Fail a
// failure, Describe and End a failed tool call (answered, or ending the
// request), Convert a failure of the COM layer itself (a value it cannot
// convert or allocate), which no element class answers.
class CTestThing : public CBase {
  // The macro has to declare Registration, CreateInstance, ClassAttributes and Attributes, because
  // they are defined as members further down and appear nowhere else in the class.
  VORM_RT_CLASS_UNIT(CTestThing)

 public:
  std::string GetId(QueryResult& result) override { return id_; }
  void OnError(QueryResult& result) override { ++Counts().errors; }
  bool IsBound() const override { return true; }
  const std::string& Id() const { return id_; }
  void SetId(std::string id) { id_ = std::move(id); }

 private:
  std::string id_;
};

// A null request yields a bare thing with no id and no key, and it is not counted as built. With a
// request, argument 0 becomes the id, which must be set before BuildKey so that the key can carry
// it: id t gives CTestThing>t.
std::unique_ptr<CDomainObject> MakeThing(const QueryRequest* request, QueryResult& result) {
  auto thing = std::make_unique<CTestThing>();
  if (request == nullptr) return thing;
  ++Counts().built;
  thing->SetId(request->Argument(0));
  thing->BuildKey(result, nullptr);
  return thing;
}

void AnswerEcho(CDomainObject& element, const ToolObject&, QueryResult& result) {
  // The cast holds because kThingRows is attached only to CTestThing's own attribute map.
  result.Write(kQuerySucceeded, static_cast<CTestThing&>(element).Id());
}
void AnswerLong(CDomainObject&, const ToolObject&, QueryResult& result) {
  // One character over the limit is the shortest text that must be turned into the too-long
  // failure.
  result.Write(kQuerySucceeded, std::string(kLongestReplyText + 1, 'x'));
}
void AnswerFail(CDomainObject&, const ToolObject&, QueryResult& result) { result.WriteLine(kQueryFailed, "no"); }
void AnswerThrow(CDomainObject&, const ToolObject&, QueryResult& result) {
  // The line written before the throw shows that text already in the result stays ahead of the
  // failure message.
  result.AppendLine("before");
  throw ToolError(E_FAIL, "the tool says no");
}

void AnswerConvert(CDomainObject&, const ToolObject&, QueryResult& result) {
  result.AppendLine("before");
  // This raises a _com_error rather than a ToolError, so the request ends with the
  // unexpected-failure text even though its row says Describe.
  _com_issue_error(E_OUTOFMEMORY);
}

// Describe and End run the same throwing function and differ only in their ToolFailure value, so a
// difference between their replies comes from that column alone.
constexpr AttributeRow kThingRows[] = {
    {"Echo", ToolMember{}, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::None, &AnswerEcho},
    {"Long", ToolMember{}, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::None, &AnswerLong},
    {"Fail", ToolMember{}, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::None, &AnswerFail},
    {"Describe", ToolMember{}, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::None, &AnswerThrow},
    {"End", ToolMember{}, AnswerForm::Custom, nullptr, ToolFailure::EndRequest, ElementModel::None, &AnswerThrow},
    {"Convert", ToolMember{}, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::None, &AnswerConvert},
};

}  // namespace

const ClassRegistration& CTestThing::Registration() {
  static const ClassRegistration registration = MakeRegistration("CTestThing", &CTestThing::CreateInstance);
  return registration;
}
std::unique_ptr<CDomainObject> CTestThing::CreateInstance(const QueryRequest* request, QueryResult& result) {
  return MakeThing(request, result);
}
const AttributeMap& CTestThing::ClassAttributes() {
  static const AttributeMap map{nullptr, {MakeAttributeTable(nullptr, kThingRows)}};
  return map;
}
const AttributeMap& CTestThing::Attributes() const { return ClassAttributes(); }

void RtTest::SetUp() {
  // The static initializer runs once per process, so the library is started and the class and
  // hooks are registered for the first test only. The folders, the home setting and the counts
  // below are renewed for every test.
  static const bool started = [] {
    StartDomainLibrary();
    RegisterDomainClass(&CTestThing::Registration());
    Hooks().firstRefresh = [](QueryResult&) { ++Counts().firstRefresh; };
    Hooks().clean = [](QueryResult&) { ++Counts().clean; };
    return true;
  }();
  ASSERT_TRUE(started);
  home_ = vorm::testing::NewFolder("home");
  domains_ = home_ + "/domains";
  std::filesystem::create_directories(domains_);
  // copy_file fails if the target exists, so this relies on the folder being new.
  for (const char* file : {kCommonMessageModule, kOwnMessageModule})
    std::filesystem::copy_file(std::string(VORM_SHIPPED_DOMAINS) + "/" + file, domains_ + "/" + file);
  SetHome(home_);
  Counts() = ThingCounts();
}

void RtTest::TearDown() {
  // Elements, reply state and loaded messages outlive a test object, so they are dropped here and
  // the next test loads messages from its own home.
  ElementCache::Clear();
  ResetQueryState();
  FreeResourceModules();
}

void RtTest::SetHome(const std::string& home) {
  ASSERT_EQ(win::WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\VormWord", "VORM_HOME", home),
            ERROR_SUCCESS);
}

Reply RtTest::Ask(const std::string& line) {
  char header[kHeaderCapacity] = {};
  char* reply = nullptr;
  Reply answer;
  RunQuery(line.c_str(), header, &reply, &answer.length);
  answer.header = header;
  // The text is copied because the library owns the reply buffer and frees it at a later call.
  answer.text = reply ? reply : "<no reply>";
  return answer;
}

std::string Message(unsigned id, const std::optional<std::string>& insert) {
  // EXPECT is used since ASSERT cannot stand in a function that returns a value.
  EXPECT_TRUE(LoadResourceModules());
  return FormatDomainMessage(id, insert);
}

ThingCounts& Counts() {
  static ThingCounts counts;
  return counts;
}

}  // namespace vorm::rt::testing
