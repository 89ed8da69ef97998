/*
 * Task memory on the C heap; a zero-byte allocation takes one byte, so null from CoTaskMemAlloc
 * means failure.
 */
#include "platform/win/taskmem.h"

#include <cstdlib>

LPVOID CoTaskMemAlloc(SIZE_T bytes) { return std::malloc(bytes ? bytes : 1); }

LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T bytes) {
  if (!block) return CoTaskMemAlloc(bytes);
  if (bytes == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, bytes);
}

void CoTaskMemFree(LPVOID block) { std::free(block); }
