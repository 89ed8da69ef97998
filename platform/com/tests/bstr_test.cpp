/*
 * Pins down the memory layout and the rules of the BSTR functions: a byte count in front, a zero
 * behind, null treated as empty, and reallocation from overlapping text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/com/oleauto.h"

namespace {

// The four bytes before the first character hold the length in bytes, without the terminator.
std::uint32_t Prefix(BSTR b) {
  std::uint32_t n;
  std::memcpy(&n, reinterpret_cast<const char*>(b) - 4, 4);
  return n;
}

TEST(Bstr, AllocationsRecordTheirLengthInBytesAndEndInAZero) {
  const OLECHAR withZero[] = {u'a', 0, u'b'};
  struct Case {
    const char* name;
    BSTR bstr;
    UINT chars;
    UINT bytes;
  } cases[] = {
      {"string", SysAllocString(u"Gr\u00FC\u00DF \xD83D\xDE00"), 7, 14},
      {"empty string", SysAllocString(u""), 0, 0},
      {"embedded zero", SysAllocStringLen(withZero, 3), 3, 6},
      {"odd byte length", SysAllocStringByteLen("abcde", 5), 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.bstr, nullptr);
    EXPECT_EQ(SysStringLen(c.bstr), c.chars);
    EXPECT_EQ(SysStringByteLen(c.bstr), c.bytes);
    EXPECT_EQ(Prefix(c.bstr), c.bytes);
    EXPECT_EQ(reinterpret_cast<const char*>(c.bstr)[c.bytes], 0);
    // Rounds an odd length up to the next whole character. For 5 bytes this is index 2 + 1 = 3,
    // just past the half-filled character.
    EXPECT_EQ(c.bstr[c.bytes / 2 + (c.bytes & 1)], 0);
    SysFreeString(c.bstr);
  }
}

TEST(Bstr, ByteLengthCopiesBytesAsGiven) {
  BSTR b = SysAllocStringByteLen("\x01\x02\x03", 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::memcmp(b, "\x01\x02\x03", 3), 0);
  SysFreeString(b);
}

TEST(Bstr, NullTextAllocatesZeroedCharacters) {
  BSTR b = SysAllocStringLen(nullptr, 4);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 4u);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(b[i], 0);
  SysFreeString(b);
}

TEST(Bstr, NullBstrIsTheEmptyString) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(Bstr, ReallocationMayReadFromTheOldString) {
  BSTR b = SysAllocString(u"Hello, world");
  // Skips the seven characters of "Hello, ". The source lies inside the old string, so that string
  // must not be freed before the text is copied.
  ASSERT_TRUE(SysReAllocString(&b, b + 7));
  EXPECT_EQ(std::u16string(b), u"world");
  ASSERT_TRUE(SysReAllocStringLen(&b, b, 3));
  EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"wor");
  ASSERT_TRUE(SysReAllocString(&b, nullptr));
  EXPECT_EQ(SysStringLen(b), 0u);
  SysFreeString(b);
}

}  // namespace
