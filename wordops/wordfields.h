// Bringing the fields of the active document up to date.
#pragma once

#include "platform/word/om/wordom.h"

// Walks the fields of the main text in order and updates them by type:
// form text fields are never updated; mode 0 (`mode` 0) also leaves included
// pictures and sequence numbers formatted hidden as they are. The selection
// ends inside the main text where the walk ended. Raised, except the counts;
// E_POINTER without a connected word processor.
void UpdateDocumentFields(int mode);
// Updates every table of contents of the active document.
void UpdateTablesOfContents();
