// Harness for delimited data files: the input is the file. Every record is
// read with every field and its key; then the file is rewound and must
// deliver the same records again, and a record found by its key must be the
// one of that key. Characters are those of the UTF-8 handler, the one the
// system selects on this platform.
#include <cstdint>
#include <string>
#include <vector>

#include "base/charset/characterhandler.h"
#include "base/system/delimitedfile.h"
#include "fuzz/support/fuzz_support.h"

namespace {

// One record as the reader gives it: its text, key and fields.
struct Seen {
  std::string text, key;
  std::vector<std::string> fields;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> ReadRecords(DelimitedFileReader& reader) {
  std::vector<Seen> records;
  while (reader.isOpen() && !reader.atEnd()) {
    const DelimitedRecord& record = reader.currentRecord();
    Seen seen{record.text().str(), record.key().str(), {}};
    for (int i = 0; i < record.fieldCount(); ++i) seen.fields.push_back(record.getField(i).str());
    // Past the last field: the reader's placeholder, never a read past the record.
    record.getField(record.fieldCount());
    records.push_back(std::move(seen));
    reader.readRecord();
  }
  return records;
}

void Setup() {
  static const bool done = [] {
    vorm::fuzz::Setup();
    vorm::base::InstallCharacterHandler(std::make_unique<Utf8CharacterHandler>("C"));
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  const std::string path = vorm::fuzz::WriteScratch("records.dat", data, size);
  DelimitedFileReader reader{VormString(path)};
  const std::vector<Seen> first = ReadRecords(reader);
  if (!reader.rewind()) return 0;
  const std::vector<Seen> second = ReadRecords(reader);
  if (first != second) vorm::fuzz::Fail("a rewound file delivers other records");
  if (first.empty() || !reader.rewind()) return 0;
  const Seen& wanted = first[first.size() / 2];
  // Keys are looked up as C strings.
  if (wanted.key.find('\0') != std::string::npos) return 0;
  if (!reader.findRecord(wanted.key.c_str())) vorm::fuzz::Fail("a record is not found by its own key");
  if (reader.currentRecord().key().str() != wanted.key) vorm::fuzz::Fail("the record found has another key");
  return 0;
}
