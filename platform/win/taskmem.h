// Task memory: the allocator for memory handed from one party to another
// (shell item lists, strings from StringFromCLSID, BSTRs, out-parameters).
// Whoever receives such a block frees it with CoTaskMemFree. It lives
// below COM because the shell services hand out such blocks too.
#pragma once

#include "platform/win/wintypes.h"

LPVOID CoTaskMemAlloc(SIZE_T bytes);
// A null block allocates; a zero size frees the block and answers null.
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T bytes);
void CoTaskMemFree(LPVOID block);  // null is fine
