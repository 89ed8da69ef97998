// Harness for the summary of the report templates the remote-report wizard
// lists: the summary information of a template file, read as the template
// chooser reads it (CSummaryInfoDoc), from a compound file's summary
// stream or from a package's properties parts. The first byte of the input
// picks what the rest is: 0 the template file whole; 1, 2 and 3 the core
// properties, the extended properties or the relationships of a small
// package made here (stored, not deflated: a mutated zip rarely gets past
// its checksums), in place of that part.
//
// A read never fails other than by answering false, and the same file
// reads the same way twice. A package whose core properties are whole
// must give their title, whatever its extended properties hold.
#include <zip.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/system/summaryinfodoc.h"
#include "fuzz/support/fuzz_support.h"

namespace {

constexpr const char kTitle[] = "Quarterly report";

constexpr const char kRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"word/document.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
    "core-properties\" Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";

constexpr const char kCore[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Quarterly report</dc:title>"
    "<dc:subject>Sales</dc:subject><dc:creator>Ann</dc:creator><cp:keywords>Shop:Book</cp:keywords>"
    "<dc:description>By region</dc:description></cp:coreProperties>";

constexpr const char kExtended[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
    "<Template>vorm.dot</Template><Application>Vorm</Application></Properties>";

constexpr const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";

constexpr const char kDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p/>"
    "</w:body></w:document>";

enum Mode : uint8_t { kWholeFile, kCoreProperties, kExtendedProperties, kPackageRelationships, kModeCount };

// The parts of the package, the one of the mode replaced by `part`.
std::vector<std::pair<const char*, std::string>> Parts(Mode mode, const std::string& part) {
  return {{"[Content_Types].xml", kContentTypes},
          {"_rels/.rels", mode == kPackageRelationships ? part : kRelationships},
          {"word/document.xml", kDocument},
          {"docProps/core.xml", mode == kCoreProperties ? part : kCore},
          {"docProps/app.xml", mode == kExtendedProperties ? part : kExtended}};
}

void WritePackage(const std::string& path, const std::vector<std::pair<const char*, std::string>>& parts) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) vorm::fuzz::Fail("cannot write " + path);
  for (const auto& [name, bytes] : parts) {
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = source ? zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
      vorm::fuzz::Fail(std::string("cannot add ") + name + " to " + path);
  }
  if (zip_close(zip) != 0) vorm::fuzz::Fail("cannot write " + path);
}

std::vector<std::string> Fields(const SummaryInfoRecord& r) {
  return {r.applicationName.str(), r.title.str(),    r.subject.str(),     r.author.str(),
          r.keywords.str(),        r.comments.str(), r.templateName.str()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  if (size == 0) return 0;
  const Mode mode = static_cast<Mode>(data[0] % kModeCount);
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = vorm::fuzz::ScratchPath("template.doc");
  if (mode == kWholeFile)
    vorm::fuzz::WriteScratch("template.doc", data + 1, size - 1);
  else
    WritePackage(path, Parts(mode, rest));
  CSummaryInfoDoc summary;
  SummaryInfoRecord first, second;
  const bool read = summary.readSummary(path.c_str(), first);
  if (summary.readSummary(path.c_str(), second) != read || (read && Fields(first) != Fields(second)))
    vorm::fuzz::Fail("a template's summary reads otherwise the second time");
  if (mode == kExtendedProperties && (!read || first.title.str() != kTitle))
    vorm::fuzz::Fail("a package's extended properties lose the title of its core properties");
  return 0;
}
