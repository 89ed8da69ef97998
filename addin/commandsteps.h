// Steps that several command bodies share: announcing the active document to
// the domains, the checks of its commands and of the cursor, refreshing the
// remote-bridge domains, asking before editing a document with foreign
// comments, and finding the command element at the cursor. Internal to the
// add-in's commands.
#pragma once

#include <memory>

class VorWordGenericVormElement;

namespace vorm::addin {

// A message of the resource library in a box with the OK button and the
// warning icon.
void Tell(unsigned message);

// Resets the document map and passes the active document's path to the domains.
void AnnounceActiveDocument();
// False, after showing `message`, when the document holds placeholder commands.
bool CommandCheckPasses(unsigned message);
// Reloads the remote-bridge domains when the bridge is registered and its
// session is lost or no bridge domain is loaded (RefreshBridgeDomains of
// the generator); failures are not reported: the command goes on.
void RefreshBridgeDomainsQuietly();
// When the document holds comments that are not commands: asks
// kMsgCommentsNotCommands followed by `message` and " ?"; false for No.
bool ConfirmCommandEdit(unsigned message);
// False, after showing `message`, when a selection lies outside every command.
bool CursorCheckPasses(unsigned message);

// True when the collapsed cursor stands at a command mark; otherwise the
// selection is put back as it was.
bool CursorAtCommandMark();

enum class ElementSearch { Found, Failed, Stopped };
// The element at the cursor, inside the caller's open Word operation: a MASTER
// element gives its last child; a plain selection starts again from the
// first comment mark (kMsgNoCommandMarks and Stopped when there is none); the
// cursor ends one character after the element's start.
ElementSearch FindCommandAtCursor(std::unique_ptr<VorWordGenericVormElement>& element);

}  // namespace vorm::addin
