// The fixture of the tests that reach the modelling tool: see toolfixture.h.
#include "rtdomain/tests/toolfixture.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/com/runtime.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/rtmodeller/kinds/rtkinds.h"
#include "rtdomain/CModel.h"
#include "rtdomain/CModelElement.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"
#include "rtdomain/tool.h"

namespace vorm::rt::testing {

namespace {

// A model element kind still to come: a model element under its name.
template <const char* Name>
class CStandInKind : public CModelElement {
 public:
  static const ClassRegistration& Registration() {
    // The static is built on the first call and lives until the process ends, so the pointer that
    // SetUp hands to the registry stays valid from test to test.
    static const ClassRegistration registration = MakeRegistration(Name, &Create);
    return registration;
  }
  static std::unique_ptr<CDomainObject> Create(const QueryRequest*, QueryResult&) {
    return std::make_unique<CStandInKind>();
  }
  const ClassRegistration& GetRegistration() const override { return Registration(); }
};

constexpr char kClass[] = "CClass";
constexpr char kOperation[] = "COperation";

using RegistrationOf = const ClassRegistration& (*)();
constexpr RegistrationOf kStandInKinds[] = {
    &CStandInKind<kClass>::Registration,
    &CStandInKind<kOperation>::Registration,
};

// The registry as the library started it, restored after each test.
std::vector<const ClassRegistration*>& SavedRegistry() {
  static std::vector<const ClassRegistration*> saved;
  return saved;
}

// The registry is emptied first, so it ends up with exactly the given registrations, in the given
// order.
void Restore(const std::vector<const ClassRegistration*>& registrations) {
  ResetClassRegistry();
  for (const ClassRegistration* registration : registrations) RegisterDomainClass(registration);
}

// The cache key is the class name, a plain ">" and the escaped path of the model file. KeyFor
// takes a null result to mean that no model is connected.
CDomainObject* ConnectedModel() { return ElementCache::Find("CModel>" + EscapeKeyPart(kElementsModel)); }

}  // namespace

void RtToolTest::SetUp() {
  RtTest::SetUp();
  savedHooks_ = Hooks();
  Hooks().clean = [](QueryResult&) { CModel::Disconnect(); };
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  ASSERT_TRUE(vorm::testing::RegisterBuildServer("libZeltRTModeller.so"));

  // The list is copied before Restore empties the registry, because TearDown rebuilds the registry
  // from this copy.
  SavedRegistry() = RegisteredClasses();
  std::vector<const ClassRegistration*> registrations;
  for (RegistrationOf kind : kStandInKinds) registrations.push_back(&kind());
  registrations.insert(registrations.end(), SavedRegistry().begin(), SavedRegistry().end());
  Restore(registrations);

  const Reply connected = Ask("#Connect# CModel " + Model());
  ASSERT_TRUE(connected.ok()) << connected.text;
  ASSERT_EQ(connected.text, "CModel\\x3e" + Model() + "\n");
}

void RtToolTest::TearDown() {
  // "#Clean#" has to run while the hook set by SetUp is still in place, since that hook
  // disconnects the model. CoUninitialize comes last, after the calls that may still use COM
  // objects.
  Ask("#Clean#");
  RtTest::TearDown();
  Restore(SavedRegistry());
  Hooks() = savedHooks_;
  CoUninitialize();
}

std::string RtToolTest::Model() { return EscapeResultText(kElementsModel); }

std::string RtToolTest::CachedModel() { return EscapeKeyPart(kElementsModel); }

// Makes the key through EmitElement, as a listing reply would, and cuts the last character, the
// newline that ends the line: "CClass...\n" gives "CClass...".
std::string RtToolTest::KeyFor(const std::string& className, const std::string& uniqueId) {
  CDomainObject* model = ConnectedModel();
  if (model == nullptr) return std::string();
  const ToolObject tool = ToolModelOf(model).Object(rtkinds::model::FindElementWithID, {_variant_t(uniqueId.c_str())});
  QueryResult result;
  if (!tool || !EmitElement(className, model, tool, 0, *model, result)) return std::string();
  const std::string& text = result.GetText();
  return text.empty() ? text : text.substr(0, text.size() - 1);
}

// A closing newline adds no empty line: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string> RtToolTest::Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool RtToolTest::ApplicationFlag(DISPID id) { return ToolApplication().Boolean(ToolMember(id, ToolCall::Get)); }

// An id for which the tool finds no element leaves `element` null, and Boolean then throws
// ToolError with E_POINTER instead of answering false.
bool RtToolTest::ElementFlag(const std::string& uniqueId, DISPID id) {
  const ToolObject element =
      ToolModelOf(ConnectedModel()).Object(rtkinds::model::FindElementWithID, {_variant_t(uniqueId.c_str())});
  return element.Boolean(ToolMember(id, ToolCall::Get));
}

}  // namespace vorm::rt::testing
