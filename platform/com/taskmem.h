// Task memory: the allocator that COM uses for memory handed from one party
// to another (strings from StringFromCLSID, BSTRs, out-parameters). Whoever
// receives such a block frees it with CoTaskMemFree.
#pragma once

#include "platform/win/wintypes.h"

LPVOID CoTaskMemAlloc(SIZE_T bytes);
// A null block allocates; a zero size frees the block and answers null.
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T bytes);
void CoTaskMemFree(LPVOID block);  // null is fine
