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
// code or an HRESULT, ending in "\r\n" as the platform's texts do. With
// FORMAT_MESSAGE_ALLOCATE_BUFFER, `buffer` is really a char** that receives
// a block to free with LocalFree. Returns the length written, 0 on failure.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     void* arguments);
#define FormatMessage FormatMessageA
