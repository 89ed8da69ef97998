// Both modelling tools of ours in one process, drawing pictures at the same
// time: a picture gives the process's font caches back when it ends, so
// neither tool may do that while the other is drawing text.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/com/comdef.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/modelserver/client_interfaces.h"
#include "platform/tools/rtmodeller/tests/tool_support.h"

namespace {

namespace kinds = vorm::rtkinds;

constexpr int kPictures = 12;

// Renders the model server's class diagram again and again.
void DrawWithTheModelServer(const std::string& folder) {
  CoInitialize(nullptr);
  {
    IZeltApplicationPtr application;
    ASSERT_EQ(application.CreateInstance(ModelServer::kZeltApplicationProgId), S_OK);
    IZeltDiagramRender* rawRenderer = nullptr;
    ASSERT_EQ(application->get_DiagramRenderer(&rawRenderer), S_OK);
    IZeltDiagramRenderPtr renderer(rawRenderer, false);
    IJYLServerHost* host = nullptr;
    ASSERT_EQ(application->get_ServerHost(&host), S_OK);
    IJYLModelServer* server = nullptr;
    ASSERT_EQ(IJYLServerHostPtr(host, false)->get_Server(&server), S_OK);
    IJYLModelDocument* rawDocument = nullptr;
    ASSERT_EQ(IJYLModelServerPtr(server, false)->raw_OpenModel(_bstr_t(VORM_MODELSERVER_EXAMPLES "/shop.json"),
                                                              &rawDocument),
              S_OK);
    IJYLModelDocumentPtr document(rawDocument, false);
    IDispatch* element = nullptr;
    ASSERT_EQ(document->raw_FindByGuid(_bstr_t("{classes}"), &element), S_OK);
    IDispatchPtr found(element, false);
    IUMLDiagramPtr diagram;
    found->QueryInterface(IUMLDiagram::iid, reinterpret_cast<void**>(&diagram));
    ASSERT_TRUE(diagram);
    const std::string path = folder + "/classes.emf";
    for (int i = 0; i < kPictures; ++i) {
      long left = 0, top = 0, right = 0, bottom = 0;
      EXPECT_EQ(renderer->raw_RenderToFileAndCalcRenderingCoordinates(diagram, 0, 0, _bstr_t(path.c_str()), &left,
                                                                       &top, &right, &bottom),
                S_OK);
    }
    application->raw_Quit();
  }
  CoUninitialize();
}

// Asks the real-time modelling tool for its main diagram's picture again
// and again.
void DrawWithTheRealTimeTool() {
  vorm::rtmodeller::testing::StartedTool tool;
  tool.Open(vorm::rtmodeller::testing::kPlant);
  IDispatchPtr diagram = tool.Find("D-0001");
  ASSERT_TRUE(diagram);
  for (int i = 0; i < kPictures; ++i) {
    const vorm::rtmodeller::testing::Reply picture = vorm::rtmodeller::testing::Call(diagram, kinds::diagram::GetPicture);
    EXPECT_EQ(picture.hr, S_OK) << picture.description;
  }
}

TEST(BothModellingTools, DrawPicturesAtTheSameTime) {
  ASSERT_TRUE(vorm::testing::RegisterBuildServer("libJYLModelServer.so"));
  ASSERT_TRUE(vorm::testing::RegisterBuildServer("libZeltRTModeller.so"));
  const std::string folder = vorm::testing::NewFolder("pictures");
  std::thread modelServer(DrawWithTheModelServer, folder);
  std::thread realTime(DrawWithTheRealTimeTool);
  modelServer.join();
  realTime.join();
}

}  // namespace
