// BSTR layout: a block from the task allocator holding the byte length
// (4 bytes), the characters and a zero OLECHAR; the BSTR points just past
// the length.
#include <cstring>
#include <limits>

#include "platform/com/oleauto.h"
#include "platform/win/taskmem.h"

namespace {

constexpr std::size_t kPrefix = sizeof(std::uint32_t);

BSTR AllocBytes(const void* bytes, UINT byteLength) {
  // Room for the prefix and the terminator must not wrap the 32-bit length.
  if (byteLength > std::numeric_limits<std::uint32_t>::max() - kPrefix - sizeof(OLECHAR) - 1) return nullptr;
  // An odd length still ends in a whole zero OLECHAR.
  const std::size_t padded = byteLength + (byteLength & 1u);
  auto* block = static_cast<unsigned char*>(CoTaskMemAlloc(kPrefix + padded + sizeof(OLECHAR)));
  if (!block) return nullptr;
  const std::uint32_t length = byteLength;
  std::memcpy(block, &length, kPrefix);
  unsigned char* data = block + kPrefix;
  if (bytes)
    std::memcpy(data, bytes, byteLength);
  else
    std::memset(data, 0, byteLength);
  std::memset(data + byteLength, 0, padded - byteLength + sizeof(OLECHAR));
  return reinterpret_cast<BSTR>(data);
}

std::size_t Length(const OLECHAR* text) {
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  std::size_t n = Length(text);
  if (n > std::numeric_limits<UINT>::max() / sizeof(OLECHAR)) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(n));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > std::numeric_limits<UINT>::max() / sizeof(OLECHAR)) return nullptr;
  return AllocBytes(text, static_cast<UINT>(length * sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT length) { return AllocBytes(bytes, length); }

INT SysReAllocString(BSTR* bstr, const OLECHAR* text) {
  if (!bstr) return FALSE;
  // `text` may lie inside the old string: copy before freeing. A null text
  // leaves a null (empty) string.
  BSTR fresh = SysAllocString(text);
  if (!fresh && text) return FALSE;
  SysFreeString(*bstr);
  *bstr = fresh;
  return TRUE;
}

INT SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT length) {
  if (!bstr) return FALSE;
  BSTR fresh = SysAllocStringLen(text, length);
  if (!fresh) return FALSE;
  SysFreeString(*bstr);
  *bstr = fresh;
  return TRUE;
}

void SysFreeString(BSTR bstr) {
  if (bstr) CoTaskMemFree(reinterpret_cast<unsigned char*>(bstr) - kPrefix);
}

UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  std::uint32_t length;
  std::memcpy(&length, reinterpret_cast<unsigned char*>(bstr) - kPrefix, kPrefix);
  return length;
}

UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / sizeof(OLECHAR); }
