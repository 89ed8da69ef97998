// Reading and writing argument texts.
#include <gtest/gtest.h>

#include <functional>

#include "adapters/framework/stringparam.h"
#include "adapters/framework/tests/test_helpers.h"

using frwtest::A;
using frwtest::W;

namespace {

// The code a call failed with, 0 when it did not fail.
int ErrorOf(const std::function<void()>& call) {
  try {
    call();
    return 0;
  } catch (const CStringParamError& error) {
    return error.code;
  }
}

int ReadError(const std::string& text) {
  return ErrorOf([&] { CStringParam param(W(text).c_str()); });
}

std::string Rewritten(const std::string& text) {
  CStringParam param(W(text).c_str());
  return A(static_cast<const OLECHAR*>(param.ToText()));
}

TEST(CStringParamTest, ReadsAndWritesInNameOrder) {
  struct Case {
    const char* text;
    const char* written;
  } cases[] = {
      {"", ""},
      {"File()|Format(Width=100 Height=200 UnitsPerInch=1440)",
       "File()|Format(Height='200' UnitsPerInch='1440' Width='100')"},
      {"Format(Type='WMF')|Format(Type='PNG')", "Format(Type='PNG')"},  // a segment named again continues
      {"F(b='2',a='1')", "F(a='1' b='2')"},
      {"F(A='1'B='2')", "F(A='1' B='2')"},
      {"f()F()_x()", "F()|_x()|f()"},
      {"File Path='x')", "File(Path='x')"},   // "(" may be left out
      {"File((Path='x')", "File(Path='x')"},  // or repeated
      {"File()Other()", "File()|Other()"},     // "|" is optional after ")"
      {"File()|Name", "File()"},              // a name at the very end is no token
      {"File()   ", "File()"},                // trailing blanks are ignored
      {"F(V= '1')", "F(V='1')"},
      {"F(V=12)", "F(V='12')"},                // an unquoted number
      {"F( V='1' )", "F(V='1')"},              // blanks inside the parentheses
      {"F()|", "F()"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ReadError(c.text), 0) << c.text;
    EXPECT_EQ(Rewritten(c.text), c.written) << c.text;
  }
}

TEST(CStringParamTest, RefusesWhatDoesNotRead) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {" File()", 3},            // a leading blank before further tokens
      {"File() Other()", 3},     // a blank between segments
      {"File(Path='x'))", 3},    // two closing parentheses
      {"File(Path='x'", 2},      // unclosed argument list
      {"File(Width=100", 2},     // a number at the very end is no token
      {"File(Path='x)", 2},      // unclosed quote
      {"File(Path='x\\')", 2},   // the closing quote escaped
      {"File,()", 3},
      {"F(V = '1')", 3},         // no blank between a name and its "="
      {"File(=1)", 3},
      {"File(Path=1.5)", 3},     // characters outside the language
      {"File(Path=-1)", 3},
      {"File()|\xc3\xa4()", 3},
      {"File(Path='\xc3\xa4')", 0},  // inside quotes anything goes
      {"|File()", 3},                  // a text does not open with "|"
      {"File()||Other()", 3},
      {"File ()", 3},                  // a blank between a segment's name and "("
      {"File(A='1' ,B='2')", 3},       // only one blank or comma after a value
      {"File(A='1', B='2')", 3},
      {"File(A)", 3},                  // an argument without "="
      {"File(A=='1')", 3},             // no separator may follow the "="
      {"File(A='1'))", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadError(c.text), c.code) << c.text;
}

TEST(CStringParamTest, EscapedValuesReadBackUnchanged) {
  for (const char16_t* value : {u"a'b", u"c:\\dir\\", u"\\'", u"", u"x y,z|(q)"}) {
    CStringParam param(nullptr);
    param.AddSegment(u"File", true);
    param.AddArgument(u"Path", value);
    const _bstr_t text = param.ToText();
    CStringParam back(text);
    back.SelectSegment(u"File");
    EXPECT_EQ(std::u16string(static_cast<const OLECHAR*>(back.GetArgument(u"Path"))), value) << A(text);
  }
  CStringParam param(nullptr);
  param.AddSegment(u"F", true);
  param.AddArgument(u"P", u"it's \\ here");
  EXPECT_EQ(A(static_cast<const OLECHAR*>(param.ToText())), "F(P='it\\'s \\\\ here')");
}

TEST(CStringParamTest, SegmentAndArgumentOperations) {
  CStringParam param(u"File(Path='/tmp/a.png')|Format(Type='PNG')");
  EXPECT_TRUE(param.HasArgument(u"Type"));  // the last segment read is current
  EXPECT_FALSE(param.HasArgument(u"Path"));
  EXPECT_TRUE(param.HasSegment(u"Format"));
  EXPECT_FALSE(param.HasSegment(u"format"));
  param.SelectSegment(u"File");
  EXPECT_EQ(A(static_cast<const OLECHAR*>(param.GetArgument(u"Path"))), "/tmp/a.png");
  param.SetArgument(u"Path", u"/tmp/b.png");
  param.SetSegmentArgument(u"Format", u"Width", u"10");
  EXPECT_TRUE(param.HasArgument(u"Path"));  // File is still current
  EXPECT_EQ(A(static_cast<const OLECHAR*>(param.ToText())), "File(Path='/tmp/b.png')|Format(Type='PNG' Width='10')");

  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"select absent", [&] { param.SelectSegment(u"Size"); }},
      {"add present segment", [&] { param.AddSegment(u"File", false); }},
      {"get absent", [&] { param.GetArgument(u"Name"); }},
      {"add present", [&] { param.AddArgument(u"Path", u"x"); }},
      {"set absent", [&] { param.SetArgument(u"Name", u"x"); }},
      {"into absent segment", [&] { param.SetSegmentArgument(u"Size", u"W", u"1"); }},
      {"present in segment", [&] { param.SetSegmentArgument(u"Format", u"Type", u"JPG"); }},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), CStringParamError::kAbsentOrPresent) << c.what;

  CStringParam empty(nullptr);
  EXPECT_FALSE(empty.HasArgument(u"Path"));
  EXPECT_EQ(ErrorOf([&] { empty.GetArgument(u"Path"); }), CStringParamError::kAbsentOrPresent);
  EXPECT_EQ(ErrorOf([&] { empty.AddArgument(u"Path", u"x"); }), CStringParamError::kAbsentOrPresent);
  empty.AddSegment(u"Format", false);
  EXPECT_FALSE(empty.HasArgument(u"Type"));
  EXPECT_EQ(A(static_cast<const OLECHAR*>(empty.ToText())), "Format()");
}

}  // namespace
