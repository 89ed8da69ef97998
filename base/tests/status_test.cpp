#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "base/tests/handler_scope.h"
#include "platform/testsupport/test_folders.h"

namespace {

class ResourceTest : public ::testing::Test {
 protected:
  void TearDown() override { vorm::base::ResetResourceStrings(); }

  std::string WriteLibrary(const std::string& folder, const std::string& content) {
    return vorm::testing::WriteFile(folder + "/vorm.rsc", content);
  }
};

}  // namespace

TEST_F(ResourceTest, OwnTableAnswersBeforeTheLibraryIsLoaded) {
  EXPECT_EQ(LoadResourceString(kResHomeVariable).str(), "VORM_HOME");
  EXPECT_EQ(LoadResourceString(kResRegistryKey).str(), "SOFTWARE\\HALVERN SOFTWARE\\VORMWORD");
  EXPECT_EQ(LoadResourceString(40524).str(), "");
  EXPECT_EQ(FormatResourceString(kMsgCannotLoad, "C:\\x\\vorm.rsc").str(),
            "C:\\x\\vorm.rsc does not exist or can not be loaded.");
}

// The library's own table, as it must stand before the resource library is
// loaded: the product name, the message that the library cannot be loaded,
// the two setting names, the registry key and the library's file name, and
// (deliberately, beyond the names it needs) the message-box caption, so
// that the box saying the texts cannot be loaded has its caption too.
// Nothing else answers.
TEST_F(ResourceTest, OwnTableHoldsTheStartUpTexts) {
  const struct {
    unsigned id;
    const char* text;
  } table[] = {
      {100, "VormWord"},
      {101, "%1 does not exist or can not be loaded."},
      {57000, "VORM_HOME"},
      {57001, "VORM_RESOURCE"},
      {57003, "SOFTWARE\\HALVERN SOFTWARE\\VORMWORD"},
      {57103, "vorm.rsc"},
      {58144, "VormWord"},
  };
  for (const auto& entry : table) EXPECT_EQ(LoadResourceString(entry.id).str(), entry.text) << entry.id;
  for (unsigned id : {57002u, 57004u, 57100u, 57104u, 40007u, 40518u}) EXPECT_EQ(LoadResourceString(id).str(), "") << id;
}

TEST_F(ResourceTest, LoadsTheLibraryFromHomeOrTheResourceFolder) {
  std::string home = vorm::testing::NewFolder("home");
  std::string other = vorm::testing::NewFolder("resources");
  WriteLibrary(other, "40524\tfrom the resource folder\n");
  VormString candidate;
  EXPECT_TRUE(vorm::base::LoadResourceLibraryFrom(VormString(home), VormString(other), candidate));
  EXPECT_EQ(candidate.str(), other + "/vorm.rsc");
  EXPECT_EQ(LoadResourceString(40524).str(), "from the resource folder");

  WriteLibrary(home + "/domains",
               "# messages\n"
               "58144\tVorm\r\n"
               "40007\tLine one\\nline\\ttwo \\\\ %1\n"
               "40524\t\n"
               "bad line\n"
               "12x\tnot a number\n");
  EXPECT_TRUE(vorm::base::LoadResourceLibraryFrom(VormString(home), VormString(other), candidate));
  EXPECT_EQ(candidate.str(), home + "/domains/vorm.rsc");
  EXPECT_EQ(MessageCaption().str(), "Vorm");
  EXPECT_EQ(FormatResourceString(40007, "x").str(), "Line one\nline\ttwo \\ x");
  EXPECT_EQ(LoadResourceString(40524).str(), "");
  EXPECT_EQ(LoadResourceString(kResResourceFileName).str(), "vorm.rsc");  // still from the own table

  std::string nowhere = vorm::testing::NewFolder("empty");
  EXPECT_FALSE(vorm::base::LoadResourceLibraryFrom(VormString(nowhere), VormString(nowhere), candidate));
  EXPECT_EQ(candidate.str(), nowhere + "/vorm.rsc");
  EXPECT_EQ(MessageCaption().str(), "Vorm");  // a failed load keeps what was loaded
}

TEST_F(ResourceTest, NeverLoadsTheLibraryFromTheCurrentFolder) {
  // A vorm.rsc where the program happens to run is no part of the installation.
  const std::string planted = vorm::testing::NewFolder("planted");
  WriteLibrary(planted, "40524\tplanted\n");
  const std::string nowhere = vorm::testing::NewFolder("nothing");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(planted);
  VormString candidate;
  const bool bare = vorm::base::LoadResourceLibraryFrom(VormString(), VormString(), candidate);
  const bool homeOnly = vorm::base::LoadResourceLibraryFrom(VormString(nowhere), VormString(), candidate);
  std::filesystem::current_path(before);
  EXPECT_FALSE(bare);
  EXPECT_FALSE(homeOnly);
  EXPECT_EQ(candidate.str(), nowhere + "/domains/vorm.rsc");
  EXPECT_NE(LoadResourceString(40524).str(), "planted");
}

TEST(FormatMessageText, Inserts) {
  struct Case {
    const char* text;
    const char* out;
  } cases[] = {
      {"%1 and %2", "a and b"}, {"%3!", "?!"}, {"%%", "%%"}, {"100%", "100%"},
      {"%0", "%0"}, {"%A", "?"}, {"x%", "x%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vorm::base::FormatMessageText(c.text, {"a", "b"}).str(), c.out);
  }
  EXPECT_EQ(vorm::base::FormatMessageText("[%1]", {nullptr}).str(), "[]");
  // Deliberately whole: a long message is not cut at 255 characters first.
  EXPECT_EQ(vorm::base::FormatMessageText(std::string(300, 'x') + "%1", {"a"}).str(), std::string(300, 'x') + "a");
  // A trail byte equal to '%' is not an insert place.
  HandlerScope scope(ShiftJis());
  std::string text = std::string("\x81%") + "1";
  EXPECT_EQ(vorm::base::FormatMessageText(VormString(text), {"a"}).str(), text);
}

// A text a message quotes is cut at its limit with "…", never inside a
// character: an 8 MB command text gives a message of a few hundred bytes.
TEST(QuotedText, IsCutAtItsLimit) {
  const std::size_t limit = vorm::base::kQuotedTextLimit;
  const std::string ellipsis = "\u2026";
  const std::string wide = "\u00e9";  // two bytes
  struct Case {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"", ""},
      {std::string(limit, 'x'), std::string(limit, 'x')},
      {std::string(limit + 1, 'x'), std::string(limit, 'x') + ellipsis},
      {std::string(8 << 20, 'x'), std::string(limit, 'x') + ellipsis},
      // The character that would be cut in two goes whole.
      {std::string(limit - 1, 'x') + wide + "tail", std::string(limit - 1, 'x') + ellipsis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(vorm::base::QuotedText(c.text), c.quoted);
  }
}

// The standard message of every code, 0 to 66, and of codes outside that
// range: each message's text here is its own number.
TEST_F(ResourceTest, EveryCodeHasItsStandardMessage) {
  const unsigned messageOfCode[] = {
      40518, 40498, 40514, 40515, 40485, 40497, 40502, 40500, 40513, 40517,  // 0-9
      40464, 40482, 40507, 40506, 40510, 40486, 40478, 40465, 40512, 40508,  // 10-19
      40494, 40467, 40468, 40520, 40516, 40495, 40524, 40501, 40477, 40474,  // 20-29
      40475, 40473, 40472, 40469, 40492, 40471, 40525, 40491, 40490, 40488,  // 30-39
      40476, 40487, 40483, 40499, 40496, 40521, 40504, 40470, 40484, 40524,  // 40-49
      40524, 40511, 40466, 40522, 40503, 40505, 40519, 40493, 40481, 40479,  // 50-59
      40480, 40509, 40523, 40489, 40624, 57649, 57650,                       // 60-66
  };
  std::string library;
  for (unsigned id = 40464; id <= 40525; ++id) library += std::to_string(id) + "\t" + std::to_string(id) + "\n";
  library += "40624\t40624\n57649\t57649\n57650\t57650\n";
  std::string folder = vorm::testing::NewFolder("codes");
  WriteLibrary(folder, library);
  VormString candidate;
  ASSERT_TRUE(vorm::base::LoadResourceLibraryFrom(VormString(), VormString(folder), candidate));
  for (int code = 0; code <= 66; ++code)
    EXPECT_EQ(VormStatus(code, VormString()).getCodeMessage().str(), std::to_string(messageOfCode[code])) << code;
  for (int code : {67, 100, -1, -66}) EXPECT_EQ(VormStatus(code, VormString()).getCodeMessage().str(), "40524") << code;
}

TEST_F(ResourceTest, StatusValues) {
  std::string folder = vorm::testing::NewFolder("status");
  WriteLibrary(folder, "40524\tshared\n40471\tbad image\n40297\tformat %1 of %2\n40518\tok\n");
  VormString candidate;
  ASSERT_TRUE(vorm::base::LoadResourceLibraryFrom(VormString(), VormString(folder), candidate));

  for (int code : {26, 49, 50, 67, -1}) EXPECT_EQ(VormStatus(code, VormString()).getCodeMessage().str(), "shared");
  EXPECT_EQ(VormStatus(kStatusUnreadableForm, VormString()).getCodeMessage().str(), "bad image");
  EXPECT_EQ(StatusCodeMessage(0).str(), "ok");

  VormStatus status(kStatusUnreadableForm, 40297, "gif", "x.gif");
  EXPECT_EQ(status.getText().str(), "format gif of x.gif");
  EXPECT_EQ(VormStatus(kStatusUnreadableForm, 99999).getText().str(), "");
  EXPECT_EQ(VormStatus(kStatusNothingFurther, "a", "b", "c", "d").getText().str(), "abcd");

  EXPECT_TRUE(status.isError());
  EXPECT_FALSE(status.isWarning());
  EXPECT_TRUE(VormStatus(-3, "x").isError());
  EXPECT_TRUE(OkStatus().isOk());
  EXPECT_EQ(NotImplementedStatus().getCode(), kStatusNotImplemented);
  EXPECT_EQ(NotImplementedStatus().getText().str(), "This method has not been implemented yet.");

  EXPECT_FALSE(VormStatus(kStatusNothingFurther, "Text") == VormStatus(kStatusNothingFurther, "text"));
  EXPECT_TRUE(VormStatus(kStatusNothingFurther, "text") == VormStatus(kStatusNothingFurther, "text"));

  VormStatus changed = OkStatus();
  EXPECT_TRUE(changed.setCode(kStatusCommandFailed));
  EXPECT_TRUE(changed.setText(40297, "a"));
  EXPECT_TRUE(changed.appendText(" / "));
  EXPECT_TRUE(changed.appendText(40524));
  EXPECT_EQ(changed.getText().str(), "format a of ? / shared");
  changed = OkStatus();
  EXPECT_TRUE(changed.isOk());
  EXPECT_EQ(changed.getText().str(), "");

  try {
    throw VormStatus(kStatusNothingFound, "thrown");
  } catch (const VormStatus& caught) {
    EXPECT_EQ(caught.getCode(), kStatusNothingFound);
  }
}
