// What the adapter does with a file's content beyond reading records: its
// whole text, and showing it in the desktop's viewer. Both refuse what is
// not a regular file (a device or a pipe is never opened in a way that
// waits), and showing refuses anything that could run as a program: the
// viewer would start it rather than show it.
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

// Starts the document viewer (settings.h) with the path as its one argument,
// without a shell, and does not wait for it. Raises kMsgCannotOpen when the
// file cannot be opened, kMsgNotADocument for what is no regular file or is
// a program (execute permission, or the content of an executable: ELF, a
// "#!" script, a Windows program, a desktop launcher), kMsgViewerFailed when
// the viewer cannot be started.
void ShowDocument(const std::string& path, const _bstr_t& shownPath);

}  // namespace folvan
