// Keeping the user's clipboard. Replication and value transfer move ranges
// through the clipboard; what the user had put there must not be lost. The
// first clipboard write inside an outermost Word operation bracket takes a
// copy of the user's content, and the bracket's close puts it back.
#pragma once

// Call before writing the clipboard. Outside any bracket nothing is kept
// (there is no point at which it could be given back).
void KeepUserClipboard();
// Puts back the content kept in this bracket, if any; the bracket's close
// calls it. A clipboard that cannot be opened is left as it is.
void RestoreUserClipboard();
