// The fixture of the tests that reach the modelling tool: see toolfixture.h.
#include "rtdomain/tests/toolfixture.h"

#include <memory>
#include <sstream>

#include "platform/com/runtime.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/rtmodeller/kinds/rtkinds.h"
#include "rtdomain/CModelElement.h"
#include "rtdomain/classlist.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"

namespace vorm::rt::testing {

namespace {

// The model of the requests: the tool's open model under a short key.
class CTestModel : public CBase {
 public:
  explicit CTestModel(ToolObject toolModel) : toolModel_(std::move(toolModel)) {}
  static const ClassRegistration& Registration() {
    static const ClassRegistration registration = MakeRegistration("CModel", nullptr);
    return registration;
  }
  const ClassRegistration& GetRegistration() const override { return Registration(); }
  std::string GetId(QueryResult&) override { return kModelArgument; }
  const ToolObject& ToolModel() const override { return toolModel_; }

 private:
  ToolObject toolModel_;
};

// A model element kind of the model layer: a model element under its name.
template <const char* Name>
class CTestKind : public CModelElement {
 public:
  static const ClassRegistration& Registration() {
    static const ClassRegistration registration = MakeRegistration(Name, &Create);
    return registration;
  }
  static std::unique_ptr<CDomainObject> Create(const QueryRequest*, QueryResult&) {
    return std::make_unique<CTestKind>();
  }
  const ClassRegistration& GetRegistration() const override { return Registration(); }
};

constexpr char kClass[] = "CClass";
constexpr char kOperation[] = "COperation";
constexpr char kUseCase[] = "CUseCase";
constexpr char kLogicalPackage[] = "CLogicalPackage";

using RegistrationOf = const ClassRegistration& (*)();
constexpr RegistrationOf kTestKinds[] = {
    &CTestKind<kClass>::Registration,
    &CTestKind<kOperation>::Registration,
    &CTestKind<kUseCase>::Registration,
    &CTestKind<kLogicalPackage>::Registration,
};

// The registry as the library started it, restored after each test.
std::vector<const ClassRegistration*>& SavedRegistry() {
  static std::vector<const ClassRegistration*> saved;
  return saved;
}

void Restore(const std::vector<const ClassRegistration*>& registrations) {
  ResetClassRegistry();
  for (const ClassRegistration* registration : registrations) RegisterDomainClass(registration);
}

IDispatchPtr Call(IDispatch* object, const rtkinds::Member& member, const char* argument) {
  const ToolObject answer = ToolObject(object).Object(member, {_variant_t(argument)});
  return IDispatchPtr(answer.get());
}

}  // namespace

void RtToolTest::SetUp() {
  RtTest::SetUp();
  ASSERT_TRUE(vorm::testing::RegisterBuildServer("libZeltRTModeller.so"));
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  ASSERT_EQ(application_.CreateInstance("ZeltRT.Application"), S_OK);
  toolModel_ = Call(application_, rtkinds::application::OpenModel, kElementsModel.c_str());
  ASSERT_TRUE(toolModel_) << kElementsModel;
  ToolApplication() = ToolObject(application_.GetInterfacePtr());

  SavedRegistry() = RegisteredClasses();
  std::vector<const ClassRegistration*> registrations;
  for (RegistrationOf kind : kTestKinds) registrations.push_back(&kind());
  registrations.insert(registrations.end(), SavedRegistry().begin(), SavedRegistry().end());
  Restore(registrations);

  std::unique_ptr<CDomainObject> model = std::make_unique<CTestModel>(ToolObject(toolModel_.GetInterfacePtr()));
  QueryResult result;
  ASSERT_TRUE(model->Attach(nullptr, toolModel_, result, 0, nullptr)) << result.GetText();
  ASSERT_TRUE(ElementCache::Add(model, result)) << result.GetText();
}

void RtToolTest::TearDown() {
  RtTest::TearDown();
  Restore(SavedRegistry());
  ToolApplication().Reset();
  toolModel_ = nullptr;
  try {
    if (application_) ToolObject(application_.GetInterfacePtr()).Invoke(rtkinds::application::Exit);
  } catch (const ToolError& error) {
    ADD_FAILURE() << "the tool did not exit: " << error.Description();
  }
  application_ = nullptr;
  CoUninitialize();
}

std::string RtToolTest::KeyFor(const std::string& className, const std::string& uniqueId) {
  CDomainObject* model = ElementCache::Find(std::string("CModel>") + kModelArgument);
  if (model == nullptr) return std::string();
  const ToolObject tool = FindToolModelElement(model, uniqueId);
  QueryResult result;
  if (!tool || !EmitElement(className, model, tool, 0, *model, result)) return std::string();
  const std::string& text = result.GetText();
  return text.empty() ? text : text.substr(0, text.size() - 1);
}

std::vector<std::string> RtToolTest::Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool RtToolTest::ApplicationFlag(DISPID id) const {
  return ToolObject(application_.GetInterfacePtr()).Boolean(ToolMember(id, ToolCall::Get));
}

bool RtToolTest::ElementFlag(const std::string& uniqueId, DISPID id) const {
  const ToolObject element = ToolObject(toolModel_.GetInterfacePtr())
                                 .Object(rtkinds::model::FindElementWithID, {_variant_t(uniqueId.c_str())});
  return element.Boolean(ToolMember(id, ToolCall::Get));
}

}  // namespace vorm::rt::testing
