// The clipboard of the process: formats with data in global memory blocks
// (memory.h). SetClipboardData hands the block to the clipboard, which frees
// it when the clipboard is emptied or the format set again; a block from
// GetClipboardData stays the clipboard's. Plain text is offered in both
// forms: CF_TEXT (in the process code page) and CF_UNICODETEXT are
// converted into each other on request. Registered formats share their numbers with
// window messages, as on the platform.
//
// Data is set only with a block (no delayed rendering).
#pragma once

#include "platform/win/window.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16

BOOL OpenClipboard(HWND owner);  // fails while another thread has it open
BOOL CloseClipboard();
BOOL EmptyClipboard();  // makes the window that opened the clipboard its owner
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);  // needs no OpenClipboard
UINT EnumClipboardFormats(UINT format);       // 0 starts; 0 at the end with ERROR_SUCCESS
int CountClipboardFormats();
UINT RegisterClipboardFormatA(LPCSTR name);
int GetClipboardFormatNameA(UINT format, LPSTR buffer, int size);  // registered formats only
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

#define RegisterClipboardFormat RegisterClipboardFormatA
#define GetClipboardFormatName GetClipboardFormatNameA

namespace vorm::win {

// The registered format of HTML fragments (the platform's "HTML Format"
// header and fragment markers are the writer's business).
constexpr const char* kHtmlClipboardFormatName = "HTML Format";
// The registered format of the word-processor layer's rich fragments: bytes
// that only that layer reads and writes.
constexpr const char* kRichFragmentClipboardFormatName = "Vorm Rich Fragment";

UINT HtmlClipboardFormat();
UINT RichFragmentClipboardFormat();

}  // namespace vorm::win
