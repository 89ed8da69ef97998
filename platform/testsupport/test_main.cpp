// Main of every test program: isolates the process from the user's settings
// before any test runs, then runs GoogleTest.
//
// A test process gets a scratch folder with its own registry folder and
// user-data folder. A child process started by a test (with the variables
// inherited) shares its parent's scratch folder, so both see one registry.
//
// Every test starts with a scripted dialog driver whose script is empty: a
// dialog the test did not expect is cancelled at once and fails the test
// with a message naming it, instead of waiting for an answer. A test that
// expects dialogs installs its own driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"

namespace {

class EmptyDialogScript : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { vorm::testing::ScriptDialogs(); }
};

}  // namespace

int main(int argc, char** argv) {
  const bool child = std::getenv("VORM_TEST_SCRATCH") != nullptr;
  const std::string scratch = child ? std::string(std::getenv("VORM_TEST_SCRATCH")) : vorm::testing::ScratchFolder();
  if (!child) {
    setenv("VORM_TEST_SCRATCH", scratch.c_str(), 1);
    setenv("VORM_REGISTRY", (scratch + "/registry").c_str(), 1);
    setenv("USER_DATA", (scratch + "/userdata").c_str(), 1);
    setenv("VORM_DIALOGS", "scripted", 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new EmptyDialogScript);
  int rc = RUN_ALL_TESTS();
  if (!child && !std::getenv("VORM_KEEP_TEST_FILES")) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return rc;
}
