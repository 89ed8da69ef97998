// A web page made in its working folder: put in place with its picture
// folder only when whole, kept beside the earlier page under a name of its
// own otherwise, and what an ended run left behind put right by the next.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/win/webpagefiles.h"

namespace {

namespace fs = std::filesystem;
using vorm::testing::ReadFile;
using vorm::testing::WriteFile;

// An earlier page and its pictures, as the folder holds them before a run.
struct EarlierPage {
  std::string folder, page, pictures;
  explicit EarlierPage(const char* hint) : folder(vorm::testing::NewFolder(hint)) {
    page = WriteFile(folder + "/my page.htm", "<img src=\"my%20page_files/old.png\">");
    fs::create_directory(folder + "/my page_files");
    pictures = WriteFile(folder + "/my page_files/old.png", "old picture");
  }
};

// A run's page written into its working folder with a picture of its own.
std::string WriteWorkingPage(const std::string& page) {
  int error = -1;
  const std::string working = vorm::win::MakeWorkingPage(page, error);
  EXPECT_EQ(error, 0);
  WriteFile(working, "<img src=\"my%20page_files/new.png\"><link href=\"./my page_files/filelist.xml\">");
  fs::create_directory(fs::path(working).parent_path() / "my page_files");
  WriteFile((fs::path(working).parent_path() / "my page_files" / "new.png").string(), "new picture");
  return working;
}

size_t Entries(const std::string& folder) {
  size_t n = 0;
  for (const auto& entry : fs::directory_iterator(folder)) n += entry.exists() ? 1 : 0;
  return n;
}

TEST(WebPageFiles, AWorkingPageNamesItsPageAndNothingElseDoes) {
  const EarlierPage earlier("named");
  const std::string working = WriteWorkingPage(earlier.page);
  EXPECT_EQ(vorm::win::PageOfWorkingPage(working), earlier.page);
  EXPECT_EQ(fs::path(working).filename(), "my page.htm");
  for (const std::string& other : {earlier.page, earlier.folder + "/.my page.htm.page-x-1/my page.htm",
                                   fs::path(working).parent_path().string() + "/other.htm"})
    EXPECT_EQ(vorm::win::PageOfWorkingPage(other), "") << other;
  const struct {
    const char* page;
    vorm::win::PageCutShort why;
    const char* kept;
  } names[] = {{"/a/sample.htm", vorm::win::PageCutShort::kFailed, "sampleFailed.htm"},
               {"/a/sample.htm", vorm::win::PageCutShort::kCancelled, "sampleCancelled.htm"},
               {"/a.b/page", vorm::win::PageCutShort::kFailed, "pageFailed"}};
  for (const auto& n : names) EXPECT_EQ(vorm::win::CutShortPageName(n.page, n.why), n.kept) << n.page;
}

TEST(WebPageFiles, AWholePageGoesInPlaceWithItsPicturesAndTheWorkingFolderGoes) {
  const EarlierPage earlier("inplace");
  const std::string working = WriteWorkingPage(earlier.page);
  // Flushed on the way, a folder and links in the pictures go in too.
  const fs::path pictures = fs::path(working).parent_path() / "my page_files";
  WriteFile((pictures / "charts" / "chart.png").string(), "chart");
  fs::create_symlink("new.png", pictures / "linked.png");
  fs::create_symlink("nowhere.png", pictures / "dangling.png");
  ASSERT_EQ(vorm::win::PutWorkingPageInPlace(working), 0);
  EXPECT_NE(ReadFile(earlier.page).find("new.png"), std::string::npos);
  EXPECT_EQ(ReadFile(earlier.folder + "/my page_files/new.png"), "new picture");
  EXPECT_EQ(ReadFile(earlier.folder + "/my page_files/charts/chart.png"), "chart");
  EXPECT_EQ(ReadFile(earlier.folder + "/my page_files/linked.png"), "new picture");
  EXPECT_FALSE(fs::exists(earlier.pictures)) << "the earlier pictures stayed";
  EXPECT_EQ(Entries(earlier.folder), 2u) << "the working folder stayed";
}

// The page cannot go in place (a folder stands where it goes): the
// earlier pictures come back and the working folder stays for the caller.
TEST(WebPageFiles, APageThatCannotGoInPlaceLeavesTheEarlierPicturesAsTheyWere) {
  const EarlierPage earlier("refused");
  const std::string working = WriteWorkingPage(earlier.page);
  fs::remove(earlier.page);
  fs::create_directory(earlier.page);
  WriteFile(earlier.page + "/inside", "x");
  EXPECT_NE(vorm::win::PutWorkingPageInPlace(working), 0);
  EXPECT_EQ(ReadFile(earlier.pictures), "old picture");
  EXPECT_FALSE(fs::exists(earlier.folder + "/my page_files/new.png"));
  EXPECT_TRUE(fs::exists(working));
}

// A page or picture folder in place that another program holds locked (or
// a picture of the folder), or that is read-only, is not replaced, as a
// document is not: the failure names the file or folder and why, and the
// earlier page and pictures stay until it is free.
TEST(WebPageFiles, AHeldOrReadOnlyPageOrPictureFolderIsNotReplaced) {
  using Kind = vorm::testing::LockHolder::Kind;
  const std::string inUse = "it is in use by process ", readOnly = "it is read-only; it was not replaced";
  const struct {
    const char* refusing;  // in the page's folder
    std::optional<Kind> lock;  // none: read-only
  } cases[] = {{"my page.htm", Kind::kFlock},   {"my page.htm", Kind::kFcntl},  {"my page_files/old.png", Kind::kFcntl},
               {"my page_files", Kind::kFlock}, {"my page.htm", std::nullopt}, {"my page_files", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.refusing) + (!c.lock ? " read-only" : c.lock == Kind::kFlock ? " flock" : " fcntl"));
    const EarlierPage earlier("refusing");
    const std::string working = WriteWorkingPage(earlier.page), path = earlier.folder + "/" + c.refusing;
    {
      std::optional<vorm::testing::LockHolder> holder;
      if (c.lock) {
        holder.emplace(path, *c.lock);
        ASSERT_TRUE(holder->held());
      } else {
        fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
      }
      const fs::perms mode = fs::status(path).permissions();
      std::string why;
      EXPECT_NE(vorm::win::PutWorkingPageInPlace(working, &why), 0);
      const std::string reason = c.lock ? inUse + std::to_string(holder->pid()) : readOnly;
      EXPECT_EQ(why.rfind(path + ": " + reason, 0), 0u) << why;
      EXPECT_EQ(ReadFile(earlier.page), "<img src=\"my%20page_files/old.png\">");
      EXPECT_EQ(ReadFile(earlier.pictures), "old picture");
      EXPECT_EQ(fs::status(path).permissions(), mode);
      EXPECT_TRUE(fs::exists(working));
    }
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_EQ(vorm::win::PutWorkingPageInPlace(working), 0);
    EXPECT_EQ(ReadFile(earlier.folder + "/my page_files/new.png"), "new picture");
  }
}

// What the user put into the picture folder goes on in the new one: every
// entry that neither the earlier page links to (as it is, escaped, or
// after "./") nor its file list names. The earlier page's own files go,
// and the run's own file of a name wins.
TEST(WebPageFiles, WhatTheUserPutIntoThePictureFolderStays) {
  const EarlierPage earlier("users");
  WriteFile(earlier.page, "<img src=\"my%20page_files/old.png\"><img src=\"./my page_files/newa&amp;b chart.png\">"
                          "<link href=\"my%20page_files/filelist.xml\">");
  const std::string pictures = earlier.folder + "/my page_files/";
  WriteFile(pictures + "filelist.xml", "<xml><o:File HRef=\"listed.png\"/><o:File HRef=\"filelist.xml\"/></xml>");
  for (const char* made : {"listed.png", "newa&b chart.png"}) WriteFile(pictures + made, "made");
  WriteFile(pictures + "notes.txt", "the user's notes");
  WriteFile(pictures + "drafts/draft.txt", "the user's draft");
  WriteFile(pictures + "new.png", "the user's new.png");
  const std::string working = WriteWorkingPage(earlier.page);
  ASSERT_EQ(vorm::win::PutWorkingPageInPlace(working), 0);
  EXPECT_EQ(ReadFile(pictures + "notes.txt"), "the user's notes");
  EXPECT_EQ(ReadFile(pictures + "drafts/draft.txt"), "the user's draft");
  EXPECT_EQ(ReadFile(pictures + "new.png"), "new picture");
  for (const char* gone : {"old.png", "listed.png", "newa&b chart.png", "filelist.xml"})
    EXPECT_FALSE(fs::exists(pictures + gone)) << gone;
  EXPECT_EQ(Entries(earlier.folder), 2u) << "the working folder stayed";
}

// A page cut short is kept beside the earlier one under its own name, its
// folder renamed with it and its links following; a page an earlier run
// kept there is replaced.
TEST(WebPageFiles, APageCutShortIsKeptBesideTheEarlierOneWithItsPictures) {
  const EarlierPage earlier("kept");
  WriteFile(earlier.folder + "/my pageFailed.htm", "kept before");
  for (int run = 0; run < 2; ++run) {
    const std::string working = WriteWorkingPage(earlier.page);
    int error = -1;
    const std::string kept = vorm::win::KeepWorkingPage(working, "my pageFailed.htm", error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(kept, earlier.folder + "/my pageFailed.htm");
    EXPECT_EQ(ReadFile(kept),
              "<img src=\"my%20pageFailed_files/new.png\"><link href=\"./my pageFailed_files/filelist.xml\">");
    EXPECT_EQ(ReadFile(earlier.folder + "/my pageFailed_files/new.png"), "new picture");
    EXPECT_EQ(ReadFile(earlier.page), "<img src=\"my%20page_files/old.png\">");
    EXPECT_EQ(ReadFile(earlier.pictures), "old picture");
    EXPECT_EQ(Entries(earlier.folder), 4u) << "the working folder stayed";
  }
}

// Only the addresses of a kept page's links follow its folder: those of
// its tags (a value that is one, a style's "url(") and the quoted ones of
// its scripts and styles, in conditional comments too; its text naming
// the folder in quotes stays as it was.
TEST(WebPageFiles, AKeptPagesTextNamingItsFolderStaysAsItWas) {
  const EarlierPage earlier("keptlinks");
  const std::string working = WriteWorkingPage(earlier.page);
  const std::string text =
      "<p>Say \"my page_files/new.png\" or 'my%20page_files/new.png' = \"./my page_files/x\"</p>\n"
      "<p style='background:url(\"my%20page_files/bg.png\")'>x</p>\n"
      "<!--[if gte vml 1]><v:imagedata src = 'my%20page_files/new.png' o:title=\"\"/><![endif]-->\n"
      "<SCRIPT><!--\ndocument.write(\"<img src=\\\"./my page_files/new.png\\\">\")\n// --></SCRIPT>\n"
      "<style>p { background: url('my page_files/bg.png') }</style>\n"
      "<a title=\"a\" href=\"my%20page_files/new.png\">\"my page_files/new.png\"</a>";
  WriteFile(working, text);
  int error = -1;
  const std::string kept = vorm::win::KeepWorkingPage(working, "my pageFailed.htm", error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(ReadFile(kept),
            "<p>Say \"my page_files/new.png\" or 'my%20page_files/new.png' = \"./my page_files/x\"</p>\n"
            "<p style='background:url(\"my%20pageFailed_files/bg.png\")'>x</p>\n"
            "<!--[if gte vml 1]><v:imagedata src = 'my%20pageFailed_files/new.png' o:title=\"\"/><![endif]-->\n"
            "<SCRIPT><!--\ndocument.write(\"<img src=\\\"./my pageFailed_files/new.png\\\">\")\n// --></SCRIPT>\n"
            "<style>p { background: url('my pageFailed_files/bg.png') }</style>\n"
            "<a title=\"a\" href=\"my%20pageFailed_files/new.png\">\"my page_files/new.png\"</a>");
}

// A run that ended while it put its page in place: with the page not yet
// there, the earlier pictures it had stepped aside come back; with the page
// there, what is left of the run goes. A running run's folder stays.
TEST(WebPageFiles, WhatAnEndedRunLeftIsPutRightByTheNextRun) {
  const EarlierPage earlier("ended");
  const std::string endedRun =
      earlier.folder + "/.my page.htm.page-" + std::to_string(vorm::testing::EndedProcessNumber()) + "-7";
  // Ended after the earlier pictures stepped aside, before its own went in:
  // no picture folder in place.
  fs::create_directories(endedRun + "/my page_files");
  WriteFile(endedRun + "/my page.htm", "unfinished");
  fs::rename(earlier.folder + "/my page_files", endedRun + "/.earlier.my page_files");
  vorm::win::RemoveStaleWorkingPages(earlier.page);
  EXPECT_EQ(ReadFile(earlier.pictures), "old picture");
  EXPECT_FALSE(fs::exists(endedRun));

  // Ended with its own pictures in place, its page not.
  fs::create_directory(endedRun);
  WriteFile(endedRun + "/my page.htm", "unfinished");
  fs::rename(earlier.folder + "/my page_files", endedRun + "/.earlier.my page_files");
  fs::create_directory(earlier.folder + "/my page_files");
  WriteFile(earlier.folder + "/my page_files/new.png", "new picture");
  const std::string running = WriteWorkingPage(earlier.page);
  EXPECT_EQ(ReadFile(earlier.pictures), "old picture");
  EXPECT_FALSE(fs::exists(earlier.folder + "/my page_files/new.png"));
  EXPECT_FALSE(fs::exists(endedRun));
  EXPECT_TRUE(fs::exists(running));

  // The page in place: the earlier pictures aside are the run's to drop.
  fs::create_directory(endedRun);
  fs::create_directory(endedRun + "/.earlier.my page_files");
  WriteFile(endedRun + "/.earlier.my page_files/older.png", "older");
  vorm::win::RemoveStaleWorkingPages(earlier.page);
  EXPECT_FALSE(fs::exists(endedRun));
  EXPECT_EQ(ReadFile(earlier.pictures), "old picture");
  EXPECT_TRUE(fs::exists(running));
  vorm::win::DropWorkingPage(running);
  EXPECT_FALSE(fs::exists(fs::path(running).parent_path()));
}

// A working folder stays while its run lives, whatever its process number
// says here: a run on another machine sharing the folder holds the lock of
// its lock file (here another process does, the folder tagged with a number
// no process has here), as this process does for the folders it makes.
// Only a folder without a lock file (an earlier version's) goes by its
// number.
TEST(WebPageFiles, AWorkingFolderGoesOnlyOnceNobodyHoldsItsLock) {
  const EarlierPage earlier("locked");
  const std::string ended = std::to_string(vorm::testing::EndedProcessNumber()), lockName = "/.lock.my page.htm";
  // A run elsewhere, after it stepped the earlier pictures aside.
  const std::string elsewhere = earlier.folder + "/.my page.htm.page-" + ended + "-1";
  WriteFile(elsewhere + "/my page.htm", "unfinished");
  WriteFile(elsewhere + lockName, "");
  fs::rename(earlier.folder + "/my page_files", elsewhere + "/.earlier.my page_files");
  {
    const vorm::testing::LockHolder run(elsewhere + lockName, vorm::testing::LockHolder::Kind::kFlock);
    ASSERT_TRUE(run.held());
    vorm::win::RemoveStaleWorkingPages(earlier.page);
    EXPECT_EQ(ReadFile(elsewhere + "/.earlier.my page_files/old.png"), "old picture") << "moved back mid-run";
    EXPECT_EQ(ReadFile(elsewhere + "/my page.htm"), "unfinished");
  }
  vorm::win::RemoveStaleWorkingPages(earlier.page);
  EXPECT_FALSE(fs::exists(elsewhere));
  EXPECT_EQ(ReadFile(earlier.pictures), "old picture");

  // This process's own run, its folder seen as another machine's would be.
  const std::string working = WriteWorkingPage(earlier.page);
  const fs::path ours = fs::path(working).parent_path(), seen = earlier.folder + "/.my page.htm.page-" + ended + "-2";
  fs::rename(ours, seen);
  vorm::win::RemoveStaleWorkingPages(earlier.page);
  EXPECT_TRUE(fs::exists(seen / "my page.htm"));
  fs::rename(seen, ours);
  vorm::win::DropWorkingPage(working);

  const std::string live = std::to_string(::getpid());
  const struct {
    const std::string& process;
    bool lockFile;  // nobody holds its lock
    bool stays;
  } cases[] = {{ended, false, false}, {live, false, true}, {live, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE((c.process == live ? "a live process's" : "an ended process's") +
                 std::string(c.lockFile ? ", with a lock file" : ""));
    const std::string folder = earlier.folder + "/.my page.htm.page-" + c.process + "-3";
    WriteFile(folder + "/my page.htm", "unfinished");
    if (c.lockFile) WriteFile(folder + lockName, "");
    vorm::win::RemoveStaleWorkingPages(earlier.page);
    EXPECT_EQ(fs::exists(folder), c.stays);
    fs::remove_all(folder);
  }
}

}  // namespace
