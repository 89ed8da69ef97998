// Code pages and conversions between byte strings and UTF-16.
//
// Texts inside the system are byte strings in the process code page (the
// "ANSI" code page). Ours is UTF-8 (65001) unless the language setting
// selects a double-byte code page; conversions to and from other code pages
// go through iconv.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/winerror.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

UINT GetACP();
UINT GetOEMCP();
// Length arguments of -1 mean "up to and including the terminating zero".
// A zero output size asks for the size needed.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out, int outSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out, int outSize,
                        LPCSTR defaultChar, LPBOOL usedDefault);

namespace vorm::win {

// Sets the process code page (CP_UTF8 by default; a double-byte code page
// such as 932 when the language setting asks for one).
void SetProcessCodePage(UINT codePage);

// Whole-string conversions in the process code page. Invalid input bytes
// become U+FFFD; nothing is lost for UTF-8.
std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view text);
std::u16string ToUtf16(std::string_view text, UINT codePage);
std::string FromUtf16(std::u16string_view text, UINT codePage);

// Whether `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);
// `text` with every byte that is no part of a UTF-8 character written as
// \xHH, for a message that names a path or value the system gave in bytes.
std::string ShownWithByteEscapes(std::string_view text);

}  // namespace vorm::win
