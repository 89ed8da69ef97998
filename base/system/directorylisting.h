// DirectoryListing: the entries of one directory, read one by one.
#pragma once

#include "base/vormstring.h"

class SysDirectory;

class DirectoryListing {
 public:
  explicit DirectoryListing(const VormString& path);
  // Opens the same path again, reading from its first entry.
  DirectoryListing(const DirectoryListing& other);
  DirectoryListing& operator=(const DirectoryListing&) = delete;
  virtual ~DirectoryListing();

  bool isOpen() const { return directory_ != nullptr; }
  // The next entry whose name is longer than `suffix` and ends with it
  // (letter case aside); with an empty suffix, the next entry. "" when no
  // entry is left or the directory is not open.
  VormString nextEntry(const VormString& suffix);
  VormString nextEntry();
  // An entry of that name exists (both in lower case); the reading position
  // is the same afterwards.
  bool contains(const VormString& name);

 private:
  VormString path_;
  SysDirectory* directory_;
};
