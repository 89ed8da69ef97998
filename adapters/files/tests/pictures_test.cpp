// Files as pictures: which files are pictures, and a picture written in each
// of the five formats, checked by what the written file holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adapters/files/tests/session.h"
#include "platform/testsupport/test_folders.h"

namespace folvantest {
namespace {

// What a file's first bytes say it is.
std::string KindOf(const std::string& path) {
  // Eight bytes are enough for the longest signature below, which has four. A shorter file gives
  // what it holds, and an empty one matches nothing and comes out as "unknown".
  const std::string head = vorm::testing::ReadFile(path).substr(0, 8);
  struct Magic {
    std::string bytes, kind;
  };
  // GIF8 is the part that GIF87a and GIF89a share. The kinds are spelled as in the Type='...' of a
  // picture's result, so a test compares both with the same word.
  const Magic magics[] = {{"\xD7\xCD\xC6\x9A", "WMF"}, {"\xFF\xD8\xFF", "JPG"}, {"\x89PNG", "PNG"},
                          {"BM", "BMP"},                {"GIF8", "GIF"}};
  for (const Magic& m : magics) {
    if (head.starts_with(m.bytes)) return m.kind;
  }
  return "unknown";
}

class PicturesTest : public ::testing::Test {
 protected:
  // The types must be registered before File is called, since Locate looks each type name up in
  // the schema.
  void SetUp() override {
    session_.RegisterAll();
    out_ = vorm::testing::NewFolder("pictures");
  }

  // The path stands between single quotes in the locator, so a quote or a backslash in it would
  // need a backslash before it.
  IArtifactAdapterPtr File(const std::string& path) {
    IArtifactAdapterPtr file = session_.Locate("File(FilePath='" + path + "')");
    EXPECT_TRUE(file != nullptr) << path;
    return file;
  }

  Session session_;
  std::string out_;
};

// Deliberate: a file the imaging control reads no picture from is no
// picture, whichever way it says so (README, Decisions).
TEST_F(PicturesTest, WhichFilesArePictures) {
  struct Case {
    std::string file;
    bool graphic;
  };
  // The names are chosen to mislead: icon has no extension and is a picture, not-a-picture.png has
  // one and is none. An answer taken from the extension would fail here.
  const Case cases[] = {{"pictures/logo.png", true},   {"pictures/photo.jpg", true},
                        {"pictures/diagram.bmp", true}, {"pictures/badge.gif", true},
                        {"pictures/icon", true},        {"pictures/not-a-picture.png", false},
                        {"README", false},              {"data/parts.dat", false}};
  for (const Case& c : cases) {
    Failure failure;
    const _variant_t value = session_.Property(File(Samples(c.file)), "IsGraphic", &failure);
    // Property gives a VT_ERROR variant when the call fails, so the type is settled before boolVal
    // is read.
    ASSERT_EQ(value.vt, VT_BOOL) << c.file << ": " << failure.description;
    EXPECT_EQ(value.boolVal, c.graphic ? VARIANT_TRUE : VARIANT_FALSE) << c.file;
  }
}

TEST_F(PicturesTest, EachFormatWritesAFileOfItsKind) {
  struct Case {
    std::string source, format, kind;
  };
  // The ASIS rows expect the kind of their source: PNG for logo.png, JPG for photo.jpg.
  const Case cases[] = {
      {"pictures/logo.png", "WMF", "WMF"},    {"pictures/logo.png", "JPG", "JPG"},
      {"pictures/logo.png", "PNG", "PNG"},    {"pictures/logo.png", "BMP", "BMP"},
      {"pictures/logo.png", "ASIS", "PNG"},   {"pictures/photo.jpg", "ASIS", "JPG"},
      {"pictures/photo.jpg", "PNG", "PNG"},   {"pictures/diagram.bmp", "JPG", "JPG"},
      {"pictures/badge.gif", "BMP", "BMP"},   {"pictures/icon", "JPG", "JPG"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The targets out1 to out10 carry no extension, so only the written bytes can show the kind.
    const std::string target = out_ + "/out" + std::to_string(++n);
    Failure failure;
    const std::string result = session_.Picture(File(Samples(c.source)), c.format, target, "", &failure);
    ASSERT_EQ(failure.hr, S_OK) << c.source << " " << c.format << ": " << failure.description;
    EXPECT_EQ(KindOf(target), c.kind) << c.source << " " << c.format << ": " << result;
    EXPECT_NE(result.find(target), std::string::npos) << result;
    EXPECT_NE(result.find("Type='" + c.kind + "'"), std::string::npos) << result;
  }
  // ASIS passes the file on as it is.
  const std::string copy = out_ + "/asis";
  session_.Picture(File(Samples("pictures/photo.jpg")), "ASIS", copy, "");
  EXPECT_EQ(vorm::testing::ReadFile(copy), vorm::testing::ReadFile(Samples("pictures/photo.jpg")));
}

// Deliberate: the message names the file (README, Decisions).
TEST_F(PicturesTest, AFileThatIsNoPictureGivesAMessage) {
  IArtifactAdapterPtr text = File(Samples("pictures/not-a-picture.png"));
  for (const char* format : {"WMF", "JPG", "PNG", "BMP", "ASIS"}) {
    Failure failure;
    const std::string target = out_ + "/never-" + format;
    session_.Picture(text, format, target, "", &failure);
    EXPECT_TRUE(FAILED(failure.hr)) << format;
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the reason after the colon open.
    EXPECT_EQ(failure.description.rfind("No picture can be made of " + Samples("pictures/not-a-picture.png") + ": ", 0), 0u)
        << failure.description;
    // A failed request must leave no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(target)) << format;
  }
  // Still answering.
  EXPECT_EQ(session_.Picture(File(Samples("pictures/logo.png")), "PNG", out_ + "/after", "").empty(), false);
}

}  // namespace
}  // namespace folvantest
