// Harness for the summary information of compound files: the input is the
// bytes of a property-set stream.
//
// The property set: what reads is written; the written stream must read
// again with the same sections and values, and be written the same way.
// The summary information: the stream is put into a compound file as its
// summary stream and read with every named property; when it reads, a
// title is set and the set written back, and reading that again must give
// the title set and every other property as before.
#include <cstdint>
#include <string>
#include <vector>

#include "base/system/propertyset.h"
#include "base/system/rootstorage.h"
#include "base/system/summaryinformation.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using vorm::base::RootStorage;

constexpr const char kTitle[] = "Written title";

// The properties of the sections that carry values (names aside: a name is
// cut to its written length, by design).
struct Value {
  std::uint32_t id, type;
  std::string bytes;
  bool operator==(const Value&) const = default;
};

std::vector<Value> ValuesOf(const PropertySection& section) {
  std::vector<Value> values;
  for (const PropertyValue& v : section.properties())
    if (v.id() != 0) values.push_back({v.id(), v.type(), v.bytes()});
  return values;
}

void CheckPropertySet(const std::string& input) {
  PropertyStream stream(input);
  PropertySetStore store;
  if (!store.readFrom(stream)) return;
  PropertyStream written;
  if (!store.writeTo(written)) vorm::fuzz::Fail("a property set that reads cannot be written");
  PropertySetStore again;
  PropertyStream reread(written.bytes());
  if (!again.readFrom(reread)) vorm::fuzz::Fail("a written property set does not read back");
  if (again.sectionCount() != store.sectionCount() || !(again.classId() == store.classId()))
    vorm::fuzz::Fail("a property set reads back with other sections");
  PropertyStream rewritten;
  again.writeTo(rewritten);
  if (rewritten.bytes() != written.bytes()) vorm::fuzz::Fail("a property set read back is written differently");
  // Sections are found by format; the first of a format is the one used.
  PropertyStream table(written.bytes());
  table.seek(28);  // past the byte order, format, system, class and count
  for (int i = 0; i < store.sectionCount(); ++i) {
    GUID format{};
    std::uint32_t offset = 0;
    table.readGuid(format);
    table.readU32(offset);
    if (ValuesOf(*store.findSection(format)) != ValuesOf(*again.findSection(format)))
      vorm::fuzz::Fail("a property set reads back with other values");
  }
}

// Every property the summary information names, as text.
std::vector<std::string> Properties(const SummaryInformation& summary) {
  return {summary.getTitle().str(),        summary.getSubject().str(),      summary.getAuthor().str(),
          summary.getKeywords().str(),     summary.getComments().str(),     summary.getTemplate().str(),
          summary.getLastAuthor().str(),   summary.getApplicationName().str(), summary.getRevision().str(),
          summary.getEditingTime().str(),  summary.getPrintedDate().str(),  summary.getCreatedDate().str(),
          summary.getSavedDate().str(),    summary.getPageCount().str(),    summary.getWordCount().str(),
          summary.getCharacterCount().str(), summary.getSecurity().str()};
}

void CheckSummaryInformation(const std::string& input) {
  const std::string path = vorm::fuzz::ScratchPath("summary.doc");
  {
    RootStorage storage;
    if (!storage.create(path) || !storage.writeStream(SummaryInformationStreamName, input) || !storage.commit())
      vorm::fuzz::Fail("cannot make the compound file " + path);
  }
  std::vector<std::string> before;
  {
    RootStorage storage;
    if (!storage.open(path, true)) vorm::fuzz::Fail("cannot open the compound file " + path);
    SummaryInformation summary;
    if (!summary.readFromStorage(storage)) return;
    before = Properties(summary);
    summary.setTitle(kTitle);
    if (!summary.writeToStorage(storage)) vorm::fuzz::Fail("summary information that reads cannot be written");
  }
  RootStorage storage;
  SummaryInformation summary;
  if (!storage.open(path, false) || !summary.readFromStorage(storage))
    vorm::fuzz::Fail("written summary information does not read back");
  std::vector<std::string> after = Properties(summary);
  if (after[0] != kTitle) vorm::fuzz::Fail("a title set reads back as \"" + after[0] + "\"");
  before[0] = after[0];
  if (after != before) vorm::fuzz::Fail("written summary information reads back with other properties");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  const std::string input(reinterpret_cast<const char*>(data), size);
  CheckPropertySet(input);
  CheckSummaryInformation(input);
  return 0;
}
