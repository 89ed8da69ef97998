// The element level against the modelling tool of ours, reached through
// COM as the library reaches it: attributes of CBase and CElement, tool
// failures, the identifiers that end keys, lookups of construction keys,
// the element class chosen for a tool object, and the shared answer
// writers (enumeration literals, string collections).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/com/runtime.h"
#include "platform/testsupport/test_servers.h"
#include "rtdomain/CBase.h"
#include "rtdomain/CElement.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"
#include "rtdomain/tests/rtfixture.h"

namespace vorm::rt::testing {
namespace {

namespace k = rtkinds;

// The model element of these tests: a CElement whose tool object is the
// tool's open model, which the lookups search.
class CTestModel : public CElement {
  VORM_RT_CLASS_UNIT(CTestModel)

 public:
  const ToolObject& ToolModel() const override { return ElementObject(); }
};
VORM_RT_DEFINE_CLASS_UNIT(CTestModel, CreateEmptyInstance, nullptr)

class RtElements : public RtTest {
 protected:
  void SetUp() override {
    RtTest::SetUp();
    static const bool registered = (RegisterDomainClass(&CTestModel::Registration()), true);
    ASSERT_TRUE(registered);
    ASSERT_TRUE(LoadResourceModules());
    CoInitialize(nullptr);
    ASSERT_TRUE(vorm::testing::RegisterBuildServer("libZeltRTModeller.so"));
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"zeltrt.application", &clsid), S_OK);  // ProgIDs ignore case
    IDispatch* application = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IDispatch::iid, reinterpret_cast<void**>(&application)),
              S_OK);
    application_ = ToolObject(application, false);
  }
  void TearDown() override {
    ElementCache::Clear();
    ForgetSubstituteIds();
    if (application_) application_.Invoke(k::application::Exit);
    application_.Reset();
    CoUninitialize();
    RtTest::TearDown();
  }

  // Opens the example model and caches its model element.
  void Open(const char* file) {
    toolModel_ = application_.Object(k::application::OpenModel, {_variant_t((std::string(VORM_RTMODEL_EXAMPLES) + "/" + file).c_str())});
    ASSERT_TRUE(toolModel_);
    std::unique_ptr<CDomainObject> model = CreateObjectByClassName("CTestModel", result_);
    ASSERT_TRUE(model->Attach(nullptr, toolModel_.get(), result_, 0, nullptr)) << result_.GetText();
    model_ = model.get();
    ASSERT_TRUE(ElementCache::Add(model, result_));
  }
  ToolObject Tool(const char* uid) { return toolModel_.Object(k::model::FindElementWithID, {_variant_t(uid)}); }

  // The element of that class for the tool object, as an attribute answers
  // it: the key as the reply writes it, decoded for the next request.
  std::string Emit(const char* className, const ToolObject& tool) {
    QueryResult result;
    EXPECT_TRUE(EmitElement(className, model_, tool, 0, *model_, result)) << result.GetText();
    const std::string line = result.GetText();
    bool refused = false;
    return UnescapeArgument(line.substr(0, line.size() - 1), refused);
  }
  static std::string Request(const std::string& attribute, const std::string& key) {
    return attribute + " " + EscapeResultText(key);
  }

  ToolObject application_;
  ToolObject toolModel_;
  CDomainObject* model_ = nullptr;
  QueryResult result_;
};

TEST_F(RtElements, AttributesOfAnElementAnswerFromTheTool) {
  Open("plant.rtm");
  const std::string pump = Emit("CElement", Tool("C-0001"));
  EXPECT_EQ(pump, "CElement>M-0001>C-0001");
  const struct {
    const char* attribute;
    bool ok;
    std::string text;
  } cases[] = {
      {"Name", true, "Pump\n"},
      {"UniqueID", true, "C-0001\n"},
      {"ClassIdentity", true, "Class\n"},
      {"name", false, Message(kMsgUnknownAttribute) + "\n"},
      {"IdentifyClass", false, Message(kMsgUnknownAttribute) + "\n"},  // CBase's own, not taken over
  };
  for (const auto& c : cases) {
    const Reply reply = Ask(Request(c.attribute, pump));
    EXPECT_EQ(reply.ok(), c.ok) << c.attribute;
    EXPECT_EQ(reply.text, c.text) << c.attribute;
  }
  const std::string base = Emit("CBase", Tool("C-0001"));
  EXPECT_EQ(Ask(Request("IdentifyClass", base)).text, "Class\n");
  // The same tool object answered again is the cached element.
  EXPECT_EQ(Emit("CElement", Tool("C-0001")), pump);
  EXPECT_EQ(ElementCache::Size(), 3u);
}

TEST_F(RtElements, ToolFailuresAreAnsweredWithTheirDescription) {
  Open("faults.rtm");
  const std::string failing = Emit("CElement", Tool("C-0902"));
  const Reply name = Ask(Request("Name", failing));
  EXPECT_FALSE(name.ok());
  EXPECT_EQ(name.text, Message(kMsgToolCallFailed, "CElement") + "\nThe element is locked by another user\n");
  // An element the tool gives no identifier for has an empty one, not an error.
  const std::string bare = Emit("CElement", toolModel_.Object(k::model::GetAllClasses).Object(k::collection::GetAt, {_variant_t(short{4})}));
  const Reply id = Ask(Request("UniqueID", bare));
  EXPECT_TRUE(id.ok());
  EXPECT_EQ(id.text, "\n");
}

TEST_F(RtElements, AnUnattachedElementHasNoToolObjectToAsk) {
  auto base = CreateObjectByClassName("CBase", result_);
  EXPECT_TRUE(base->GetAttributeStrict("IdentifyClass", result_));  // the class knows it
  EXPECT_EQ(result_.GetText(), Message(kMsgNoToolObject, "CBase") + "\n");
  EXPECT_FALSE(result_.Ok());
  // A call on a missing tool object is a tool failure, never a crash.
  EXPECT_THROW(ToolObject().Text(k::element::Name), ToolError);
}

// Deliberately one substitute number per tool object, not a new one at
// every wrapping: the element keeps its key from answer to answer.
TEST_F(RtElements, ElementsWithoutUniqueIdKeepOneKeyPerToolObject) {
  Open("plant.rtm");
  const ToolObject sensor = toolModel_.Object(k::model::FindElements, {_variant_t("Sensor")}).Object(k::collection::GetAt, {_variant_t(short{1})});
  ASSERT_TRUE(sensor);
  // The number is the process's next one, so it depends on what was wrapped
  // before: only its form is fixed.
  const std::string first = Emit("CElement", sensor);
  const std::string prefix = "CElement>M-0001>Key";
  ASSERT_EQ(first.substr(0, prefix.size()), prefix);
  const std::string number = first.substr(prefix.size());
  EXPECT_TRUE(!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) << first;
  EXPECT_EQ(Emit("CElement", sensor), first);
  const std::size_t cached = ElementCache::Size();
  ElementCache::Clear();
  Open("plant.rtm");
  EXPECT_EQ(Emit("CElement", sensor), first);  // after a refresh as well
  EXPECT_EQ(ElementCache::Size(), cached);
}

TEST_F(RtElements, ConstructionKeysFindToolElements) {
  auto element = CreateObjectByClassName("CElement", result_);
  auto* finder = static_cast<CElement*>(element.get());
  const struct {
    const char* model;
    const char* key;
    const char* found;  // the unique id, or null for none
  } cases[] = {
      {"plant.rtm", "C-0001", "C-0001"},
      {"plant.rtm", ":Pump", "C-0001"},  // a search by name with one hit
      {"plant.rtm", ":Pumps", nullptr},  // two packages bear the name
      {"plant.rtm", ":Nobody", nullptr},
      {"plant.rtm", "", nullptr},
      {"plant.rtm", "Pump", nullptr},  // without the colon: a unique id, not a name
      // The search results the faults model gives for a text.
      {"faults.rtm", ":Once", "C-0901"},
      {"faults.rtm", ":Twice", nullptr},
      {"faults.rtm", ":Good", "C-0901"},
  };
  std::string opened;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.key);
    if (opened != c.model) Open(c.model);
    opened = c.model;
    finder->SetModel(model_);
    const ToolObject found = finder->FindToolElement(c.key, result_);
    EXPECT_EQ(found ? found.Text(k::element::GetUniqueID) : "", c.found ? c.found : "");
  }
  EXPECT_EQ(result_.GetText(), "");
  EXPECT_TRUE(result_.Ok());

  finder->SetModel(nullptr);
  EXPECT_FALSE(finder->FindToolElement("C-0001", result_));
  EXPECT_EQ(result_.GetText(), Message(kMsgNoModel, "CElement") + "\n");
}

TEST_F(RtElements, ToolObjectsBecomeOnlyElementClassesOfModelElements) {
  const struct {
    const char* identity;
    short kind;
    const char* className;
  } cases[] = {
      {"Class", 0, "CClass"},
      {"Class", 4, "CParameterizedClassUtility"},
      {"Class", 6, "CMetaClass"},
      {"Class", 7, ""},
      {"ClassDependency", 0, "CUsesRelationship"},
      {"RealizeRelation", 0, "CRealizeRelationship"},
      {"InstantiateRelation", 0, "CInstantiateRelationship"},
      {"Capsule", 0, "CCapsule"},
      {"LogicalPackage", 0, "CLogicalPackage"},
      {"NoSuchThing", 0, ""},
      // Deliberately, classes the library makes itself are never chosen by
      // tool data.
      {"SString", 0, ""},
      {"Model", 0, ""},
      {"Base", 0, ""},
      {"Property", 0, ""},
      {"Element", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ElementClassForTool(c.identity, c.kind), c.className) << c.identity << " " << c.kind;
}

TEST_F(RtElements, WrappingSkipsWhatNoClassStandsFor) {
  Open("plant.rtm");
  auto element = CreateObjectByClassName("CElement", result_);
  auto* wrapper = static_cast<CElement*>(element.get());
  // The tool's model object and a class of a kind the domain does not know.
  EXPECT_TRUE(wrapper->WrapToolObject(model_, toolModel_, result_, 1));
  EXPECT_TRUE(wrapper->WrapToolObject(model_, Tool("C-0003"), result_, 2));
  EXPECT_EQ(result_.GetText(), "");
  EXPECT_TRUE(result_.Ok());
}

TEST_F(RtElements, EnumerationLiteralsAndStringCollections) {
  Open("plant.rtm");
  auto element = CreateObjectByClassName("CBase", result_);
  auto* base = static_cast<CBase*>(element.get());
  const ToolObject pump = Tool("C-0001");
  base->WriteEnumLiteral(pump.Object(k::cls::ClassKind), result_);
  EXPECT_EQ(result_.GetText(), "NormalClass");
  QueryResult strings;
  base->EmitStringCollection(ToolObject(), strings);
  EXPECT_EQ(strings.GetText(), "");
  base->EmitStringCollection(pump.Object(k::element::GetToolNames), strings);
  const std::string lines = strings.GetText();
  EXPECT_EQ(lines.substr(0, lines.find('\n')), "CSString\\x3eCode-Gen");
  const std::string key = "CSString>Code-Gen";
  EXPECT_EQ(Ask(Request("Value", key)).text, "Code-Gen\n");
  EXPECT_EQ(Ask("#Display# " + EscapeResultText(key)).text, Message(kMsgCannotShowInTool) + "\n");
}

TEST_F(RtElements, NullTextsFromTheToolAreEmpty) {
  Open("faults.rtm");
  EXPECT_EQ(toolModel_.Text(k::modelelement::Stereotype), "");
}

}  // namespace
}  // namespace vorm::rt::testing
