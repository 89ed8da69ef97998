// Indexes of the records' keys of delimited data files (keyindex.h).
#include "adapters/files/keyindex.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "adapters/framework/frwexception.h"

namespace folvan {

struct KeyIndexes::Index {
  // Where a key's first record begins, and its position.
  struct Place {
    std::int64_t offset = 0;
    int position = 0;
  };
  std::unordered_map<std::string, Place> first;
  // Read to the end: a key it lacks is no record's.
  bool complete = false;
};

KeyIndexes& KeyIndexes::Shared() {
  static KeyIndexes shared;
  return shared;
}

bool KeyIndexes::Find(DataFile& data, const std::string& key) {
  if (!data.IsOpen()) return data.FindRecordByKey(key);
  if (const std::shared_ptr<const Index> index = IndexFor(data)) {
    const auto found = index->first.find(key);
    if (found == index->first.end()) {
      if (index->complete) return false;
      // Past a record that failed, the reading from the start meets the
      // same failure.
    } else {
      const Index::Place& place = found->second;
      if (data.ReadRecordAt(place.offset, place.position) && data.CurrentRecord().GetUniqueKey() == key) return true;
      // A record that does not read as the index said (a change the file's
      // times did not show) is looked for from the start.
      if (!data.Open(data.FileName())) return false;
    }
  }
  return data.FindRecordByKey(key);
}

bool KeyIndexes::Indexed(const std::string& path) {
  const std::lock_guard<std::mutex> hold(lock_);
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path && e.index; });
}

std::shared_ptr<const KeyIndexes::Index> KeyIndexes::IndexFor(const DataFile& data) {
  const FileIdentity& identity = data.Identity();
  const std::lock_guard<std::mutex> hold(lock_);
  const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.path == data.FileName(); });
  const bool again = entry != entries_.end() && entry->identity == identity;
  if (again && entry->index) {
    entries_.splice(entries_.begin(), entries_, entry);
    return entry->index;
  }
  if (entry != entries_.end()) entries_.erase(entry);
  entries_.push_front(Entry{data.FileName(), identity, nullptr});
  if (entries_.size() > kFilesKept) entries_.pop_back();
  // A file looked up in once, or changed too lately to tell a change to
  // come by its times, is read from its start.
  if (!again || !Settled(identity)) return nullptr;
  entries_.front().index = Build(data);
  return entries_.front().index;
}

// The whole file read by a reader of its own, which must find the file
// `data` has open as it stood then.
std::shared_ptr<const KeyIndexes::Index> KeyIndexes::Build(const DataFile& data) const {
  DataFile reader(data.FileName());
  if (!reader.IsOpen() || !(reader.Identity() == data.Identity())) return nullptr;
  auto index = std::make_shared<Index>();
  try {
    for (;;) {
      const std::int64_t offset = reader.NextRecordOffset();
      if (!reader.ReadNextRecord()) break;
      index->first.try_emplace(reader.CurrentRecord().GetUniqueKey(), Index::Place{offset, reader.RecordsRead()});
    }
    index->complete = true;
  } catch (const FRWException&) {
    // A record that cannot be read ends the index: a key it lacks is
    // looked for from the start, which fails there as before.
  }
  return index;
}

bool KeyIndexes::Settled(const FileIdentity& identity) const {
  const auto changed = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(identity.changedSeconds) + std::chrono::nanoseconds(identity.changedNanoseconds)));
  return std::chrono::system_clock::now() - changed > settlingTime_;
}

}  // namespace folvan
