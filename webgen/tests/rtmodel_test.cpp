// The web page of the real-time model example: the word processor program
// of the build runs the add-in's Generate Web Page on the example's
// template; the web-page generator reaches the real-time model domain
// through its own legacy domain road (the domain library of the home, the
// modelling tool it starts) and fills the page with the model's texts and
// its class diagram's picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testsupport/env_scope.h"
#include "platform/testsupport/registry_scope.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/win/registry.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource = VORM_SOURCE_DIR;

// The width and height of a baseline JPEG, from its start-of-frame segment;
// 0 and 0 when it has none.
std::pair<int, int> JpegSize(const std::string& bytes) {
  for (size_t at = 2; at + 9 < bytes.size();) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (byte(at) != 0xFF) break;
    const unsigned marker = byte(at + 1);
    if (marker == 0xC0 || marker == 0xC2)
      return {byte(at + 7) << 8 | byte(at + 8), byte(at + 5) << 8 | byte(at + 6)};
    at += 2 + (byte(at + 2) << 8 | byte(at + 3));
  }
  return {0, 0};
}

// The add-in, registered for one test: a word processor that a later test
// starts in this process would connect it.
struct AddInForTest {
  AddInForTest() { registered = vorm::testing::RegisterBuildServer("libVormWord.so"); }
  ~AddInForTest() { vorm::testing::UnregisterBuildServer("libVormWord.so"); }
  AddInForTest(const AddInForTest&) = delete;
  AddInForTest& operator=(const AddInForTest&) = delete;
  bool registered = false;
};

TEST(RtModelWebPage, TheAddInsGenerateWebPageFillsThePageFromTheModel) {
  for (const char* server : {"libMSXML.so", "libLindel.so", "libVormWordProcessor.so", "libZeltRTModeller.so"})
    ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
  const AddInForTest addIn;
  ASSERT_TRUE(addIn.registered);
  const std::string root = vorm::testing::NewFolder("installed");
  fs::copy(kSource + "/home", root + "/home", fs::copy_options::recursive);
  fs::create_symlink(VORM_ZELTRT_LIBRARY, root + "/home/domains/libZeltRT.so");
  const RegistryValueScope installed(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\VormWord", "VORM_HOME",
                                     root + "/home");
  ASSERT_TRUE(installed.written());
  const std::string folder = root + "/examples/rtmodel";
  fs::create_directories(root + "/examples");
  fs::copy(kSource + "/examples/rtmodel", folder, fs::copy_options::recursive);
  // The desktop's opener is told which page to show.
  const std::string tools = vorm::testing::NewFolder("opener");
  vorm::testing::WriteFile(tools + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + tools + "/opened.txt'\n");
  fs::permissions(tools + "/xdg-open", fs::perms::owner_all);
  const vorm::testing::ProgramRun run = [&] {
    const EnvScope home("VORM_HOME", root + "/home");
    const EnvScope path("PATH", tools + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    const EnvScope display("DISPLAY", ":0");  // a display it shows the page on
    vorm::testing::WriteFile(folder + "/run.script",
                             "addin ../../home/vormmacros.dot\nclick \"&Vorm\" \"Generate &Web Page\"\nquit\n");
    vorm::testing::WriteFile(folder + "/run.answers", "");  // a page without errors opens without a question
    return vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script run.script plant.docx", folder);
  }();
  const std::string log = vorm::testing::ReadFile(std::string(std::getenv("USER_DATA")) + "/logs/lindel.log");
  ASSERT_EQ(run.status, 0) << run.output << log;
  EXPECT_FALSE(fs::exists(folder + "/plantERR.htm")) << vorm::testing::ReadFile(folder + "/plantERR.htm");
  EXPECT_EQ(vorm::testing::ReadFile(tools + "/opened.txt"), folder + "/plant.htm\n");

  const std::string page = vorm::testing::ReadFile(folder + "/plant.htm");
  for (const char* text : {"The pumps of a water plant and their control.", "Controllers and what they drive.",
                           "Start pump", "The operator stops a pump.", "Code-Gen"})
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << log;
  // The diagram's picture, a JPEG beside the page, stands in the diagram's
  // shape at its own size (the diagram is four times as wide as high).
  const std::string source = "<v:imagedata src=\"./plant_files/";
  const size_t at = page.find(source);
  ASSERT_NE(at, std::string::npos) << page;
  const size_t from = at + source.size() - std::string("plant_files/").size();
  const std::string picture = page.substr(from, page.find('"', from) - from);
  const auto [width, height] = JpegSize(vorm::testing::ReadFile(folder + "/" + picture));
  ASSERT_GT(height, 0) << picture;
  EXPECT_NEAR(static_cast<double>(width) / height, 4.0, 0.1) << width << "x" << height;
  const std::string shape = "style=\"width:" + std::to_string(width * 72 / 96) + ".";
  EXPECT_NE(page.rfind(shape, at), std::string::npos) << shape;
}

}  // namespace
