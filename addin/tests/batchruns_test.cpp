// Generate Batch run after run over the same document, as a user runs it:
// values that are empty (alone, among others, in a table cell, first or
// last in a paragraph, in a link, empty in one run and not in the next) keep their
// DISPLAY and ENDDISP marks, so that every run over unchanged data leaves
// the marks as the first left them; a previous copy that another program
// holds locked, or that is read-only, is not replaced; what a killed run
// left half written in the picture folder is cleared by the next run; and
// a picture DISPLAY in the block of a record new in a later run shows its
// picture, as the first run's blocks do.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/tests/shape_markup.h"
#include "addin/tests/shapegen.h"
#include "addin/tests/shell_support.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/word/model/document.h"

// A namespace of its own: the test programs are built in unity batches.
namespace shelltest::batchruns {
namespace {

using vorm::word::Document;
using vorm::word::Story;

const char kBatch[] = "click \"&Vorm\" \"Generate &Batch\"\n";

// The command marks of a document in the order they stand, each with the
// text before it (hidden text too) and the command it holds, then the text
// after the last: "Item K-1: (<DISPLAY F:...>)<ENDDISP F:...>".
std::string Marks(const std::string& path) {
  if (!std::filesystem::exists(path)) return "<no " + path + ">";
  const auto document = Document::Open(path);
  std::vector<vorm::word::CommentInfo> comments;
  for (int i = 1; i <= document->commentCount(); ++i) comments.push_back(document->comment(document->commentAt(i)));
  std::sort(comments.begin(), comments.end(), [](const auto& a, const auto& b) { return a.reference < b.reference; });
  std::string marks;
  int32_t from = 0;
  for (const vorm::word::CommentInfo& c : comments) {
    marks += vorm::testing::ShowText(document->text(Story::Main, from, c.reference));
    marks += "<" + c.initials + " " + document->text(Story::Comments, c.textStart, c.textEnd) + ">";
    from = c.reference + 1;
  }
  return marks + vorm::testing::ShowText(document->text(Story::Main, from, document->length(Story::Main)));
}

// The permission bits of the file at `path`.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
}

class BatchRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    root = vorm::testing::NewFolder("batchruns");
    std::filesystem::copy(SourceFolder("home"), root + "/home", std::filesystem::copy_options::recursive);
    setenv("VORM_HOME", (root + "/home").c_str(), 1);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    for (const char* server : {"libVormWord.so", "libKDVICore.so", "libVormScripting.so", "libVormImaging.so",
                               "libQYXFolvan.so"})
      ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
  }
  void TearDown() override {
    vorm::testing::UnregisterBuildServer("libVormWord.so");
    unsetenv("VORM_HOME");
    CoUninitialize();
  }

  // A document of `markup` (the shape grammar, shape_markup.h) in a folder
  // of its own under `name`, its data file holding `records`; the folder.
  std::string MakeTemplate(const std::string& name, const std::string& markup, const std::vector<Record>& records) {
    const std::string folder = root + "/" + name;
    std::filesystem::create_directories(folder + "/data");
    vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile(records));
    MakeDocument(
        folder + "/doc.docx", [&](Document& doc) { BuildShape(doc, markup, "data"); }, root + "/home/vorm.dot");
    return folder;
  }

  // Plays `steps` in the word processor with the add-in in `folder`.
  static vorm::testing::ProgramRun Play(const std::string& folder, const std::string& steps,
                                        const std::string& answers = std::string()) {
    vorm::testing::WriteFile(folder + "/run.script", "addin ../home/vormmacros.dot\n" + steps + "quit nosave\n");
    vorm::testing::WriteFile(folder + "/run.answers", answers);
    return vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script run.script", folder);
  }

  std::string root;
};

// The shapes an empty value takes.
const struct EmptyShape {
  const char* what;
  const char* markup;
} kEmptyShapes[] = {
    {"within a paragraph", "Parts<O>\n<M><R>Item {K}: ({N})\n<r><m>End"},
    {"first in a paragraph", "Parts<O>\n<M><R>{N} is item {K}\n<r><m>End"},
    {"last in a paragraph", "Parts<O>\n<M><R>Item {K} is {N}\n<r><m>End"},
    {"alone in a paragraph", "Parts<O>\n<M><R>Item {K}\n{N}\n<r><m>End"},
    {"in a table cell", "Parts<O>\nTable<M0>\n[<R>{K}|{N}<r>]<m>End"},
    {"a cell of a table in a paragraph section", "Parts<O>\n<M><R>Item {K}\n[{N}|{M}]\n<r><m>End"},
    {"the text of a link", "Parts<O>\n<M><R>Item {K}: <H>{N}<h> \n<r><m>End"},
    {"a link its placeholder", "Parts<O>\n<M><R>Item {K}: {@N}\n<r><m>End"},
};

// The records the runs read, one list a run.
const struct EmptyData {
  const char* what;
  std::vector<std::vector<Record>> runs;
} kEmptyData[] = {
    {"one record, its value empty", {{{"E-1", "", "x", "1"}}, {{"E-1", "", "x", "1"}}, {{"E-1", "", "x", "1"}}}},
    {"the empty one among others",
     {{{"K-1", "Anvil", "iron", "3"}, {"E-1", "", "x", "1"}, {"K-3", "Chisel", "steel", "11"}},
      {{"K-1", "Anvil", "iron", "3"}, {"E-1", "", "x", "1"}, {"K-3", "Chisel", "steel", "11"}},
      {{"K-1", "Anvil", "iron", "3"}, {"E-1", "", "x", "1"}, {"K-3", "Chisel", "steel", "11"}}}},
    {"empty, then not, then empty again",
     {{{"E-1", "", "x", "1"}}, {{"E-1", "Bell", "x", "1"}}, {{"E-1", "", "x", "1"}}}},
    {"not empty, then empty, then not again",
     {{{"E-1", "Bell", "x", "1"}, {"K-3", "Chisel", "steel", "11"}},
      {{"E-1", "", "x", "1"}, {"K-3", "Chisel", "steel", "11"}},
      {{"E-1", "Bell", "x", "1"}, {"K-3", "Chisel", "steel", "11"}}}},
};

// One shape of an empty value a test: each takes a dozen runs.
class BatchRunsOfAnEmptyValue : public BatchRuns, public ::testing::WithParamInterface<size_t> {};

// Every run over the data the first read leaves the marks as the first run
// left them; a run over other data pairs its marks all the same.
TEST_P(BatchRunsOfAnEmptyValue, KeepItsMarksRunAfterRun) {
  const size_t s = GetParam();
  const EmptyShape& shape = kEmptyShapes[s];
  SCOPED_TRACE(shape.what);
  for (size_t d = 0; d < std::size(kEmptyData); ++d) {
    const EmptyData& data = kEmptyData[d];
    SCOPED_TRACE(data.what);
    const std::string folder =
        MakeTemplate("empty" + std::to_string(s) + "-" + std::to_string(d), shape.markup, data.runs[0]);
    std::string first;
    for (size_t run = 0; run < data.runs.size(); ++run) {
      SCOPED_TRACE("run " + std::to_string(run + 1));
      vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile(data.runs[run]));
      const auto played = Play(folder, std::string(run == 0 ? "open doc.docx\nsave\n" : "open doc.docx\n") + kBatch);
      ASSERT_EQ(played.status, 0) << played.output << LogText();
      const std::string marks = Marks(folder + "/doc.docx");
      if (run == 0) first = marks;
      if (DataFile(data.runs[run]) == DataFile(data.runs[0])) {
        EXPECT_EQ(marks, first);
      } else {
        EXPECT_EQ(std::count(marks.begin(), marks.end(), '<'), std::count(first.begin(), first.end(), '<'))
            << marks << "\nthe first run's:\n" << first;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachShape, BatchRunsOfAnEmptyValue, ::testing::Range<size_t>(0, std::size(kEmptyShapes)));

// A previous copy that another program holds locked, or that is
// read-only, is not replaced: the run is refused before it writes
// anything, saying which file and why, and the copy stays byte for byte
// as it was (and read-only); once it is let go the next run replaces it.
TEST_F(BatchRuns, APreviousCopyHeldOrReadOnlyIsNotReplaced) {
  using Kind = vorm::testing::LockHolder::Kind;
  const struct {
    const char* what;
    std::optional<Kind> lock;  // none: the copy is read-only
    const char* reason;
  } cases[] = {
      {"an exclusive flock", Kind::kFlock, "it is in use by process "},
      {"a shared flock", Kind::kFlockShared, "it is in use by process "},
      {"an fcntl write lock", Kind::kFcntl, "it is in use by "},
      {"mode 444", std::nullopt, "it is read-only; it was not replaced"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string folder = MakeTemplate("held" + std::to_string(i), "Parts<O>\n<M><R>Item {K}: ({N})\n<r><m>End",
                                            {{"K-1", "Anvil", "iron", "3"}, {"K-2", "Bell", "bronze", "7"}});
    const std::string document = folder + "/doc.docx", copy = folder + "/docPrev.docx";
    auto played = Play(folder, std::string("open doc.docx\nsave\n") + kBatch);
    ASSERT_EQ(played.status, 0) << played.output << LogText();
    const std::string copyBefore = vorm::testing::ReadFile(copy), documentBefore = vorm::testing::ReadFile(document);
    const unsigned modeBefore = ModeOf(copy);
    const std::string marksBefore = Marks(document);
    {
      std::unique_ptr<vorm::testing::LockHolder> holder;
      if (c.lock) {
        holder = std::make_unique<vorm::testing::LockHolder>(copy, *c.lock);
        ASSERT_TRUE(holder->held());
      } else {
        ASSERT_EQ(::chmod(copy.c_str(), 0444), 0);
      }
      played = Play(folder, std::string("open doc.docx\n") + kBatch, "messagebox ok text \" could not be saved: \"\n");
      EXPECT_EQ(played.status, 1) << played.output << LogText();
      const std::string said = "The previous copy " + copy + " could not be saved: " + c.reason;
      EXPECT_NE(played.output.find(said), std::string::npos) << played.output;
      EXPECT_TRUE(vorm::testing::ReadFile(copy) == copyBefore) << "the held copy was replaced";
      EXPECT_TRUE(vorm::testing::ReadFile(document) == documentBefore) << "the document was written";
      EXPECT_EQ(ModeOf(copy), c.lock ? modeBefore : 0444u) << "the copy's permissions";
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind(".doc", 0), 0u) << entry.path();
    }
    // Let go (and writable again), the copy is replaced by the next run.
    ::chmod(copy.c_str(), 0644);
    played = Play(folder, std::string("open doc.docx\n") + kBatch);
    EXPECT_EQ(played.status, 0) << played.output << LogText();
    EXPECT_FALSE(vorm::testing::ReadFile(copy) == copyBefore) << "the copy was not replaced once let go";
    EXPECT_EQ(Marks(copy), marksBefore) << "the copy is the document as it was";
  }
}

// Half-written picture copies (".picture-HASH.png.PID.part") that a killed
// run left in the picture folder go with the next run on either road, as
// the other leftovers of ended runs do; those of a process that still runs,
// and the user's files, stay.
TEST_F(BatchRuns, HalfWrittenPicturesOfAKilledRunGoWithTheNextRun) {
  const std::string ended = std::to_string(vorm::testing::EndedProcessNumber());
  const std::string running = std::to_string(::getpid());
  const struct {
    const char* click;
    const char* result;
  } roads[] = {{kBatch, "doc.docx"}, {"click \"&Vorm\" \"&Generate Report\"\n", "docRpt.docx"}};
  for (size_t i = 0; i < std::size(roads); ++i) {
    SCOPED_TRACE(roads[i].click);
    const std::string folder = MakeTemplate("parts" + std::to_string(i), "Parts<O>\n<M><R>Item {K}: ({N})\n<r><m>End",
                                            {{"K-1", "Anvil", "iron", "3"}});
    const std::string pictures = folder + "/" + roads[i].result + ".pictures";
    std::filesystem::create_directories(pictures);
    const std::string dead = pictures + "/.picture-0123456789abcdef.png." + ended + ".part";
    const std::string live = pictures + "/.picture-0123456789abcdef.png." + running + ".part";
    const std::string users = pictures + "/.notes." + ended + ".part";
    for (const std::string& file : {dead, live, users}) vorm::testing::WriteFile(file, "half");
    const auto played = Play(folder, std::string("open doc.docx\nsave\n") + roads[i].click);
    ASSERT_EQ(played.status, 0) << played.output << LogText();
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(users));
  }
}

// A picture DISPLAY in a block, in a table row and in a paragraph: over
// one record, then two, then one again, each run shows a picture a record;
// the block of the record new in the second run shows its picture too, and
// goes with it in the third.
TEST_F(BatchRuns, APictureShowsInTheBlockOfARecordNewInALaterRun) {
  const struct {
    const char* what;
    const char* markup;
  } shapes[] = {
      {"in a table row", "Parts<O>\nTable<M0>\n[<R>{K}|@PIC@<r>]<m>End"},
      {"in a paragraph", "Parts<O>\n<M><R>Item {K} @PIC@\n<r><m>End"},
  };
  for (size_t s = 0; s < std::size(shapes); ++s) {
    SCOPED_TRACE(shapes[s].what);
    const std::string folder = root + "/pictures" + std::to_string(s);
    std::filesystem::create_directories(folder + "/data");
    std::filesystem::copy_file(SourceFolder("examples/files/pictures/logo.png"), folder + "/data/logo.png");
    const shapegen::GenShape shape{0, shapes[s].markup, 1, shapegen::Values::kPlain, ""};
    shapegen::WriteGenTemplate(shape, folder + "/doc.docx", "data", root + "/home/vorm.dot");
    const int runs[] = {1, 2, 1};
    for (size_t run = 0; run < std::size(runs); ++run) {
      SCOPED_TRACE("run " + std::to_string(run + 1) + " over " + std::to_string(runs[run]) + " records");
      vorm::testing::WriteFile(folder + "/data/parts.dat",
                               shapegen::GenDataFile(runs[run], shapegen::Values::kPlain, false));
      const auto played = Play(folder, std::string(run == 0 ? "open doc.docx\nsave\n" : "open doc.docx\n") + kBatch);
      ASSERT_EQ(played.status, 0) << played.output << LogText();
      const shapegen::Reading reading = shapegen::ReadDocument(folder + "/doc.docx");
      EXPECT_EQ(reading.broken, "");
      EXPECT_EQ(reading.things, "pictures " + std::to_string(runs[run]) + " notes 0 controls 0") << reading.structure;
    }
  }
}

}  // namespace
}  // namespace shelltest::batchruns
