// Loads the shipped resource library for the length of a test program, so
// captions read as a user sees them.
#pragma once

#include <gtest/gtest.h>

#include "base/resources.h"

class ShippedMessages : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc")); }
  void TearDown() override { vorm::base::ResetResourceStrings(); }
};
