// Harness for the file-system adapter's reader of delimited data files: the
// input is the file. Every record is read with every field; a record that
// is too long must close the reader with its message, never read past its
// room. Then the file is read again from the start and must deliver the same
// records, read all at once into one table they must be the same again, a
// record must be found again by its position, and a search for its key must
// find the first record of that key.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adapters/files/datafile.h"
#include "adapters/files/messages.h"
#include "adapters/framework/frwexception.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using folvan::DataFile;
using folvan::DataRecord;

struct Seen {
  std::string text, key;
  std::vector<std::string> fields;
  int position;
  bool operator==(const Seen&) const = default;
};

Seen SeenOf(const DataRecord& record) {
  Seen seen{record.GetText(), record.GetUniqueKey(), {}, record.GetPosition()};
  if (record.FieldCount() > folvan::kMaxFields) vorm::fuzz::Fail("a record keeps more fields than its room");
  if (record.GetText().size() > folvan::kMaxRecordBytes) vorm::fuzz::Fail("a record is longer than the limit");
  for (int i = 0; i < record.FieldCount(); ++i) seen.fields.push_back(record.GetField(i));
  if (record.GetField(record.FieldCount()) != folvan::kFieldOutOfRange)
    vorm::fuzz::Fail("a field past the last one is not the out-of-range marker");
  return seen;
}

Seen SeenOf(const folvan::RecordView& record, const folvan::DataSettings& settings) {
  Seen seen{std::string(record.Text()), record.UniqueKey(settings), {}, record.Position()};
  for (int i = 0; i < record.FieldCount(); ++i) seen.fields.push_back(record.GetField(i));
  return seen;
}

// Every record read into one table; false when the length message ended it.
bool ReadTable(DataFile& file, std::vector<Seen>& records) {
  try {
    const std::shared_ptr<folvan::RecordTable> table = file.ReadRecords();
    for (std::size_t i = 0; i < table->Count(); ++i) records.push_back(SeenOf(table->Record(i), table->Settings()));
  } catch (const FRWException& e) {
    if (e.GetCode() != folvan::kMsgRecordTooLong) vorm::fuzz::Fail("a table read failed with another message");
    return false;
  }
  return true;
}

// Every record; `tooLong` tells whether reading ended with the length message.
std::vector<Seen> ReadAll(DataFile& file, bool& tooLong) {
  std::vector<Seen> records;
  tooLong = false;
  try {
    while (file.ReadNextRecord()) {
      records.push_back(SeenOf(file.CurrentRecord()));
      if (records.back().position != static_cast<int>(records.size())) vorm::fuzz::Fail("positions do not count up");
    }
  } catch (const FRWException& e) {
    if (e.GetCode() != folvan::kMsgRecordTooLong) vorm::fuzz::Fail("a read failed with another message");
    if (file.IsOpen()) vorm::fuzz::Fail("a failed read leaves the file open");
    tooLong = true;
  }
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  const std::string path = vorm::fuzz::WriteScratch("records.dat", data, size);
  std::vector<Seen> first;
  bool tooLong = false;
  try {
    DataFile file(path);
    if (!file.IsOpen()) vorm::fuzz::Fail("a regular file is not opened");
    first = ReadAll(file, tooLong);
    if (!file.Open(path)) vorm::fuzz::Fail("the file does not open again");
    bool again = false;
    if (ReadAll(file, again) != first || again != tooLong) vorm::fuzz::Fail("a second read delivers other records");
    if (!file.Open(path)) vorm::fuzz::Fail("the file does not open again");
    std::vector<Seen> table;
    if (ReadTable(file, table) == tooLong || (!tooLong && table != first))
      vorm::fuzz::Fail("the records read into one table are other records");
  } catch (const FRWException& e) {
    // The header alone was too long.
    if (e.GetCode() != folvan::kMsgRecordTooLong) vorm::fuzz::Fail("opening failed with another message");
    return 0;
  }
  if (first.empty()) return 0;
  const Seen& wanted = first[first.size() / 2];
  DataFile byPosition(path);
  if (!byPosition.FindRecordByPosition(wanted.position) || SeenOf(byPosition.CurrentRecord()) != wanted)
    vorm::fuzz::Fail("a record is not found at its position");
  DataFile byKey(path);
  if (!byKey.FindRecordByKey(wanted.key)) vorm::fuzz::Fail("a record is not found by its own key");
  for (const Seen& seen : first) {
    if (seen.key != wanted.key) continue;
    if (SeenOf(byKey.CurrentRecord()) != seen) vorm::fuzz::Fail("the search by key finds another record first");
    break;
  }
  return 0;
}
