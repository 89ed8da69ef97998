// Services of the template-element and document layer that the add-in shell
// calls, until that layer joins the build. Each keeps the interface the layer
// offers; what it still lacks is said with it. Those that need the layer's
// elements or markers refuse with the not-available status, so no command
// pretends to have found, selected or changed a template command.
//
// They live in this namespace so that the layer's own functions take their
// place by removing these declarations.
#pragma once

#include "base/vormstring.h"
#include "platform/win/wintypes.h"

class VormStatus;

namespace vorm::addin {

// The handle of an open document. Lacks the document wrapper (document id,
// batch updates, the map's entry object): it holds the full name only.
class VormGenDoc {
 public:
  VormString fullName;
  bool isNull() const { return fullName.isEmpty(); }
};

// A command marker. Lacks everything but its position; no marker is ever
// found, so the position stays -1.
class VormWordMarker {
 public:
  int position() const { return position_; }

 private:
  int position_ = -1;
};

// The element around the cursor. Lacks the element classes: every operation
// refuses (no element is ever made, since FindElementAtCursor refuses first).
class VorWordGenericVormElement {
 public:
  bool isConnector() const;
  bool isField() const;
  bool isReplicator() const;
  bool isStipulator() const;
  bool isLink() const;
  bool isMaster() const;
  bool isSelection() const;
  bool isNode() const;
  void toParent(VormStatus& status);
  void toFirstChild(VormStatus& status);
  void toLastChild(VormStatus& status);
  LONG startPosition(VormStatus& status) const;
  void select(VormStatus& status, int flag);
  void removeCommand(VormStatus& status, int flag);
};

// Comments of the active document: true when it has one; false on any COM error.
bool ActiveDocumentHasComments();
// A nestable block of word-processor edits: the outermost block remembers the
// selection. Lacks: freezing the window and the view settings of the block.
void BeginWordOperation();
// Closes a block; the outermost one restores the remembered selection (first
// flag) or puts the cursor at its start (second flag). The depth left, never below 0.
int EndWordOperation(int restoreSelection, int restoreCursor);
// Refuse: they need the element layer.
bool CursorAtCommandMark();
bool CursorInField();
bool CursorIsInCommand();
bool SelectionAcceptsCommand();
void PrepareSelectionForCommand();
void FindElementAtCursor(VormStatus& status, int flag1, int flag2, int flag3, VorWordGenericVormElement*& element);
VormWordMarker MarkerAtCursor(VormStatus& status);
VormWordMarker NextMarkerFromCursor(VormStatus& status);
// True when the active document has a time it was last saved.
bool DocumentWasSaved();
// 0 stops screen updates of the word processor, 1 allows them again; a
// call asking for the state in force does nothing. Lacks the window lock:
// it switches the application's screen updating, the layer's own fallback.
void EnableWordWindowUpdates(int enable);
// The handle of the active document, looked up in the document map by its
// full name: no active document gives status 5 (message 40421); a document
// not in the map an empty handle.
void GetActiveVormGenDoc(VormGenDoc& document, VormStatus& status);
// True when the selection is not empty.
bool HasSelection();
// Collapses the selection at the position (the status is not used).
void MoveCursorTo(VormStatus& status, LONG position);
// Opens the file; it becomes the active document. Lacks the flag's meaning,
// which the layer defines; callers pass 0.
void OpenDocumentByName(const VormString& path, int flag);
// Empties the document map and registers the active document in it. Lacks
// the document wrapper and its id: the map holds full names.
void ResetDocumentMap();
// Keeps the text of the word processor's selection.
void StoreSelectionText(VormStatus& status);
// The text StoreSelectionText kept.
const VormString& StoredSelectionText();

// Forgets the blocks, the map, the stored text and the frozen state. For tests.
void ResetDocumentServices();

}  // namespace vorm::addin
