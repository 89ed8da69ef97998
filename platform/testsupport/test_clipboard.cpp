/*
 * Writes and reads CF_TEXT, each function opening the clipboard and closing it again, since other
 * programs cannot open it meanwhile.
 */
#include "platform/testsupport/test_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/clipboard.h"
#include "platform/win/memory.h"

namespace vorm::testing {

void SetClipboardText(const char* text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // One byte more for the closing zero, which ClipboardText relies on when it reads the block as a
  // C string.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "<closed>";
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(reinterpret_cast<HGLOBAL>(data)));
    GlobalUnlock(reinterpret_cast<HGLOBAL>(data));
  }
  CloseClipboard();
  return text;
}

}  // namespace vorm::testing
