// The commands that add, change, delete and visit template commands.
#include "addin/commandsteps.h"
#include "addin/commands.h"
#include "addin/commandwrapper.h"
#include "addin/editmode.h"
#include "addin/editorlauncherhandle.h"
#include "addin/generatorservices.h"
#include "edit/context/commandtextstore.h"
#include "addin/remoteservices.h"
#include "wordops/wordselection.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/status.h"
#include "document/cursorhelpers.h"
#include "document/documentmap.h"
#include "document/elementlookup.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"
#include "platform/win/messagebox.h"

namespace vorm::addin {

// The 1 answered says that the editor ran, not that a command was added: a 0 from runAddCommand
// only picks how the padding is taken out. A refusal before the editor starts answers 0.
int AddVormCommand() {
  return RunWrapped("AddVormCommand", [] {
    if (!ConfirmCommandEdit(kMsgAddACommand)) return 0;
    RefreshBridgeDomainsQuietly();
    AnnounceActiveDocument();
    // Lives to the end of the body, so an early return or a thrown status puts the mode back to
    // idle as well.
    EditMode mode(kEditorModeAdding);
    if (HasSelection()) {
      // Tested before PrepareSelectionForCommand, so a refused selection leaves no blank to take
      // out again.
      if (!SelectionFitsOneElement()) {
        Tell(kMsgNoCommandAroundSelection);
        return 0;
      }
      const CommandPadding padding = PrepareSelectionForCommand();
      WordOperation operation(false, false);
      // The blank put before a selected command never stays: nothing added,
      // it goes again; added, the new command encloses the old one without it.
      // The blank is the add-in's own, not the user's text.
      if (EditorLauncherHandle->runAddCommand() == 0)
        RemoveCommandPadding(padding);
      else
        RemoveCommandPaddingAfterAdd(padding);
      operation.end(false, false);
    } else {
      // Without a selection there is nothing to enclose, so no padding is made and only the
      // cursor's place can refuse the command.
      if (SelectionInDisplay()) {
        Tell(kMsgNoCommandInsideDisplay);
        return 0;
      }
      WordOperation operation(false, false);
      EditorLauncherHandle->runAddCommand();
      operation.end(false, false);
    }
    return 1;
  });
}

int ModifyVormCommand() {
  return RunWrapped("ModifyVormCommand", [] {
    if (!ConfirmCommandEdit(kMsgModifyTheCommand)) return 0;
    RefreshBridgeDomainsQuietly();
    AnnounceActiveDocument();
    // In this mode the editor leaves the command being changed out of the commands that its own
    // arguments may refer to.
    EditMode mode(kEditorModeChanging);
    if (!CursorCheckPasses(kMsgNothingToModify)) return 0;
    WordOperation operation(false, true);
    std::unique_ptr<VorWordGenericVormElement> element;
    // Stopped ends without a message from here, Failed with one. Only Found goes on, and the code
    // below relies on that when it uses element without a null test.
    switch (FindCommandAtCursor(element)) {
      case ElementSearch::Stopped:
        return 0;
      case ElementSearch::Failed:
        Tell(kMsgNoCommandAtCursor);
        return 0;
      case ElementSearch::Found:
        break;
    }
    // The element's kind picks the editor. A link gets none here, only the message pointing to its
    // own command, and the answer is still 1.
    if (element->isConnector())
      EditorLauncherHandle->runConnectorEditor();
    else if (element->isField())
      EditorLauncherHandle->runFieldEditor();
    else if (element->isReplicator())
      EditorLauncherHandle->runReplicatorEditor();
    else if (element->isStipulator())
      EditorLauncherHandle->runStipulatorEditor();
    else if (element->isLink())
      Tell(kMsgUseEditLink);
    else
      Tell(kMsgCommandOfNoKnownKind);
    operation.end(false, true);
    return 1;
  });
}

int DeleteVormCommand() {
  return RunWrapped("DeleteVormCommand", [] {
    if (!ConfirmCommandEdit(kMsgDeleteTheCommand)) return 0;
    ResetDocumentMap();
    if (!CursorCheckPasses(kMsgNothingToDelete)) return 0;
    WordOperation operation(false, true);
    std::unique_ptr<VorWordGenericVormElement> element;
    switch (FindCommandAtCursor(element)) {
      case ElementSearch::Stopped:
        return 0;
      case ElementSearch::Failed:
        Tell(kMsgNoCommandAtCursor);
        return 0;
      case ElementSearch::Found:
        break;
    }
    // Stays -1 for a link or an unknown kind, where no dialog runs, so the removal below is
    // skipped just as after a cancel.
    int choice = -1;
    if (element->isConnector())
      choice = EditorLauncherHandle->confirmDeleteOpen();
    else if (element->isField())
      choice = EditorLauncherHandle->confirmDeleteDisplay();
    else if (element->isReplicator())
      choice = EditorLauncherHandle->confirmDeleteRepeat();
    else if (element->isStipulator())
      choice = EditorLauncherHandle->confirmDeleteLimit();
    else if (element->isLink())
      Tell(kMsgUseEditLink);
    else
      Tell(kMsgNoCommandAtCursor);
    // Both answers remove the command; they differ in the flag passed on, false for 0 and true for
    // 1.
    if (choice == 0 || choice == 1) {
      VormStatus status;
      element->removeCommand(status, choice == 1);
      // A failed removal is told here and not thrown, so the operation is still ended below and
      // the command answers 1.
      if (!status.isOk()) Tell(kMsgCommandNotRemoved);
    }
    operation.end(false, true);
    return 1;
  });
}

int EditVormLink() {
  return RunWrapped("EditVormLink", [] {
    AnnounceActiveDocument();
    WordOperation operation(false, true);
    EditorLauncherHandle->runLinkEditor();
    operation.end(false, true);
    return 1;
  });
}

int VisitSource() {
  return RunWrapped("VisitSource", [] {
    if (!CommandCheckPasses(kMsgPlaceholdersBeforeVisiting)) return 0;
    AnnounceActiveDocument();
    WordOperation operation(false, true);
    // The source of an OPEN on the bridge's domain needs a usable bridge
    // with its domains loaded.
    Word::CommentsPtr comments;
    GetActiveDocumentComments(comments);
    AnnotationCommandList list(comments);
    VormStatus status;
    PrepareBridgeDomains(list, status);
    // Thrown to RunWrapped, which shows the status and answers 0; the visit never starts with
    // domains that could not be prepared.
    if (!status.isOk()) throw status;
    CollapseSelectionToStart();
    EditorLauncherHandle->visitSource();
    operation.end(false, true);
    return 1;
  });
}

int AdjustVormLinks() {
  return RunWrapped("AdjustVormLinks", [] {
    AnnounceActiveDocument();
    WordOperation operation(false, true);
    EditorLauncherHandle->runAdjustLinks();
    operation.end(false, true);
    return 1;
  });
}

// With a selection, looks for the nearest replicator above the element found; with a bare cursor,
// selects that element itself.
int SelElement() {
  // Runs inside the shared wrapper like the other exports, so that nothing
  // thrown can leave the export: a failure is shown, not passed to the
  // word processor.
  return RunWrapped("SelElement", [] {
    // Both ends are read before the search, because they are what the selection is set back to
    // when no replicator is found.
    const LONG start = GetCursorPosition();
    const LONG end = GetCursorEndPosition();
    // A bare cursor has equal ends: 12 and 12 give false, 12 and 20 give true.
    const bool selection = start < end;
    WordOperation operation(false, false);
    VormStatus status;
    int mode = 0;
    std::unique_ptr<VorWordGenericVormElement> element(FindElementAtCursor(status, 0, true, true, mode));
    if (selection) {
      // The walk takes one step up before it tests anything, so a replicator found at the cursor
      // is passed over for one further out. From a field directly inside a replicator, that single
      // step is enough.
      if (status.isOk() && element) {
        // An element with no parent left is emptied: it ends the walk too.
        do {
          element->toParent(status);
        } while (status.isOk() && element->kind() != MarkerNone && element->isNode() && !element->isReplicator());
      }
      // Tested again because the walk also ends on a failure, an emptied element or one that is
      // not a node.
      if (status.isOk() && element && element->isReplicator()) {
        element->select(status, false);
      } else {
        SetSelectionStartEnd(start, end);
        MessageBeep(MB_OK);
      }
    } else if (status.isOk() && element) {
      element->select(status, false);
    } else {
      ShowMessage(status.getText().c_str(), MB_OK);
    }
    operation.end(false, false);
    return 1;
  });
}

}  // namespace vorm::addin
