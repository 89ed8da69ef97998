/*
 * Pins down how VormString behaves at its edges: positions outside the text, null and empty
 * arguments, zero bytes, and characters of more than one byte. The edits run from a table, one
 * fresh string per row, while construction, copying, output and searching have tests of their own.
 * Searches depend on the character handler in force, which a scope object sets for the length of a
 * block.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "base/tests/handler_scope.h"
#include "base/vormstring.h"

namespace {

// One row of the table: edit changes a string made from before in place, and the result must equal
// after.
struct EditCase {
  const char* name;
  const char* before;
  std::function<void(VormString&)> edit;
  const char* after;
};

}  // namespace

TEST(VormString, EditsClipPositionsAsDocumented) {
  // Positions count from 0, and one outside the text is moved to the nearer end: remove(-3, 1)
  // starts at 0 and still takes one character, giving "bc". Counts stop at the end of the text.
  // The Range forms take a first and a last position, both included, so removeRange(1, 3) on
  // "abcdef" takes b, c and d and leaves "aef".
  const EditCase cases[] = {
      {"insert past the end appends", "abc", [](VormString& s) { s.insert("xy", 99); }, "abcxy"},
      {"insert before the start prepends", "abc", [](VormString& s) { s.insert('x', -5); }, "xabc"},
      {"insertAfter", "abc", [](VormString& s) { s.insertAfter('x', 0); }, "axbc"},
      {"insert null text", "abc", [](VormString& s) { s.insert(static_cast<const char*>(nullptr), 1); }, "abc"},
      {"prepend string", "bc", [](VormString& s) { s.prepend(VormString("a")); }, "abc"},
      {"append char", "ab", [](VormString& s) { s.append('c'); }, "abc"},
      {"append a zero byte", "ab", [](VormString& s) { s.append('\0'); }, "ab"},
      {"insert a zero byte", "ab", [](VormString& s) { s.insert('\0', 1); }, "ab"},
      {"remove past the end", "abc", [](VormString& s) { s.remove(5, 2); }, "abc"},
      {"remove before the start", "abc", [](VormString& s) { s.remove(-3, 1); }, "bc"},
      {"remove nothing", "abc", [](VormString& s) { s.remove(1, 0); }, "abc"},
      {"remove reaching past the end", "abc", [](VormString& s) { s.remove(1, 10); }, "a"},
      {"removeChar", "abc", [](VormString& s) { s.removeChar(1); }, "ac"},
      {"removeRange", "abcdef", [](VormString& s) { s.removeRange(1, 3); }, "aef"},
      {"removeLeading", "abcdef", [](VormString& s) { s.removeLeading(2); }, "cdef"},
      {"truncateAt", "abc", [](VormString& s) { s.truncateAt(1); }, "a"},
      {"truncateAt the end", "abc", [](VormString& s) { s.truncateAt(3); }, "abc"},
      {"retain past the end", "abcde", [](VormString& s) { s.retain(1, 10); }, "bcde"},
      {"retain beyond", "abcde", [](VormString& s) { s.retain(9, 2); }, ""},
      {"retain from before the start", "abcde", [](VormString& s) { s.retain(-1, 2); }, "ab"},
      {"retainRange", "abcde", [](VormString& s) { s.retainRange(1, 2); }, "bc"},
      {"assignFrom beyond", "x", [](VormString& s) { s.assignFrom(VormString("abc"), 5); }, ""},
      {"assignFrom before the start", "x", [](VormString& s) { s.assignFrom(VormString("abc"), -2); }, "abc"},
      {"assignFrom C text", "x", [](VormString& s) { s.assignFrom("abcd", 2); }, "cd"},
      {"assignRange", "x", [](VormString& s) { s.assignRange(VormString("abcdef"), 1, 3); }, "bcd"},
      {"assignSubstring past the end", "x", [](VormString& s) { s.assignSubstring("abcdef", 4, 10); }, "ef"},
      {"assignSubstring of itself", "abcdef", [](VormString& s) { s.assignSubstring(s, 1, 2); }, "bc"},
      {"fill", "abcd", [](VormString& s) { s.fill('*', 1, 2); }, "a**d"},
      {"fillFrom", "abcd", [](VormString& s) { s.fillFrom('-', 2); }, "ab--"},
      {"fillFrom beyond", "abcd", [](VormString& s) { s.fillFrom('-', 9); }, "abcd"},
      // Deliberately not length - position copies: a fill never grows the string.
      {"fillFrom before the start", "abcd", [](VormString& s) { s.fillFrom('-', -3); }, "----"},
      {"fillRange", "abcd", [](VormString& s) { s.fillRange('=', 0, 1); }, "==cd"},
      {"overwrite", "Xabc", [](VormString& s) { s.overwrite(0, "M"); }, "Mabc"},
      {"overwrite with itself", "abc", [](VormString& s) { s.overwrite(1, s); }, "aabc"},
      {"clear", "abc", [](VormString& s) { s.clear(); }, ""},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, as all rows share one check.
    SCOPED_TRACE(c.name);
    VormString text(c.before);
    c.edit(text);
    EXPECT_EQ(text.str(), c.after);
  }
}

TEST(VormString, Constructors) {
  EXPECT_EQ(VormString(static_cast<const char*>(nullptr)).str(), "");
  // A number alone gives an empty string, and next to a text it does not cut it: all eight
  // characters stay with a 5.
  EXPECT_EQ(VormString(5).str(), "");
  EXPECT_EQ(VormString(5, "abcdefgh").str(), "abcdefgh");
  // The std::string really holds five bytes, but the text ends at the first zero byte, leaving
  // two.
  EXPECT_EQ(VormString(std::string("ab\0cd", 5)).str(), "ab");
}

// Changes the copy both in place, through the pointer from at, and by growing it; bytes shared
// between the two would show up in a.
TEST(VormString, CopiesAreIndependent) {
  VormString a("abc");
  VormString b = a;
  *b.at(0) = 'X';
  b.append("d");
  EXPECT_EQ(a.str(), "abc");
  EXPECT_EQ(b.str(), "Xbcd");
  EXPECT_TRUE(a == "abc");
  EXPECT_TRUE("abc" == a);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(VormString("ABC") == a);
}

TEST(VormString, CopyToAndStream) {
  // Just room for "abc" and its closing zero. The x filling shows that copying an empty string
  // writes the zero and nothing after it.
  char buffer[4] = {'x', 'x', 'x', 'x'};
  VormString().copyTo(buffer);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'x');
  VormString("abc").copyTo(buffer);
  EXPECT_STREQ(buffer, "abc");
  std::ostringstream out;
  out << VormString("line");
  EXPECT_EQ(out.str(), "line");
}

// The start position is itself searched, and the result counts from the start of the text, not
// from there: 'c' from 3 is found at 5. Starting at or past the end finds nothing, and neither
// does an empty text.
TEST(VormString, IndexOfBytes) {
  VormString abc("abcabc");
  EXPECT_EQ(abc.indexOf('c', 0), 2);
  EXPECT_EQ(abc.indexOf('c', 3), 5);
  EXPECT_EQ(abc.indexOf('c', 6), -1);
  EXPECT_EQ(abc.indexOf("ca", 0), 2);
  // "ab" stands at 0 and 3, so a search from 4 has already passed both.
  EXPECT_EQ(abc.indexOf("ab", 4), -1);
  EXPECT_EQ(abc.indexOf("ab", 7), -1);
  EXPECT_EQ(abc.indexOf("", 0), -1);
  EXPECT_EQ(VormString().indexOf("a", 0), -1);
  EXPECT_EQ(abc.indexOf(VormString("bc"), 2), 4);
}

TEST(VormString, IndexOfFindsOnlyWholeCharacters) {
  // The first character takes two bytes, the second equal to a backslash, and a real backslash
  // follows at 2. A search by whole characters must pass over position 1, where a plain byte
  // search stops.
  std::string mixed = std::string(kSjisBackslashTrail) + "\\x";
  {
    HandlerScope scope(ShiftJis());
    EXPECT_EQ(VormString(mixed).indexOf('\\', 0), 2);
    // Here the letter occurs only as the second byte of a character, so both the single-byte and
    // the text search must miss it.
    EXPECT_EQ(VormString(kSjisLowerATrail).indexOf('a', 0), -1);
    EXPECT_EQ(VormString(kSjisLowerATrail).indexOf("a", 0), -1);
  }
  // Without a double-byte handler the search is a plain byte search.
  EXPECT_EQ(VormString(mixed).indexOf('\\', 0), 1);
  {
    HandlerScope scope(Utf8());
    // C3 A9 is one character in UTF-8, so the byte A9 at 1 belongs to it and only the one at 2
    // stands alone.
    VormString text(std::string("\xC3\xA9\xA9"));
    EXPECT_EQ(text.indexOf('\xA9', 0), 2);  // the stray byte, not the trail of é
  }
}

// In a pattern the backslash makes the next character literal: the pattern finds the bar at 4,
// although no backslash stands before it in the text. The question mark takes any one character,
// so "a?b" matches "a|b" at 3.
TEST(VormString, MatchPatternUsesTheWildcardMatcher) {
  VormString text("c:\\a|b");
  EXPECT_EQ(text.matchPattern("\\|", 0), 4);
  EXPECT_EQ(text.matchPattern(VormString("a?b"), 0), 3);
  EXPECT_EQ(text.matchPattern("zz", 0), -1);
}
