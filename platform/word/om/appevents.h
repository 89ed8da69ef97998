// The application's events, as a sink receives them through the
// application's connection point for ApplicationEvents2 (dispatch events,
// dispids below). Every event is fired on the thread that caused it and runs
// to the end before the call that caused it returns.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

inline constexpr IID DIID_ApplicationEvents2 = VORM_GUID("{000209FE-0000-0000-C000-000000000046}");

enum ApplicationEventDispid : DISPID {
  kEventStartup = 1,              // ()
  kEventQuit = 2,                 // ()
  kEventDocumentChange = 3,       // () not fired
  kEventDocumentOpen = 4,         // (Doc: _Document by reference)
  kEventDocumentBeforeClose = 6,  // (Doc, Cancel: VARIANT_BOOL by reference)
  kEventNewDocument = 9,          // (Doc: _Document by reference)
  kEventWindowActivate = 10,      // (Doc, Wn: Window by reference)
  kEventWindowDeactivate = 11,    // (Doc, Wn: Window by reference)
};

}  // namespace Word
