// What the legacy-domain tests share: a home folder of their own with a
// domains folder holding the Orchard test library and its description
// file, the shipped messages, and a clean slate of domains, bound
// libraries and installed loaders for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/status.h"

namespace vorm::legacy::testing {

class LegacyTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Puts the test library into the domains folder as the library of `domain`.
  void AddLibrary(const std::string& domain, const char* library = VORM_ORCHARD_LIBRARY);
  // Writes a description file into the domains folder; returns its path.
  std::string AddDescription(const std::string& fileName, const std::string& text);
  // The shipped Orchard description file, as `fileName`.
  std::string AddOrchardDescription(const std::string& fileName = "orchard.dom");

  // What the Orchard library reports of itself.
  static int LiveReplies();
  static std::string Requests();
  static void ForgetRequests();

  std::string home_;
  std::string domains_;
};

// The text of a message of the shipped resources with its inserts.
std::string Message(unsigned id, const std::string& insert1 = "", const std::string& insert2 = "");
std::string Message(unsigned id, const std::string& insert1, const std::string& insert2, const std::string& insert3);

}  // namespace vorm::legacy::testing
