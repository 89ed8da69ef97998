/*
 * Converts GUIDs to and from text, feeds the parser malformed strings and looks at the fixed bits
 * of generated values.
 */
#include <gtest/gtest.h>

#include "platform/com/interfaces.h"

namespace {

TEST(Guid, ParsesAndFormatsBothWays) {
  GUID g{};
  ASSERT_TRUE(vorm::com::ParseGuid("{1cf2b120-547d-101b-8e65-08002b2bd119}", g));
  EXPECT_EQ(g, IErrorInfo::iid);
  EXPECT_EQ(vorm::com::FormatGuid(g), "{1CF2B120-547D-101B-8E65-08002B2BD119}");
  GUID bare{};
  ASSERT_TRUE(vorm::com::ParseGuid("1CF2B120-547D-101B-8E65-08002B2BD119", bare));
  EXPECT_EQ(bare, g);
}

TEST(Guid, RejectsMalformedText) {
  // Starts from a known value, so the last check shows that a failed parse leaves its output
  // alone.
  GUID g = IUnknown::iid;
  for (const char* bad : {"", "{}", "{1CF2B120-547D-101B-8E65-08002B2BD11}", "{1CF2B120-547D-101B-8E65-08002B2BD119",
                          "{1CF2B120x547D-101B-8E65-08002B2BD119}", "{1CF2B120-547D-101B-8E65-08002B2BD11G}"}) {
    EXPECT_FALSE(vorm::com::ParseGuid(bad, g)) << bad;
  }
  EXPECT_EQ(g, IUnknown::iid);
}

TEST(Guid, NewGuidsAreVersionFourAndDistinct) {
  GUID a = vorm::com::NewGuid(), b = vorm::com::NewGuid();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.Data3 >> 12, 4);
  // The top two bits must be binary 10, so 0x80 to 0xBF pass.
  EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
}

}  // namespace
