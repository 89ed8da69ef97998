// The calling thread's last system error code, and its text.
#pragma once

#include "platform/win/memory.h"  // LocalFree frees what FormatMessage allocates
#include "platform/win/winerror.h"

DWORD GetLastError();
void SetLastError(DWORD code);

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

// Only FORMAT_MESSAGE_FROM_SYSTEM is served: the text of a system error
// code or an HRESULT, ending in "\r\n" as the platform's texts do (a
// FACILITY_WIN32 HRESULT has the text of its code). Our texts hold no
// inserts, so FORMAT_MESSAGE_IGNORE_INSERTS changes nothing; the language is
// not looked at (the texts are English). A width of
// FORMAT_MESSAGE_MAX_WIDTH_MASK drops the final line end; other widths do
// not wrap. With FORMAT_MESSAGE_ALLOCATE_BUFFER, `buffer` is really a char**
// that receives a block to free with LocalFree. Returns the length written
// without the zero; 0 on failure, with ERROR_MR_MID_NOT_FOUND for a code
// that has no text and ERROR_INSUFFICIENT_BUFFER for a buffer too small.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     void* arguments);
#define FormatMessage FormatMessageA

namespace vorm::win {

// The system error code for a C library errno value, for the calls that sit
// on top of the C library. Callers that know more (a missing folder against a
// missing file) refine it.
DWORD ErrorFromErrno(int err);

}  // namespace vorm::win
