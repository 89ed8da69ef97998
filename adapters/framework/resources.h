// Where an adapter's message texts come from.
//
// Every adapter library carries a string table of its own (compiled in, and
// handed to its adapter instance), to which the framework adds its messages
// 501 to 518. A satellite resource library can replace the texts for the
// user's language: a UTF-8 file of "number<TAB>text" lines ("\n", "\t" and "\\"
// stand for a line feed, a tab and a backslash), named after the adapter
// library without the "lib" and ".so" that the platform adds
// (libQYXFolvan.so has QYXFolvan.rsc), looked for first in the subfolder of
// the library's folder named by the user-interface language as four
// lowercase hexadecimal digits ("0407/QYXFolvan.rsc"), then beside the
// library.
//
// A text the satellite lacks comes from the adapter's own table, then from
// the framework's; a number found nowhere gives the empty text. A satellite
// that cannot be read leaves the own table in use.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/win/language.h"

struct FRWStringEntry {
  unsigned long id;
  const char* text;
};
using FRWStringTable = std::span<const FRWStringEntry>;

// The framework's messages 501 to 518.
FRWStringTable FRWFrameworkStrings();

// The satellite-resource holder of one adapter instance.
class FRWResourceHolder {
 public:
  // `modulePath` is the adapter library's full path.
  FRWResourceHolder(std::string modulePath, FRWStringTable ownStrings);
  ~FRWResourceHolder();
  FRWResourceHolder(const FRWResourceHolder&) = delete;
  FRWResourceHolder& operator=(const FRWResourceHolder&) = delete;

  // Chooses, once, the satellite for the user-interface language; later
  // calls keep the first choice. True when a satellite was loaded.
  bool SelectResourceModule();
  // Forgets a loaded satellite.
  void FreeSatellite();

  // The path of the loaded satellite, empty when none is loaded.
  std::string SatellitePath() const;
  // The text of a message: satellite, own table, framework table.
  std::string LoadString(unsigned long id) const;

 private:
  const std::string modulePath_;
  const FRWStringTable ownStrings_;
  mutable std::mutex mutex_;
  bool selected_ = false;
  std::string satellitePath_;
  std::unique_ptr<std::map<unsigned, std::string>> satellite_;
};

// The holder messages are loaded from (the module's resource handle): set by
// the adapter instance for its life. Without one, only the framework's
// table answers.
void FRWSetResourceHolder(FRWResourceHolder* holder);
FRWResourceHolder* FRWGetResourceHolder();
// The text of a message through the current holder.
std::string FRWLoadString(unsigned long id);

// The user-interface language; 1033 (English, United States) when the
// system gives none.
LANGID FRWGetUILanguage();
