// The link converter and relinker over the Shop test domain: prefixes
// replaced in OPEN arguments and LINK images with the rest of each path as
// it was written, prefix files, commands that cannot be converted, cancel,
// and the candidates and relinking of a LINK.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "base/stringfunctions.h"
#include "document/documentmap.h"
#include "document/elementlookup.h"
#include "document/wordoperation.h"
#include "generator/core/tests/generatortest.h"
#include "generator/passes/linkconverter.h"
#include "generator/process/tests/processsupport.h"
#include "platform/testsupport/test_folders.h"

namespace gentest {
namespace {

using namespace vorm::generator;

// Runs the converter and the relinker on small Word documents built from layout strings, and
// checks the commands their comments hold afterwards. The fixture builds and saves the document,
// then hands the converter a recorder in place of its message report. The converter owns that
// recorder, but the lines go to the fixture's vector, so a test can read what was reported.
// Progress goes to a recording window, which can also refuse lines or press Cancel; tests that do
// not look at progress pass null.
class RecordingMessages : public VormMessageReport {
 public:
  explicit RecordingMessages(std::vector<std::string>& lines) : lines_(lines) {}
  void writeStatus(const VormStatus& status, const VormString& name) override {
    lines_.push_back(name.str() + " " + std::to_string(status.getCode()));
  }

 private:
  // A reference, so the vector must outlive the recorder. The fixture's member does, since each
  // converter is local to its test.
  std::vector<std::string>& lines_;
};

class LinkTest : public GeneratorTest {
 protected:
  void SetUp() override {
    GeneratorTest::SetUp();
    LoadGeneratorMessageTexts();
  }
  // Saves the built document before taking its handle, because a conversion fails when the
  // document's file name cannot be read.
  VormGenDoc Document(const std::string& layout) {
    Build(layout);
    const std::string folder = vorm::testing::NewFolder("links");
    _variant_t name((folder + "/Links.docx").c_str());
    app->GetActiveDocument()->SaveAs(&name);
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    return document;
  }
  // The comments as Comments() gives them, the stored texts' escapes resolved.
  std::string Marks() { return UnescapeText(VormString(Comments())).str(); }
  std::unique_ptr<VormLinkConverter> Converter(const VormGenDoc& document) {
    return std::make_unique<VormLinkConverter>(document, std::make_unique<RecordingMessages>(messages),
                                               std::make_unique<VormLinkConversionReport>("Converted"));
  }
  std::vector<std::string> messages;
};

// The two paths spell the prefix in different case, so one typed prefix that reaches both shows
// that case is ignored.
constexpr const char* kOpen = "C:shop:Shop:Store:StoreName=^S/proj/Main/Shelf";
constexpr const char* kLink = "Shop:Thing:Code=/PROJ/Lamp";

std::string Layout() {
  // The marks are numbered in this order: OPEN1, LINK2, ENDLINK3, then OPEN4, which cannot be read
  // as an OPEN, and OPEN5, whose path lies under another prefix.
  return std::string("Stock<OPEN|") + kOpen + ">\r<LINK|" + kLink + ">Lamp<ENDLINK|" + kLink +
         "><OPEN|C:bad>\r<OPEN|C:shop:Shop:Store:StoreName=^S/other/x>End\r";
}

// The rest keeps its case on purpose: a file system that tells cases apart
// would find nothing under an upper-cased path.
TEST_F(LinkTest, APrefixTypedAsAPairIsReplacedAndTheRestOfEachPathKeepsItsCase) {
  auto converter = Converter(Document(Layout()));
  RecordingWindow window;
  VormStatus status;
  // Only the five characters of the prefix are exchanged: "/proj/Main/Shelf" becomes "D:\work"
  // followed by "/Main/Shelf". The slash belongs to the rest, so the new prefix is typed without
  // one at its end.
  converter->convertWithPair(&window, "/proj", "D:\\work", true, status);
  EXPECT_TRUE(status.isOk()) << status.getText().str();
  EXPECT_TRUE(converter->hasChanges());
  const std::string marks = Marks();
  EXPECT_NE(marks.find("[OPEN1]=C:shop:Shop:Store:StoreName=^SD:\\work/Main/Shelf"), std::string::npos) << marks;
  EXPECT_NE(marks.find("[LINK2]=Shop:Thing:Code=D:\\work/Lamp [ENDLINK3]=Shop:Thing:Code=D:\\work/Lamp"),
            std::string::npos)
      << marks;
  // An OPEN that does not read and a path under no old prefix stay, silently.
  EXPECT_NE(marks.find("[OPEN4]=C:bad [OPEN5]=C:shop:Shop:Store:StoreName=^S/other/x"), std::string::npos) << marks;
  EXPECT_TRUE(messages.empty());
  // Message texts appear here as M and their number, so the checks do not depend on wording.
  EXPECT_EQ(window.lines.front(), "M40118");
  EXPECT_EQ(window.positions.front(), 10);
  EXPECT_EQ(window.lines.back(), "M40102");
  EXPECT_EQ(window.positions.back(), 100);
  EXPECT_EQ(GetCurrentDocumentPath(), "");
}

// Each line the window refuses is logged in the converter's name, and the
// conversion goes on.
TEST_F(LinkTest, ARefusedProgressLineIsLoggedAndTheConversionGoesOn) {
  auto converter = Converter(Document(Layout()));
  RecordingWindow window;
  window.answer = VormStatus(kStatusCommandFailed, VormString("window gone"));
  VormStatus status;
  // Both streams are captured before the conversion and released before the first check, so that a
  // failing check prints its text to the real output.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  converter->convertWithPair(&window, "/proj", "/new", false, status);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(status.isOk()) << status.getText().str();
  EXPECT_NE(Marks().find("StoreName=^S/new/Main/Shelf"), std::string::npos) << Marks();
  const auto count = [](const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  };
  // Without this, a conversion that wrote no progress at all would pass the two counts below as 0
  // equal to 0.
  ASSERT_GT(window.lines.size(), 0u);
  EXPECT_EQ(count(out, "VormLinkConverter::logProgress: Put_Input_Block: failed\n"), window.lines.size()) << out;
  EXPECT_EQ(count(err, "    Error: window gone\n"), window.lines.size()) << err;
}

// An END mark without its start cuts the list of commands there: nothing
// is converted, and the conversion fails naming the mark.
TEST_F(LinkTest, AStrayEndMarkFailsTheConversionAndConvertsNothing) {
  // The extra ENDLINK stands before the whole usual layout, so even the OPEN that would otherwise
  // be converted must stay.
  auto converter = Converter(Document(std::string("Note<ENDLINK|") + kLink + ">\r" + Layout()));
  VormStatus status;
  converter->convertWithPair(nullptr, "/proj", "/new", false, status);
  EXPECT_EQ(status.getCode(), kStatusDocumentNotGenerated);
  EXPECT_NE(status.getText().str().find("M40349"), std::string::npos) << status.getText().str();
  EXPECT_EQ(Marks().find("/new"), std::string::npos) << Marks();
}

TEST_F(LinkTest, CancelAfterTheFirstCommandLeavesTheOthersAsTheyWere) {
  auto converter = Converter(Document(Layout()));
  // The start, the walk and the first OPEN's line: Cancel is pressed then.
  RecordingWindow window(3);
  VormStatus status;
  // The prefix is typed in upper case here and still has to match the lower-case "/proj" of the
  // first OPEN.
  converter->convertWithPair(&window, "/PROJ", "/new", false, status);
  const std::string marks = Marks();
  EXPECT_NE(marks.find("StoreName=^S/new/Main/Shelf"), std::string::npos) << marks;
  EXPECT_NE(marks.find(std::string("[LINK2]=") + kLink), std::string::npos) << marks;
}

TEST_F(LinkTest, ALinkWhoseNewTextWouldBeTooLongIsLeftAndReported) {
  auto converter = Converter(Document(Layout()));
  VormStatus status;
  // The new prefix has 261 characters in place of 5, which would take the LINK's text from 26 to
  // 282.
  converter->convertWithPair(nullptr, "/proj", "/" + std::string(260, 'n'), false, status);
  EXPECT_NE(Comments().find(std::string("[LINK2]=") + kLink), std::string::npos) << Comments();
  // One line for the LINK and its ENDLINK together. The OPEN gets the same long prefix and is not
  // reported.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], std::string("M40092 ") + kLink + ": M40056 " + std::to_string(kStatusCommandFailed));
}

TEST_F(LinkTest, PrefixFiles) {
  const std::string folder = vorm::testing::NewFolder("prefixes");
  // In order: empty lines at the end are dropped; trailing blanks and the carriage return go while
  // case stays; an empty line between prefixes fails; a leading blank fails. A failed read hands
  // back no prefixes, not even the "/a" read before the bad line.
  struct Case {
    const char* content;
    int code;
    std::vector<std::string> prefixes;
  } cases[] = {
      {"/a\n/b\n\n", kStatusOk, {"/a", "/b"}},
      {"/a   \r\n/B\r\n", kStatusOk, {"/a", "/B"}},
      {"/a\n\n/b\n", kStatusLineNotRead, {}},
      {"  /a\n", kStatusLineNotRead, {}},
  };
  for (const Case& c : cases) {
    const std::string file = vorm::testing::WriteFile(folder + "/prefixes.txt", c.content);
    std::vector<VormString> read;
    VormStatus status;
    ReadPrefixFile(file, read, status);
    EXPECT_EQ(status.getCode(), c.code) << c.content;
    std::vector<std::string> texts;
    for (const VormString& prefix : read) texts.push_back(prefix.str());
    EXPECT_EQ(texts, c.prefixes) << c.content;
  }
  VormStatus missing;
  std::vector<VormString> none;
  EXPECT_FALSE(ReadPrefixFile(folder + "/none.txt", none, missing));
  EXPECT_EQ(missing.getCode(), kStatusUnreadableFile);
}

TEST_F(LinkTest, PrefixFilesMatchByLineAndListsOfOtherLengthsChangeNothing) {
  const std::string folder = vorm::testing::NewFolder("lists");
  // Upper case is needed in this file for the prefixes to match at all. Line by line, "/OTHER"
  // pairs with "/o" and "/PROJ" with "/p".
  const std::string oldFile = vorm::testing::WriteFile(folder + "/old.txt", "/OTHER\n/PROJ\n");
  const std::string newFile = vorm::testing::WriteFile(folder + "/new.txt", "/o\n/p\n");
  const std::string shortFile = vorm::testing::WriteFile(folder + "/short.txt", "/p\n");
  const std::string lowerFile = vorm::testing::WriteFile(folder + "/lower.txt", "/proj\n");
  auto converter = Converter(Document(Layout()));
  VormStatus status;
  // Two old prefixes against one new one. The same converter then serves the next two runs, so a
  // refused run must not spoil later ones.
  converter->convertWithFiles(nullptr, oldFile, shortFile, false, status);
  EXPECT_EQ(status.getCode(), kStatusInvalidTable);
  // Prefixes of a file are compared as written, with the values in upper case.
  converter->convertWithFiles(nullptr, lowerFile, shortFile, false, status);
  EXPECT_TRUE(status.isOk());
  // Matching nothing is a success. This also shows that the refused run before it rewrote nothing.
  EXPECT_NE(Comments().find(kOpen), std::string::npos) << Comments();
  converter->convertWithFiles(nullptr, oldFile, newFile, false, status);
  EXPECT_TRUE(status.isOk()) << status.getText().str();
  const std::string marks = Marks();
  EXPECT_NE(marks.find("StoreName=^S/p/Main/Shelf"), std::string::npos) << marks;
  EXPECT_NE(marks.find("StoreName=^S/o/x"), std::string::npos) << marks;
}

TEST_F(LinkTest, TheRelinkerOffersTheObjectsOfTheRepeatAfterTheLinkAndPointsItToOne) {
  const std::string repeat = "R:r:Shop:Thing:shop:Shop:Store:N=Stock:";
  const std::string master = "M:r:Shop:Thing:shop:Shop:Store:N=Stock:";
  const std::string layout = std::string("Stock<OPEN|C:shop:Shop:Store:StoreName=^SMain>\r<MASTER|") + master +
                             "><LINK|Shop:Book:Code=B1>alpha\r<ENDLINK|Shop:Book:Code=B1><REPEAT|" + repeat +
                             ">Item\r<ENDREP|" + repeat + "><ENDMAST|" + master + ">End\r";
  const VormGenDoc document = Document(layout);
  VormLinkRelinker relinker(document);
  // Counting one character for each mark, "alpha" covers positions 9 to 13 and "Item" 17 to 20. So
  // 10 lies inside the LINK, and 19 inside the REPEAT, which is no LINK to relink.
  struct Case {
    int position;  // a bare cursor there
    int code;
    size_t candidates;
  } cases[] = {{10, kStatusOk, 4}, {19, kStatusNothingFound, 0}};
  for (const Case& c : cases) {
    Select(c.position, c.position);
    WordOperation operation(false, false);
    VormStatus status;
    VormElement element;
    int mode = 0;
    GetElementAtCursor(element, status, 0, true, false, mode);
    VormObjectSet objects;
    VormString text;
    const VormStatus listed = relinker.listCandidates(element, objects, text);
    EXPECT_EQ(listed.getCode(), c.code) << c.position << " " << listed.getText().str();
    EXPECT_EQ(objects.Length(), c.candidates) << c.position;
    // The rest needs a LINK and at least three candidates, since it picks objects[2].
    if (c.candidates == 0) continue;
    VormStatus shown;
    // The text describes the object the LINK holds now, not one of the candidates.
    EXPECT_EQ(text, VormObject(VormString("Shop:Book:Code=B1"), shown).getDisplayText(shown));
    EXPECT_TRUE(relinker.relink(element, objects[2]).isOk());
  }
  // Both marks must name the new object. It is a Novel where the LINK held a Book, so relinking
  // may change the class as well as the key.
  EXPECT_NE(Comments().find("[LINK3]=Shop:Novel:Code=N1 [ENDLINK4]=Shop:Novel:Code=N1"), std::string::npos)
      << Comments();
}

}  // namespace
}  // namespace gentest
