// Reading and saving packages: recognition by content, parts we do not
// model kept byte for byte, bad input refused with a clear error, and saves
// that never destroy the previous file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/word/docx/deflate.h"
#include "platform/word/docx/package.h"
#include "platform/word/docx/xml.h"
#include "platform/word/model/document.h"

namespace fs = std::filesystem;
using namespace vorm::word;
using vorm::word::docx::Package;

namespace {

std::string Data(const std::string& name) { return std::string(VORM_WORD_TEST_DATA) + "/" + name; }

std::string Scratch(const std::string& name) { return vorm::testing::NewFolder("pkg") + "/" + name; }

// Adds paragraphs with a comment each; the main and comments parts of 3000
// are kept compressed when they are read.
void AddLongText(Document& doc, int paragraphs = 3000) {
  for (int i = 0; i < paragraphs; ++i) {
    const int32_t end = doc.length(Story::Main) - 1;
    doc.insertText(Story::Main, end, "Paragraph " + std::to_string(i) + " of a long document\r");
    doc.addComment(end, end + 9, "comment " + std::to_string(i), "Vorm", "V");
  }
}

// A document whose main and comments parts are large enough to be kept compressed.
std::unique_ptr<Document> LongDocumentWithComments() {
  auto doc = Document::New();
  AddLongText(*doc);
  return doc;
}

uint32_t LittleEndian(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

// A zip file's bytes with the times and dates of its entries blanked, in
// their local headers and in the central directory: what a save writes,
// apart from when.
std::string Untimed(std::string zip) {
  size_t at = 0;
  while (at + 30 <= zip.size()) {
    const uint32_t signature = LittleEndian(zip, at, 4);
    if (signature == 0x04034b50) {
      zip.replace(at + 10, 4, 4, '\0');
      at += 30 + LittleEndian(zip, at + 26, 2) + LittleEndian(zip, at + 28, 2) + LittleEndian(zip, at + 18, 4);
    } else if (signature == 0x02014b50) {
      zip.replace(at + 12, 4, 4, '\0');
      at += 46 + LittleEndian(zip, at + 28, 2) + LittleEndian(zip, at + 30, 2) + LittleEndian(zip, at + 32, 2);
    } else {
      break;
    }
  }
  return zip;
}

// Keeps this thread, and the threads it starts, on one core and first in
// first out for as long as it lives, where the system allows it: a thread
// woken runs only once the one running waits.
class OneCore {
 public:
  OneCore() {
    ::sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    ::sched_setaffinity(0, sizeof one, &one);
    policy_ = ::sched_getscheduler(0);
    ::sched_getparam(0, &param_);
    sched_param fifo{};
    fifo.sched_priority = 1;
    ::sched_setscheduler(0, SCHED_FIFO, &fifo);
  }
  ~OneCore() {
    ::sched_setscheduler(0, policy_, &param_);
    ::sched_setaffinity(0, sizeof before_, &before_);
  }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;

 private:
  cpu_set_t before_{};
  int policy_ = SCHED_OTHER;
  sched_param param_{};
};

// A document file in a folder of its own, as it was before a save.
struct OldFile {
  std::string dir, path, bytes;
};

OldFile MakeOldFile(const std::string& hint) {
  OldFile f;
  f.dir = vorm::testing::NewFolder(hint);
  f.path = f.dir + "/report.docx";
  fs::copy_file(Data("comments-rich-para.docx"), f.path);
  f.bytes = vorm::testing::ReadFile(f.path);
  return f;
}

// `levels` elements, each inside the one before.
std::string Nested(int levels) {
  std::string xml;
  xml.reserve(static_cast<size_t>(levels) * 7);
  for (int i = 0; i < levels; ++i) xml += "<x>";
  for (int i = 0; i < levels; ++i) xml += "</x>";
  return xml;
}

int RegularFilesIn(const std::string& dir) {
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  return files;
}

// A copy of `from` at `to` whose part `part` holds `bytes`, written as
// another tool writes it, past the checks of our own saving.
void CopyWithPart(const std::string& from, const std::string& to, const std::string& part, const std::string& bytes) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  int err = 0;
  zip_t* za = zip_open(to.c_str(), 0, &err);
  ASSERT_NE(za, nullptr) << to;
  zip_source_t* source = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
  ASSERT_NE(source, nullptr);
  ASSERT_GE(zip_file_add(za, part.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0) << zip_strerror(za);
  ASSERT_EQ(zip_close(za), 0);
}

}  // namespace

TEST(WordPackage, DocumentIsRecognisedByContentWhateverItsName) {
  for (const char* name : {"vorm.dot", "report.doc", "x.wiz", "no-extension"}) {
    const std::string path = Scratch(name);
    fs::copy_file(Data("comments-rich-para.docx"), path);
    auto doc = Document::Open(path);
    EXPECT_EQ(doc->commentCount(), 4) << name;
  }
}

TEST(WordPackage, PartsWeDoNotModelAreWrittenBackByteForByte) {
  for (const char* name : {"comments-rich-para.docx", "having-images.docx", "hdr-header-footer.docx",
                           "shp-inline-shape-access.docx", "tbl-cell-props.docx"}) {
    const Package before = Package::Read(Data(name));
    auto doc = Document::Open(Data(name));
    doc->insertText(Story::Main, 0, "edited ");
    const std::string out = Scratch(name);
    doc->saveAs(out);
    const Package after = Package::Read(out);
    for (const auto& part : before.partNames()) {
      if (part == "word/document.xml" || part == "word/comments.xml") continue;
      ASSERT_TRUE(after.has(part)) << name << " lost " << part;
      EXPECT_EQ(before.data(part), after.data(part)) << name << " changed " << part;
    }
  }
}

// Makes the file at `path` a copy of comments-rich-para.docx whose part
// `part` is named `name` (as many bytes) in the zip's local header and its
// directory.
std::function<void(const std::string&)> Renamed(const std::string& name, const std::string& part) {
  return [name, part](const std::string& path) {
    std::string bytes = vorm::testing::ReadFile(Data("comments-rich-para.docx"));
    ASSERT_EQ(name.size(), part.size()) << name;
    int found = 0;
    for (size_t at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1), ++found)
      bytes.replace(at, part.size(), name);
    ASSERT_EQ(found, 2) << part << " is in the local header and in the directory";
    vorm::testing::WriteFile(path, bytes);
  };
}

TEST(WordPackage, BadInputGivesAClearErrorNamingFileAndProblem) {
  struct Case {
    const char* what;
    const char* expect;  // part of the message
    std::function<void(const std::string& path)> make;
  };
  auto rewrite = [](const char* from, std::function<void(Package&)> change) {
    return [from, change](const std::string& path) {
      Package p = Package::Read(Data(from));
      change(p);
      p.Write(path);
    };
  };
  const std::vector<Case> cases = {
      {"not a zip", "not a zip", [](const std::string& path) { vorm::testing::WriteFile(path, "plain text, no zip"); }},
      {"truncated zip", "damaged or truncated zip package",
       [](const std::string& path) {
         std::string bytes = vorm::testing::ReadFile(Data("comments-rich-para.docx"));
         vorm::testing::WriteFile(path, bytes.substr(0, bytes.size() / 2));
       }},
      {"damaged zip directory", "damaged or truncated zip package (its directory of parts cannot be read)",
       [](const std::string& path) {
         std::string bytes = vorm::testing::ReadFile(Data("comments-rich-para.docx"));
         bytes[bytes.find("PK\x01\x02") + 3] = '\x09';  // the first entry's signature
         vorm::testing::WriteFile(path, bytes);
       }},
      {"no content types", "[Content_Types].xml",
       rewrite("comments-rich-para.docx", [](Package& p) { p.remove("[Content_Types].xml"); })},
      {"no main document", "no main document part",
       rewrite("comments-rich-para.docx",
               [](Package& p) {
                 p.set("_rels/.rels",
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
               })},
      {"main part missing", "word/document.xml", rewrite("comments-rich-para.docx", [](Package& p) { p.remove("word/document.xml"); })},
      {"malformed XML", "malformed XML",
       rewrite("comments-rich-para.docx", [](Package& p) { p.set("word/document.xml", "<w:document><w:body>"); })},
      // The error is the first libxml2 meets, not one that follows from it.
      {"a NUL in a text", "word/document.xml is malformed XML: Char 0x0 out of allowed range",
       rewrite("comments-rich-para.docx",
               [](Package& p) {
                 std::string xml = p.data("word/document.xml");
                 xml.insert(xml.find("<w:t>") + 5, std::string("a\0b", 3));
                 p.set("word/document.xml", xml);
               })},
      {"a \"<\" in an attribute", "word/document.xml is malformed XML: Unescaped '<' not allowed in attributes values",
       rewrite("comments-rich-para.docx",
               [](Package& p) {
                 std::string xml = p.data("word/document.xml");
                 xml.insert(xml.find("<w:t>") + 4, " w:x=\"a<b\"");
                 p.set("word/document.xml", xml);
               })},
      {"document type declaration", "document type declaration",
       rewrite("comments-rich-para.docx",
               [](Package& p) {
                 p.set("word/document.xml",
                       "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                       "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                       "<w:body><w:p><w:r><w:t>&x;</w:t></w:r></w:p></w:body></w:document>");
               })},
      // Read as a stream, a part is looked at whole all the same: past the
      // root's end, behind a long prolog, deep inside a paragraph.
      {"content after the document's end", "malformed XML",
       rewrite("comments-rich-para.docx",
               [](Package& p) { p.set("word/document.xml", p.data("word/document.xml") + std::string(5000, ' ') + "<w:p/>"); })},
      {"document type declaration behind a long comment", "document type declaration",
       rewrite("comments-rich-para.docx",
               [](Package& p) {
                 const std::string xml = p.data("word/document.xml");
                 p.set("word/document.xml", "<?xml version=\"1.0\"?><!--" + std::string(10000, 'x') +
                                                "--><!DOCTYPE d [<!ENTITY x \"x\">]>" + xml.substr(xml.find("<w:document")));
               })},
      {"undeclared prefix inside a paragraph", "Namespace prefix",
       rewrite("comments-rich-para.docx",
               [](Package& p) {
                 std::string xml = p.data("word/document.xml");
                 xml.insert(xml.find("<w:r>"), "<x:unknown/>");
                 p.set("word/document.xml", xml);
               })},
      {"relationship to a missing part", "missing part word/settings.xml",
       rewrite("comments-rich-para.docx", [](Package& p) { p.remove("word/settings.xml"); })},
      {"picture without its media part", "word/media/image1.png",
       rewrite("having-images.docx", [](Package& p) {
         // Drop the media part but keep the relationship pointing at it.
         p.remove("word/media/image1.png");
       })},
      {"comments part of another kind", "word/comments.xml is not a comments part",
       rewrite("comments-rich-para.docx",
               [](Package& p) {
                 p.set("word/comments.xml",
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
               })},
      // Read, the drawing would be kept as markup and written back inside a
      // root that declares the prefixes: a picture without its relationship.
      {"undeclared prefix", "Namespace prefix",
       rewrite("comments-rich-para.docx",
               [](Package& p) {
                 p.set("word/comments.xml",
                       "<w:comments xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                       "<w:comment w:id=\"0\"><w:p><w:r><w:drawing><wp:inline><a:graphic><a:graphicData><pic:pic>"
                       "<pic:blipFill><a:blip r:embed=\"rId9\"/></pic:blipFill></pic:pic></a:graphicData>"
                       "</a:graphic></wp:inline></w:drawing></w:r></w:p></w:comment></w:comments>");
               })},
      // Elements nested deeper than any document nests them: refused with
      // the part named, read element by element, checked whole, or parsed
      // as a tree.
      {"elements nested 100,000 deep inside a paragraph", "word/document.xml nests its elements more than 256 levels",
       rewrite("comments-rich-para.docx",
               [](Package& p) {
                 std::string xml = p.data("word/document.xml");
                 xml.insert(xml.find("<w:r>"), Nested(100000));
                 p.set("word/document.xml", xml);
               })},
      {"elements nested deep behind a long prolog", "word/document.xml nests its elements more than 256 levels",
       rewrite("comments-rich-para.docx",
               [](Package& p) {
                 std::string xml = p.data("word/document.xml");
                 xml.insert(xml.find("<w:r>"), Nested(300));
                 p.set("word/document.xml", "<?xml version=\"1.0\"?><!--" + std::string(10000, 'x') + "-->" +
                                                xml.substr(xml.find("<w:document")));
               })},
      {"elements nested deep in a part read whole", "[Content_Types].xml nests its elements more than 256 levels",
       rewrite("comments-rich-para.docx",
               [](Package& p) {
                 std::string xml = p.data("[Content_Types].xml");
                 xml.insert(xml.find("<Default"), Nested(257));
                 p.set("[Content_Types].xml", xml);
               })},
      // Names that a tool unpacking the report would follow out of its
      // folder, and two parts of one name: each name is written over
      // another part's of the same length.
      {"a part named with ..", "the part name word/../../x/evil leads outside the package",
       Renamed("word/../../x/evil", "word/settings.xml")},
      {"a part named with .. and backslashes", "the part name word\\..\\..\\ab.xml leads outside the package",
       Renamed("word\\..\\..\\ab.xml", "word/settings.xml")},
      {"a part named from the root", "the part name /etc/passwd/xyz leads outside the package",
       Renamed("//etc/passwd/xyz", "docProps/app.xml")},
      {"two parts of one name", "two of its parts share one name", Renamed("word/settings.xml", "docProps/core.xml")},
      {"two parts of one name but for case",
       "two of its parts share the name word/settings.xml (part names do not tell case apart: WORD/settings.xml is the other)",
       Renamed("WORD/settings.xml", "docProps/core.xml")},
      // Its directory claims a petabyte for a part of a few hundred bytes.
      {"entry claiming a huge size", "_rels/.rels",
       [](const std::string& path) { fs::copy_file(Data("zip-entry-claims-huge-size.docx"), path); }},
  };
  for (const auto& c : cases) {
    const std::string path = Scratch("bad.docx");
    c.make(path);
    try {
      Document::Open(path);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const WordError& e) {
      EXPECT_EQ(e.kind(), WordError::Kind::BadFile) << c.what;
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

// A file another program holds locked (another word processor's document)
// is not replaced under it: the save fails naming the file and the holder,
// and the file stays as it was. Unlocked, the same save replaces it.
TEST(WordPackage, AFileAnotherProcessHoldsLockedIsNotReplaced) {
  const Package package = Package::Read(Data("comments-rich-para.docx"));
  for (const auto kind : {vorm::testing::LockHolder::Kind::kFlock, vorm::testing::LockHolder::Kind::kFcntl}) {
    SCOPED_TRACE(kind == vorm::testing::LockHolder::Kind::kFcntl ? "fcntl" : "flock");
    const std::string path = Scratch("held.docx");
    vorm::testing::WriteFile(path, "the other program's file");
    {
      const vorm::testing::LockHolder holder(path, kind);
      ASSERT_TRUE(holder.held());
      try {
        package.Write(path);
        ADD_FAILURE() << "replaced";
      } catch (const WordError& e) {
        EXPECT_NE(std::string(e.what()).find(path + ": it is in use by process " + std::to_string(holder.pid())),
                  std::string::npos)
            << e.what();
      }
      EXPECT_EQ(vorm::testing::ReadFile(path), "the other program's file");
    }
    package.Write(path);
    EXPECT_NE(vorm::testing::ReadFile(path), "the other program's file");
  }
}

TEST(WordPackage, MissingFileIsAnIoError) {
  try {
    Document::Open(Scratch("absent.docx"));
    FAIL() << "opened";
  } catch (const WordError& e) {
    EXPECT_EQ(e.kind(), WordError::Kind::Io);
  }
}

TEST(WordPackage, FailedSaveLeavesThePreviousFileAndNoLitter) {
  const auto [dir, path, original] = MakeOldFile("save");
  auto doc = Document::Open(path);
  doc->insertText(Story::Main, 0, "changed ");
  // A target whose folder does not exist cannot be written.
  EXPECT_THROW(doc->saveAs(dir + "/missing/report.docx"), WordError);
  // A target that is a folder cannot be replaced.
  fs::create_directory(dir + "/folder.docx");
  EXPECT_THROW(doc->saveAs(dir + "/folder.docx"), WordError);
  EXPECT_EQ(vorm::testing::ReadFile(path), original);
  EXPECT_EQ(RegularFilesIn(dir), 1);
  doc->save();
  EXPECT_EQ(Document::Open(path)->text(Story::Main, 0, 8), "changed ");
}

// A package whose XML part would not read back (a part kept as read from
// another tool's file, or written so) replaces nothing: the save fails
// naming the part and why, the file stays as it was, and what was written
// is kept beside it as a failed result, unless the target is a working
// file of a program's (a name starting with "."), which is not kept.
TEST(WordPackage, APackageThatWouldNotReadBackReplacesNothing) {
  const struct {
    const char* what;
    const char* part;
    const char* bytes;
    const char* said;
  } cases[] = {
      {"an unbound prefix", "customXml/item1.xml", "<x:data xmlns:y=\"urn:y\"><x:v/></x:data>",
       "part customXml/item1.xml is malformed XML: Namespace prefix x on data is not defined (line 1)"},
      {"markup cut short", "word/fontTable.xml", "<?xml version=\"1.0\"?><w:fonts xmlns:w=\"urn:w\"><w:font",
       "part word/fontTable.xml is malformed XML: "},
      {"a relationships part of another tool's", "customXml/_rels/item1.xml.rels", "<Relationships><a:b/></Relationships>",
       "part customXml/_rels/item1.xml.rels is malformed XML: Namespace prefix a on b is not defined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [dir, path, original] = MakeOldFile("unreadable");
    const std::string broken = dir + "/broken.docx";
    CopyWithPart(Data("comments-rich-para.docx"), broken, c.part, c.bytes);
    EXPECT_NE(docx::WhyUnreadable(broken, "broken.docx").find(c.said), std::string::npos)
        << docx::WhyUnreadable(broken, "broken.docx");
    auto doc = Document::Open(broken);  // the part is kept as read, unread
    doc->insertText(Story::Main, 0, "changed ");
    std::string said;
    try {
      doc->saveAs(path);
    } catch (const WordError& e) {
      said = e.what();
    }
    EXPECT_EQ(said.rfind(path + ": " + c.said, 0), 0u) << said;
    EXPECT_NE(said.find(path + " was not replaced, what was written is kept as " + dir + "/reportFailed.docx"),
              std::string::npos)
        << said;
    EXPECT_EQ(vorm::testing::ReadFile(path), original);
    // What was written is there to look at, whole.
    EXPECT_NE(docx::WhyUnreadable(dir + "/reportFailed.docx", "kept").find(c.said), std::string::npos);
    EXPECT_EQ(Document::Open(dir + "/reportFailed.docx")->text(Story::Main, 0, 8), "changed ");
    // A program's working file is not kept; nothing else is left.
    EXPECT_THROW(doc->saveAs(dir + "/.working.docx"), WordError);
    EXPECT_FALSE(fs::exists(dir + "/.workingFailed.docx"));
    EXPECT_EQ(RegularFilesIn(dir), 3);  // report.docx, broken.docx, reportFailed.docx
  }
}

// A save writes its story parts into the file as they are compressed when
// every part before them is settled, and otherwise holds them until it is:
// whatever the package's order, its pictures and its properties, the file
// is the one the package read back writes whole (the times of its entries
// aside; its story parts are large enough to be copied as they were read),
// and the document reads back as it was. Short parts are streamed one after
// the other on one core, where the file's thread takes the bytes handed to
// it only when the writer waits: the next part's bytes may be handed over
// before it has seen the first part end.
TEST(WordPackage, AFileWrittenAsItsStoriesAreIsTheOneWrittenWhole) {
  const struct {
    const char* name;
    const char* file;  // "" for a new document
    bool commentPicture;
    int paragraphs;
  } cases[] = {
      {"a new document, its comments part new", "", false, 3000},
      {"a short new document", "", false, 2},
      {"relationships before the main part, a picture in a comment", "comments-rich-para.docx", false, 3000},
      {"pictures in the main story, its comments part new", "having-images.docx", false, 3000},
      {"properties first, content types last", "commands.docx", false, 3000},
      {"a picture in a new comment: a relationships part comes", "", true, 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = *c.file ? Document::Open(Data(c.file)) : Document::New();
    const int comments = doc->commentCount();
    AddLongText(*doc, c.paragraphs);
    if (c.commentPicture) {
      const ObjectId id = doc->addComment(0, 1, "see ", "Vorm", "V");
      doc->addPicture(Story::Comments, doc->commentText(id).second, Data("red-96x48.png"), false, true);
    }
    const std::string dir = vorm::testing::NewFolder("streamed");
    if (c.paragraphs < 3000) {
      OneCore one;
      doc->saveAs(dir + "/streamed.docx");
    } else {
      doc->saveAs(dir + "/streamed.docx");
    }
    auto back = Document::Open(dir + "/streamed.docx");
    if (c.paragraphs >= 3000) {
      Package::Read(dir + "/streamed.docx").Write(dir + "/whole.docx");
      EXPECT_EQ(Untimed(vorm::testing::ReadFile(dir + "/streamed.docx")), Untimed(vorm::testing::ReadFile(dir + "/whole.docx")));
    }
    EXPECT_EQ(back->text(Story::Main, 0, back->length(Story::Main)), doc->text(Story::Main, 0, doc->length(Story::Main)));
    EXPECT_EQ(back->commentCount(), comments + c.paragraphs + (c.commentPicture ? 1 : 0));
    EXPECT_EQ(back->pictureCount(Story::Comments), doc->pictureCount(Story::Comments));
  }
}

// A save whose file cannot be written whole (the disk full as the main
// part streams into it, or at its very end) says so, naming the file, and
// leaves the old file as it was and no save file beside it; the document
// saves once the disk has room again.
TEST(WordPackage, ASaveThatCannotWriteItsFileMidwayLeavesTheOldFile) {
  const auto [dir, path, original] = MakeOldFile("full");
  auto doc = Document::Open(path);
  AddLongText(*doc);
  doc->saveAs(dir + "/probe.docx");
  const rlim_t whole = fs::file_size(dir + "/probe.docx");
  fs::remove(dir + "/probe.docx");
  for (const rlim_t room : {rlim_t{16} << 10, whole - 64}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " of " + std::to_string(whole) + " bytes");
    try {
      const vorm::testing::FileSizeLimit full(room);
      doc->saveAs(path);
      FAIL() << "saved";
    } catch (const WordError& e) {
      EXPECT_EQ(e.kind(), WordError::Kind::Io);
      EXPECT_NE(std::string(e.what()).find(path + ": cannot write the file"), std::string::npos) << e.what();
    }
    EXPECT_EQ(vorm::testing::ReadFile(path), original);
    EXPECT_EQ(RegularFilesIn(dir), 1);
  }
  doc->saveAs(path);
  EXPECT_EQ(Document::Open(path)->commentCount(), 3004);
}

// A save given up while a part streams into its file (its writer failed)
// ends the file's writing and leaves the old file as it was.
TEST(WordPackage, ASaveGivenUpWhileAPartStreamsLeavesTheOldFile) {
  const auto [dir, path, original] = MakeOldFile("givenup");
  const Package pkg = Package::Read(path);
  try {
    docx::PackageWriter file(pkg, path, {"word/document.xml", "word/comments.xml"});
    docx::DeflateSink* sink = file.stream("word/document.xml");
    ASSERT_NE(sink, nullptr);
    docx::DeflateStream z(docx::kDeflateLevel, 1, sink);
    for (int i = 0; i < 40000; ++i) z.write("<w:p><w:r><w:t>Row " + std::to_string(i * 7919 % 10007) + " of many</w:t></w:r></w:p>");
    throw WordError(WordError::Kind::InvalidOperation, "the writer failed");
  } catch (const WordError& e) {
    EXPECT_STREQ(e.what(), "the writer failed");
  }
  EXPECT_EQ(vorm::testing::ReadFile(path), original);
  EXPECT_EQ(RegularFilesIn(dir), 1);
}

// A save goes through one file of its own beside the target; the save files
// of the target that a writer left when it died are removed, and no other.
TEST(WordPackage, ASaveRemovesTheSaveFilesOfWritersThatDiedAndNoOther) {
  const std::string dir = vorm::testing::NewFolder("stale");
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string gone = std::to_string(ended), me = std::to_string(::getpid());
  const struct {
    std::string name;
    bool stays;
  } files[] = {
      {".report.docx." + gone + ".a1B2c3.tmp", false},
      {".report.docx." + gone + ".run.tmp", false},
      {"..report.docx." + gone + ".run.tmp." + gone + ".a1B2c3.tmp", false},  // the save of a save file
      {"...report.docx." + gone + ".a1B2c3.tmp", true},
      {".report.docx." + me + ".a1B2c3.tmp", true},   // a live writer's
      {".report.docx." + gone + ".held01.tmp", true},  // locked by a writer on another machine
      {".other.docx." + gone + ".a1B2c3.tmp", true},   // another file's
      {".report.docx." + gone + ".a1-B2.tmp", true},   // not a name of ours
      {"report.docx." + gone + ".a1B2c3.tmp", true},
  };
  for (const auto& f : files) vorm::testing::WriteFile(dir + "/" + f.name, "x");
  const int held = ::open((dir + "/.report.docx." + gone + ".held01.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  LongDocumentWithComments()->saveAs(dir + "/report.docx");
  ::close(held);
  for (const auto& f : files) EXPECT_EQ(fs::exists(dir + "/" + f.name), f.stays) << f.name;
  int others = 0;
  for (const auto& e : fs::directory_iterator(dir)) others += e.path().filename().string().find(".report.docx." + me) == 0;
  EXPECT_EQ(others, 1) << "no save file of this process is left but the one made up above";
  EXPECT_EQ(Document::Open(dir + "/report.docx")->commentCount(), 3000);
}

TEST(WordPackage, PartsCompressedWhileWrittenReadBackWholeBeforeAndAfterSaving) {
  // Written in pieces of every size, larger than the stream's own buffers.
  std::string whole;
  docx::DeflateStream z;
  for (int i = 0; i < 20000; ++i) {
    const std::string piece = "<w:p>" + std::string(static_cast<size_t>(i % 97), 'a' + i % 26) + "</w:p>";
    whole += piece;
    z.write(piece);
  }
  z.write("");
  const docx::DeflatedPart packed = z.finish();
  EXPECT_EQ(packed.size, whole.size());
  EXPECT_LT(packed.bytes.size(), whole.size() / 4);
  EXPECT_EQ(docx::Inflate(packed), whole);

  Package pkg = Package::Read(Data("comments-rich-para.docx"));
  pkg.setDeflated("word/extra.xml", packed, "application/xml");
  EXPECT_EQ(pkg.data("word/extra.xml"), whole);  // read before saving: expanded in place
  pkg.setDeflated("word/extra.xml", packed);
  const std::string out = Scratch("deflated.docx");
  pkg.Write(out);
  const Package back = Package::Read(out);
  EXPECT_EQ(back.data("word/extra.xml"), whole);
  EXPECT_EQ(back.contentType("word/extra.xml"), "application/xml");
  EXPECT_EQ(back.data("word/styles.xml"), pkg.data("word/styles.xml"));
}

TEST(WordPackage, DamagedCompressedPartIsAnError) {
  docx::DeflateStream z;
  z.write(std::string(5000, 'x'));
  docx::DeflatedPart packed = z.finish();
  packed.bytes.resize(packed.bytes.size() / 2);
  EXPECT_THROW(docx::Inflate(packed), WordError);
}

TEST(WordPackage, APartThatExpandsBeyondTheLimitIsRefusedUnread) {
  const struct {
    docx::ReadLimits limits;
    const char* says;
  } cases[] = {
      {{.part = 1000}, "expands to more than 1000 bytes, more than a document part may hold"},
      {{.total = 4000}, "the parts expand to more than 4000 bytes in all"},
      {{.ratio = 2, .ratioFrom = 1000}, "expands to more than 2 times its"},
  };
  for (const auto& c : cases) {
    try {
      Package::Read(Data("comments-rich-para.docx"), c.limits);
      ADD_FAILURE() << c.says << ": read";
    } catch (const WordError& e) {
      EXPECT_EQ(e.kind(), WordError::Kind::BadFile);
      EXPECT_EQ(std::string(e.what()).rfind(Data("comments-rich-para.docx") + ": ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_NO_THROW(Package::Read(Data("comments-rich-para.docx")));
}

// A small file whose main part expands a thousandfold to more than the
// limits let a part that large (a zip bomb) is refused before the part is
// read, naming the file and the limit.
TEST(WordPackage, APartThatExpandsFarBeyondItsSizeInTheFileIsRefused) {
  const docx::ReadLimits limits;
  Package pkg = Package::Read(Data("comments-rich-para.docx"));
  docx::DeflateStream z;
  z.write("<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
          "<w:body>");
  const std::string paragraph = "<w:p><w:r><w:t>x</w:t></w:r></w:p>";
  std::string block;
  while (block.size() < (1u << 20)) block += paragraph;
  for (uint64_t written = 0; written <= limits.ratioFrom; written += block.size()) z.write(block);
  z.write("</w:body></w:document>");
  docx::DeflatedPart bomb = z.finish();
  ASSERT_GT(bomb.size / bomb.bytes.size(), limits.ratio);
  pkg.setDeflated("word/document.xml", std::move(bomb));
  const std::string path = Scratch("bomb.docx");
  pkg.Write(path);
  try {
    Document::Open(path);
    FAIL() << "opened";
  } catch (const WordError& e) {
    EXPECT_EQ(e.kind(), WordError::Kind::BadFile);
    EXPECT_EQ(std::string(e.what()).rfind(path + ": part word/document.xml expands to more than " +
                                              std::to_string(limits.ratio) + " times",
                                          0),
              0u)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("a zip bomb"), std::string::npos) << e.what();
  }
}

// A run of text longer than libxml2 takes by default is read whole: the
// parser's size limits are lifted for the part that needs it.
TEST(WordPackage, AVeryLongRunOfTextReadsWhole) {
  Package p = Package::Read(Data("comments-rich-para.docx"));
  const std::string text(10'500'000, 'x');
  p.set("word/document.xml",
        "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:r><w:t>" + text + "</w:t></w:r></w:p></w:body></w:document>");
  const std::string path = Scratch("long.docx");
  p.Write(path);
  auto doc = Document::Open(path);
  EXPECT_EQ(doc->length(Story::Main), static_cast<int32_t>(text.size()) + 1);
}

// Markup nested as deep as a part may nest it is read and written back as
// it stands.
TEST(WordPackage, MarkupNestedToTheLimitIsKept) {
  Package p = Package::Read(Data("comments-rich-para.docx"));
  std::string xml = p.data("word/document.xml");
  // Inside the document, the body and a paragraph: the last level nests
  // as deep as a part may.
  const int levels = vorm::word::xml::kMaxNesting - 3;
  const std::string nested = Nested(levels);
  xml.insert(xml.find("<w:r>"), nested);
  p.set("word/document.xml", xml);
  const std::string path = Scratch("deep.docx");
  p.Write(path);
  auto doc = Document::Open(path);
  const std::string saved = Scratch("deep-saved.docx");
  doc->saveAs(saved);
  // The innermost element, empty, is written closed in itself.
  const size_t open = 3 * static_cast<size_t>(levels);
  const std::string written = nested.substr(0, open - 3) + "<x/>" + nested.substr(open + 4);
  EXPECT_NE(Package::Read(saved).data("word/document.xml").find(written), std::string::npos);
}

// A large part is kept compressed as it was read and expanded only as it is
// read: a long document with comments reads back the same, before and after
// saving it again, and damage inside such a part is found when the package
// is read, as it is in a part read whole.
TEST(WordPackage, LargePartsKeptCompressedReadBackWholeAndTheirDamageIsFound) {
  auto doc = LongDocumentWithComments();
  const std::string path = Scratch("large.docx");
  doc->saveAs(path);
  for (const char* part : {"word/document.xml", "word/comments.xml"})
    ASSERT_GT(Package::Read(path).data(part).size(), Package::kKeepCompressedFrom) << part;
  auto same = [&](const std::string& file) {
    auto back = Document::Open(file);
    for (Story story : {Story::Main, Story::Comments})
      EXPECT_EQ(back->text(story, 0, back->length(story)), doc->text(story, 0, doc->length(story))) << file;
    EXPECT_EQ(back->commentCount(), 3000) << file;
    EXPECT_EQ(back->comment(back->commentAt(3000)).reference, doc->comment(doc->commentAt(3000)).reference) << file;
    return back;
  };
  const std::string again = Scratch("again.docx");
  same(path)->saveAs(again);
  same(again);

  // One byte changed inside the compressed main part.
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto u16 = [&](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(bytes[at])) |
                                     static_cast<size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8; };
  size_t data = std::string::npos;
  for (size_t h = bytes.find("PK\x03\x04"); h != std::string::npos; h = bytes.find("PK\x03\x04", h + 4)) {
    if (bytes.compare(h + 30, u16(h + 26), "word/document.xml") == 0) data = h + 30 + u16(h + 26) + u16(h + 28);
  }
  ASSERT_NE(data, std::string::npos);
  bytes[data + 1000] = static_cast<char>(bytes[data + 1000] ^ 0x55);
  const std::string damaged = Scratch("damaged.docx");
  std::ofstream(damaged, std::ios::binary) << bytes;
  try {
    Document::Open(damaged);
    FAIL() << "opened";
  } catch (const WordError& e) {
    EXPECT_EQ(e.kind(), WordError::Kind::BadFile);
    EXPECT_NE(std::string(e.what()).find("damaged or truncated zip entry word/document.xml"), std::string::npos)
        << e.what();
  }
}

// A document's large parts are checked against their sizes and CRCs as
// they are read rather than in a pass of their own: damage to the bytes or
// to the CRC of the main part, the comments part or a large part nobody
// reads is still refused when the document is opened, as when the package
// alone is read, naming the damaged entry.
TEST(WordPackage, DamageToLargePartsIsFoundWhereverTheyAreChecked) {
  auto doc = LongDocumentWithComments();
  const std::string path = Scratch("large.docx");
  doc->saveAs(path);
  {
    Package pkg = Package::Read(path);
    docx::DeflateStream z;
    for (int i = 0; i < 30000; ++i) z.write("<x n=\"" + std::to_string(i) + "\"/>");
    pkg.setDeflated("word/unread.xml", z.finish(), "application/xml");
    pkg.Write(path);
  }
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_NO_THROW(Document::Open(path));

  auto u16 = [&](size_t at) {
    return static_cast<size_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  // Where an entry's data, its local CRC and its directory CRC stand.
  struct Entry {
    size_t data = std::string::npos, localCrc = 0, directoryCrc = 0;
  };
  auto entry = [&](const std::string& name) {
    Entry e;
    for (size_t h = bytes.find("PK\x03\x04"); h != std::string::npos; h = bytes.find("PK\x03\x04", h + 4))
      if (bytes.compare(h + 30, u16(h + 26), name) == 0) e.data = h + 30 + u16(h + 26) + u16(h + 28), e.localCrc = h + 14;
    for (size_t h = bytes.find("PK\x01\x02"); h != std::string::npos; h = bytes.find("PK\x01\x02", h + 4))
      if (bytes.compare(h + 46, u16(h + 28), name) == 0) e.directoryCrc = h + 16;
    return e;
  };
  for (const std::string part : {"word/document.xml", "word/comments.xml", "word/unread.xml"}) {
    const Entry e = entry(part);
    ASSERT_NE(e.data, std::string::npos) << part;
    ASSERT_NE(e.directoryCrc, 0u) << part;
    for (const bool crcOnly : {false, true}) {
      std::string damaged = bytes;
      if (crcOnly) {
        for (size_t at : {e.localCrc, e.directoryCrc})
          if (damaged.compare(at, 4, std::string(4, '\0')) != 0) damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
      } else {
        damaged[e.data + 1000] = static_cast<char>(damaged[e.data + 1000] ^ 0x55);
      }
      const std::string file = Scratch("damaged.docx");
      std::ofstream(file, std::ios::binary) << damaged;
      const std::string what = part + (crcOnly ? ", its CRC" : ", its bytes");
      for (const bool whole : {true, false}) {
        try {
          if (whole) Document::Open(file);
          else Package::Read(file);
          ADD_FAILURE() << what << ": read";
        } catch (const WordError& err) {
          EXPECT_EQ(err.kind(), WordError::Kind::BadFile) << what;
          EXPECT_NE(std::string(err.what()).find("damaged or truncated zip entry " + part), std::string::npos)
              << what << ": " << err.what();
        }
      }
    }
  }
}

// Markup kept as read is written back as libxml2 writes it, whether it is
// plain (elements and attributes with nothing to escape) or not.
TEST(WordPackage, KeptMarkupIsWrittenAsLibxml2WritesIt) {
  const char* const fragments[] = {
      "<w:tcPr><w:tcW w:w=\"2250\" w:type=\"dxa\"/><w:vMerge/></w:tcPr>",
      "<w:rPr><w:b/><w:color w:val=\"FF0000\" other=\"1\"/></w:rPr>",
      "<w:t xml:space=\"preserve\"> two  words </w:t>",
      "<w:t>a &amp; b &lt; c &gt; d</w:t>",
      "<w:p w:x=\"a &quot;quoted&quot; &amp; tab&#9;line&#10;\"/>",
      "<w:t>caf\xC3\xA9 \xE2\x82\xAC</w:t>",
      "<w:p w:x=\"caf\xC3\xA9\"/>",
      "<w:p xmlns:x=\"urn:x\"><x:y x:z=\"1\"/></w:p>",
      "<w:p><!-- note --><w:r/><?pi data?></w:p>",
      "<w:p><![CDATA[a < b]]></w:p>",
      "<w:p><w:r>text<w:t/>tail</w:r></w:p>",
      "<plain a=\"1\"><inner/></plain>",
  };
  for (const char* fragment : fragments) {
    const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root xmlns:w=\"") + xml::kW +
                            "\">" + fragment + "</root>";
    xml::DocPtr doc = xml::Parse(xml, "test", "part");
    xmlNode* n = xmlDocGetRootElement(doc.get())->children;
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc.get(), n, 0, 0);
    const std::string expected(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    EXPECT_EQ(xml::Dump(doc.get(), n), expected) << fragment;
  }
}

// Attributes are read as libxml2 gives them: by namespace, with references
// expanded, empty and missing ones told apart.
TEST(WordPackage, AttributesReadAsLibxml2ReadsThem) {
  const std::string xml = std::string("<?xml version=\"1.0\"?><w:p xmlns:w=\"") + xml::kW +
                          "\" xmlns:x=\"urn:x\" w:a=\"in w\" a=\"plain\" x:a=\"in x\" w:e=\"\""
                          " w:q=\"x &amp; &#9;&lt;y&#x20AC;\"/>";
  xml::DocPtr doc = xml::Parse(xml, "test", "part");
  xmlNode* n = xmlDocGetRootElement(doc.get());
  const struct {
    const char* ns;
    const char* name;
  } cases[] = {{xml::kW, "a"}, {nullptr, "a"}, {"urn:x", "a"}, {xml::kW, "e"}, {xml::kW, "q"}, {xml::kW, "none"},
               {"urn:none", "a"}};
  for (const auto& c : cases) {
    xmlChar* v = c.ns ? xmlGetNsProp(n, BAD_CAST c.name, BAD_CAST c.ns) : xmlGetNoNsProp(n, BAD_CAST c.name);
    const std::string expected = v ? reinterpret_cast<const char*>(v) : "";
    bool has = !v;
    EXPECT_EQ(xml::Attr(n, c.ns, c.name, &has), expected) << c.name;
    EXPECT_EQ(has, v != nullptr) << c.name;
    xmlFree(v);
  }
}
