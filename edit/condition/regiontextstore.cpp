// RegionTextStore; see regiontextstore.h.
#include "edit/condition/regiontextstore.h"

#include "base/messageids.h"
#include "base/status.h"

RegionTextStore::RegionTextStore(int kind) : kind_(kind) {}

RegionTextStore::~RegionTextStore() = default;

// On failure, or when the command is of the other kind, text is left as it came in; element_ keeps
// whatever the cursor lookup put there.
void RegionTextStore::load(VormStatus& status, VormString& text) {
  GetElementAtCursor(element_, status, 0, true, true, selectionKind_);
  if (!status.isOk()) return;
  // Anything but Repeat is tested as a stipulator, so a REPEAT store on a LIMIT region ends in the
  // nothing-found status.
  const bool ofKind = kind_ == VormNodeElement::Repeat ? element_.isReplicator() : element_.isStipulator();
  if (ofKind)
    text = element_.getCommandText(status);
  else
    status = VormStatus(kStatusNothingFound, kMsgNoCommandOfKindAtCursor);
}

// Judges element_ as the last load or write left it, and fetches nothing itself.
void RegionTextStore::checkPlacement(VormStatus& status) {
  status = OkStatus();
  if (!CheckEditorElementClass(element_, VormNodeElement::staticClassId()))
    status = VormStatus(kStatusSelectionNotAllowed, kMsgNoCommandInsideDisplay);
}

void RegionTextStore::write(VormStatus& status, const VormString& text) {
  const bool rewrite = currentMode() == kStoreChangeCommand;
  // A change writes to the element that load found, wherever the cursor is now; only a new command
  // looks the selection up again.
  if (!rewrite) {
    // The selection the launcher prepared is the region's content.
    GetElementAtCursor(element_, status, 0, true, true, selectionKind_);
    if (!status.isOk()) return;
  }
  VormNodeElement node = element_.asNodeElement(status);
  if (!status.isOk()) return;
  if (kind_ == VormNodeElement::Repeat)
    node.setReplicatorText(status, text, rewrite);
  else
    node.setStipulatorText(status, text, rewrite);
}

void RegionTextStore::removeFromDocument(VormStatus& status) {
  element_.removeCommand(status, false);
  // Drops the handle to the removed command; the base then returns to new mode, so the next write
  // fetches a fresh element.
  if (status.isOk()) element_ = VormElement();
}
