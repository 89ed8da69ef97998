// The test adapter "Shelf": a small data-service adapter written directly
// against the adapter contract, with libraries holding books.
//
//   Publication (abstract): Title, Year; identified by Title
//   Book : Publication:     Pages, Code; relationship Library (one);
//                           picture format PNG; located inside a Library
//                           by the key Code, or by the key Title (its
//                           base type's)
//   Library:                Name; relationship Books (many); located by
//                           the key Name with UserName and Password;
//                           provides types: the three above and its own
//   Room (a library's):     Floor; a library relates it to Library as
//                           the relationship Rooms (many)
//
// Libraries "City" (books B1 Dune 1965 412, B2 Emma 1815 474, B3 Ulysses
// 1922 730) and "Broken" (every locate fails with E_FAIL). The password is
// "secret"; another is refused with E_ACCESSDENIED. A Name of '' does not
// suit the locator.
//
// The tests watch the calls the core makes through the library's state.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/com/comdef.h"

namespace vorm::kdvitest {

inline constexpr CLSID CLSID_ShelfAdapter = VORM_GUID("{CE6B8290-B463-4689-A2F8-8BD768A53263}");
inline constexpr const char* kShelfProgId = "KDVITest.ShelfAdapter";

struct AdapterState {
  std::vector<std::string> calls;  // "SetCore(core)", "RegisterTypes", "Members(2)", ...
  long resourceState = 0;          // what every artifact reports as its resource state
  // Keys the tool changed under live artifacts: the code a book of the
  // first code, or the name a library of the first name, reports from then
  // on.
  std::map<std::string, std::string> recoded;
  int liveInstances = 0;
  // The books alive and the most alive at once; a library's Books are made
  // one at a time as the core asks for each.
  int liveBooks = 0;
  int mostBooks = 0;
  // How many items of a library's Books the core asked for.
  int booksAsked = 0;
};

// Exported by the adapter library: its state.
inline constexpr const char* kAdapterStateExport = "KdviTestAdapterState";
using AdapterStateFunction = AdapterState* (*)();

// Exported by the adapter library: a locator sink of the type Library filled
// as the adapter fills one (the arguments given not null), and asked for the
// artifact the core holds for it: 1 the library of that name, 0 none, -1 a
// call failed.
inline constexpr const char* kHeldLibraryExport = "KdviTestHeldLibrary";
using HeldLibraryFunction = int (*)(const char* name, const char* user, const char* password);

}  // namespace vorm::kdvitest
