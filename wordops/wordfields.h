// The fields of the active document: where they stand, and bringing them
// up to date.
#pragma once

#include <vector>

#include "platform/word/om/wordom.h"

// Where a field of the main text stands: its begin character, its result
// [resultStart, resultEnd), and the position past its end character; and
// its type (the word processor's field type, -1 for a code it does not know).
struct FieldExtent {
  LONG type = -1;
  LONG start = 0;
  LONG resultStart = 0;
  LONG resultEnd = 0;
  LONG end = 0;
};

// The fields of the active document's main text that begin in [start,
// end), in the order of their begin characters (a field inside another
// after it). Raised.
std::vector<FieldExtent> FieldsBeginningIn(LONG start, LONG end);

// Walks the fields of the main text in order and updates them by type:
// form text fields are never updated; mode 0 (`mode` 0) also leaves included
// pictures and sequence numbers formatted hidden as they are. The selection
// ends inside the main text where the walk ended. Raised, except the counts;
// E_POINTER without a connected word processor.
void UpdateDocumentFields(int mode);
// Updates every table of contents of the active document.
void UpdateTablesOfContents();
