/*
 * Copies the clipboard's formats into process memory and later writes them back as new global
 * blocks. One flag links the two halves: while it is set, further keeps do nothing, and a
 * completed restore clears it so that the next keep copies afresh.
 */
#include "document/clipboardkeeper.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "document/wordoperation.h"
#include "platform/win/clipboard.h"
#include "platform/win/memory.h"

namespace {

struct KeptFormat {
  UINT format;
  std::string bytes;
};

// Separate from the content because an empty clipboard also counts as kept, and restoring it
// empties the clipboard again.
bool g_kept = false;
std::vector<KeptFormat> g_content;

}  // namespace

void KeepUserClipboard() {
  if (g_kept || WordOperationDepth() == 0) return;
  if (!OpenClipboard(nullptr)) return;
  std::vector<KeptFormat> content;
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
    HANDLE data = GetClipboardData(format);
    if (data == nullptr) continue;
    HGLOBAL block = reinterpret_cast<HGLOBAL>(data);
    const void* bytes = GlobalLock(block);
    // A handle that cannot be locked as global memory is left out of the copy.
    if (bytes == nullptr) continue;
    content.push_back({format, std::string(static_cast<const char*>(bytes), GlobalSize(block))});
    GlobalUnlock(block);
  }
  CloseClipboard();
  g_content = std::move(content);
  g_kept = true;
}

void RestoreUserClipboard() {
  if (!g_kept) return;
  // The copy and flag survive a failed open, so a later call can still restore.
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  for (const KeptFormat& kept : g_content) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kept.bytes.size());
    if (block == nullptr) continue;
    if (!kept.bytes.empty()) std::memcpy(GlobalLock(block), kept.bytes.data(), kept.bytes.size());
    GlobalUnlock(block);
    // On success the system owns the block; only a refused one is freed here.
    if (SetClipboardData(kept.format, block) == nullptr) GlobalFree(block);
  }
  CloseClipboard();
  g_content.clear();
  g_kept = false;
}
