// Files named after the process that made them, and the removal of those
// whose process has ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/win/processfiles.h"

namespace {

namespace fs = std::filesystem;
using vorm::testing::WriteFile;
using vorm::win::ProcessTaggedName;
using vorm::win::TaggingProcess;

TEST(ProcessFiles, NamesCarryTheirProcessAndAreReadBack) {
  const std::string ours = ProcessTaggedName("drawn-");
  EXPECT_EQ(ours, "drawn-" + std::to_string(::getpid()) + "-");
  EXPECT_EQ(TaggingProcess(ours + "Ab12Cd.png", "drawn-"), ::getpid());
  const struct {
    const char* name;
    pid_t process;
  } cases[] = {{"drawn-42-x", 42},         {"drawn-42-", 42},    {"drawn-42", 0},   {"drawn--x", 0},
               {"drawn-4x2-y", 0},         {"other-42-x", 0},    {"drawn-", 0},     {"drawn-1234567890-x", 0},
               {"drawn-123456789-x", 123456789}};
  for (const auto& c : cases) EXPECT_EQ(TaggingProcess(c.name, "drawn-"), c.process) << c.name;
  EXPECT_FALSE(vorm::win::ProcessEnded(::getpid()));
  EXPECT_TRUE(vorm::win::ProcessEnded(vorm::testing::EndedProcessNumber()));
}

// What an ended process left goes: its files, and its folders with the
// files in them; what a running process made, another prefix's entries, a
// folder holding a folder and what a link points to stay.
TEST(ProcessFiles, WhatEndedProcessesLeftIsRemovedAndNothingElse) {
  const std::string folder = vorm::testing::NewFolder("tagged");
  const std::string ended = "vorm-details-" + std::to_string(vorm::testing::EndedProcessNumber()) + "-";
  const std::string running = ProcessTaggedName("vorm-details-");
  const std::string elsewhere = vorm::testing::NewFolder("elsewhere");
  WriteFile(elsewhere + "/kept.txt", "the user's");

  WriteFile(folder + "/" + ended + "file", "left by a killed run");
  WriteFile(folder + "/" + ended + "copy/notes.txt", "a copy handed to a viewer");
  fs::create_symlink(elsewhere + "/kept.txt", folder + "/" + ended + "copy/link");
  WriteFile(folder + "/" + ended + "deep/inner/file", "a folder in a folder");
  fs::create_symlink(elsewhere, folder + "/" + ended + "link");
  WriteFile(folder + "/" + running + "copy/notes.txt", "shown now");
  WriteFile(folder + "/" + ended.substr(std::string("vorm-").size()) + "other", "another prefix");

  vorm::win::RemoveEntriesOfEndedProcesses(folder, "vorm-details-");
  EXPECT_FALSE(fs::exists(folder + "/" + ended + "file"));
  EXPECT_FALSE(fs::exists(folder + "/" + ended + "copy"));
  EXPECT_TRUE(fs::exists(folder + "/" + ended + "deep/inner/file"));
  EXPECT_TRUE(fs::is_symlink(folder + "/" + ended + "link"));
  EXPECT_TRUE(fs::exists(folder + "/" + running + "copy/notes.txt"));
  EXPECT_TRUE(fs::exists(folder + "/" + ended.substr(std::string("vorm-").size()) + "other"));
  EXPECT_EQ(vorm::testing::ReadFile(elsewhere + "/kept.txt"), "the user's");
  // A folder that is not there is passed over.
  vorm::win::RemoveEntriesOfEndedProcesses(folder + "/missing", "vorm-details-");
}

}  // namespace
