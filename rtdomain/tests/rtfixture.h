// What the real-time model domain tests share: an installation of their own
// (a home folder whose domains folder holds the shipped message files, named
// in the test's registry), a clean element cache and reply state for every
// test, a call of Query that returns the header, text and length, and a
// test element class, CTestThing, built from a request without the tool.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorm::rt::testing {

struct Reply {
  std::string header;
  std::string text;
  int length = 0;
  bool ok() const { return header.compare(0, 7, "Success") == 0; }
};

class RtTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One call of Query in this process.
  static Reply Ask(const std::string& line);
  // Names `home` as the installation's home folder in the add-in's key.
  static void SetHome(const std::string& home);

  std::string home_;
  std::string domains_;
};

// The text of a message of the shipped files with its insert.
std::string Message(unsigned id, const std::optional<std::string>& insert = std::nullopt);

// How often CTestThing was built from a request, and its hooks' calls.
struct ThingCounts {
  int built = 0;
  int errors = 0;
  int firstRefresh = 0;
  int clean = 0;
};
ThingCounts& Counts();

}  // namespace vorm::rt::testing
