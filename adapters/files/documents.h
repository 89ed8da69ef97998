// What the adapter does with a file's content beyond reading records: its
// whole text, and showing it in the desktop's viewer. Both refuse what is
// not a regular file (a device or a pipe is never opened in a way that
// waits), and showing refuses anything that could run as a program: the
// viewer would start it rather than show it; the viewer gets a copy of the
// bytes that were checked.
//
// Failures are FRWException with the adapter's messages (messages.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/comdef.h"

namespace folvan {

// Checks that the file at `path` (its bytes) may be read as text: a regular
// file of at most `limit` bytes. Raises kMsgNotADocument or kMsgTextTooLarge
// (`shownPath` is the path as messages show it). A path that names nothing
// passes: the reader reports it.
void CheckTextFile(const std::string& path, const _bstr_t& shownPath, std::uint32_t limit);

// Starts the document viewer (settings.h) with a private copy of the file
// as its one argument, without a shell, and does not wait for it. Raises
// kMsgCannotOpen when the file cannot be opened, kMsgNotADocument for what
// is no regular file or is a program (execute permission, the content of an
// executable: ELF, a "#!" script, a Windows program; a desktop launcher, by
// its name ending in ".desktop" or by its "[Desktop Entry]" anywhere in the
// first 4 KiB, where comments, blank lines or a byte-order mark may stand
// before it) or when the copy cannot be made, kMsgViewerFailed when the
// viewer cannot be started.
//
// The file is opened once and checked through that descriptor, and what is
// read through it is what the viewer gets: a copy in a new folder of the
// temporary folder that only this user may enter (read-only, under the
// file's own name, so that the viewer tells its type as before). Handing
// over the path would let the file be swapped between the check and the
// viewer's open; /proc/self/fd/N cannot serve here: the viewer is started
// without our descriptors (the process layer closes all but the standard
// three) and runs on after us, handing the file to yet another program at
// a time nobody knows, so no descriptor of ours could be held open for it.
// The copies stay when the viewer has started (it may open the file at any
// time); the temporary folder's clean-up removes them.
void ShowDocument(const std::string& path, const _bstr_t& shownPath);

}  // namespace folvan
