#include "platform/win/memory.h"

#include <cstdlib>
#include <cstring>

#include "platform/win/lasterror.h"

namespace {

// Every block starts with this header; the handle and the locked pointer are
// both the address just after it, as for the platform's fixed blocks, so the
// text a system call allocates can be freed by its address.
struct alignas(16) BlockHeader {
  std::uint64_t magic;
  SIZE_T size;
  UINT locks;
};
constexpr std::uint64_t kMagic = 0x6b636f6c426d6f56ull;  // "VomBlock"

BlockHeader* Header(HGLOBAL block) {
  auto* h = block ? reinterpret_cast<BlockHeader*>(block) - 1 : nullptr;
  if (!h || h->magic != kMagic) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return h;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + (bytes ? bytes : 1)));
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  h->magic = kMagic;
  h->size = bytes;
  h->locks = 0;
  if (flags & GMEM_ZEROINIT) std::memset(h + 1, 0, bytes);
  return reinterpret_cast<HGLOBAL>(h + 1);
}

HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags) {
  BlockHeader* h = Header(block);
  if (!h) return nullptr;
  HGLOBAL fresh = GlobalAlloc(flags, bytes);
  if (!fresh) return nullptr;
  std::memcpy(fresh, h + 1, h->size < bytes ? h->size : bytes);
  GlobalFree(block);
  return fresh;
}

LPVOID GlobalLock(HGLOBAL block) {
  BlockHeader* h = Header(block);
  if (!h) return nullptr;
  ++h->locks;
  return h + 1;
}

BOOL GlobalUnlock(HGLOBAL block) {
  BlockHeader* h = Header(block);
  if (!h) return FALSE;
  if (h->locks) --h->locks;
  SetLastError(NO_ERROR);
  return h->locks != 0;
}

SIZE_T GlobalSize(HGLOBAL block) {
  BlockHeader* h = Header(block);
  return h ? h->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (!block) return nullptr;
  BlockHeader* h = Header(block);
  if (!h) return block;
  h->magic = 0;
  std::free(h);
  return nullptr;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }
HLOCAL LocalFree(HLOCAL block) { return GlobalFree(block); }
