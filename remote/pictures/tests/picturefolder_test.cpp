// The picture folder of the remote domains: its names, what is made of it,
// an empty USER_DATA, and the file of a picture that is not kept.
#include "remote/pictures/picturefolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "platform/testsupport/test_folders.h"

namespace {

namespace fs = std::filesystem;
using vorm::remote::MadePictureFile;
using vorm::remote::MakeDomainPictureFolder;

class PictureFolderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc")); }
  static void TearDownTestSuite() { vorm::base::ResetResourceStrings(); }

  static VormStatus Failure(const VormString& userData, const std::string& domain) {
    try {
      MakeDomainPictureFolder(userData, domain, "/docs/plan.doc");
    } catch (const VormStatus& status) {
      return status;
    }
    return VormStatus();
  }
};

// The names are ours, deliberately: neither the domain's nor the
// document's name leads the folder elsewhere.
TEST_F(PictureFolderTest, NamesBecomeOnePathComponent) {
  const struct {
    const char* name;
    const char* safe;
  } names[] = {{"report", "report"}, {"../../etc", ".._.._etc"}, {"..", "_.."},         {"a/b\\c", "a_b_c"},
               {"", "_"},            {"Folvan", "Folvan"},       {"x/../y", "x_.._y"}};
  for (const auto& c : names) EXPECT_EQ(vorm::remote::SafePathComponent(c.name), c.safe) << c.name;

  const struct {
    const char* path;
    const char* base;
  } documents[] = {{"/docs/plan.doc", "plan"}, {"C:\\docs\\design.doc", "design"}, {"/docs/a.b.docx", "a.b"},
                   {"/docs/", "document"},     {"", "document"},               {"/docs/.hidden", "document"}};
  for (const auto& c : documents) EXPECT_EQ(vorm::remote::DocumentBaseName(c.path), c.base) << c.path;
}

TEST_F(PictureFolderTest, TheDomainsFolderIsMadeInsideTheUserDataFolder) {
  const std::string userData = vorm::testing::NewFolder("userdata");
  const struct {
    const char* domain;
    const char* document;
    std::string folder;
  } cases[] = {
      {"Archive", "/docs/plan.doc", userData + "/temp/Archive/plan.images"},
      {"../..", "/docs/a b.doc", userData + "/temp/.._../a_b.images"},
      {"Archive", "/docs/plan.doc", userData + "/temp/Archive/plan.images"},  // again: found as it is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeDomainPictureFolder((userData + "/").c_str(), c.domain, c.document), c.folder) << c.domain;
    EXPECT_TRUE(fs::is_directory(c.folder)) << c.folder;
  }
  struct stat own {};
  ASSERT_EQ(stat(cases[0].folder.c_str(), &own), 0);
  EXPECT_EQ(own.st_mode & 0777, 0700u) << "the picture folders are the user's alone";
}

// Deliberately an error, not a folder at /temp at the root of the file
// system; a folder that cannot be made is named.
TEST_F(PictureFolderTest, AnEmptyUserDataOrAFolderThatCannotBeMadeIsAClearError) {
  VormStatus status = Failure("", "Archive");
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(status.getText(), LoadResourceString(kMsgUserDataNotSet));
  EXPECT_FALSE(fs::exists("/temp/Archive"));

  // A file where the domain's folder should be.
  const std::string userData = vorm::testing::NewFolder("blocked");
  fs::create_directories(userData + "/temp");
  std::ofstream(userData + "/temp/Archive") << "x";
  status = Failure(userData.c_str(), "Archive");
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_NE(status.getText().str().find(userData + "/temp/Archive/plan.images"), std::string::npos)
      << status.getText().c_str();
}

TEST_F(PictureFolderTest, APictureNotKeptTakesItsFileAndAnEmptyOwnFolderAway) {
  const std::string folder = vorm::testing::NewFolder("own");
  const struct {
    const char* what;
    bool keep;
    bool own;
    bool other;  // another file left in the folder
    bool fileStays;
    bool folderStays;
  } cases[] = {
      {"kept", true, true, false, true, true},
      {"failed in the domain's folder", false, true, false, false, false},
      {"failed beside another picture", false, true, true, false, true},
      {"failed in a folder the caller named", false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(folder);
    const std::string file = folder + "/drawn.png";
    std::ofstream(file) << "picture";
    if (c.other) std::ofstream(folder + "/other.png") << "other";
    {
      MadePictureFile made(file, c.own ? folder : std::string());
      if (c.keep) made.keep();
    }
    EXPECT_EQ(fs::exists(file), c.fileStays);
    EXPECT_EQ(fs::exists(folder), c.folderStays);
    fs::remove_all(folder);
  }
}

// A picture may land in a page's folder, which another user (a web server)
// reads: its file is made with the mode the umask gives a new file, and
// kept with it, whatever mode the tool that wrote it left (one that copies
// a file of its own over it carries that file's mode along).
TEST_F(PictureFolderTest, APictureFileHasTheModeTheUmaskGivesAndKeepsIt) {
  const std::string folder = vorm::testing::NewFolder("modes");
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    const mode_t old = ::umask(mask);
    const std::string file = vorm::remote::NewPictureFile(folder, "drawn-", ".png");
    ::umask(old);
    ASSERT_EQ(file.rfind(folder + "/drawn-", 0), 0u) << file;
    EXPECT_EQ(fs::path(file).extension(), ".png");
    EXPECT_EQ(static_cast<unsigned>(fs::status(file).permissions()), 0666u & ~mask);
    MadePictureFile made(file, std::string());
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    made.keep();
    EXPECT_EQ(static_cast<unsigned>(fs::status(file).permissions()), 0666u & ~mask);
  }
  // Each file is new: a name taken is never used again.
  EXPECT_NE(vorm::remote::NewPictureFile(folder, "drawn-", ""), vorm::remote::NewPictureFile(folder, "drawn-", ""));
  EXPECT_EQ(vorm::remote::NewPictureFile(folder + "/missing", "drawn-", ".png"), "");
}

}  // namespace
