/*
 * Parses locator texts of the form Name(key='value') joined by bars, and writes them back in one
 * fixed form. Segments and keys come out sorted by name, so tests compare the written text rather
 * than the input. Faults are reported by throwing an int, which small helpers turn into a return
 * value. Later tests add segments, change values, copy a locator and pass COM strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/system/locatorpath.h"
#include "platform/com/comdef.h"

namespace {

std::string RoundTrip(const char* text) {
  LocatorPath locator(text);
  return locator.toText();
}

// Returns the code the constructor throws, or 0 if the text parses.
int ParseError(const char* text) {
  try {
    LocatorPath locator(text);
  } catch (int code) {
    return code;
  }
  return 0;
}

}  // namespace

TEST(LocatorPath, ParsesAndWritesInOrder) {
  struct Case {
    const char* text;
    // Segments of the same name merge, and for a repeated key the later value stays: "A(x='1'
    // x='2')" is written as A(x='2'). Bare values gain quotes, and commas between values become
    // blanks.
    const char* written;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"B(y='2')|A(x='1')", "A(x='1')|B(y='2')"},
      {"A(b='1',a='2')", "A(a='2' b='1')"},
      {"A(x='1')|A(y='2')", "A(x='1' y='2')"},
      {"A(x='1' x='2')", "A(x='2')"},
      {"A()", "A()"},
      {"A(x='it\\'s')", "A(x='it\\'s')"},
      {"A(x=1)|B(y='2')", "A(x='1')|B(y='2')"},
      {"Item(Id='7' Path='a\\\\b')|Repo(Name='main')", "Item(Id='7' Path='a\\\\b')|Repo(Name='main')"},
      {"A(x='1')B(y='2')", "A(x='1')|B(y='2')"},
      {"A( x= '1')", "A(x='1')"},
      {"A(x='')", "A(x='')"},
      {"A(x='a\\\\')", "A(x='a\\\\')"},  // a value ending in a backslash reads back
      {"A(x='\\\\\\'')", "A(x='\\\\\\'')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RoundTrip(c.text), c.written);
  }
  EXPECT_EQ(LocatorPath(nullptr).toText(), "");
}

TEST(LocatorPath, MalformedTexts) {
  struct Case {
    const char* text;
    // In these cases 3 goes with a blank or token in the wrong place, 2 with a text that ends too
    // early or has a character outside every token. Blanks are not refused everywhere: "A( x=
    // '1')" above parses, while one after a comma does not.
    int code;
  } cases[] = {
      {" A(x='1')", 3},
      {"A(x='1')| B(y='2')", 3},
      {"A(x ='1')", 3},
      {"A(x='1', y='2')", 3},
      {"(x='1')", 3},
      {"A(x='1'", 2},
      {"A(x='1)", 2},
      {"A(x='1')|B", 2},     // a name at the very end is not dropped
      {"A(x=1", 2},
      {"A", 2},
      {"A.B(x='1')", 2},     // a character outside every token
      {"A(x='1')-", 2},
      {"A(x='1\\')", 2},     // the quote is escaped: no closing quote
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseError(c.text), c.code);
  }
}

TEST(LocatorPath, SegmentsAndValues) {
  LocatorPath locator("Repo(Name='main')");
  std::string value;
  locator.getValue("Repo", "Name", value);
  EXPECT_EQ(value, "main");
  EXPECT_TRUE(locator.hasKey("Repo", "Name"));
  EXPECT_FALSE(locator.hasKey("Repo", "Id"));
  EXPECT_FALSE(locator.hasKey("Item", "Name"));

  locator.addSegment("Item", false);
  // Values go in raw and are escaped only when written, so a\b's turns into a\\b\'s. Escaping it
  // beforehand would double the marks.
  locator.setValue("Item", "Path", "a\\b's");
  EXPECT_EQ(locator.toText(), "Item(Path='a\\\\b\\'s')|Repo(Name='main')");
  locator.replaceValue("Repo", "Name", "dev");
  // Parsing the written text and writing it again must change nothing, escapes included.
  EXPECT_EQ(LocatorPath(locator.toText().c_str()).toText(), "Item(Path='a\\\\b\\'s')|Repo(Name='dev')");

  auto code = [&](auto action) {
    try {
      action();
    } catch (int thrown) {
      return thrown;
    }
    return 0;
  };
  EXPECT_EQ(code([&] { locator.addSegment("Repo", true); }), 1);
  EXPECT_EQ(code([&] { locator.setValue("None", "k", "v"); }), 1);
  // setValue only adds a key that isn't there yet and replaceValue only changes one that is. Each
  // throws 1 in the other's case.
  EXPECT_EQ(code([&] { locator.setValue("Repo", "Name", "v"); }), 1);
  EXPECT_EQ(code([&] { locator.replaceValue("Repo", "Id", "v"); }), 1);
  EXPECT_EQ(code([&] { locator.getValue("Repo", "Id", value); }), 1);
  EXPECT_EQ(code([&] { locator.getValue("None", "Name", value); }), 1);

  LocatorPath copy = locator;
  EXPECT_EQ(copy.toText(), locator.toText());
}

TEST(LocatorPath, ComStrings) {
  // UTF-16 in and out, UTF-8 in between.
  LocatorPath locator(_bstr_t(u"File(Path='caf\u00e9')"));
  _bstr_t value;
  locator.getValue("File", "Path", value);
  EXPECT_TRUE(value == _bstr_t(u"caf\u00e9"));
  locator.addSegment("Format", false);
  locator.setValue("Format", "Width", _bstr_t(u"12"));
  locator.replaceValue("File", "Path", _bstr_t(u"a'b"));
  _bstr_t text;
  locator.toText(text);
  // The quote in a'b is escaped on the way out for COM strings too, and the segments stay sorted.
  EXPECT_TRUE(text == _bstr_t(u"File(Path='a\\'b')|Format(Width='12')"));
  // An empty COM string parses to a locator without segments, like a null pointer.
  EXPECT_EQ(LocatorPath(_bstr_t()).toText(), "");
}
