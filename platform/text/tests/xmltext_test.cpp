// The decoding every reader of XML text shares: UTF-8 sequences read
// strictly, the characters XML allows, and references.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text/utf8.h"
#include "platform/text/xmltext.h"

namespace {

using vorm::text::AppendReference;
using vorm::text::AppendUtf8;
using vorm::text::Utf8Sequence;
using vorm::text::XmlCharLength;

TEST(Utf8Test, SequencesAreReadInTheirShortestFormOnly) {
  const struct {
    std::string_view bytes;
    std::size_t length;  // 0: no sequence
    char32_t c;
  } cases[] = {
      {"A", 1, U'A'},
      {"\xC3\xA9", 2, U'\u00E9'},
      {"\xE2\x82\xAC", 3, U'\u20AC'},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\xC0\x80", 0, 0},          // overlong NUL
      {"\xC1\xBF", 0, 0},          // overlong
      {"\xE0\x80\xAF", 0, 0},      // overlong "/"
      {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xE2\x82", 0, 0},          // cut short
      {"\xE2\x28\xA1", 0, 0},      // a continuation missing
      {"\x80", 0, 0},              // a continuation alone
  };
  for (const auto& c : cases) {
    char32_t read = 0;
    EXPECT_EQ(Utf8Sequence(c.bytes, 0, read), c.length) << testing::PrintToString(std::string(c.bytes));
    if (c.length > 0) {
      EXPECT_EQ(read, c.c);
      std::string written;
      AppendUtf8(written, c.c);
      EXPECT_EQ(written, c.bytes);
    }
  }
  // Read within the text from where it is asked, never past its end.
  char32_t read = 0;
  EXPECT_EQ(Utf8Sequence(std::string_view("x\xC3\xA9\xE2\x82", 5), 1, read), 2u);
  EXPECT_EQ(Utf8Sequence(std::string_view("x\xC3\xA9\xE2\x82", 5), 3, read), 0u);
}

TEST(XmlTextTest, OnlyCharactersXmlAllowsAreRead) {
  const struct {
    std::string_view bytes;
    std::size_t length;
  } cases[] = {
      {"\t", 1}, {"\n", 1}, {"\r", 1}, {" ", 1}, {"\x01", 0}, {"\x1F", 0}, {std::string_view("\0", 1), 0},
      {"\xEF\xBF\xBD", 3},  // U+FFFD
      {"\xEF\xBF\xBE", 0},  // U+FFFE
      {"\xEF\xBF\xBF", 0},  // U+FFFF
      {"\xED\x9F\xBF", 3},  // U+D7FF
      {"\xEE\x80\x80", 3},  // U+E000
  };
  for (const auto& c : cases) EXPECT_EQ(XmlCharLength(c.bytes, 0), c.length) << testing::PrintToString(std::string(c.bytes));
}

TEST(XmlTextTest, ReferencesStandForTheirCharacters) {
  const struct {
    std::string_view name;  // between "&" and ";"
    const char* text;       // nullptr: no reference
  } cases[] = {
      {"lt", "<"},
      {"gt", ">"},
      {"amp", "&"},
      {"apos", "'"},
      {"quot", "\""},
      {"#65", "A"},
      {"#x41", "A"},
      {"#x20AC", "\xE2\x82\xAC"},
      {"#x1F600", "\xF0\x9F\x98\x80"},
      {"#0000000065", "A"},  // leading zeros, as libxml2 reads them
      {"#x000000041", "A"},
      {"#9", "\t"},
      {"nbsp", nullptr},     // no entity XML predefines
      {"LT", nullptr},
      {"#X41", nullptr},     // the "x" is lower case
      {"#", nullptr},
      {"#x", nullptr},
      {"#x4G", nullptr},
      {"#-1", nullptr},
      {"#0", nullptr},       // characters XML does not allow
      {"#1", nullptr},
      {"#xD800", nullptr},
      {"#xFFFE", nullptr},
      {"#x110000", nullptr},
      {"#99999999999999999999", nullptr},  // past U+10FFFF, however long
      {"#xFFFFFFFF00000041", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    std::string out = "[";
    EXPECT_EQ(AppendReference(c.name, out), c.text != nullptr) << c.name;
    if (c.text) EXPECT_EQ(out, "[" + std::string(c.text)) << c.name;
  }
}

}  // namespace
