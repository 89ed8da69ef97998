// The text protocol: escaping of reply values, decoding of request
// arguments, the response header, the escaping inside a key part, and the
// splitting of a request line into command, class name and arguments.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "rtdomain/protocol.h"
#include "rtdomain/request.h"

namespace vorm::rt {
namespace {

TEST(RtProtocol, EscapesExactlyTheCharactersThatSeparateRepliesAndKeys) {
  const struct {
    std::string text;
    bool greater;
    std::string escaped;
  } cases[] = {
      {"a b,c\\d>e\nf", true, "a\\x20b\\x2cc\\x5cd\\x3ee\\x0af"},
      {"a>b", false, "a>b"},
      {"tab\tcr\r\xc3\xa9", true, "tab\tcr\r\xc3\xa9"},
      {"", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeResultText(c.text, c.greater), c.escaped) << c.text;
}

TEST(RtProtocol, DecodesArgumentsWithinTheirToken) {
  const struct {
    std::string token;
    std::string value;
  } cases[] = {
      {"\\x41\\x4a\\x4A", "AJJ"},      // hexadecimal digits in either case
      {"\\x4g", "\x04"},                // one digit: its character; the other is consumed
      {"\\x4", "\x04"},                 // cut short by the token's end: only what is there
      {"\\x", ""},                      // no digit at all: stands for nothing
      {"\\xzz!", "!"},
      {"\\101\\7", "A\x07"},            // octal: three characters, fewer at the end
      {"\\9xyz", "z"},                  // 8 and 9 are no octal digits; three characters go
      {"\\n\\t\\\\\\\"\\'\\?\\a\\b\\f\\r\\v", "\n\t\\\"'?\a\b\f\r\v"},
      {"\\q", "\\q"},                   // no escape: the backslash stays
      {"end\\", "end\\"},
      {"", ""},
  };
  for (const auto& c : cases) {
    bool refused = true;
    EXPECT_EQ(UnescapeArgument(c.token, refused), c.value) << c.token;
    EXPECT_FALSE(refused) << c.token;
  }
}

TEST(RtProtocol, DecodingNeverReadsPastTheToken) {
  const std::string line = "\\x41\\101";
  bool refused = true;
  EXPECT_EQ(UnescapeArgument(std::string_view(line).substr(0, 3), refused), "\x04");
  EXPECT_EQ(UnescapeArgument(std::string_view(line).substr(4, 2), refused), "\x01");
  EXPECT_FALSE(refused);
}

TEST(RtProtocol, RefusesAnEscapedNul) {
  for (const char* token : {"a\\x00b", "\\000", "\\0"}) {
    bool refused = false;
    EXPECT_EQ(UnescapeArgument(token, refused), "") << token;
    EXPECT_TRUE(refused) << token;
  }
}

TEST(RtProtocol, EveryCharacterComesBackAfterEscapingAndDecoding) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  bool refused = true;
  EXPECT_EQ(UnescapeArgument(EscapeResultText(all), refused), all);
  EXPECT_FALSE(refused);
}

TEST(RtProtocol, HeaderHoldsTheWordAndTheLengthInSevenColumns) {
  EXPECT_EQ(FormatResponseHeader(true, 4), "Success       4\n");
  EXPECT_EQ(FormatResponseHeader(false, 9999999), "Failure 9999999\n");
  EXPECT_EQ(FormatResponseHeader(false, 9999999).size() + 1, kHeaderCapacity);
}

TEST(RtProtocol, KeyPartsKeepTheirSeparatorsEscaped) {
  const std::string id = "a>b\\x3ec\\";
  EXPECT_EQ(EscapeKeyPart(id).find('>'), std::string::npos);
  EXPECT_EQ(KeyPartText(EscapeKeyPart(id)), id);
}

TEST(RtRequest, SplitsTheLineIntoCommandClassAndArguments) {
  const struct {
    std::string line;
    std::string command;
    std::string className;
    std::vector<std::string> arguments;
    bool valid;
  } cases[] = {
      {"#ProtocolVersion#\n", "#ProtocolVersion#", "", {}, true},
      {"  Name CElement\\x3em\\x3e1  \n", "-1", "", {"Name", "CElement>m>1"}, true},
      {"-1 Name key", "-1", "", {"Name", "key"}, true},
      {"#Construct# CClass m 42", "#Construct#", "CClass", {"m", "42"}, true},
      {"#Construct# CClass", "#Construct#", "", {"CClass"}, false},  // the last token is an argument
      {"#Connect# CModel", "#Connect#", "", {"CModel"}, true},
      {"#Construct2# CThing", "#Construct2#", "", {"CThing"}, true},
      {"#GetSchema# CModel /m.rtmdl", "#GetSchema#", "CModel", {"/m.rtmdl"}, true},
      {"#Decompose# a\tb", "#Decompose#", "", {"a\tb"}, true},  // a tab belongs to its token
      // An empty value between two blanks keeps the places of the values after it.
      {"Diagram key  /pics 0 0 2", "-1", "", {"Diagram", "key", "", "/pics", "0", "0", "2"}, true},
      // A decoded value keeps the blanks and line ends it came with.
      {"Name \\x20id\\x0a", "-1", "", {"Name", " id\n"}, true},
      {"Name", "-1", "", {"Name"}, false},
      {"#cast# a b c", "#cast#", "", {"a", "b", "c"}, false},
      {"#Construct# CThing m \\x00", "#Construct#", "CThing", {"m", ""}, false},
      {"", "", "", {}, false},
      {" \t\n", "", "", {}, false},
  };
  for (const auto& c : cases) {
    const QueryRequest request(c.line);
    EXPECT_EQ(request.GetCommand(), c.command) << c.line;
    EXPECT_EQ(request.GetClassName(), c.className) << c.line;
    if (c.valid) {
      EXPECT_EQ(request.GetArguments(), c.arguments) << c.line;
    }
    EXPECT_EQ(request.IsValid(), c.valid) << c.line;
  }
}

TEST(RtRequest, ArgumentOutOfRangeIsEmpty) {
  const QueryRequest request("Name key");
  std::string out = "x";
  EXPECT_FALSE(request.GetArgument(-1, out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(request.GetArgument(2, out));
  EXPECT_TRUE(request.GetArgument(1, out));
  EXPECT_EQ(out, "key");
}

}  // namespace
}  // namespace vorm::rt
