// The bridge server over the test fixture, driven through its client
// interfaces as the add-in drives it: sessions by ProgID and by moniker,
// domains, types and their members, artifacts and their values, relations,
// pictures, change reports and refused log-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/bridge/client_interfaces.h"
#include "platform/bridge/fixture.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_errors.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"

namespace {

using vorm::testing::Catch;

// Carries the whole log-in the Modelling domain asks for: user ann and her password. It gives no
// Host, which the artifact's own locator text adds later as 'modelhost'.
const std::string kPlan = "Modelling|Model(Path='/models/plan.mdl')|Server(UserName='ann',Password='s3cret-Pw')";

// An empty _bstr_t may hold a null pointer, and a std::string must not be built from one, so null
// and empty both become "".
std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

// The library handle is deliberately held without a matching FreeLibrary in this function: the
// server stays loaded after registration, and with it the moniker prefix that loading adds to the
// process.
HRESULT RegisterServer() {
  HMODULE library = LoadLibraryA(VORM_BRIDGE_SERVER);
  if (library == nullptr) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  return entry != nullptr ? entry() : E_FAIL;
}

// A session reads this value only while it is created, so a change affects the next CreateInstance
// and leaves existing sessions on the fixture they loaded.
void UseFixture(const std::string& path) {
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, vorm::bridge::kBridgeKey, vorm::bridge::kFixtureValue, path);
}

class BridgeServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(RegisterServer(), S_OK); }
  // The order matters: COM must be running before the session is made, and the fixture value must
  // be set before CreateInstance reads it. Writing the value for each test also undoes what the
  // tests with broken or generated fixtures left in the registry.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    UseFixture(std::string(VORM_BRIDGE_FIXTURES) + "/bridge.json");
    ASSERT_EQ(session_.CreateInstance(kBridgeProgId), S_OK);
  }
  void TearDown() override {
    // The member outlives TearDown, so the session is released here, while COM is still
    // initialized, and not by the destructor after CoUninitialize.
    session_ = nullptr;
    CoUninitialize();
  }

  IBridgeDomainPtr Domain(long index) { return session_->GetDomains()->GetItem(_variant_t(index)); }
  // Searches the first domain only, by exact name, and gives a null pointer when no type matches;
  // callers assert the result before using it.
  IBridgeTypePtr Type(const std::string& name) {
    IBridgeTypeCollectionPtr types = Domain(0)->GetArtifactTypes();
    for (long i = 0; i < types->GetCount(); ++i)
      if (Text(types->GetItem(_variant_t(i))->GetName()) == name) return types->GetItem(_variant_t(i));
    return nullptr;
  }
  // Finds the property through the artifact's type, inherited ones included. An unknown name gives
  // VT_EMPTY, which stays distinct from the VT_NULL of a known property without a value.
  _variant_t Value(IBridgeArtifact* artifact, const std::string& name) {
    IBridgePropertyCollectionPtr properties = artifact->GetType()->GetProperties();
    for (long i = 0; i < properties->GetCount(); ++i)
      if (Text(properties->GetItem(_variant_t(i))->GetName()) == name)
        return artifact->GetPropertyValue(properties->GetItem(_variant_t(i)));
    return _variant_t();
  }
  IBridgeRelationshipPtr Relationship(IBridgeArtifact* artifact, const std::string& name) {
    IBridgeRelationshipCollectionPtr relationships = artifact->GetType()->GetRelationships(0);
    for (long i = 0; i < relationships->GetCount(); ++i)
      if (Text(relationships->GetItem(_variant_t(i))->GetName()) == name) return relationships->GetItem(_variant_t(i));
    return nullptr;
  }

  IDaskinSessionPtr session_;
};

TEST_F(BridgeServerTest, ServesTheFixturesDomainsTypesAndMembers) {
  IBridgeDomainCollectionPtr domains = session_->GetDomains();
  ASSERT_EQ(domains->GetCount(), 2);
  EXPECT_EQ(Text(Domain(0)->GetName()), "Modelling");
  EXPECT_EQ(Text(Domain(0)->GetDescription()), "Models of the modelling tool");
  EXPECT_EQ(Text(Domain(1)->GetName()), "Archive");

  IBridgeTypePtr model = Type("Model");
  ASSERT_TRUE(model);
  EXPECT_EQ(Text(model->GetBaseTypes()->GetItem(_variant_t(0L))->GetName()), "Node");
  // Inherited members come after the type's own, with their declaring type.
  IBridgePropertyCollectionPtr properties = model->GetProperties();
  ASSERT_EQ(properties->GetCount(), 8);
  IBridgePropertyPtr inherited = properties->GetItem(_variant_t(7L));
  EXPECT_EQ(Text(inherited->GetName()), "Name");
  EXPECT_EQ(Text(inherited->GetDeclaringType()->GetName()), "Node");
  IBridgeRelationshipPtr elements = model->GetRelationships(0)->GetItem(_variant_t(0L));
  EXPECT_EQ(Text(elements->GetName()), "Elements");
  EXPECT_EQ(elements->GetMultiplicity(), 1);
  EXPECT_EQ(Text(elements->GetTargetType()->GetName()), "Element");
  EXPECT_EQ(model->GetPictureFormats()->GetCount(), 2);
  EXPECT_FALSE(model->GetLocatorTemplate(1)) << "the type has no constructor template";

  // A template's segments chain inwards, with unset values, kinds and defaults.
  IBridgeLocatorPtr locator = model->GetLocatorTemplate(2);
  ASSERT_TRUE(locator);
  EXPECT_EQ(Text(locator->GetSource()->GetName()), "Zelt");
  IBridgeArgumentPtr path = locator->GetArguments()->GetItem(_variant_t(0L));
  EXPECT_EQ(Text(path->GetName()), "Path");
  EXPECT_EQ(path->GetIsKey(), 1);
  // VT_EMPTY marks an argument nobody has set; PutValue below changes that.
  EXPECT_EQ(path->GetValue().vt, VT_EMPTY);
  IBridgeLocatorPtr server = locator->GetNext();
  ASSERT_TRUE(server);
  // A null next segment ends the chain, here after Model and Server.
  EXPECT_FALSE(server->GetNext());
  IBridgeArgumentCollectionPtr login = server->GetArguments();
  // The Server segment's arguments are Host, UserName and Password, in that order. Host offers a
  // default, and the kinds of the other two tell a client which ones make up the log-in.
  EXPECT_EQ(Text(_bstr_t(login->GetItem(_variant_t(0L))->GetDefaultValue())), "modelhost");
  EXPECT_EQ(login->GetItem(_variant_t(1L))->GetKind(), kBridgeUserNameKind);
  EXPECT_EQ(login->GetItem(_variant_t(2L))->GetKind(), kBridgePasswordKind);
  // A value put into an argument is used by the next text of the locator.
  path->PutValue(_variant_t("/models/plan.mdl"));
  login->GetItem(_variant_t(1L))->PutValue(_variant_t("ann"));
  // Unset arguments are left out of the text, even Host with its default; Password is missing for
  // the same reason. Only Path and UserName were put.
  EXPECT_EQ(Text(locator->GetText(2)), "Modelling|Model(Path='/models/plan.mdl')|Server(UserName='ann')");
  // Asked of an inner segment, the text still starts with the domain but skips the segments before
  // it, so Model is gone.
  EXPECT_EQ(Text(server->GetText(2)), "Modelling|Server(UserName='ann')");
}

TEST_F(BridgeServerTest, RefusesALocatorWithoutTheDomainsLogIn) {
  // In order: no log-in at all, the right user with a wrong password, and a wrong user with the
  // right password. Each must be refused in the same way.
  const std::string refused[] = {
      "Modelling|Model(Path='/models/plan.mdl')",
      "Modelling|Model(Path='/models/plan.mdl')|Server(UserName='ann',Password='wrong')",
      "Modelling|Model(Path='/models/plan.mdl')|Server(UserName='bo',Password='s3cret-Pw')",
  };
  for (const std::string& text : refused) {
    // A failed call raises an exception in the client wrapper; Catch turns it into the HRESULT and
    // description checked below.
    vorm::testing::Raised raised = Catch([&] { session_->ResolveLocator(_bstr_t(text.c_str())); });
    EXPECT_EQ(raised.hr, E_ACCESSDENIED) << text;
    EXPECT_EQ(raised.description.find("wrong"), std::string::npos) << "the error repeats the password";
  }
  // A domain without a log-in answers without one; an unknown artifact or
  // domain and a malformed text are plain failures.
  EXPECT_TRUE(session_->ResolveLocator(_bstr_t("Archive|Box(Name='Blue')")));
  // In order: an artifact the domain lacks, a domain the fixture lacks, and a text whose quote and
  // bracket are never closed. None may be reported as E_ACCESSDENIED, which would suggest that a
  // log-in could help.
  for (const char* text : {"Archive|Box(Name='Black')", "Nowhere|Box(Name='Blue')", "Archive|Box(Name='Blue"})
    EXPECT_EQ(Catch([&] { session_->ResolveLocator(_bstr_t(text)); }).hr, E_INVALIDARG) << text;
}

TEST_F(BridgeServerTest, ArtifactsAnswerValuesLocatorsAndTheirContainer) {
  IBridgeArtifactPtr plan = session_->ResolveLocator(_bstr_t(kPlan.c_str()));
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan, session_->ResolveLocator(_bstr_t(kPlan.c_str()))) << "one COM object per artifact";
  EXPECT_EQ(Text(plan->GetDisplayName()), "Plan model");
  EXPECT_EQ(Text(plan->GetDomain()->GetName()), "Modelling");
  EXPECT_EQ(Text(plan->GetType()->GetName()), "Model");
  EXPECT_EQ(plan->GetArtifactTypes()->GetCount(), 3);
  EXPECT_FALSE(plan->GetContainer());

  EXPECT_EQ(Value(plan, "Name").vt, VT_BSTR);
  EXPECT_EQ(Value(plan, "Size").vt, VT_I4);
  EXPECT_EQ(Value(plan, "Ratio").vt, VT_R8);
  EXPECT_EQ(Value(plan, "Approved").vt, VT_BOOL);
  EXPECT_EQ(Value(plan, "Created").vt, VT_DATE);
  // Value would answer VT_EMPTY for a missing property, so VT_NULL also shows that the type does
  // declare Notes.
  EXPECT_EQ(Value(plan, "Notes").vt, VT_NULL);
  // VT_ARRAY is a flag combined with the element type, so the bit is tested and not the whole vt.
  EXPECT_TRUE(Value(plan, "Tags").vt & VT_ARRAY);

  // The artifact's own locator carries the log-in it was resolved with.
  EXPECT_EQ(Text(plan->GetLocatorText(1)),
            "Modelling|Model(Path='/models/plan.mdl')|Server(Host='modelhost',UserName='ann',Password='s3cret-Pw')");
  // A null filter asks for all related artifacts; the first of them is element E-1.
  IBridgeArtifactPtr wall = plan->GetRelatedArtifacts(Relationship(plan, "Elements"), nullptr, 0)->GetItem(_variant_t(0L));
  EXPECT_EQ(wall->GetContainer(), plan);
  // The wall was reached through a relationship and never resolved with a log-in of its own. Its
  // text has one because the accepted log-in is kept with the domain, which both artifacts share.
  EXPECT_EQ(Text(wall->GetLocatorText(1)),
            "Modelling|Element(Id='E-1')|Server(Host='modelhost',UserName='ann',Password='s3cret-Pw')");
}

TEST_F(BridgeServerTest, RelatedArtifactsFollowTheFilter) {
  IBridgeArtifactPtr plan = session_->ResolveLocator(_bstr_t(kPlan.c_str()));
  IBridgeRelationshipPtr elements = Relationship(plan, "Elements");
  EXPECT_EQ(plan->GetRelatedArtifacts(elements, nullptr, 0)->GetCount(), 3);
  IBridgeFilterPtr filter = elements->CreateFilter();
  filter->SetExpression(_bstr_t("Kind='part'"));
  // The filter narrows the three elements counted above to two, Wall and Roof, and the iterator
  // must give them in that order.
  IBridgeArtifactCollectionPtr parts = plan->GetRelatedArtifacts(elements, filter, 0);
  IBridgeArtifactIteratorPtr iterator = parts->GetIterator();
  std::string names;
  while (iterator->GetHasMore()) names += Text(_bstr_t(Value(iterator->Next(), "Name"))) + ";";
  EXPECT_EQ(names, "Wall;Roof;");
  // Nothing is sorted here: the line checks only that the sort order can be made and accepts its
  // keys, since a failure would raise and fail the test.
  elements->CreateSortOrder()->SetSortKeys(_bstr_t("Name"));
}

TEST_F(BridgeServerTest, RendersPicturesIntoTheRequestedFile) {
  IBridgeArtifactPtr plan = session_->ResolveLocator(_bstr_t(kPlan.c_str()));
  std::string path = vorm::testing::NewFolder("pictures") + "/plan.png";
  std::string request = "Default()|File(Path='" + path + "')|Format(UnitsPerInch='1000')";
  std::string answer = Text(plan->RenderPicture(nullptr, _bstr_t(request.c_str())));
  // The answer repeats the request and adds the picture's Width and Height to the Format segment,
  // so a client learns the size without opening the file.
  EXPECT_EQ(answer, "Default()|File(Path='" + path + "')|Format(UnitsPerInch='1000',Width='2000',Height='1500')");
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Catch([&] { session_->ResolveLocator(_bstr_t("Archive|Box(Name='Blue')"))->RenderPicture(nullptr, _bstr_t("Default()")); }).hr,
            E_INVALIDARG);
}

TEST_F(BridgeServerTest, ChangeReportsAndDetails) {
  IBridgeArtifactPtr blue = session_->ResolveLocator(_bstr_t("Archive|Box(Name='Blue')"));
  IBridgeArtifactChangePtr change = blue->GetChangeState();
  EXPECT_EQ(change->GetIsChanged(), 1);
  EXPECT_EQ(change->GetChangeKind(), 1);
  change->Acknowledge();
  // The state is fetched anew from the artifact, because the acknowledgement must reach the
  // session's record and not just the report object. That record belongs to the session, so the
  // next test starts with the change unacknowledged.
  EXPECT_EQ(blue->GetChangeState()->GetIsChanged(), 0) << "an acknowledged report is consumed";
  // S_FALSE is a success code, so the wrapper returns it without raising. Three cases are covered:
  // Blue has a details object that shows nothing, the plan's shows something, and Red has none.
  EXPECT_EQ(blue->GetDetails()->ShowDetails(), S_FALSE);
  IBridgeArtifactPtr plan = session_->ResolveLocator(_bstr_t(kPlan.c_str()));
  EXPECT_EQ(plan->GetDetails()->CanShowDetails(), 1);
  EXPECT_EQ(plan->GetDetails()->ShowDetails(), S_OK);
  EXPECT_FALSE(session_->ResolveLocator(_bstr_t("Archive|Box(Name='Red')"))->GetDetails());
}

TEST_F(BridgeServerTest, BindsBySessionMonikerOnceTheServerIsLoaded) {
  IDaskinSession* bound = nullptr;
  BIND_OPTS options{};
  options.cbStruct = sizeof options;
  // The prefix leads to the server's parser, whose moniker binds by creating a new session. This
  // works because the library is already loaded.
  ASSERT_EQ(CoGetObject(reinterpret_cast<LPCWSTR>(kBridgeMonikerName), &options, IDaskinSession::iid,
                        reinterpret_cast<void**>(&bound)),
            S_OK);
  // The false takes over the reference CoGetObject returned; adding another would leak the
  // session.
  IDaskinSessionPtr session(bound, false);
  EXPECT_EQ(session->GetDomains()->GetCount(), 2);
  // The prefix is known, so the server's parser is asked, but it accepts just the one full name
  // and answers MK_E_SYNTAX for this one.
  EXPECT_NE(CoGetObject(reinterpret_cast<LPCWSTR>(u"Daskin_COM_Server:some.other.Class"), &options,
                        IDaskinSession::iid, reinterpret_cast<void**>(&bound)),
            S_OK);
}

TEST_F(BridgeServerTest, AMonikerKeepsTheServerLoadedWhileItLives) {
  // The load and the free balance each other, so asking does not change how long the library
  // stays; the handle from RegisterServer keeps it mapped throughout.
  const auto canUnload = [] {
    HMODULE library = LoadLibraryA(VORM_BRIDGE_SERVER);
    auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllCanUnloadNow"));
    const HRESULT answer = entry != nullptr ? entry() : E_FAIL;
    FreeLibrary(library);
    return answer;
  };
  IBindCtx* made = nullptr;
  ASSERT_EQ(CreateBindCtx(0, &made), S_OK);
  _com_ptr_t<IBindCtx> context(made, false);
  IMoniker* parsed = nullptr;
  ULONG eaten = 0;
  ASSERT_EQ(MkParseDisplayName(context, reinterpret_cast<LPCOLESTR>(kBridgeMonikerName), &eaten, &parsed), S_OK);
  _com_ptr_t<IMoniker> moniker(parsed, false);
  // The session also holds the server, so it must go first; otherwise S_FALSE would prove nothing
  // about the moniker.
  session_ = nullptr;
  EXPECT_EQ(canUnload(), S_FALSE) << "the moniker's code is the server's";
  moniker = nullptr;
  EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(BridgeServerTest, ASessionWithoutAReadableFixtureIsNotCreated) {
  // Beside a file cut short, values a session could not answer as their
  // kind says: they are refused with the fixture, not when they are read.
  auto artifact = [](const std::string& members) {
    return R"({"domains": [{"name": "D", "types": [{"name": "T"}], "artifacts": [{"id": "a", "type": "T", )" +
           members + "}]}]}";
  };
  const std::string folder = vorm::testing::NewFolder("broken");
  std::vector<std::string> paths = {"/nonexistent/bridge.json"};
  int n = 0;
  // In order: a file cut short, a number beyond a double's range, a date given as a number, a list
  // item that is an object, an integer above the 32-bit maximum of 2147483647, and a change value
  // far too large for a long.
  for (const std::string& text : {std::string("{\"domains\": ["), std::string(R"({"domains": [{"n": 1E400}]})"),
                                  artifact(R"("values": {"Created": {"date": 5}})"),
                                  artifact(R"("values": {"Tags": [{"when": "2003-07-14"}]})"),
                                  artifact(R"("values": {"Size": 5000000000})"),
                                  artifact(R"("change": {"changed": 1e300})")})
    paths.push_back(vorm::testing::WriteFile(folder + "/bad" + std::to_string(++n) + ".json", text));
  for (const std::string& path : paths) {
    UseFixture(path);
    IDaskinSessionPtr other;
    EXPECT_TRUE(FAILED(other.CreateInstance(kBridgeProgId))) << path;
    // Read straight after the failed creation, before another COM call can replace the thread's
    // error information. The text must name the file.
    EXPECT_NE(vorm::testing::TakeErrorDescription().find(path), std::string::npos);
  }
  // A value nested deeper than any reader should walk, refused before it is read.
  const std::string deep = vorm::testing::WriteFile(
      folder + "/deep.json",
      artifact(R"("values": {"Deep": )" + std::string(200000, '[') + std::string(200000, ']') + "}"));
  UseFixture(deep);
  IDaskinSessionPtr other;
  EXPECT_TRUE(FAILED(other.CreateInstance(kBridgeProgId)));
  // The 200000 opening brackets are all closed again, so the depth is the one thing wrong, and the
  // message must give it as the reason.
  EXPECT_NE(vorm::testing::TakeErrorDescription().find(deep + "': it nests its arrays and objects more than 256 levels deep"),
            std::string::npos);
}

}  // namespace

TEST_F(BridgeServerTest, ATypeHasTheMembersOfAllItsBasesEachBaseOnce) {
  // A chain of 40 bases, a base reached twice (T1 also names T3) and a
  // circle back to the first type: every base's members come once, none is
  // left out however long the chain, and the circle ends at the type met
  // again.
  constexpr int kChain = 40;
  std::string types;
  for (int i = 0; i < kChain; ++i) {
    // T0 names T1, T1 names T2 and so on; the last type, T39, names T0 and closes the circle.
    const std::string bases = i + 1 < kChain ? "\"T" + std::to_string(i + 1) + "\"" : "\"T0\"";
    // T1 gets the bases T2 and T3, so T3 is reached both directly and through T2.
    const std::string extra = i == 1 ? ", \"T3\"" : "";
    types += std::string(i ? "," : "") + "{\"name\": \"T" + std::to_string(i) + "\", \"bases\": [" + bases + extra +
             "], \"properties\": [\"P" + std::to_string(i) + "\"], \"relationships\": [{\"name\": \"R" +
             std::to_string(i) + "\", \"multiplicity\": 1, \"target\": \"T0\"}]}";
  }
  const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("chain") + "/chain.json",
                                                    R"({"domains": [{"name": "Deep", "types": [)" + types + "]}]}");
  // SetUp's session has already loaded the standard fixture, so a new one must be created after
  // the value changes.
  UseFixture(path);
  session_ = nullptr;
  ASSERT_EQ(session_.CreateInstance(kBridgeProgId), S_OK);
  IBridgeTypePtr first = Type("T0");
  ASSERT_TRUE(first);
  IBridgePropertyCollectionPtr properties = first->GetProperties();
  // Exactly 40: taking T3 twice or going round the circle again would give more, and a limit on
  // the depth would give fewer.
  ASSERT_EQ(properties->GetCount(), kChain);
  for (long i = 0; i < kChain; ++i)
    EXPECT_EQ(Text(properties->GetItem(_variant_t(i))->GetName()), "P" + std::to_string(i));
  IBridgeRelationshipCollectionPtr relationships = first->GetRelationships(0);
  ASSERT_EQ(relationships->GetCount(), kChain);
  EXPECT_EQ(Text(relationships->GetItem(_variant_t(long{kChain - 1}))->GetName()), "R" + std::to_string(kChain - 1));
}
