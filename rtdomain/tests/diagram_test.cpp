// Diagrams and the schema request against the modelling tool of ours: a
// diagram's attributes, its picture written where the request says, opening
// it in the tool, and the description file written with the tool's
// properties, which attribute queries then answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/status.h"
#include "domains/domainhandle.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/rtmodeller/kinds/rtkinds.h"
#include "platform/win/picturefile.h"
#include "platform/win/registry.h"
#include "remote/legacy/schemareader.h"
#include "rtdomain/CBase.h"
#include "rtdomain/CElement.h"
#include "rtdomain/files/domaindescription.h"
#include "rtdomain/files/filestatus.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"
#include "rtdomain/schemarequest.h"
#include "rtdomain/tests/rtfixture.h"

namespace vorm::rt::testing {

namespace {

namespace kinds = vorm::rtkinds;

// The macro must expand to a string literal, since it is joined to the file name at compile time.
const std::string kDiagramsModel = VORM_RTDOMAIN_TEST_MODELS "/diagrams.rtm";
// SetUp writes the value "USER_DATA" under this key and TearDown deletes it again, so the tests
// need write access to it.
constexpr const char kAddInKey[] = "SOFTWARE\\Halvern Software\\VormWord";

// The model of the requests: the tool's open model as "CModel>diagrams".
class DiagramsModel : public CBase {
 public:
  explicit DiagramsModel(ToolObject toolModel) : toolModel_(std::move(toolModel)) {}
  static const ClassRegistration& Registration() {
    static const ClassRegistration registration = MakeRegistration("CModel", nullptr);
    return registration;
  }
  const ClassRegistration& GetRegistration() const override { return Registration(); }
  // This id is the middle part of the keys below, as in "CDiagram>diagrams>D-0200", and the
  // argument that "#GetSchema# CModel diagrams" names the model by.
  std::string GetId(QueryResult&) override { return "diagrams"; }
  const ToolObject& ToolModel() const override { return toolModel_; }

 private:
  ToolObject toolModel_;
};

// An element of the class that stands for logical packages, made here since
// that class is built elsewhere.
class PackageProbe : public CElement {
 public:
  static const ClassRegistration& Registration() {
    static const ClassRegistration registration = MakeRegistration("CLogicalPackage", nullptr);
    return registration;
  }
  const ClassRegistration& GetRegistration() const override { return Registration(); }
};

// Line ends are dropped, so "Main\n" gives the one line "Main" and an empty text gives no line. A
// last line counts whether or not a newline follows it.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each test gets the tool started through COM with the diagrams model open, and a CModel element
// for it in the element cache, where requests can find it by key. The user data folder is new for
// each test, so what a test finds there was written by that test.
class RtDiagram : public RtTest {
 protected:
  // The order matters: the server is registered before an instance can be created, and COM is
  // initialized before CreateInstance. The assertions leave SetUp at the first failure, because
  // each later step uses what the earlier ones made.
  void SetUp() override {
    RtTest::SetUp();
    ASSERT_TRUE(vorm::testing::RegisterBuildServer("libZeltRTModeller.so"));
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(application_.CreateInstance("ZeltRT.Application"), S_OK);
    ToolApplication() = ToolObject(application_.GetInterfacePtr());
    toolModel_ = ToolApplication().Object(kinds::application::OpenModel, {_variant_t(kDiagramsModel.c_str())});
    ASSERT_TRUE(toolModel_);
    auto model = std::make_unique<DiagramsModel>(toolModel_);
    // The plain pointer is taken before ownership moves on to `element`. Tests use it after SetUp
    // has returned, so it holds only as long as the cache keeps the element.
    model_ = model.get();
    std::unique_ptr<CDomainObject> element = std::move(model);
    QueryResult result;
    // The first argument is the model an element belongs to. The model itself has none, while the
    // package probe further down is attached with `model_`.
    ASSERT_TRUE(element->Attach(nullptr, toolModel_.get(), result, 0, nullptr)) << result.GetText();
    ASSERT_TRUE(ElementCache::Add(element, result)) << result.GetText();
    userData_ = vorm::testing::NewFolder("userdata");
    // The schema request writes its description below this folder, in "Temp", which is where the
    // schema tests look for it.
    ASSERT_EQ(win::WriteRegistryString(HKEY_LOCAL_MACHINE, kAddInKey, "USER_DATA", userData_), ERROR_SUCCESS);
  }
  // GoogleTest runs this even when SetUp stopped early, so the application is checked before it is
  // told to exit. References to the tool's objects are dropped before CoUninitialize, since
  // releasing a COM pointer after COM has closed is not allowed.
  void TearDown() override {
    RtTest::TearDown();
    HKEY key = nullptr;
    // Just the value is removed; the key stays. If the key cannot be opened there is nothing to
    // undo.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAddInKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegDeleteValueA(key, "USER_DATA");
      RegCloseKey(key);
    }
    // Properties recorded by a schema request outlive the request, so they are dropped here and
    // the next test starts without them.
    ForgetToolProperties();
    toolModel_.Reset();
    if (ToolApplication()) ToolApplication().Invoke(kinds::application::Exit);
    ToolApplication().Reset();
    application_ = nullptr;
    CoUninitialize();
  }

  ToolObject ToolElement(const std::string& uniqueId) const {
    return toolModel_.Object(kinds::model::FindElementWithID, {_variant_t(uniqueId.c_str())});
  }
  // The escaped key of an element of the class for that tool element, as
  // an answer that lists it makes it; `model` false makes it without one.
  std::string KeyOf(const char* className, const std::string& uniqueId, bool model = true) {
    QueryResult result;
    // A failed emission gives an empty key, which the comparisons with an expected key then
    // report. `*model_` is passed in either case; just the third argument decides whether the
    // element has a model.
    if (!EmitElement(className, model ? model_ : nullptr, ToolElement(uniqueId), 0, *model_, result)) return "";
    const std::string& text = result.GetText();
    // The emitted line ends in a newline, which is cut off so that the key can be placed inside a
    // request.
    return text.empty() ? text : text.substr(0, text.size() - 1);
  }
  // Expected failure texts go through WriteFileFailure, so they carry the line ending it writes
  // and can be compared with a whole reply. The inserts fill the message, such as "gif" for an
  // unknown picture kind.
  static std::string Text(unsigned id, std::vector<std::string> inserts = {}) {
    FileStatus status = FileStatus::Fail(static_cast<int>(id), std::move(inserts));
    QueryResult result;
    EXPECT_TRUE(LoadResourceModules());
    WriteFileFailure(status, result);
    return result.GetText();
  }

  IDispatchPtr application_;
  ToolObject toolModel_;
  CDomainObject* model_ = nullptr;
  std::string userData_;
};

TEST_F(RtDiagram, AttributesAnswerTheDiagramsOwnMembersAndTheElements) {
  const std::string diagram = KeyOf("CDiagram", "D-0200");
  // The key has three parts: class, model id and the element's unique id. Escaping turns each ">"
  // into "\x3e", the form in which answers give keys and requests take them.
  ASSERT_EQ(diagram, EscapeResultText("CDiagram>diagrams>D-0200"));
  const struct {
    const char* attribute;
    std::vector<std::string> lines;
  } cases[] = {
      {"Name", {"Main"}},
      {"UniqueID", {"D-0200"}},
      {"Visible", {"False"}},
      {"Documentation", {"The pump & its <valve>."}},
  };
  for (const auto& c : cases) {
    const Reply reply = Ask(std::string(c.attribute) + " " + diagram);
    EXPECT_TRUE(reply.ok()) << c.attribute << ": " << reply.text;
    EXPECT_EQ(LinesOf(reply.text), c.lines) << c.attribute;
  }
  // One element each of the classes that stand for them.
  const struct {
    const char* attribute;
    const char* className;
  } related[] = {
      {"ParentModelElement", "CModelElement"}, {"NoteViews", "CNoteView"}, {"ExternalDocuments", "CExternalDocument"}};
  for (const auto& r : related) {
    const Reply reply = Ask(std::string(r.attribute) + " " + diagram);
    EXPECT_TRUE(reply.ok()) << r.attribute << ": " << reply.text;
    const std::vector<std::string> lines = LinesOf(reply.text);
    ASSERT_EQ(lines.size(), 1u) << reply.text;
    // Just the class and the model part are compared; the unique id that follows is left open.
    EXPECT_EQ(lines[0].rfind(std::string(r.className) + "\\x3ediagrams\\x3e", 0), 0u) << lines[0];
  }

  // Without a model the related elements cannot be answered.
  const std::string alone = KeyOf("CDiagram", "D-0200", false);
  // Made without a model, the key lacks the middle part and has two parts instead of three.
  ASSERT_EQ(alone, EscapeResultText("CDiagram>D-0200"));
  for (const char* attribute : {"ParentModelElement", "NoteViews", "ExternalDocuments"}) {
    const Reply reply = Ask(std::string(attribute) + " " + alone);
    EXPECT_FALSE(reply.ok()) << attribute;
    EXPECT_EQ(reply.text, Message(kMsgNoModel, "CDiagram") + "\n") << attribute;
  }
}

TEST_F(RtDiagram, ThePictureIsWrittenIntoTheRequestsFolderAndDescribed) {
  const std::string diagram = KeyOf("CDiagram", "D-0200");
  const std::string folder = vorm::testing::NewFolder("pictures");
  // With just a folder the picture is a "wmf" with unit 0. In the last case the path names a
  // document part, "report.doc.002", and the picture goes into the folder "report.dia" beside it,
  // which the request has to make.
  const struct {
    std::string arguments;
    std::string file;
    std::string kind;
    std::string unit;
    vorm::win::PictureFileType type;
  } cases[] = {
      {folder, folder + "/D-0200.wmf", "wmf", "0", vorm::win::PictureFileType::Wmf},
      {folder + " png 4 4 0", folder + "/D-0200.png", "png", "0", vorm::win::PictureFileType::Png},
      {folder + "/report.doc.002 jpg 10.16 10.16 1", folder + "/report.dia/D-0200.jpg", "jpg", "1",
       vorm::win::PictureFileType::Jpeg},
  };
  for (const auto& c : cases) {
    const Reply reply = Ask("Diagram " + diagram + " " + c.arguments);
    ASSERT_TRUE(reply.ok()) << c.arguments << ": " << reply.text;
    // The reply is one line of path, kind, width, height and unit. Reading it word by word works
    // as long as the escaped path holds no blank.
    std::istringstream words(reply.text);
    std::string path, kind, unit;
    double width = 0, height = 0;
    words >> path >> kind >> width >> height >> unit;
    EXPECT_EQ(path, EscapeResultText(c.file));
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(unit, c.unit);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_EQ(vorm::win::PictureTypeOfFile(c.file), c.type) << c.file;
  }
  // A wanted box: the picture fits it, one side filling it.
  const Reply boxed = Ask("Diagram " + diagram + " " + folder + " png 4 4 0");
  // The number after the kind is the width, written with four decimals, so in a box of 4 by 4 it
  // is the width of this diagram that fills the box.
  EXPECT_NE(boxed.text.find(" png 4.0000 "), std::string::npos) << boxed.text;
}

TEST_F(RtDiagram, APictureThatCannotBeMadeIsRefusedWithWhy) {
  const std::string diagram = KeyOf("CDiagram", "D-0200");
  const std::string folder = vorm::testing::NewFolder("refused");
  // The third case fails because the parent folder "missing" does not exist; a last folder that is
  // absent is made, as "report.dia" is above. The last case has valid arguments, but the tool
  // fails while drawing, so its own description follows the message.
  const struct {
    std::string key;
    std::string arguments;
    std::string text;
  } cases[] = {
      {diagram, folder + "/a gif", Text(kMsgPictureKindUnknown, {"gif"})},
      {diagram, folder + "/b png 1 1 9", Text(kMsgPictureUnitUnknown, {"9"})},
      {diagram, folder + "/missing/c", Text(kMsgPictureFolderUnusable)},
      // Deliberately refused, not written as a "wmf" picture into the
      // folder an empty name would make: the request names no folder.
      {diagram, "", Text(kMsgPictureFolderUnusable)},
      {KeyOf("CDiagram", "D-0202"), folder + " png",
       Message(kMsgToolCallFailed, "CDiagram") + "\nThe diagram cannot be drawn\n"},
  };
  for (const auto& c : cases) {
    const Reply reply = Ask("Diagram " + c.key + " " + c.arguments);
    EXPECT_FALSE(reply.ok()) << c.arguments;
    EXPECT_EQ(reply.text, c.text) << c.arguments;
  }
  // A refusal leaves nothing behind, not even the folder the request named.
  for (const char* made : {"/a", "/b", "/missing"}) EXPECT_FALSE(std::filesystem::exists(folder + made)) << made;
}

TEST_F(RtDiagram, DisplayOpensTheDiagramAndBringsTheToolForward) {
  // Hidden first, so that the True read at the end can come just from the display request. Two
  // different members are named Visible here: the diagram's attribute, asked by request, and the
  // application's property, read directly.
  ToolApplication().Put(kinds::application::Visible.id, _variant_t(false));
  const std::string diagram = KeyOf("CDiagram", "D-0200");
  EXPECT_EQ(Ask("Visible " + diagram).text, "False\n");
  const Reply shown = Ask("#Display# " + diagram);
  EXPECT_TRUE(shown.ok()) << shown.text;
  EXPECT_EQ(Ask("Visible " + diagram).text, "True\n");
  EXPECT_TRUE(ToolApplication().Boolean(kinds::application::Visible));

  // Opening a diagram needs its model, so a key made without one is refused.
  const Reply alone = Ask("#Display# " + KeyOf("CDiagram", "D-0201", false));
  EXPECT_FALSE(alone.ok());
  EXPECT_EQ(alone.text, Message(kMsgNoModel, "CDiagram") + "\n");
}

TEST_F(RtDiagram, TheSchemaAddsTheToolsPropertiesAndAnswersThePathOnly) {
  // The description starts with two classes, one with two selectors and one with none, so the
  // result shows properties added after existing selectors as well as to an empty class.
  vorm::testing::WriteFile(domains_ + "/ZeltRT.dom",
                           "domain ZeltRT 1.0\nclass CClass Class\n\tselector Name string Name\n"
                           "\tselector Abstract boolean Abstract\nend_class\nclass CLogicalPackage Package\nend_class\n");
  const Reply reply = Ask("#GetSchema# CModel diagrams");
  ASSERT_TRUE(reply.ok()) << reply.text;
  const std::string path = userData_ + "/Temp/ZeltRT.dom";
  // The kind whose properties could not be read is told elsewhere, not in
  // the reply, which the add-in takes as the path.
  EXPECT_EQ(reply.text, path + "\n");
  const std::string written = vorm::testing::ReadFile(path);
  const char* expected[] = {
      "class CClass Class\n\tconnector\n\tselector Name string Name\n\tselector Abstract boolean Abstract\n"
      "\tselector CodeGenGenerateCode string CodeGenGenerateCode\n\tselector CodeGenLayout string CodeGenLayout\n"
      "end_class\n",
      "class CLogicalPackage Package\n\tconnector\n\tselector Repositoryowner string Repositoryowner\nend_class\n",
  };
  // Whole blocks are searched for, which also checks the order: the connector line first, then the
  // selectors already there, then the tool's properties. The rest of the file is left open.
  for (const char* block : expected) EXPECT_NE(written.find(block), std::string::npos) << block << "\n" << written;

  // The written file must also be accepted by the legacy schema reader, not just contain the
  // expected text.
  vorm::legacy::LegacySchemaReader reader;
  VormStatus status;
  reader.parse(status, VormString(path));
  EXPECT_TRUE(status.isOk()) << status.getText();
  // The domains are held outside the reader, so they are cleared separately before the attribute
  // requests.
  DestroyAllDomains();

  // The attributes now answer the element's own property values; an empty
  // value answers the tool's default text for it.
  const std::string pump = KeyOf("CElement", "C-0200");
  EXPECT_EQ(Ask("CodeGenGenerateCode " + pump).text, "True\n");
  EXPECT_EQ(Ask("CodeGenLayout " + pump).text, "roomy\n");
  // This property was recorded for CLogicalPackage, so for an element of another class it is an
  // unknown attribute, even after the schema request.
  const Reply unknown = Ask("Repositoryowner " + pump);
  EXPECT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.text, Message(kMsgUnknownAttribute) + "\n");
}

TEST_F(RtDiagram, AnElementTheToolIdentifiesOtherwiseStillFindsItsClasssProperties) {
  // The description lists no class at all, yet the schema request still records the tool's
  // properties. It has to run before the query, which is answered from that record.
  vorm::testing::WriteFile(domains_ + "/ZeltRT.dom", "domain ZeltRT 1.0\n");
  ASSERT_TRUE(Ask("#GetSchema# CModel diagrams").ok());
  // The package's identity is "Category"; its properties were recorded
  // under the domain class LogicalPackage.
  std::unique_ptr<CDomainObject> probe = std::make_unique<PackageProbe>();
  QueryResult result;
  ASSERT_TRUE(probe->Attach(model_, ToolElement("P-0201").get(), result, 0, nullptr)) << result.GetText();
  // The key is copied before the cache is given the element, because `probe` may no longer hold it
  // afterwards.
  const std::string package = EscapeResultText(probe->GetKey());
  ASSERT_TRUE(ElementCache::Add(probe, result));
  EXPECT_EQ(Ask("Repositoryowner " + package).text, "plant team\n");
}

TEST_F(RtDiagram, ADescriptionThatCannotBeWrittenIsAFailureNotAPath) {
  // Something that is not a folder stands where the Temp folder goes.
  vorm::testing::WriteFile(userData_ + "/Temp", "not a folder");
  const Reply reply = Ask("#GetSchema# CModel diagrams");
  EXPECT_FALSE(reply.ok());
  // The whole reply is compared: the path appears just as the insert of the failure text, never as
  // a line of its own that could pass for an answer.
  EXPECT_EQ(reply.text, Text(kMsgDescriptionNotWritten, {userData_ + "/Temp/ZeltRT.dom"}));
}

TEST_F(RtDiagram, WithoutAModelTheSchemaRequestIsRefused) {
  const Reply reply = Ask("#GetSchema# CDiagram D-0200");
  EXPECT_FALSE(reply.ok());
  // The message is searched for rather than compared, since a line with the reason may come before
  // it.
  EXPECT_NE(reply.text.find(Message(kMsgCannotMakeElement) + " - CDiagram"), std::string::npos) << reply.text;
  // The request is refused before any output is prepared, so the Temp folder is not made either.
  EXPECT_FALSE(std::filesystem::exists(userData_ + "/Temp"));
}

}  // namespace

}  // namespace vorm::rt::testing
