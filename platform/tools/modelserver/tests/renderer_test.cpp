// Diagram pictures from the running tool's renderer: every diagram of the
// example model drawn as an enhanced metafile holding the drawing, the
// rectangle that holds its views reported, and the refusals a caller must
// tell apart (nothing to draw, a request the renderer does not serve).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/com/comdef.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/modelserver/client_interfaces.h"
#include "platform/win/gdi.h"

namespace {

// Drives the renderer through COM as a client would: register the built library, create the
// application, open a model, find a diagram by id and render it to a file. The fixture does this
// in SetUp with whatever path the model field holds. Tests that need their own model write a JSON
// file, put its path in that field and run TearDown and SetUp again, or open a second document
// beside the first. Results are judged by the returned code, the reported rectangle and the file
// on disk.
const std::string kShop = VORM_MODELSERVER_EXAMPLES "/shop.json";

// What the renderer reports, in its own numbers.
struct Drawn {
  // Starts at -1 because 0 is a real answer: "fulfilment" has its left and top at 0. A number the
  // renderer never wrote thus shows up as a mismatch.
  long left = -1, top = -1, right = -1, bottom = -1;
};

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string, which the size check in the test then catches.
std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class RendererTest : public ::testing::Test {
 protected:
  // Each step needs the one before it, and an ASSERT that fails ends the set-up there, leaving the
  // later pointers null. References received as raw pointers are taken over without a further
  // AddRef, by Attach or by the false argument.
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_TRUE(vorm::testing::RegisterBuildServer("libJYLModelServer.so"));
    ASSERT_EQ(application.CreateInstance(ModelServer::kZeltApplicationProgId), S_OK);
    IZeltDiagramRender* raw = nullptr;
    ASSERT_EQ(application->get_DiagramRenderer(&raw), S_OK);
    renderer.Attach(raw);
    IJYLServerHost* host = nullptr;
    ASSERT_EQ(application->get_ServerHost(&host), S_OK);
    IJYLModelServer* server = nullptr;
    // The temporary pointer releases the host at the end of this statement; the server has its own
    // reference by then.
    ASSERT_EQ(IJYLServerHostPtr(host, false)->get_Server(&server), S_OK);
    IJYLModelDocument* document = nullptr;
    ASSERT_EQ(IJYLModelServerPtr(server, false)->raw_OpenModel(_bstr_t(model.c_str()), &document), S_OK);
    this->document.Attach(document);
    folder = vorm::testing::NewFolder("pictures");
  }
  // Releases the objects before CoUninitialize, while COM is still up. raw_Quit comes before the
  // last pointer is dropped, because the running-object table holds the application too. The check
  // covers a set-up that failed before the application existed.
  void TearDown() override {
    document = nullptr;
    renderer = nullptr;
    if (application) application->raw_Quit();
    application = nullptr;
    CoUninitialize();
  }

  // Looks up an id in braces, so "classes" is asked for as "{classes}". It uses EXPECT because
  // ASSERT cannot be used in a function that returns a value; a failed lookup gives a null
  // pointer.
  IUMLDiagramPtr Diagram(const std::string& id) {
    IDispatch* element = nullptr;
    EXPECT_EQ(document->raw_FindByGuid(_bstr_t(("{" + id + "}").c_str()), &element), S_OK) << id;
    IDispatchPtr found(element, false);
    IUMLDiagramPtr diagram;
    if (found) found->QueryInterface(IUMLDiagram::iid, reinterpret_cast<void**>(&diagram));
    return diagram;
  }
  HRESULT Render(const IUMLDiagramPtr& diagram, const std::string& path, Drawn* drawn, long what = 0) {
    return renderer->raw_RenderToFileAndCalcRenderingCoordinates(diagram, what, 0, _bstr_t(path.c_str()), &drawn->left,
                                                                 &drawn->top, &drawn->right, &drawn->bottom);
  }

  // Read by SetUp, so a change takes effect only when SetUp runs again. Each test gets a new
  // fixture object and starts from the shop example.
  std::string model = kShop;
  IZeltApplicationPtr application;
  IZeltDiagramRenderPtr renderer;
  IJYLModelDocumentPtr document;
  std::string folder;
};

TEST_F(RendererTest, EveryDiagramOfTheExampleIsDrawnAsAnEnhancedMetafile) {
  // The expected rectangles are those of the views alone, without the margin that the picture
  // adds.
  const struct {
    std::string id;
    Drawn drawn;
  } cases[] = {
      {"classes", {40, 40, 600, 330}},   {"useCases", {40, 60, 440, 180}}, {"lifecycle", {20, 50, 564, 110}},
      {"fulfilment", {0, 0, 480, 300}}, {"checkoutDiagram", {40, 20, 460, 320}},
  };
  for (const auto& c : cases) {
    const std::string path = folder + "/" + c.id + ".emf";
    Drawn drawn;
    ASSERT_EQ(Render(Diagram(c.id), path, &drawn), S_OK) << c.id;
    EXPECT_EQ(drawn.left, c.drawn.left) << c.id;
    EXPECT_EQ(drawn.top, c.drawn.top) << c.id;
    EXPECT_EQ(drawn.right, c.drawn.right) << c.id;
    EXPECT_EQ(drawn.bottom, c.drawn.bottom) << c.id;

    const std::string bytes = Bytes(path);
    // More bytes than the header alone, so the file must hold something after it. This also makes
    // the substr below valid.
    ASSERT_GT(bytes.size(), sizeof(ENHMETAHEADER)) << c.id;
    // The signature follows the record type (4 bytes), the record size (4) and two rectangles of
    // 16 bytes each: 4 + 4 + 16 + 16 = 40.
    EXPECT_EQ(bytes.substr(40, 4), " EMF") << c.id;
    HENHMETAFILE metafile = GetEnhMetaFileA(path.c_str());
    ASSERT_NE(metafile, nullptr) << c.id;
    ENHMETAHEADER header{};
    // The call returns the number of bytes it copied, so equality means the whole structure was
    // filled.
    ASSERT_EQ(GetEnhMetaFileHeader(metafile, sizeof header, &header), sizeof header);
    // The picture holds the views and a margin round them, a pixel a unit.
    EXPECT_EQ(header.rclBounds.right - header.rclBounds.left + 1, c.drawn.right - c.drawn.left + 20) << c.id;
    // The bounds include their last row, hence the + 1. For "classes" the height is 330 - 40 + 20
    // = 310, which is 10 units of margin above and 10 below if shared evenly.
    EXPECT_EQ(header.rclBounds.bottom - header.rclBounds.top + 1, c.drawn.bottom - c.drawn.top + 20) << c.id;
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    // With no buffer the call only returns the size the converted file would need; 0 would mean
    // that it cannot be converted.
    EXPECT_GT(GetWinMetaFileBits(metafile, 0, nullptr, MM_ANISOTROPIC, display), 0u)
        << c.id << ": the metafile converts to a Windows metafile";
    DeleteDC(display);
    DeleteEnhMetaFile(metafile);
  }
}

TEST_F(RendererTest, TheRendererRefusesWhatItCannotDraw) {
  const std::string path = folder + "/refused.emf";
  Drawn drawn;
  // A diagram without views: nothing to draw in this form.
  model = vorm::testing::WriteFile(folder + "/empty.json", R"({"model": "m", "elements": [
    {"id": "m", "kind": "Model"},
    {"id": "d", "kind": "Diagram", "container": "m", "values": {"Children": ["v"]}},
    {"id": "v", "kind": "PositionalGeneralView", "container": "d", "values": {"ExtentX": 0}},
    {"id": "f", "kind": "Diagram", "container": "m", "values": {"Children": []}}],
    "failures": {"Render": "0x80004005"}})");
  // This second document is opened beside the fixture's own, so Diagram("classes") further down
  // still finds the shop example.
  IJYLModelDocument* raw = nullptr;
  IJYLServerHost* host = nullptr;
  ASSERT_EQ(application->get_ServerHost(&host), S_OK);
  IJYLModelServer* server = nullptr;
  ASSERT_EQ(IJYLServerHostPtr(host, false)->get_Server(&server), S_OK);
  ASSERT_EQ(IJYLModelServerPtr(server, false)->raw_OpenModel(_bstr_t(model.c_str()), &raw), S_OK);
  IJYLModelDocumentPtr failing(raw, false);
  IDispatch* element = nullptr;
  ASSERT_EQ(failing->raw_FindByGuid(_bstr_t("{d}"), &element), S_OK);
  IUMLDiagramPtr failingDiagram;
  IDispatchPtr(element, false)->QueryInterface(IUMLDiagram::iid, reinterpret_cast<void**>(&failingDiagram));
  // The only view of this diagram has no width, so drawing it would answer DV_E_FORMATETC. Getting
  // E_FAIL shows that the model's failure is checked before any drawing.
  EXPECT_EQ(Render(failingDiagram, path, &drawn), E_FAIL) << "the model's failure for rendering";

  EXPECT_EQ(Render(Diagram("classes"), path, &drawn, 1), E_INVALIDARG) << "only whole diagrams";
  // The result pointers are all valid here, so the null diagram is what gets refused, and not with
  // E_POINTER.
  EXPECT_EQ(renderer->raw_RenderToFileAndCalcRenderingCoordinates(nullptr, 0, 0, _bstr_t(path.c_str()), &drawn.left,
                                                                  &drawn.top, &drawn.right, &drawn.bottom),
            E_INVALIDARG);
  // The arguments are in order but the folder does not exist, so the failure comes from writing
  // the file.
  EXPECT_EQ(Render(Diagram("classes"), "/nowhere/at/all.emf", &drawn), E_FAIL);
}

TEST_F(RendererTest, ADiagramWithNothingToDrawAnswersThatTheFormIsNotAvailable) {
  // Neither view can be drawn: one has no width, and the other is a line with a single point.
  model = vorm::testing::WriteFile(folder + "/empty.json", R"({"model": "m", "elements": [
    {"id": "m", "kind": "Model"},
    {"id": "d", "kind": "Diagram", "container": "m", "values": {"Children": ["v", "w"]}},
    {"id": "v", "kind": "PositionalGeneralView", "container": "d", "values": {"ExtentX": 0}},
    {"id": "w", "kind": "ConnectorView", "container": "d", "values": {"Points": [[1, 1]]}}]})");
  // The file is written first because it goes into the folder of the first SetUp. The restart then
  // opens it and makes a new folder for the picture.
  TearDown();
  SetUp();
  Drawn drawn;
  const std::string path = folder + "/nothing.emf";
  // This is DV_E_FORMATETC, the answer that tells an empty diagram from a failed one.
  EXPECT_EQ(Render(Diagram("d"), path, &drawn), static_cast<HRESULT>(0x80040064));
  EXPECT_FALSE(std::ifstream(path).good()) << "no file is left behind";
}

// The rectangle is reported in 32-bit numbers: a view beyond them, far out
// or far too large, is refused rather than drawn out of all proportion.
TEST_F(RendererTest, AViewBeyondTheCoordinatesOfADiagramIsRefused) {
  // Each diagram pairs the drawable "near" with one view out of range, so the refusal cannot come
  // from having nothing to draw. The cases are a position of -1e300, a height of 3e9, which passes
  // 2147483647 but would fit a 64-bit integer, and a line point at 1e19, which passes even the
  // signed 64-bit range.
  model = vorm::testing::WriteFile(folder + "/far.json", R"({"model": "m", "elements": [
    {"id": "m", "kind": "Model"},
    {"id": "near", "kind": "PositionalGeneralView", "container": "m",
     "values": {"PositionX": 5, "ExtentX": 5, "ExtentY": 5}},
    {"id": "a", "kind": "Diagram", "container": "m", "values": {"Children": ["near", "far"]}},
    {"id": "far", "kind": "PositionalGeneralView", "container": "a",
     "values": {"PositionX": -1e300, "ExtentX": 5, "ExtentY": 5}},
    {"id": "b", "kind": "Diagram", "container": "m", "values": {"Children": ["near", "wide"]}},
    {"id": "wide", "kind": "PositionalGeneralView", "container": "b",
     "values": {"PositionY": 1, "ExtentX": 5, "ExtentY": 3e9}},
    {"id": "c", "kind": "Diagram", "container": "m", "values": {"Children": ["near", "line"]}},
    {"id": "line", "kind": "ConnectorView", "container": "c", "values": {"Points": [[0, 0], [1e19, 0]]}}]})");
  TearDown();
  SetUp();
  for (const char* diagram : {"a", "b", "c"}) {
    Drawn drawn;
    const std::string path = folder + "/" + diagram + ".emf";
    EXPECT_EQ(Render(Diagram(diagram), path, &drawn), DISP_E_OVERFLOW) << diagram;
    // The refusal must leave no file, so the range has to be checked before the picture is
    // written.
    EXPECT_FALSE(std::ifstream(path).good()) << diagram;
  }
}

}  // namespace
