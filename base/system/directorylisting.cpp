/*
 * Walks a directory through one handle that the object holds until its destructor closes it. Both
 * nextEntry and contains read from that handle and share its reading position; when it is null,
 * they answer without reading.
 */
#include "base/system/directorylisting.h"

#include <cstring>

#include "base/stringfunctions.h"
#include "base/system/syscalls.h"
#include "platform/win/crt.h"

DirectoryListing::DirectoryListing(const VormString& path) : path_(path), directory_(sysOpenDir(path.c_str())) {}

DirectoryListing::DirectoryListing(const DirectoryListing& other)
    : path_(other.path_), directory_(sysOpenDir(other.path_.c_str())) {}

DirectoryListing::~DirectoryListing() { sysCloseDir(directory_); }

VormString DirectoryListing::nextEntry(const VormString& suffix) {
  if (directory_ == nullptr) return VormString();
  const size_t suffixLength = static_cast<size_t>(suffix.length());
  while (const SysDirEntry* entry = sysReadDir(directory_)) {
    size_t length = std::strlen(entry->name);
    // The strict comparison keeps the offset inside the name and passes over a name equal to the
    // suffix: for ".txt", "a.txt" matches but ".txt" does not.
    if (length > suffixLength && _stricmp(entry->name + length - suffixLength, suffix.c_str()) == 0)
      return VormString(entry->name);
  }
  return VormString();
}

VormString DirectoryListing::nextEntry() { return nextEntry(VormString()); }

bool DirectoryListing::contains(const VormString& name) {
  if (directory_ == nullptr) return false;
  // Saved before the rewind; a match leaves the loop by break so that the restore below still
  // runs.
  long position = sysTellDir(directory_);
  sysRewindDir(directory_);
  VormString wanted = ToLower(name);
  bool found = false;
  while (const SysDirEntry* entry = sysReadDir(directory_)) {
    if (ToLower(VormString(entry->name)) == wanted) {
      found = true;
      break;
    }
  }
  sysSeekDir(directory_, position);
  return found;
}
