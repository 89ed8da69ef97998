// Small operations on the selection, the options and the windows that the
// element layer, the generator and the editors call, built like the other
// Word operations. Failures are raised as _com_error unless a function says
// otherwise.
#pragma once

#include "platform/win/wintypes.h"

// Selection.WholeStory, Selection.Cut and Selection.Paste.
void SelectWholeStory();
void CutSelection();
void PasteIntoSelection();
// The boolean option at slot 93 of Word's Options (read) and slot 94 (write);
// callers switch it off around cutting and pasting and put it back.
bool GetWordOption93();
void SetWordOption94(bool value);
// Closes the first window of the active document (Word asks about unsaved
// changes as it does for any window it closes).
void CloseActiveDocumentWindow();
// The end of the active document's main story; 0 when Word refuses it.
LONG StoryEndPosition();
