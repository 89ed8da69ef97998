// A report over a model, generated the way the add-in generates it: the
// data services with the model-server adapter ("Mox") and the model server
// of the build, registered into the test's own registry, the modelling tool
// started for the diagram pictures, and a template over the example shop
// model whose classes fill table rows, whose state machine lists its states
// and whose class diagram is drawn into the report. Fails on any marker the
// run leaves, on text the report lacks and on a report without a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/settings.h"
#include "base/settingstore.h"
#include "base/stringfunctions.h"
#include "commands/tableinfotext.h"
#include "document/documentmap.h"
#include "document/gendoc.h"
#include "generator/core/generator.h"
#include "generator/core/remotetests/remotedomainstest.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_office.h"
#include "platform/tools/modelserver/client_interfaces.h"
#include "platform/word/docx/package.h"
#include "platform/word/om/application.h"
#include "platform/word/om/documents.h"
#include "remote/kdvi/tests/kdvi_fixture.h"
#include "wordops/worddocuments.h"

namespace gentest {
namespace {

namespace fs = std::filesystem;
using namespace vorm::generator;

const std::string kModel = VORM_SOURCE_DIR "/examples/modelserver/shop.json";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Display(const std::string& field) { return "<DISPLAY|" + field + ">x<ENDDISP|" + field + ">"; }

std::string Section(const std::string& repeat, const std::string& body) {
  return "<MASTER|M:" + repeat + "><REPEAT|R:" + repeat + ">" + body + "<ENDREP|R:" + repeat + "><ENDMAST|M:" + repeat +
         ">";
}

// A text value as the stored form holds it: its separators escaped.
std::string Text(const std::string& value) { return "^S" + EscapeNonAlphanumeric(value.c_str()).str(); }

// An OPEN of a model element by its name qualified within the shop model.
std::string OpenElement(const std::string& variable, const std::string& type, const std::string& qualifiedName) {
  return "<OPEN|C:" + variable + ":Mox:" + type + ":Path=" + Text(kModel) + ",FullyQualifiedName=" +
         Text(qualifiedName) + ">";
}

class ModelReportTest : public RemoteDomainsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RemoteDomainsTest::SetUp());
    for (const char* library : {VORM_KDVI_CORE, VORM_MODEL_SERVER, VORM_IMAGING, VORM_ZELTPASK})
      ASSERT_EQ(vorm::kdvitest::RegisterLibrary(library), S_OK) << library;
    // Pictures are saved in the report rather than linked to their drawings.
    BindSettingOverride("SaveGraphics", VormString("TRUE"));
    // The running tool offers the diagram renderer.
    ASSERT_EQ(tool.CreateInstance(u"Zelt.Application"), S_OK);
    ASSERT_NO_FATAL_FAILURE(StartDataServices());
  }
  // The tool stays in the running-object table until it quits.
  void StopOtherServers() override {
    if (tool) tool->raw_Quit();
    tool = nullptr;
  }

  _com_ptr_t<IZeltApplication> tool;
};

TEST_F(ModelReportTest, ClassesFillTableRowsStatesAreListedAndTheDiagramIsDrawn) {
  const std::string classes = "c:Mox:Class:o:Mox:Package:N=Classes:";
  const std::string master = "M:" + classes + NewTableInfoText(true);
  const std::string states = "s:Mox:StateVertex:t:Mox:StateMachine:U=Top.N=Subvertices:";
  BuildTable("Model<OPEN|C:m:Mox:Model:Path=" + Text(kModel) + "> " + Display("F:m:Mox:Model::Name:SAAA:") + "\r" +
                 "Package" + OpenElement("o", "Package", "Orders") + "\rClasses<MASTER|" + master + ">\r",
             {{"Class"},
              {"<REPEAT|R:" + classes + ">" + Display("F:c:Mox:Class::Name:SAAA:") + "<ENDREP|R:" + classes + ">"}},
             "<ENDMAST|" + master + ">States" + OpenElement("t", "StateMachine", "Orders::Order::Order lifecycle") + ":" +
                 Section(states, " " + Display("F:s:Mox:StateVertex::Name:SAAA:")) + "\rDiagram" +
                 OpenElement("d", "Diagram", "Orders::Order classes") + " " + Display("F:d:Mox:Diagram::Image:GAA:") +
                 "\rEnd\r");
  const std::string path = GenerateSaved("Shop");
  ASSERT_FALSE(path.empty()) << result.getText().str() << log->str();
  EXPECT_TRUE(result.isOk()) << result.getText().str() << log->str();
  for (const std::string& marker : report.markers) ADD_FAILURE() << marker;

  // The report as the word processor reads it from its file: a row per
  // class under the heading, the states in the order of the state machine
  // and the diagram as a picture ({P}).
  _variant_t file(path.c_str());
  app->GetDocuments()->Open(&file);
  EXPECT_EQ(MainText(),
            "Model{C} Shop/Package{C}/Classes/Class##{C}Order##{C}OrderLine##{C}RushOrder##"
            "States{C}:{C} start{C} Open{C} Shipped{C} done/Diagram{C} {P}/End//");

  // The drawing is saved in the report as a placeable metafile.
  const auto package = vorm::word::docx::Package::Read(path);
  std::string drawing;
  for (const std::string& part : package.partNames())
    if (part.rfind("word/media/", 0) == 0) drawing = package.data(part);
  ASSERT_GT(drawing.size(), 100u);
  EXPECT_EQ(drawing.substr(0, 4), std::string("\xD7\xCD\xC6\x9A"));

  // Another word processor reads the same: LibreOffice turns the report
  // into text, one line per paragraph and table cell.
  const std::string out = vorm::testing::NewFolder("converted");
  ASSERT_EQ(vorm::testing::ConvertWithOffice(path, "txt:Text", out), 0)
      << "soffice failed: see " << out << "/convert.log";
  std::string converted = ReadAll(out + "/ShopRpt.txt");
  const std::string byteOrderMark = "\xEF\xBB\xBF";
  if (converted.rfind(byteOrderMark, 0) == 0) converted.erase(0, byteOrderMark.size());
  EXPECT_EQ(converted.substr(0, converted.find("End")),
            "Model Shop\nPackage\nClasses\nClass\nOrder\nOrderLine\nRushOrder\nStates: start Open Shipped done\n"
            "Diagram \n");
}

}  // namespace
}  // namespace gentest
