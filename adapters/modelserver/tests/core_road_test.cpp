// The road every report over a model takes: the data-services core
// KDVICore.Session serving the domain "Mox" through this adapter, over the
// model server of the build and its example model (examples/modelserver),
// driven through the client interfaces the add-in includes. The servers are
// registered from the build into the test's own registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/com/runtime.h"
#include "platform/testsupport/env_scope.h"
#include "platform/testsupport/test_folders.h"
#include "adapters/testcore/typecheck.h"
#include "platform/testsupport/test_errors.h"
#include "platform/tools/modelserver/client_interfaces.h"
#include "platform/win/modules.h"
#include "platform/win/picturefile.h"
#include "platform/win/registry.h"
#include "platform/kdvicore/client_interfaces.h"

namespace fs = std::filesystem;

namespace {

const std::string kModel = VORM_SOURCE_DIR "/examples/modelserver/shop.json";

HRESULT RegisterLibrary(const char* path) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  return entry != nullptr ? entry() : E_FAIL;
}

std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

class ModelRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* library : {VORM_KDVI_CORE, VORM_MODEL_SERVER, VORM_IMAGING, VORM_ZELTPASK})
      ASSERT_EQ(RegisterLibrary(library), S_OK) << library;
  }
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(session_.CreateInstance(u"KDVICore.Session"), S_OK);
  }
  void TearDown() override {
    session_ = nullptr;
    // The tool stays in the running-object table until it quits.
    if (tool_) tool_->raw_Quit();
    tool_ = nullptr;
    CoUninitialize();
  }

  // Starts the modelling tool, which offers the diagram renderer.
  void StartTool() { ASSERT_EQ(tool_.CreateInstance(u"Zelt.Application"), S_OK); }

  IArtifactPtr Model() {
    return session_->ResolveLocator(_bstr_t(("Mox|Model(Path='" + kModel + "')").c_str()));
  }
  static std::string Value(const IArtifactPtr& artifact, const char* property) {
    IPropertyPtr p = artifact->GetType()->GetProperties()->GetItem(_variant_t(property));
    _variant_t value = artifact->GetPropertyValue(p);
    if (value.vt == VT_EMPTY) return {};
    value.ChangeType(VT_BSTR);
    return Text(_bstr_t(value));
  }
  static std::vector<IArtifactPtr> Related(const IArtifactPtr& artifact, const char* relationship) {
    IRelationshipPtr r = artifact->GetType()->GetRelationships(0)->GetItem(_variant_t(relationship));
    IArtifactCollectionPtr related = artifact->GetRelatedArtifacts(r, nullptr, 0);
    // Walked as the generator walks a relationship.
    std::vector<IArtifactPtr> items;
    IArtifactIteratorPtr iterator = related->GetIterator();
    for (IArtifactPtr next = iterator->Next(); next; next = iterator->Next()) items.push_back(next);
    return items;
  }
  static std::vector<std::string> Names(const std::vector<IArtifactPtr>& artifacts) {
    std::vector<std::string> names;
    for (const IArtifactPtr& a : artifacts) names.push_back(Value(a, "Name"));
    return names;
  }

  ICoreSessionPtr session_;
  _com_ptr_t<IZeltApplication> tool_;
};

TEST_F(ModelRoad, AModelIsFoundByItsPathAndWalkedThroughItsRelationships) {
  IArtifactPtr model = Model();
  ASSERT_TRUE(model);
  EXPECT_EQ(Text(model->GetType()->GetName()), "Model");
  EXPECT_EQ(Value(model, "Name"), "Shop");
  EXPECT_EQ(Value(model, "Kind"), "0 - STANDARD");
  EXPECT_EQ(Value(model, "Path"), kModel);
  const std::vector<IArtifactPtr> packages = Related(model, "Packages");
  ASSERT_FALSE(packages.empty());
  EXPECT_EQ(Value(packages.front(), "Name"), "Orders");
  const std::vector<IArtifactPtr> classes = Related(packages.front(), "Classes");
  ASSERT_FALSE(classes.empty());
  EXPECT_EQ(Value(classes.front(), "Name"), "Order");
  EXPECT_EQ(Value(classes.front(), "Visibility"), "0 - PUBLIC");
  EXPECT_FALSE(Related(classes.front(), "Attributes").empty());
  // The container of a top-level package is the model itself.
  EXPECT_EQ(Value(Related(packages.front(), "Container").front(), "Name"), "Shop");
}

// Every property of the example model, read through the core from the
// model server itself, has the VARIANT type the registration gives it; a
// reading of another width than the server writes would also be caught by
// the sanitizer build here (a 16-bit count read from a 64-bit slot wrote
// past its value).
TEST_F(ModelRoad, EveryPropertyReadFromTheServerHasItsRegisteredType) {
  const adaptertest::PropertyTypeCheck check = adaptertest::CheckPropertyTypes(
      {Model()}, {VORM_SOURCE_DIR "/adapters/modelserver/tests/data/registration.txt"}, 1500);
  std::string mismatches;
  for (const std::string& line : check.mismatches) mismatches += line + "\n";
  EXPECT_TRUE(check.mismatches.empty()) << mismatches;
  EXPECT_TRUE(check.failures.empty()) << *check.failures.begin();
  for (const char* number : {"ConnectorView.BendpointCount", "UMLPoint.x", "UMLPoint.y", "ContainerView.LeftMargin"})
    EXPECT_TRUE(check.numbersRead.count(number)) << number << " was not read";
}

// The example object's attribute links hold their values as expressions.
TEST_F(ModelRoad, TheExampleAttributeLinksHoldExpressions) {
  IArtifactPtr order = session_->ResolveLocator(
      _bstr_t(("Mox|Model(Path='" + kModel + "')|NamedModelElement(FullyQualifiedName='order1')").c_str()));
  ASSERT_TRUE(order);
  const std::vector<IArtifactPtr> links = Related(order, "AttributeLinks");
  ASSERT_EQ(links.size(), 2u);
  for (const IArtifactPtr& link : links) {
    const std::vector<IArtifactPtr> value = Related(link, "Value");
    ASSERT_EQ(value.size(), 1u) << Value(link, "Name");
    EXPECT_EQ(Text(value.front()->GetType()->GetName()), "Expression") << Value(link, "Name");
  }
  EXPECT_EQ(Value(Related(links.front(), "Value").front(), "ExpandedValue"), "42");
}

// On purpose the server's own words (62606), not the generic COM error text.
TEST_F(ModelRoad, AModelFileTheServerCannotReadIsRefusedWithWhatIsWrongAndWhere) {
  const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("models") + "/big.json",
                                                    "{\"model\": \"m\", \"elements\": [\n"
                                                    "  {\"id\": \"m\", \"kind\": \"Model\", \"values\": {\"Size\": 1e999}}]}\n");
  std::string said;
  try {
    session_->ResolveLocator(_bstr_t(("Mox|Model(Path='" + path + "')").c_str()));
  } catch (const _com_error& error) {
    said = Text(error.Description());
  }
  EXPECT_NE(said.find("The model server did not open the model: The model " + path +
                      " cannot be read: the number 1e999 at line 2, column 51 is beyond the range of numbers"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("Internal COM error"), std::string::npos) << said;
}

TEST_F(ModelRoad, AnElementIsFoundByItsQualifiedName) {
  IArtifactPtr order =
      session_->ResolveLocator(_bstr_t(("Mox|Model(Path='" + kModel + "')|NamedModelElement(FullyQualifiedName='Orders::Order')").c_str()));
  ASSERT_TRUE(order);
  EXPECT_EQ(Text(order->GetType()->GetName()), "Class");
  EXPECT_EQ(Value(order, "FullyQualifiedName"), "Shop::Orders::Order");
  // Packages and classes have the locator of their own.
  const struct {
    const char* locator;
    const char* type;
  } cases[] = {{"Package(FullyQualifiedName='Orders')", "Package"},
               {"Class(FullyQualifiedName='Orders::OrderLine')", "Class"},
               // A name that goes on from the model's own name.
               {"Package(FullyQualifiedName='Shop::Orders')", "Package"}};
  for (const auto& c : cases) {
    IArtifactPtr found = session_->ResolveLocator(_bstr_t(("Mox|Model(Path='" + kModel + "')|" + c.locator).c_str()));
    ASSERT_TRUE(found) << c.locator;
    EXPECT_EQ(Text(found->GetType()->GetName()), c.type) << c.locator;
  }
}

// The model's own name, given as the qualified name of an element, finds
// the model: the core gives back the model it holds, which stays at the
// top of its containers, and the session goes on serving the model.
TEST_F(ModelRoad, TheModelsOwnNameFindsTheModelAndTheSessionGoesOn) {
  IArtifactPtr model = Model();
  ASSERT_TRUE(model);
  IArtifactPtr found = session_->ResolveLocator(
      _bstr_t(("Mox|Model(Path='" + kModel + "')|NamedModelElement(FullyQualifiedName='Shop')").c_str()));
  ASSERT_TRUE(found);
  EXPECT_EQ(Text(found->GetType()->GetName()), "Model");
  EXPECT_EQ(Value(found, "Name"), "Shop");
  EXPECT_FALSE(found->GetContainer());
  EXPECT_EQ(Text(found->GetLocatorText(LocatorConnect)), "Mox|Model(Path='" + kModel + "')");
  EXPECT_EQ(Value(Related(Related(found, "Packages").front(), "Container").front(), "Name"), "Shop");
  found = nullptr;
  model = nullptr;
  // The next locator, and a session of its own, are served as before.
  IArtifactPtr order =
      session_->ResolveLocator(_bstr_t(("Mox|Model(Path='" + kModel + "')|Class(FullyQualifiedName='Shop::Orders::Order')").c_str()));
  ASSERT_TRUE(order);
  EXPECT_EQ(Value(order, "FullyQualifiedName"), "Shop::Orders::Order");
  order = nullptr;
  session_ = nullptr;
  ASSERT_EQ(session_.CreateInstance(u"KDVICore.Session"), S_OK);
  IArtifactPtr again = Model();
  ASSERT_TRUE(again);
  EXPECT_EQ(Names(Related(again, "Packages")).front(), "Orders");
}

// Relationships the model server answers with one element: a default value
// given as an element, and the one action of a message, which the core
// offers as a single related artifact.
TEST_F(ModelRoad, OneElementRelationshipsReachTheCoreAsSingleArtifacts) {
  const std::string model = "Mox|Model(Path='" + kModel + "')|NamedModelElement(FullyQualifiedName=";
  IArtifactPtr quantity = session_->ResolveLocator(_bstr_t((model + "'Orders::OrderLine::quantity')").c_str()));
  ASSERT_TRUE(quantity);
  const std::vector<IArtifactPtr> defaults = Related(quantity, "DefaultValue");
  ASSERT_EQ(defaults.size(), 1u);
  EXPECT_EQ(Text(defaults.front()->GetType()->GetName()), "Expression");
  EXPECT_EQ(Value(defaults.front(), "RawExpression"), "1");

  IArtifactPtr submit = session_->ResolveLocator(_bstr_t((model + "'Orders::Checkout::submit(order)')").c_str()));
  ASSERT_TRUE(submit);
  IRelationshipPtr action = submit->GetType()->GetRelationships(0)->GetItem(_variant_t("Action"));
  EXPECT_EQ(action->GetMultiplicity(), 0);
  const std::vector<IArtifactPtr> actions = Related(submit, "Action");
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(Text(actions.front()->GetType()->GetName()), "CallAction");
  EXPECT_EQ(Value(actions.front(), "ScriptString"), "till.submit(order)");
  for (const char* end : {"SenderEnd", "ReceiverEnd"}) {
    EXPECT_EQ(submit->GetType()->GetRelationships(0)->GetItem(_variant_t(end))->GetMultiplicity(), 0) << end;
    EXPECT_EQ(Related(submit, end).size(), 1u) << end;
  }
}

// A reference collection with one reference that cannot be resolved among
// good ones: the relationship lists the good ones and leaves that one out.
TEST_F(ModelRoad, OneBrokenReferenceCostsOnlyItsOwnItem) {
  const std::string folder = vorm::testing::NewFolder("broken");
  const std::string path = vorm::testing::WriteFile(folder + "/model.json", R"({"model": "m", "elements": [
      {"id": "m", "kind": "Model", "values": {"Name": "M"}},
      {"id": "c1", "kind": "Component", "container": "m", "values": {"Name": "C1"}},
      {"id": "c2", "kind": "Component", "container": "m", "values": {"Name": "C2"}},
      {"id": "n", "kind": "Node", "container": "m", "values": {"Name": "N",
       "Residents": ["c1", {"element": "c9", "text": "C9", "broken": true}, "gone", "c2"]}}]})");
  IArtifactPtr node = session_->ResolveLocator(
      _bstr_t(("Mox|Model(Path='" + path + "')|NamedModelElement(FullyQualifiedName='N')").c_str()));
  ASSERT_TRUE(node);
  EXPECT_EQ(Names(Related(node, "Residents")), (std::vector<std::string>{"C1", "C2"}));
}

// A classifier's element residences are what a search of its model finds
// about it, element residences only: the classifier's own list is not
// read, a note the search also finds is left out, and a classifier the
// search finds nothing about has none.
TEST_F(ModelRoad, ElementResidencesAreTheResidencesASearchOfTheModelFinds) {
  const std::string folder = vorm::testing::NewFolder("residences");
  const std::string path = vorm::testing::WriteFile(folder + "/model.json", R"({"model": "m", "elements": [
      {"id": "m", "kind": "Model", "values": {"Name": "M"}},
      {"id": "part", "kind": "Class", "container": "m", "values": {"Name": "Part",
       "SearchResult": ["res", "note"]}},
      {"id": "other", "kind": "Class", "container": "m", "values": {"Name": "Other",
       "ElementResidenceRelationships": ["res"]}},
      {"id": "res", "kind": "ElementResidence", "container": "m", "values": {"Name": "Resides"}},
      {"id": "note", "kind": "Note", "container": "m", "values": {"Name": "Remark"}}]})");
  const std::string model = "Mox|Model(Path='" + path + "')|NamedModelElement(FullyQualifiedName=";
  IArtifactPtr part = session_->ResolveLocator(_bstr_t((model + "'Part')").c_str()));
  IArtifactPtr other = session_->ResolveLocator(_bstr_t((model + "'Other')").c_str()));
  ASSERT_TRUE(part && other);
  EXPECT_EQ(Names(Related(part, "ElementResidenceRelationships")), (std::vector<std::string>{"Resides"}));
  EXPECT_TRUE(Related(other, "ElementResidenceRelationships").empty());
}

TEST_F(ModelRoad, TheMembersTheAdapterWorksOutAnswerThroughTheCore) {
  IArtifactPtr model = Model();
  ASSERT_TRUE(model);
  // Tagged values grouped by the category of their tag definition's set.
  const std::vector<IArtifactPtr> categories = Related(model, "VisibleTaggedValueCategories");
  ASSERT_EQ(Names(categories), std::vector<std::string>{"Documentation"});
  const std::vector<IArtifactPtr> values = Related(categories.front(), "VisibleTaggedValues");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(Value(values.front(), "ValueAsString"), "Ann");
  IArtifactPtr order = session_->ResolveLocator(
      _bstr_t(("Mox|Model(Path='" + kModel + "')|NamedModelElement(FullyQualifiedName='Orders::Order')").c_str()));
  ASSERT_TRUE(order);
  const std::vector<IArtifactPtr> planning = Related(order, "VisibleTaggedValueCategories");
  ASSERT_EQ(Names(planning), std::vector<std::string>{"Planning"});
  const IArtifactPtr priority = Related(planning.front(), "VisibleTaggedValues").front();
  EXPECT_EQ(Value(priority, "ValueAsString"), "2 - High");
  EXPECT_EQ(Value(priority, "DisplayName"), "Priority");

  // The diagrams list what their views show; vertices find their machine and lanes.
  std::map<std::string, IArtifactPtr> diagrams;
  for (const IArtifactPtr& diagram : Related(model, "OwnedDiagrams")) diagrams[Value(diagram, "Name")] = diagram;
  ASSERT_EQ(diagrams.count("Order lifecycle"), 1u);
  ASSERT_EQ(diagrams.count("Fulfilment"), 1u);
  const std::vector<IArtifactPtr> states = Related(diagrams["Order lifecycle"], "NestedStates");
  EXPECT_EQ(Names(states), (std::vector<std::string>{"start", "Open", "Shipped", "done"}));
  EXPECT_EQ(Related(diagrams["Order lifecycle"], "NestedTransitions").size(), 3u);
  EXPECT_EQ(Names(Related(states[1], "OwningStateMachine")), std::vector<std::string>{"Order lifecycle"});
  const IArtifactPtr fulfilment = diagrams["Fulfilment"];
  EXPECT_EQ(Names(Related(fulfilment, "NestedSwimlaneViews")), (std::vector<std::string>{"Sales", "Store"}));
  const std::vector<IArtifactPtr> activities = Related(fulfilment, "NestedActivities");
  ASSERT_EQ(Names(activities), (std::vector<std::string>{"Check payment", "Pack goods"}));
  EXPECT_EQ(Names(Related(activities.front(), "Swimlanes")), std::vector<std::string>{"Sales"});
  EXPECT_EQ(Names(Related(activities.front(), "OwningActivityGraph")), std::vector<std::string>{"Fulfilment"});
  // A connector's bend points.
  const std::vector<IArtifactPtr> connectors = Related(fulfilment, "ConnectorViews");
  ASSERT_EQ(connectors.size(), 1u);
  std::vector<std::string> points;
  for (const IArtifactPtr& point : Related(connectors.front(), "Points"))
    points.push_back(Value(point, "x") + "," + Value(point, "y"));
  EXPECT_EQ(points, (std::vector<std::string>{"200,105", "240,105", "240,205", "280,205"}));
  // Each point is named by its connector view and its index there, and
  // that name finds the point again: "Index" and the key are on purpose
  // beyond the point's x and y, since a point without them has no name.
  const IArtifactPtr second = Related(connectors.front(), "Points")[1];
  EXPECT_EQ(Value(second, "Index"), "2");
  const std::string name = Text(second->GetLocatorText(LocatorIdentity));
  EXPECT_EQ(name, "Mox|Model(Path='" + kModel + "')|Element(GUID='{vCheckToPack}')|UMLPoint(Index='2')");
  const IArtifactPtr again = session_->ResolveLocator(_bstr_t(name.c_str()));
  ASSERT_TRUE(again);
  EXPECT_EQ(Value(again, "x") + "," + Value(again, "y") + " #" + Value(again, "Index"), "240,105 #2");
}

// On purpose "WMF" and "ASIS" give a real Windows metafile, not the
// renderer's enhanced metafile under that name.
TEST_F(ModelRoad, ADiagramPictureIsWrittenInEachFormat) {
  StartTool();
  // A temporary folder of its own: tests running beside this one draw into
  // the shared one.
  const std::string temporary = vorm::testing::NewFolder("picture-temp");
  EnvScope temp("TMPDIR", temporary);
  IArtifactPtr model = Model();
  ASSERT_TRUE(model);
  std::vector<IArtifactPtr> diagrams = Related(model, "OwnedDiagrams");
  ASSERT_FALSE(diagrams.empty());
  IArtifactPtr diagram = diagrams.front();
  IPictureFormatCollectionPtr formats = diagram->GetType()->GetPictureFormats();
  const fs::path out = fs::temp_directory_path() / ("model-road-" + std::to_string(getpid()));
  fs::create_directories(out);
  using vorm::win::PictureFileType;
  const struct {
    const char* format;
    PictureFileType written;
  } cases[] = {{"EMF", PictureFileType::Emf}, {"WMF", PictureFileType::Wmf}, {"ASIS", PictureFileType::Wmf},
               {"PNG", PictureFileType::Png}, {"JPG", PictureFileType::Jpeg}, {"BMP", PictureFileType::Bmp}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const fs::path target = out / (std::string("diagram.") + c.format);
    const std::string request = "File(Path='" + target.string() + "')";
    const std::string result =
        Text(diagram->RenderPicture(formats->GetItem(_variant_t(c.format)), _bstr_t(request.c_str())));
    ASSERT_TRUE(fs::exists(target)) << result;
    EXPECT_GT(fs::file_size(target), 100u) << result;
    EXPECT_EQ(vorm::win::PictureTypeOfFile(target.string()), c.written) << result;
  }
  EXPECT_NE(Value(diagram, "ExtentX"), "0");
  // No drawing of ours is left in the temporary folder.
  for (const auto& entry : fs::directory_iterator(temporary))
    EXPECT_NE(entry.path().filename().string().rfind("QYX", 0), 0u) << entry.path();
  fs::remove_all(out);
}

// What a picture gives when the renderer does not draw the diagram: a
// refused format (DV_E_FORMATETC) gives a blank picture in the format asked
// for ("WMF" included, on purpose); any other failure of the renderer is message 279 with the
// renderer's own description, and no picture.
TEST_F(ModelRoad, ARendererThatDoesNotDrawGivesABlankPictureOrMessage279) {
  StartTool();
  const std::string folder = vorm::testing::NewFolder("refused");
  std::ifstream in(kModel);
  const std::string shop((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const struct {
    const char* code;
    const char* format;
    bool drawn;         // a picture file is written
    const char* says;   // what the failure says; empty when none
  } cases[] = {
      {"0x80040064", "EMF", true, ""},
      {"0x80040064", "PNG", true, ""},
      {"0x80004005", "EMF", false, "Error getting Diagram."},
      {"0x80004005", "PNG", false, "Error getting Diagram."},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.format);
    const std::string path = folder + "/model" + std::to_string(++n) + ".json";
    vorm::testing::WriteFile(path, "{\"failures\": {\"Render\": \"" + std::string(c.code) + "\"}," + shop.substr(1));
    IArtifactPtr model = session_->ResolveLocator(_bstr_t(("Mox|Model(Path='" + path + "')").c_str()));
    ASSERT_TRUE(model);
    IArtifactPtr diagram = Related(model, "OwnedDiagrams").front();
    IPictureFormatPtr format = diagram->GetType()->GetPictureFormats()->GetItem(_variant_t(c.format));
    const std::string target = folder + "/picture" + std::to_string(n) + "." + c.format;
    BSTR answer = nullptr;
    const HRESULT hr = diagram->raw_RenderPicture(format, _bstr_t(("File(Path='" + target + "')").c_str()), &answer);
    SysFreeString(answer);
    const std::string description = vorm::testing::TakeErrorDescription();
    EXPECT_EQ(SUCCEEDED(hr), c.drawn) << description;
    EXPECT_EQ(fs::exists(target), c.drawn);
    if (!c.drawn) {
      EXPECT_NE(description.find(c.says), std::string::npos) << description;
      EXPECT_NE(description.find("The model server refuses Render"), std::string::npos) << description;
    }
  }
}

// The imaging control fails to take the drawing: the drawing is kept
// beside the target as an enhanced metafile, the control's own error goes
// to the caller, and the trace says what became of the picture.
TEST_F(ModelRoad, AnImagingControlFailureKeepsTheDrawingBesideTheTargetAsEmf) {
  StartTool();
  const std::string folder = vorm::testing::NewFolder("imaging");
  const std::string trace = folder + "/trace.log";
  const char* const core = "SOFTWARE\\Halvern Software\\KDVI";
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, core, "TraceFile", trace), ERROR_SUCCESS);
  struct Untraced {
    const char* key;
    ~Untraced() {
      HKEY opened = nullptr;
      if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_WRITE, &opened) != ERROR_SUCCESS) return;
      RegDeleteValueA(opened, "TraceFile");
      RegCloseKey(opened);
    }
  } untraced{core};
  session_ = nullptr;
  ASSERT_EQ(session_.CreateInstance(u"KDVICore.Session"), S_OK);
  EnvScope failing("VORM_IMAGING_LOAD_FAILURE", "80004005:The picture library is busy");
  // A temporary folder of its own: tests running beside this one draw into
  // the shared one.
  const std::string temporary = vorm::testing::NewFolder("imaging-temp");
  EnvScope temp("TMPDIR", temporary);
  IArtifactPtr diagram = Related(Model(), "OwnedDiagrams").front();
  for (const char* format : {"PNG", "WMF", "EMF"}) {
    SCOPED_TRACE(format);
    const std::string target = folder + "/picture-" + format + "." + format;
    const std::string kept = folder + "/picture-" + format + ".emf";
    IPictureFormatPtr picture = diagram->GetType()->GetPictureFormats()->GetItem(_variant_t(format));
    BSTR answer = nullptr;
    const HRESULT hr = diagram->raw_RenderPicture(picture, _bstr_t(("File(Path='" + target + "')").c_str()), &answer);
    SysFreeString(answer);
    const std::string description = vorm::testing::TakeErrorDescription();
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_NE(description.find("The picture library is busy"), std::string::npos) << description;
    EXPECT_FALSE(fs::exists(target));
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(vorm::win::PictureTypeOfFile(kept), vorm::win::PictureFileType::Emf);
  }
  std::ifstream in(trace);
  const std::string traced((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(traced.find("Mox: error: The imaging control raised an exception; the diagram is saved as EMF beside the "
                        "target.\n"),
            std::string::npos)
      << traced;
  // Each picture's request is traced first, its parameters on a line of their own.
  EXPECT_NE(traced.find("Mox: CDiagram::GetDiagram - Parameters: \nMox: File(Path='" + folder + "/picture-PNG.PNG')\n"),
            std::string::npos)
      << traced;
  // No drawing of ours is left in the temporary folder.
  for (const auto& entry : fs::directory_iterator(temporary))
    EXPECT_NE(entry.path().filename().string().rfind("QYX", 0), 0u) << entry.path();
}

// Only the running tool draws diagrams. Without it a picture fails with the
// message that names the tool; with the setting StartTool the adapter starts
// the tool itself and quits it again when its connection ends.
TEST_F(ModelRoad, TheSettingStartToolStartsTheToolForDiagramPictures) {
  const fs::path target = fs::path(vorm::testing::NewFolder("started")) / "diagram.emf";
  const auto render = [&]() -> std::string {
    IArtifactPtr diagram = Related(Model(), "OwnedDiagrams").front();
    IPictureFormatPtr emf = diagram->GetType()->GetPictureFormats()->GetItem(_variant_t("EMF"));
    try {
      diagram->RenderPicture(emf, _bstr_t(("File(Path='" + target.string() + "')").c_str()));
      return "drawn";
    } catch (const _com_error& e) {
      return Text(e.Description());
    }
  };
  const auto running = [] {
    IUnknown* tool = nullptr;
    if (FAILED(GetActiveObject(ModelServer::CLSID_ZeltApplication, nullptr, &tool))) return false;
    tool->Release();
    return true;
  };
  const std::string refused = render();
  EXPECT_NE(refused.find("The Halvern Zelt modelling tool is not running."), std::string::npos) << refused;
  EXPECT_NE(refused.find("StartTool"), std::string::npos) << refused;
  EXPECT_FALSE(fs::exists(target));

  const char* key = "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Zelt8";
  for (const char* on : {"1", "true"}) {
    SCOPED_TRACE(on);
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, key, "StartTool", on), ERROR_SUCCESS);
    EXPECT_EQ(render(), "drawn");
    EXPECT_TRUE(fs::exists(target));
    fs::remove(target);
    // The connection ended with the last artifact: the tool quit with it.
    EXPECT_FALSE(running());
  }
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, key, "StartTool", "0"), ERROR_SUCCESS);
  EXPECT_NE(render().find("is not running"), std::string::npos);

  // A tool the user started stays when the connection ends.
  StartTool();
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, key, "StartTool", "1"), ERROR_SUCCESS);
  EXPECT_EQ(render(), "drawn");
  EXPECT_TRUE(running());

  HKEY settings = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_SET_VALUE, &settings), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(settings, "StartTool"), ERROR_SUCCESS);  // the other tests start the tool themselves
  RegCloseKey(settings);
}

}  // namespace
