// Satellite selection and the order in which string tables answer.
#include <gtest/gtest.h>

#include "adapters/framework/messages.h"
#include "adapters/framework/resources.h"
#include "adapters/framework/tests/test_helpers.h"
#include "platform/testsupport/test_folders.h"

using frwtest::A;
using frwtest::ScopedLanguage;
using vorm::testing::NewFolder;
using vorm::testing::WriteFile;

namespace {

// Checks where a message text comes from when a satellite file, an adapter's own table and the
// framework's table can all supply it. Each test makes a folder, may write satellite files into
// it, and builds a holder from a library path and this table. SelectResourceModule looks for the
// satellite, and LoadString then answers from the sources in turn. The free message functions go
// through one current holder, which is shared state that tests set and clear.
constexpr FRWStringEntry kOwnStrings[] = {
    {100, "Own text"},
    {200, "Own only"},
};

class ResourcesTest : public ::testing::Test {
 protected:
  // The holders are locals of the test bodies. Clearing the current one keeps the next test from
  // reaching a holder that no longer exists.
  void TearDown() override { FRWSetResourceHolder(nullptr); }
};

TEST_F(ResourcesTest, LanguageFolderFirstThenBesideTheLibraryThenOwnTable) {
  const std::string folder = NewFolder("satellites");
  // Only the path matters, as no library is written. libQYXTest.so leads to QYXTest.rsc: the "lib"
  // prefix and the extension are dropped.
  const std::string library = folder + "/libQYXTest.so";
  // 0407 is the hexadecimal language number for German. Each line holds a number, a tab and the
  // text.
  WriteFile(folder + "/0407/QYXTest.rsc", "100\tDeutscher Text\n515\tArtefakt %1 nicht gefunden\n");
  // The file contains a backslash followed by n, which the holder turns into a real line break.
  WriteFile(folder + "/QYXTest.rsc", "# notes and blank lines are skipped\n\n100\tBeside\\nthe library\n");
  // French has no folder of its own here, so it falls back to the file beside the library.
  struct Case {
    const char* locale;
    std::string satellite;
    std::string text100;
  } cases[] = {
      {"de_DE.UTF-8", folder + "/0407/QYXTest.rsc", "Deutscher Text"},
      {"fr_FR.UTF-8", folder + "/QYXTest.rsc", "Beside\nthe library"},
  };
  for (const Case& c : cases) {
    // The language has to be in place before the holder selects its satellite.
    ScopedLanguage language(c.locale);
    FRWResourceHolder holder(library, kOwnStrings);
    EXPECT_TRUE(holder.SelectResourceModule());
    EXPECT_EQ(holder.SatellitePath(), c.satellite);
    EXPECT_EQ(holder.LoadString(100), c.text100);
    // On purpose: a text the satellite lacks comes from the adapter's own table.
    EXPECT_EQ(holder.LoadString(200), "Own only");  // the satellite lacks it
    // Neither the satellite nor the adapter's table has 517, so the framework's table answers.
    // 4711 is in none of the three and gives an empty text, not an error.
    EXPECT_EQ(holder.LoadString(517), "Error during type registration occurred");
    EXPECT_EQ(holder.LoadString(4711), "");
  }
}

TEST_F(ResourcesTest, WithoutSatelliteTheLibraryUsesItsOwnTable) {
  const std::string folder = NewFolder("nosatellite");
  // A bare file name without a folder must work as well as a full path.
  for (const std::string& library : {folder + "/libQYXTest.so", std::string("libQYXTest.so")}) {
    FRWResourceHolder holder(library, kOwnStrings);
    EXPECT_FALSE(holder.SelectResourceModule());
    EXPECT_EQ(holder.SatellitePath(), "");
    EXPECT_EQ(holder.LoadString(100), "Own text");
  }
}

TEST_F(ResourcesTest, TheChoiceIsMadeOnceAndFreedOnRequest) {
  const std::string folder = NewFolder("once");
  const std::string library = folder + "/libQYXTest.so";
  FRWResourceHolder holder(library, kOwnStrings);
  EXPECT_FALSE(holder.SelectResourceModule());
  // The file appears only after the first search. The first holder keeps its negative result,
  // while a new holder finds the file.
  WriteFile(folder + "/QYXTest.rsc", "100\tLate\n");
  EXPECT_FALSE(holder.SelectResourceModule());  // the first choice stays
  FRWResourceHolder second(library, kOwnStrings);
  EXPECT_TRUE(second.SelectResourceModule());
  // Once the satellite is freed, text 100 changes from "Late" back to the adapter's own entry.
  second.FreeSatellite();
  EXPECT_EQ(second.LoadString(100), "Own text");
}

TEST_F(ResourcesTest, MessagesComeThroughTheCurrentHolder) {
  const std::string folder = NewFolder("current");
  WriteFile(folder + "/QYXTest.rsc", "515\tArtefakt %1 nicht gefunden\n");
  FRWResourceHolder holder(folder + "/libQYXTest.so", kOwnStrings);
  holder.SelectResourceModule();
  // No holder is current yet, and the framework's table has no 100.
  EXPECT_EQ(A(FRWLoadMessage(100)), "");
  FRWSetResourceHolder(&holder);
  EXPECT_EQ(A(FRWLoadMessage(100)), "Own text");
  EXPECT_EQ(A(FRWFormatResourceMessage(515, "Ordner")), "Artefakt Ordner nicht gefunden");
  // Without a holder, 515 still resolves from the framework's table, now in English, and %1 is
  // still filled in.
  FRWSetResourceHolder(nullptr);
  EXPECT_EQ(A(FRWFormatResourceMessage(515, "Folder")), "Cannot locate artifact Folder");
}

TEST_F(ResourcesTest, TheFrameworkMessagesEveryAdapterCarries) {
  // Transcribed from the framework's message table, texts exactly as stored.
  const struct {
    unsigned long id;
    const char* text;
  } cases[] = {
      {501, "Internal COM error. 0x%1!x!: %2"},
      {502, "Undefined exception code"},
      {503, "%1 -\n%2"},
      {504, "Cannot save graphic"},
      {505, "Cannot create graphic file: clipboard is not open"},
      {506, "Cannot create graphic file: metafile cannot be retrieved from clipboard"},
      {507, "Cannot create graphic file: null metafile bits"},
      {508, "Cannot create graphic file: insufficient memory to allocate new buffer"},
      {509, "Cannot create graphic file: null buffer of metafile bits retrieved"},
      {510, "Cannot create graphic file: cannot open the metafile"},
      {511, "Cannot create graphic file: cannot allocate PLACEABLEHEADER"},
      {512, "Parsing error"},
      {513, "Syntax Error"},
      {514, "Generic error occurred"},
      {515, "Cannot locate artifact %1"},
      {516, "Wrong Path specified"},
      {517, "Error during type registration occurred"},
      {518, "Cannot create instance of abstract type %1"},
  };
  // The folder is empty and the adapter's table holds only 100 and 200, so 501 to 518 must come
  // from the framework's table.
  FRWResourceHolder holder(NewFolder("framework") + "/libQYXTest.so", kOwnStrings);
  FRWSetResourceHolder(&holder);
  for (const auto& c : cases) {
    EXPECT_EQ(holder.LoadString(c.id), c.text) << c.id;
    // Loading leaves %1 and the other placeholders as they are; only the formatting call replaces
    // them.
    EXPECT_EQ(A(FRWLoadMessage(c.id)), c.text) << c.id;
  }
  // The numbers directly below and above the range have no text.
  EXPECT_EQ(holder.LoadString(500), "");
  EXPECT_EQ(holder.LoadString(519), "");
}

TEST_F(ResourcesTest, UserInterfaceLanguage) {
  {
    // The inner block ends the German setting before the next one is made.
    ScopedLanguage language("de_DE.UTF-8");
    EXPECT_EQ(FRWGetUILanguage(), 0x0407);
  }
  ScopedLanguage language("C");
  // 1033 is 0x0409, US English, which is the answer for the "C" locale that names no language.
  EXPECT_EQ(FRWGetUILanguage(), 1033);
}

}  // namespace
