/*
 * Tests the conversions between byte code pages and UTF-16, through both the platform calls and
 * the shorter ToUtf16 and FromUtf16. Widen and Narrow wrap the usual pair of calls, one for the
 * size and one for the text, so most tests are tables of bytes beside the expected UTF-16. Tests
 * that change the process code page hold a CodePageGuard, because the setting is shared by the
 * whole process and others expect UTF-8.
 */
#include "platform/win/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/win/lasterror.h"

namespace {

using vorm::win::FromUtf16;
using vorm::win::ToUtf16;

// Restores the process code page when a test changed it.
struct CodePageGuard {
  // Read when the guard is made, so the guard must be declared before the code page is changed.
  // The destructor also runs when a failed ASSERT leaves the test early.
  UINT saved = GetACP();
  ~CodePageGuard() { vorm::win::SetProcessCodePage(saved); }
};

// The first call has no buffer and only answers the size; the second must write exactly that many
// units. A failure, or an empty text, gives an empty string.
std::u16string Widen(UINT cp, const std::string& text, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  if (n) {
    EXPECT_EQ(MultiByteToWideChar(cp, flags, text.data(), static_cast<int>(text.size()), out.data(), n), n);
  }
  return out;
}

// Both calls get the same default character and flag, so the size matches the text written and
// usedDefault holds the second call's answer.
std::string Narrow(UINT cp, const std::u16string& text, LPCSTR defaultChar = nullptr, BOOL* usedDefault = nullptr) {
  int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, defaultChar, usedDefault);
  std::string out(static_cast<std::size_t>(n), '\0');
  if (n) {
    EXPECT_EQ(WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, defaultChar,
                                  usedDefault),
              n);
  }
  return out;
}

// Setting one code page changes both the ANSI and the OEM answer.
TEST(CodePage, ProcessCodePageIsUtf8UnlessSet) {
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
  CodePageGuard guard;
  vorm::win::SetProcessCodePage(932);
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(GetOEMCP(), 932u);
}

TEST(CodePage, Utf8RoundTripsNonAsciiText) {
  // Some literals are split after a hex escape, since a following e, b or digit would be read as
  // part of it.
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"ascii", "Plain text", u"Plain text"},
      {"german", "Gr\xC3\xBC\xC3\x9F" "e aus der Stra\xC3\x9F" "e", u"Gr\u00FC\u00DFe aus der Stra\u00DFe"},
      {"japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", u"\u65E5\u672C\u8A9E"},
      {"emoji", "a\xF0\x9F\x98\x80" "b\xF0\x9F\x91\x8D", u"a\xD83D\xDE00" u"b\xD83D\xDC4D"},
      // Runs of ASCII longer than the blocks they are read in, cut by other characters.
      {"long runs", "Folvan|File(Path='/tmp/records.dat')\xC3\xBC" "0123456789abcdefg\xF0\x9F\x98\x80" "0123456789abcdef",
       u"Folvan|File(Path='/tmp/records.dat')\u00FC" u"0123456789abcdefg\xD83D\xDE00" u"0123456789abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Widen(CP_UTF8, c.utf8), c.utf16);
    EXPECT_EQ(Narrow(CP_UTF8, c.utf16), c.utf8);
    EXPECT_EQ(Widen(CP_ACP, c.utf8), c.utf16);  // the process code page is UTF-8
    EXPECT_EQ(ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(FromUtf16(c.utf16), c.utf8);
  }
}

TEST(CodePage, MinusOneLengthCountsAndWritesTheZero) {
  const char* text = "Gr\xC3\xBC\xC3\x9F" "e";  // 5 characters
  // Five characters and the terminator make 6, although the text has 7 bytes before its zero.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 6);
  char16_t wide[8];
  // The # filling shows which units a call wrote and which it left alone.
  std::fill(std::begin(wide), std::end(wide), u'#');
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 8), 6);
  EXPECT_EQ(std::u16string(wide), u"Gr\u00FC\u00DFe");

  // An explicit length converts exactly those bytes, without a terminator.
  std::fill(std::begin(wide), std::end(wide), u'#');
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 4, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide, 4), u"Gr\u00FC#");

  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00FC\xD83D\xDE00", -1, nullptr, 0, nullptr, nullptr), 7);
  char narrow[8];
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00FC\xD83D\xDE00", -1, narrow, 8, nullptr, nullptr), 7);
  EXPECT_STREQ(narrow, "\xC3\xBC\xF0\x9F\x98\x80");
  // All ASCII, the terminator with it.
  std::fill(std::begin(narrow), std::end(narrow), '#');
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abc", -1, narrow, 8, nullptr, nullptr), 4);
  // The fifth byte is still #, so nothing was written past the terminator.
  EXPECT_EQ(std::string(narrow, 5), std::string("abc\0#", 5));
}

TEST(CodePage, TooSmallBufferFailsWithInsufficientBuffer) {
  char16_t wide[3];
  // Cleared first, so that the error read below can only come from this call.
  SetLastError(0);
  // Three letters and the terminator need 4 units, one more than there are.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char narrow[4];
  SetLastError(0);
  // Each of the two characters takes three bytes in UTF-8, so 6 are needed and 4 are there.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u65E5\u672C", 2, narrow, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePage, InvalidUtf8BecomesReplacementOrFailsWhenStrict) {
  // The number of U+FFFD matters. A sequence that began well and was cut short, such as E2 82,
  // gives one for all its bytes; bytes that cannot begin or continue a character give one each, so
  // the overlong C0 AF gives two and the encoded surrogate three.
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"cut off at the end", "ab\xC3", u"ab\uFFFD"},
      {"bad continuation", "a\xE2\x82z", u"a\uFFFDz"},
      {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"stray byte", "x\xFFy", u"x\uFFFDy"},
      {"stray byte after a long run", "0123456789abcdefghij\xFFy", u"0123456789abcdefghij\uFFFDy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Widen(CP_UTF8, c.bytes), c.expected);
    EXPECT_EQ(ToUtf16(c.bytes), c.expected);
    SetLastError(0);
    // The strict flag fails even when only the size is asked for.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                  nullptr, 0),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  }
}

// A name the system gives in bytes is shown with each byte that is no part
// of a UTF-8 character written as \xHH: a stray byte, a sequence cut short,
// an encoded surrogate.
TEST(CodePage, TextThatIsNotUtf8IsShownWithItsBytesEscaped) {
  // Here each bad byte stays readable: the cut sequence E5 AD becomes two escapes, where a
  // conversion would put one U+FFFD. Text that is valid, the empty string included, comes back
  // unchanged.
  const struct {
    std::string text;
    bool utf8;
    std::string shown;
  } cases[] = {
      {"plain/\xC3\xA9t\xC3\xA9/\xE5\xAD\x97", true, "plain/\xC3\xA9t\xC3\xA9/\xE5\xAD\x97"},
      {"bad\xFF\xFE" "bytes", false, "bad\\xFF\\xFEbytes"},
      {"cut\xE5\xAD", false, "cut\\xE5\\xAD"},
      {"\xED\xA0\x80x", false, "\\xED\\xA0\\x80x"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vorm::win::IsUtf8(c.text), c.utf8) << c.shown;
    EXPECT_EQ(vorm::win::ShownWithByteEscapes(c.text), c.shown);
  }
}

TEST(CodePage, LoneSurrogatesBecomeReplacementInUtf8) {
  // A high surrogate followed by an ordinary letter is replaced alone, and the letter is kept.
  EXPECT_EQ(Narrow(CP_UTF8, u"a\xD83D" u"b"), "a\xEF\xBF\xBD" "b");
  // Low before high is no pair, so each half is replaced separately.
  EXPECT_EQ(Narrow(CP_UTF8, u"\xDE00\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(FromUtf16(u"x\xDC00"), "x\xEF\xBF\xBD");
}

TEST(CodePage, LegacyCodePagesGoThroughIconv) {
  // Single-byte pages (1252, 1258) stand beside double-byte ones, where 6 bytes make 3 characters
  // in page 932. Each row must convert both ways without loss, by the platform calls and by the
  // helpers.
  struct Case {
    UINT cp;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {1252, "Gr\xFC\xDF" "e \x80", u"Gr\u00FC\u00DFe \u20AC"},
      {932, "\x93\xFA\x96\x7B\x8C\xEA", u"\u65E5\u672C\u8A9E"},
      {936, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},
      {949, "\xC7\xD1\xB1\xDB", u"\uD55C\uAE00"},
      {950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
      // The converter holds each character back until it knows that no
      // combining mark follows: the last one comes only when it is flushed.
      {1258, "Written title", u"Written title"},
      {1258, "Tr\xEA", u"Tr\u00EA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp);
    EXPECT_EQ(Widen(c.cp, c.bytes), c.text);
    EXPECT_EQ(Narrow(c.cp, c.text), c.bytes);
    EXPECT_EQ(ToUtf16(c.bytes, c.cp), c.text);
    EXPECT_EQ(FromUtf16(c.text, c.cp), c.bytes);
  }
}

TEST(CodePage, MissingCharactersTakeTheDefaultCharacter) {
  BOOL used = FALSE;
  // Page 1252 lacks this character; with no default given, a question mark takes its place.
  EXPECT_EQ(Narrow(1252, u"a\u65E5b", nullptr, &used), "a?b");
  EXPECT_TRUE(used);
  used = FALSE;
  EXPECT_EQ(Narrow(1252, u"a\xD83D\xDE00" u"b", "*", &used), "a*b");  // one default for the pair
  EXPECT_TRUE(used);
  // Starts as TRUE to show that the call clears the flag when nothing had to be replaced.
  used = TRUE;
  EXPECT_EQ(Narrow(1252, u"ab", "*", &used), "ab");
  EXPECT_FALSE(used);
}

TEST(CodePage, InvalidDoubleByteInputBecomesReplacementOrFailsWhenStrict) {
  // The unfinished character gives one U+FFFD, and the same bytes fail under the strict flag
  // below.
  EXPECT_EQ(Widen(932, "a\x81"), u"a\uFFFD");  // a lead byte without its trail byte
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\x81", 2, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePage, ProcessCodePageDrivesAcpConversions) {
  CodePageGuard guard;
  vorm::win::SetProcessCodePage(932);
  // CP_ACP and the helpers called without a code page must all follow the setting: these four
  // bytes are two characters in page 932, but not valid UTF-8.
  EXPECT_EQ(Widen(CP_ACP, "\x93\xFA\x96\x7B"), u"\u65E5\u672C");
  EXPECT_EQ(FromUtf16(u"\u65E5\u672C"), "\x93\xFA\x96\x7B");
  EXPECT_EQ(ToUtf16("\x93\xFA\x96\x7B"), u"\u65E5\u672C");
}

TEST(CodePage, BadArgumentsAndFlagsFail) {
  char16_t wide[4];
  char narrow[4];
  // Each row holds its call as a lambda, run only in the loop below, after the last error was
  // cleared; 0 is the failure answer of both functions.
  struct Case {
    const char* name;
    std::function<int()> call;
    DWORD error;
  } cases[] = {
      {"null text", [&] { return MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, wide, 4); }, ERROR_INVALID_PARAMETER},
      {"zero length", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 4); }, ERROR_INVALID_PARAMETER},
      {"negative size", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 1, wide, -2); }, ERROR_INVALID_PARAMETER},
      {"unknown code page", [&] { return MultiByteToWideChar(12345, 0, "a", 1, wide, 4); }, ERROR_INVALID_PARAMETER},
      {"UTF-8 with MB_PRECOMPOSED", [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 4); },
       ERROR_INVALID_FLAGS},
      {"UTF-8 with a default character",
       [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 4, "?", nullptr); }, ERROR_INVALID_PARAMETER},
      {"wide null text", [&] { return WideCharToMultiByte(CP_UTF8, 0, nullptr, -1, narrow, 4, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"wide unknown code page", [&] { return WideCharToMultiByte(12345, 0, u"a", 1, narrow, 4, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Code written for legacy code pages passes MB_PRECOMPOSED and a default
  // character with CP_ACP.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "a", 1, wide, 4), 1);
  BOOL used = TRUE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00FC", 1, narrow, 4, "?", &used), 2);
  EXPECT_FALSE(used);
}

}  // namespace
