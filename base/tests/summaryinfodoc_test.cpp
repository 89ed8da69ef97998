/*
 * Checks that a document's summary fields can be read from a compound file, from a zip package and
 * from a document open in the word processor, and that the pickers hand back the user's choice.
 * Small helpers build the input files and return their paths; the summary tests pass a path to
 * readSummary and compare the record it fills. The files share one folder, so their names have to
 * differ between tests. The open-document reader is set through a free function and not on the
 * CSummaryInfoDoc object, so the test that installs it also takes it out again.
 */
#include <gsf/gsf-outfile-zip.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "base/messageids.h"
#include "base/stringfunctions.h"
#include "base/system/pickers.h"
#include "base/system/rootstorage.h"
#include "base/system/summaryinfodoc.h"
#include "base/system/summaryinformation.h"
#include "base/tests/resource_scope.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"

namespace {

using vorm::base::RootStorage;

// The static makes the folder once, on the first call, and later calls return the same path.
// Without it NewFolder would run again for each file name built here.
std::string Folder() {
  static std::string folder = vorm::testing::NewFolder("summarydoc");
  return folder;
}

// A compound file with the given root streams.
std::string CompoundFile(const std::string& name, const std::map<std::string, std::string>& streams) {
  std::string path = Folder() + "/" + name;
  RootStorage storage;
  // EXPECT and not ASSERT: a failing ASSERT leaves through a plain return, which does not compile
  // in a function that returns a string. A failed step is reported and the path still comes back.
  EXPECT_TRUE(storage.create(path));
  for (const auto& [stream, bytes] : streams) EXPECT_TRUE(storage.writeStream(stream, bytes));
  EXPECT_TRUE(storage.commit());
  return path;
}

// Reopens for writing a file that CompoundFile has already committed and let go of, so the summary
// is added beside an existing stream. The seven values equal those in kCore and kApp, so a
// compound file and a package can expect the same fields.
std::string WithSummary(const std::string& name) {
  std::string path = CompoundFile(name, {{"WordDocument", "body"}});
  SummaryInformation summary;
  summary.setApplicationName("VormWord");
  summary.setTitle("Title");
  summary.setSubject("Subject");
  summary.setAuthor("Author");
  summary.setKeywords("Keywords");
  summary.setComments("Comments");
  summary.setTemplate("vorm.dot");
  RootStorage storage;
  EXPECT_TRUE(storage.open(path, true));
  EXPECT_TRUE(summary.writeToStorage(storage));
  return path;
}

// A zip package with the given parts (name, content), as a word processor
// saves a document.
std::string Package(const std::string& name, const std::map<std::string, std::string>& parts) {
  vorm::base::InitializeStorageLibrary();
  std::string path = Folder() + "/" + name;
  GsfOutput* file = gsf_output_stdio_new(path.c_str(), nullptr);
  GsfOutfile* zip = gsf_outfile_zip_new(file, nullptr);
  for (const auto& [part, bytes] : parts) {
    GsfOutfile* folder = zip;
    std::string rest = part;
    std::vector<GsfOutput*> opened;
    // Each pass opens the folder before the next slash and cuts it from the name: "meta/c.xml"
    // opens "meta" and leaves "c.xml", which becomes the stream. A name without a slash goes
    // straight into the root.
    for (size_t slash; (slash = rest.find('/')) != std::string::npos; rest.erase(0, slash + 1)) {
      GsfOutput* child = gsf_outfile_new_child(folder, rest.substr(0, slash).c_str(), TRUE);
      opened.push_back(child);
      folder = GSF_OUTFILE(child);
    }
    GsfOutput* stream = gsf_outfile_new_child(folder, rest.c_str(), FALSE);
    gsf_output_write(stream, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    gsf_output_close(stream);
    g_object_unref(stream);
    // Innermost folder first, so that a child is closed before the folder that holds it.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
      gsf_output_close(*it);
      g_object_unref(*it);
    }
  }
  // A zip's central directory follows its entries and is written at this close, so the package is
  // not complete before it.
  gsf_output_close(GSF_OUTPUT(zip));
  g_object_unref(zip);
  g_object_unref(file);
  return path;
}

// The targets lie in "meta", so a reader has to follow the relationship types to find the two
// parts. A fixed part name would miss them.
const char kPackageRels[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"meta/c.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" Target=\"meta/a.xml\"/>"
    "</Relationships>";
const char kCore[] =
    "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Title</dc:title><dc:subject>Subject</dc:subject>"
    "<dc:creator>Author</dc:creator><cp:keywords>Keywords</cp:keywords><dc:description>Comments</dc:description>"
    "</cp:coreProperties>";
// Holds the two fields that kCore lacks. A package without this part therefore expects an empty
// template and application name.
const char kApp[] =
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
    "<Template>vorm.dot</Template><Application>VormWord</Application></Properties>";

// A compound file with a summary whose root entry names the next entry as
// its left sibling, which no writer does.
std::string WithRootSibling(const std::string& name) {
  const std::string path = WithSummary(name);
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  unsigned char header[0x34] = {};
  file.read(reinterpret_cast<char*>(header), sizeof header);
  // Little-endian number of the first directory sector. The header takes up the place of one
  // sector, hence the + 1: with sector 1 and a shift of 9 the root entry starts at 2 << 9 = 1024.
  const std::streamoff sector = header[0x30] | header[0x31] << 8 | header[0x32] << 16 | header[0x33] << 24;
  const std::streamoff root = (sector + 1) << header[0x1E];
  const char left[4] = {1, 0, 0, 0};
  // The left sibling field lies 0x44 bytes into a directory entry, at 1092 in that example. The
  // seek is also what allows a write to follow a read on the same fstream.
  file.seekp(root + 0x44);
  file.write(left, sizeof left);
  EXPECT_TRUE(file.good()) << path;
  return path;
}

// Sets the order in which the tests list expected values: application name first, template last.
std::vector<std::string> Fields(const SummaryInfoRecord& r) {
  return {r.applicationName.str(), r.title.str(),    r.subject.str(),     r.author.str(),
          r.keywords.str(),        r.comments.str(), r.templateName.str()};
}

// Stands in for the word processor: it knows one path, in whatever case, and fills in the title
// alone. False for other paths lets readSummary go on to the file on disk.
bool OpenInWordProcessor(const VormString& path, SummaryInfoRecord& record) {
  if (!(ToLower(path) == "/docs/open.doc")) return false;
  record.title = "from the word processor";
  return true;
}

}  // namespace

TEST(CSummaryInfoDoc, ReadsTheFilesSummary) {
  std::string corrupt = CompoundFile("corrupt.doc", {{SummaryInformationStreamName, std::string(40, '\x7f')}});
  // An empty field list goes with a read that must fail. A summary stream of no bytes is a
  // successful read with seven empty fields, while a file without the stream is a failure.
  struct Case {
    std::string path;
    bool read;
    std::vector<std::string> fields;
  } cases[] = {
      {vorm::testing::WriteFile(Folder() + "/plain.txt", "not a compound file"), false, {}},
      {Folder() + "/missing.doc", false, {}},
      {CompoundFile("nosummary.doc", {{"WordDocument", "body"}}), false, {}},
      {corrupt, false, {}},
      {WithRootSibling("rootsibling.doc"), false, {}},
      {CompoundFile("empty.doc", {{SummaryInformationStreamName, ""}}), true, {"", "", "", "", "", "", ""}},
      {WithSummary("full.doc"), true, {"VormWord", "Title", "Subject", "Author", "Keywords", "Comments", "vorm.dot"}},
      // Packages, deliberately read too (the word processor saves every
      // document as one): the properties parts are found through the
      // package's relationships, wherever they lie.
      {Package("full.docx", {{"_rels/.rels", kPackageRels}, {"meta/c.xml", kCore}, {"meta/a.xml", kApp}}), true,
       {"VormWord", "Title", "Subject", "Author", "Keywords", "Comments", "vorm.dot"}},
      {Package("coreonly.dotx", {{"_rels/.rels", kPackageRels}, {"meta/c.xml", kCore}}), true,
       {"", "Title", "Subject", "Author", "Keywords", "Comments", ""}},
      {Package("norels.docx", {{"meta/c.xml", kCore}}), false, {}},
      {Package("badcore.docx", {{"_rels/.rels", kPackageRels}, {"meta/c.xml", "<cp:core"}}), false, {}},
  };
  // One object serves all the cases, so a failed read must not spoil the next one.
  CSummaryInfoDoc document;
  for (const auto& c : cases) {
    SummaryInfoRecord record;
    // A successful read has to replace this title even when the file has none: empty.doc expects
    // "" here. After a failed read the record is not compared.
    record.title = "untouched";
    EXPECT_EQ(document.readSummary(c.path.c_str(), record), c.read) << c.path;
    if (c.read) {
      EXPECT_EQ(Fields(record), c.fields) << c.path;
    }
  }
}

// Deliberately opened for reading only, never first for reading and writing:
// a file the user may not write is read all the same.
TEST(CSummaryInfoDoc, ReadsAReadOnlyFileWithoutChangingIt) {
  std::string path = WithSummary("readonly.doc");
  ::chmod(path.c_str(), 0444);
  // Compared with the bytes after the read. This check still counts when the tests run as root,
  // whom mode 0444 does not keep from writing.
  std::string before = vorm::testing::ReadFile(path);
  CSummaryInfoDoc document;
  SummaryInfoRecord record;
  EXPECT_TRUE(document.readSummary(path.c_str(), record));
  EXPECT_EQ(record.title.str(), "Title");
  EXPECT_EQ(vorm::testing::ReadFile(path), before);
}

TEST(CSummaryInfoDoc, AnOpenDocumentIsReadFromTheWordProcessor) {
  // Stays installed until it is replaced, so the nullptr at the end is needed for later tests. The
  // checks between are EXPECTs, which do not leave the test early and skip it.
  vorm::base::SetOpenDocumentSummaryReader(OpenInWordProcessor);
  CSummaryInfoDoc document;
  SummaryInfoRecord record;
  EXPECT_TRUE(document.readSummary("/Docs/OPEN.doc", record));
  EXPECT_EQ(Fields(record), (std::vector<std::string>{"", "from the word processor", "", "", "", "", ""}));
  std::string onDisk = WithSummary("closed.doc");
  // The reader declines this path, so the title must come from the file and replace the one left
  // in the record.
  EXPECT_TRUE(document.readSummary(onDisk.c_str(), record));
  EXPECT_EQ(record.title.str(), "Title");
  vorm::base::SetOpenDocumentSummaryReader(nullptr);
}

TEST(Pickers, FolderPicker) {
  ResourceScope resources{{kMsgChooseFileOrFolder, "Choose a file or folder"}, {kMsgChooseFolder, "Choose a folder"}};
  // Each script line answers one dialog, in order: first a choice, then a cancel.
  auto driver = vorm::testing::ScriptDialogs("folder " + Folder() + "\nfolder cancel\n");
  VormString path("/start");
  BrowseForFolder(path, nullptr, true);
  EXPECT_EQ(path.str(), Folder());
  path = "/start";
  // The last argument picks the title: true asks for a file or folder, false for a folder. A
  // cancel empties the path and does not leave "/start" in it.
  BrowseForFolder(path, nullptr, false);
  EXPECT_EQ(path.str(), "");
  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 2u);
  EXPECT_EQ(transcript[0].title, "Choose a file or folder");
  EXPECT_EQ(transcript[1].title, "Choose a folder");
}

TEST(Pickers, FilePicker) {
  std::string file = vorm::testing::WriteFile(Folder() + "/chosen.doc", "x");
  auto driver = vorm::testing::ScriptDialogs("file " + file + "\nfile cancel\n");
  VormString path("initial.doc");
  BrowseForFile(path, "Documents (*.doc)|*.doc|All files (*.*)|*.*||", nullptr);
  EXPECT_EQ(path.str(), file);
  path = "initial.doc";
  BrowseForFile(path, "Documents (*.doc)|*.doc||", nullptr);
  EXPECT_EQ(path.str(), "");
  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 2u);
  // The dialog was shown with the path passed in, so the incoming value is its initial text.
  EXPECT_EQ(transcript[0].text, "initial.doc");
}
