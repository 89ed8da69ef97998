// Finding a record of a delimited data file by its unique key without
// reading the file from its start for every key. A document generated
// within itself names the record of each of its blocks by key, and each
// block's record is located anew on every run: read from the start each
// time, a file of n records cost n*n/2 records read.
//
// Each lookup opens and reads the file as it is now, as before; only when
// the same file has been looked up in before, unchanged (FileIdentity) and
// last changed more than a settling time before (a change within the same
// tick of the file system's clock, keeping the size, would not show in its
// times), is the file read once to the end into an index of where each
// key's first record begins, and later lookups in the same unchanged file
// read that one record. A lookup answers exactly as DataFile::FindRecordByKey
// right after opening the file: the first record of the key, false when
// none has it, and the same failure (a record too long, a zero byte) when
// one comes before the key's record. Indexes of the last few files looked
// up in are kept, for the process's life.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "adapters/files/datafile.h"

namespace folvan {

class KeyIndexes {
 public:
  static constexpr std::chrono::seconds kSettlingTime{3};
  static constexpr std::size_t kFilesKept = 8;

  explicit KeyIndexes(std::chrono::nanoseconds settlingTime = kSettlingTime) : settlingTime_(settlingTime) {}

  // The indexes the adapter's locators share.
  static KeyIndexes& Shared();

  // `data` was just opened and has read no record: makes its first record
  // of `key` the current one, as data.FindRecordByKey(key) does.
  bool Find(DataFile& data, const std::string& key);
  // Whether an index of the file at `path` is kept.
  bool Indexed(const std::string& path);

 private:
  struct Index;
  // The index of the file `data` has open, made when this is a second
  // lookup in it; null when there is none to use.
  std::shared_ptr<const Index> IndexFor(const DataFile& data);
  std::shared_ptr<const Index> Build(const DataFile& data) const;
  bool Settled(const FileIdentity& identity) const;

  const std::chrono::nanoseconds settlingTime_;
  std::mutex lock_;
  // Most recently used first; an entry without an index marks a file
  // looked up in once.
  struct Entry {
    std::string path;
    FileIdentity identity;
    std::shared_ptr<const Index> index;
  };
  std::list<Entry> entries_;
};

}  // namespace folvan
