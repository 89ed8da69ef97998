// Visiting the source of the place at the cursor: the domain object behind
// a LINK section, the object a DISPLAY reads, the first object of an OPEN,
// or the object recorded in a REPEAT mark of a generated document is shown
// by its domain (VormObject::display).
//
// Failure: every failure comes back in the status, which the caller shows;
// only the road through a comment mark near the cursor shows its own
// message (kMsgSourceNotShown). VisitElementSource answers a region that no
// LINK encloses with a success status whose text says so; the visit from the
// cursor then tries the command whose mark the cursor touches, and failing
// that says why nothing is shown (kMsgNoSourceAtCursor). A cancelled log-in
// while the schemas load ends the visit with that status.
#pragma once

#include "base/status.h"
#include "document/elementhandle.h"

namespace vorm::generator {

// The whole visit from the cursor, inside the caller's Word operation bracket.
void VisitSourceAtCursor(VormStatus& status);
// The source of one command element (regions ask their parent).
void VisitElementSource(VormStatus& status, const VormElement& element);
// Loads the dynamic schemas of the active document's OPEN commands; the
// status of the loading.
VormStatus LoadDocumentSchemas();

}  // namespace vorm::generator
