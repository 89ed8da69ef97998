/*
 * Checks how a character buffer treats null, empty, copied and resized content, then how two path
 * helpers rewrite their text. The buffer tests compare raw bytes where a string comparison would
 * stop at the first zero. The path tests walk tables of input and expected result, and one more
 * escape case runs with a double-byte handler in place for the rest of its test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/charbuffer.h"
#include "base/pathtext.h"
#include "base/tests/handler_scope.h"
#include "base/vormstring.h"

TEST(CharBuffer, NullAndEmptyAreDistinct) {
  CharBuffer null(static_cast<const char*>(nullptr));
  EXPECT_TRUE(null.isNull());
  EXPECT_TRUE(null.isEmpty());
  EXPECT_EQ(null.length(), 0);
  // A null buffer still reads as an empty C string of length 0, so only isNull and equality tell
  // it from an empty one.
  EXPECT_STREQ(null.c_str(), "");

  CharBuffer empty;
  EXPECT_FALSE(empty.isNull());
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_FALSE(empty == null);
  EXPECT_TRUE(null == CharBuffer(static_cast<const char*>(nullptr)));

  CharBuffer copy(null);
  EXPECT_TRUE(copy.isNull());
  VormString target("old");
  // The target starts as "old", so a conversion that skipped null would show.
  null.toVormString(target);
  EXPECT_EQ(target.str(), "");
}

TEST(CharBuffer, CopiesAreDeepAndCompare) {
  CharBuffer text("Hello");
  CharBuffer copy(text);
  EXPECT_NE(copy.c_str(), text.c_str());
  copy.data()[0] = 'J';
  EXPECT_STREQ(text.c_str(), "Hello");

  CharBuffer upper("HELLO");
  EXPECT_TRUE(text != upper);
  EXPECT_TRUE(text.equalsIgnoreCase(upper));
  EXPECT_FALSE(text.equalsIgnoreCase(CharBuffer(static_cast<const char*>(nullptr))));

  CharBuffer fromString(VormString("abc"));
  EXPECT_EQ(fromString.length(), 3);
  VormString target;
  fromString.toVormString(target);
  EXPECT_EQ(target.str(), "abc");

  CharBuffer& same = text;
  // Self-assignment must keep the text; releasing the old bytes before copying would lose them.
  text = same;  // onto itself
  EXPECT_STREQ(text.c_str(), "Hello");
  text = CharBuffer(static_cast<const char*>(nullptr));
  EXPECT_TRUE(text.isNull());
  EXPECT_STREQ(upper.clear(), "");
  EXPECT_FALSE(upper.isNull());
}

TEST(CharBuffer, CapacityAndReserve) {
  CharBuffer room(4);
  EXPECT_EQ(room.length(), 0);
  // Five bytes: the capacity of 4 plus the terminator, all zero from the start.
  EXPECT_EQ(std::memcmp(room.data(), "\0\0\0\0\0", 5), 0);

  CharBuffer text("keep");
  EXPECT_EQ(text.reserve(0), 0);
  EXPECT_EQ(text.reserve(-3), 0);
  EXPECT_STREQ(text.c_str(), "keep");
  // A successful reserve returns 1 and drops the old text: "keep" becomes 5 + 1 zero bytes. Sizes
  // of 0 or below return 0 and change nothing.
  EXPECT_EQ(text.reserve(5), 1);
  EXPECT_EQ(std::memcmp(text.data(), "\0\0\0\0\0\0", 6), 0);
}

TEST(PathText, RemoveEscapeBackslashes) {
  // The literals double each backslash. The third input is a, three backslashes, b: the first two
  // give one backslash, the third is dropped before b.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\\\\b", "a\\b"}, {"a\\b", "ab"},      {"a\\\\\\b", "a\\b"}, {"plain", "plain"},
      {"end\\", "end"},   {"\\\\\\\\", "\\\\"}, {"\\\"q\\\"", "\"q\""},
  };
  for (const auto& c : cases) {
    VormString path(c.in);
    RemoveEscapeBackslashes(path);
    EXPECT_EQ(path.str(), c.out) << c.in;
  }
  // A double-byte character after a backslash stays whole, even when its
  // trail byte is a backslash.
  HandlerScope scope(ShiftJis());
  VormString path(std::string("\\") + kSjisBackslashTrail + "\\x");
  RemoveEscapeBackslashes(path);
  EXPECT_EQ(path.str(), std::string(kSjisBackslashTrail) + "x");
}

TEST(PathText, RebasePath) {
  struct Case {
    const char* path;
    const char* base;
    const char* out;
  } cases[] = {
      {"C:\\old\\proj\\images\\a.bmp", "D:\\new\\Proj", "D:/new/Proj/images/a.bmp"},
      {"/old/PROJ/a.bmp", "/new/proj/", "/new/proj/a.bmp"},
      {"/old/proj/x/proj/a.bmp", "/new/proj", "/new/proj/x/proj/a.bmp"},  // the first occurrence decides
      {"/old/other/a.bmp", "/new/proj", "/old/other/a.bmp"},              // not found: unchanged
      // Only a whole folder counts: "proj" inside "project" is no match.
      {"/old/project/proj/a.bmp", "/new/proj", "/new/proj/a.bmp"},
      {"/old/project/a.bmp", "/new/proj", "/old/project/a.bmp"},
  };
  // The last folder of the base is sought in the path, ignoring case, and what follows it is put
  // behind the base. In the first case "Proj" finds "proj", so "images/a.bmp" lands under
  // "D:/new/Proj", with forward slashes throughout.
  for (const auto& c : cases) {
    EXPECT_EQ(RebasePath(c.path, c.base).str(), c.out) << c.path << " onto " << c.base;
  }
}
