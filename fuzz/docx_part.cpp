// Harness for the parts of a `.docx` package one by one: the first byte of
// the input picks a part of a small valid package (made here with the
// model: text, a comment, a field, a table, a bookmark, a picture, a list
// paragraph, properties and an attached template), the rest of the input
// replaces that part, and the package goes through the fixed sequence of
// reads, edits, save and re-open (docx_exercise.h). A mutated zip rarely
// gets past its checksums; this way the fuzzer works on the markup itself.
#include <zip.h>

#include <cstdint>
#include <string>

#include "fuzz/docx_exercise.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"

namespace {

using vorm::word::Document;
using vorm::word::Story;
namespace docx = vorm::word::docx;

// The parts the first byte picks from, in a fixed order so that the seed
// corpus keeps its meaning.
const char* const kParts[] = {
    "word/document.xml",   "word/comments.xml",  "word/styles.xml",       "word/settings.xml",
    "word/numbering.xml",  "docProps/core.xml",  "docProps/app.xml",      "docProps/custom.xml",
    "[Content_Types].xml", "_rels/.rels",        "word/_rels/document.xml.rels",
    "word/media/vorm1.png", "word/_rels/settings.xml.rels",
};
constexpr size_t kPartCount = sizeof kParts / sizeof kParts[0];

// A two-by-one PNG picture.
constexpr char kPicture[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x02\x00"
    "\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\x00\x04\xff\x01\x07\x00\x01\xff"
    "\xe2\x23\x9e\x59\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

constexpr const char* kNumberingType = "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
constexpr const char* kNumberingRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
constexpr const char* kNumbering =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
    "<w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
    "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";

docx::Package MakeBasePackage() {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "Report for\rthe quarter\rTotals");
  d->addComment(0, 6, "R:row:Shop:Book:", "Ann", "A", "2024-01-02T03:04:05Z");
  d->addField(Story::Main, 11, 11, "SEQ row", "1");
  d->addBookmark("Section1", Story::Main, 0, 6);
  d->addTable(Story::Main, d->length(Story::Main) - 1, 2, 2);
  const std::string picture = vorm::fuzz::WriteScratch(
      "picture.png", reinterpret_cast<const uint8_t*>(kPicture), sizeof kPicture - 1);
  d->addPicture(Story::Main, 3, picture, false, true);
  vorm::word::ParagraphFormat list;
  list.listId = 1;
  list.listLevel = 1;
  d->applyParagraphFormat(Story::Main, 0, 1, list);
  d->setBuiltInProperty("Title", "Quarterly report");
  d->setCustomProperty({"rowcount", vorm::word::PropertyType::Number, "2"});
  d->setAttachedTemplate("/templates/vorm.dot");
  const std::string path = vorm::fuzz::ScratchPath("base.docx");
  d->saveAs(path);

  docx::Package package = docx::Package::Read(path);
  package.set("word/numbering.xml", kNumbering, kNumberingType);
  std::vector<docx::Relationship> rels = package.relationships("word/document.xml");
  rels.push_back({"rIdNumbering", kNumberingRel, "numbering.xml", false});
  package.setRelationships("word/document.xml", rels);
  for (const char* part : kParts)
    if (!package.has(part)) vorm::fuzz::Fail(std::string("the base package has no part ") + part);
  return package;
}

// Writes the package uncompressed: the input need not be packed as the
// word processor packs it, and deflating every part for every input would
// cost more time than reading it.
void WriteStored(const docx::Package& package, const std::string& path) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) vorm::fuzz::Fail("cannot write " + path);
  for (const std::string& name : package.partNames()) {
    const std::string& bytes = package.data(name);
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
      vorm::fuzz::Fail("cannot add " + name + " to " + path);
  }
  if (zip_close(zip) != 0) vorm::fuzz::Fail("cannot write " + path);
}

const docx::Package& BasePackage() {
  static const docx::Package base = MakeBasePackage();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  docx::Package package = BasePackage();
  package.set(kParts[data[0] % kPartCount], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const std::string path = vorm::fuzz::ScratchPath("part.docx");
  WriteStored(package, path);
  vorm::fuzz::ExerciseDocument(path);
  return 0;
}
