// The root storage of a compound file (the structured-storage files that
// hold, among other streams, a document's summary information). Streams of
// the root are read from the file as it is; streams written are kept until
// `commit`, which writes the whole file again with every other storage and
// stream as it was and puts it in place of the old one.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace vorm::base {

// Starts the structured-storage library once per process; every reader of
// compound files and packages calls it first.
void InitializeStorageLibrary();
// True when the file's first bytes are `signature`.
bool FileStartsWith(const std::string& path, const void* signature, size_t size);

class RootStorage {
 public:
  RootStorage();
  RootStorage(const RootStorage&) = delete;
  RootStorage& operator=(const RootStorage&) = delete;
  ~RootStorage();

  // True when the file begins with the compound-file signature.
  static bool IsStorageFile(const std::string& path);

  // Opens an existing compound file; `writable` allows commit.
  bool open(const std::string& path, bool writable);
  // A new compound file at `path`, written by commit.
  bool create(const std::string& path);
  void close();
  bool isOpen() const { return open_; }

  bool hasStream(const std::string& name) const;
  // The stream's bytes (committed or pending); false when there is no such
  // stream or it cannot be read.
  bool readStream(const std::string& name, std::string& bytes) const;
  // Adds or replaces a stream of the root; false when opened read-only.
  bool writeStream(const std::string& name, const std::string& bytes);
  // Writes the file; false when read-only or the file cannot be written.
  bool commit();

 private:
  bool openFile();

  std::string path_;
  bool open_ = false;
  bool writable_ = false;
  void* file_ = nullptr;  // the file as read, when it exists
  std::map<std::string, std::string> pending_;
};

}  // namespace vorm::base
