// Puts every process-wide state of the element layer back to its start, so
// each test begins as a fresh request would.
#pragma once

#include "document/commentcommands.h"
#include "document/checks.h"
#include "document/cursorhelpers.h"
#include "document/documentmap.h"
#include "document/wordoperation.h"

namespace doctest {

inline void ResetDocumentLayer() {
  vorm::document::ResetWordOperationState();
  vorm::document::ResetSavedSelection();
  ReleaseRememberedComments();
  vorm::document::ResetCheckState();
  DocumentMapClear();
}

}  // namespace doctest
