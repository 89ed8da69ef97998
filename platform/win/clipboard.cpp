/*
 * Keeps one process-wide clipboard: a list of formats, each with a global memory block the
 * clipboard owns, plus who has it open and which window owns the contents. A thread opens it,
 * empties it to take ownership, sets or reads blocks, then closes it; these steps check that the
 * calling thread is the opener. CF_TEXT and CF_UNICODETEXT are converted into each other when
 * first read, and the result is stored beside its source. One mutex guards this state, while
 * blocks are freed and the old owner notified outside it.
 */
#include "platform/win/clipboard.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/lasterror.h"
#include "platform/win/memory.h"
#include "platform/win/window_internal.h"

namespace {

// One stored entry; the clipboard frees `data`. `synthesized` marks a text made by
// GetClipboardData, which goes stale once its source is set anew.
struct Format {
  UINT format = 0;
  HGLOBAL data = nullptr;
  bool synthesized = false;
};

struct Clipboard {
  std::mutex mutex;
  bool open = false;
  DWORD openThread = 0;
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::vector<Format> formats;
};

Clipboard& C() {
  // Never deleted, so calls made while the process shuts down still find it.
  static auto* clipboard = new Clipboard;
  return *clipboard;
}

// Call with the mutex held. Opening belongs to a thread, not a window; `open` is tested first
// because closing leaves `openThread` as it was.
bool OpenedByCaller(Clipboard& c) { return c.open && c.openThread == GetCurrentThreadId(); }

Format* Find(Clipboard& c, UINT format) {
  for (auto& f : c.formats)
    if (f.format == format) return &f;
  return nullptr;
}

// The text formats stand in for each other.
UINT Counterpart(UINT format) {
  // 0 means no counterpart. SetClipboardData refuses format 0, so Find with that result gives
  // null.
  return format == CF_TEXT ? CF_UNICODETEXT : format == CF_UNICODETEXT ? CF_TEXT : 0;
}

HGLOBAL Block(const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

// Renders a text format from the other one; null when that fails.
HGLOBAL Synthesize(UINT format, HGLOBAL source) {
  size_t size = GlobalSize(source);
  const char* bytes = static_cast<const char*>(GlobalLock(source));
  if (!bytes) return nullptr;
  HGLOBAL out = nullptr;
  if (format == CF_UNICODETEXT) {
    // The block's size bounds the search, since the text may lack a terminating zero.
    std::u16string text = vorm::win::ToUtf16(std::string_view(bytes, strnlen(bytes, size)));
    out = Block(text.c_str(), (text.size() + 1) * sizeof(char16_t));
  } else {
    // An odd last byte is dropped: 7 bytes give 3 units. The text then ends at its first zero, or
    // runs to the end of the block if there is none.
    std::u16string wide(size / sizeof(char16_t), u'\0');
    std::memcpy(wide.data(), bytes, wide.size() * sizeof(char16_t));
    wide.resize(std::find(wide.begin(), wide.end(), u'\0') - wide.begin());
    std::string text = vorm::win::FromUtf16(wide);
    out = Block(text.c_str(), text.size() + 1);
  }
  GlobalUnlock(source);
  return out;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  // The thread that has it open may open it again, which only replaces the window.
  if (c.open && !OpenedByCaller(c)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.open = true;
  c.openThread = GetCurrentThreadId();
  c.openWindow = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (!OpenedByCaller(c)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  c.open = false;
  c.openWindow = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = C();
  std::vector<Format> old;
  HWND previousOwner = nullptr;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!OpenedByCaller(c)) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return FALSE;
    }
    // Taken out under the lock but freed and announced after it: a window procedure answering
    // WM_DESTROYCLIPBOARD may call back into the clipboard, and the mutex is not recursive.
    old.swap(c.formats);
    previousOwner = c.owner;
    c.owner = c.openWindow;
  }
  for (auto& f : old) GlobalFree(f.data);
  if (previousOwner && IsWindow(previousOwner)) SendMessageA(previousOwner, WM_DESTROYCLIPBOARD, 0, 0);
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = C();
  auto block = static_cast<HGLOBAL>(data);
  if (!format || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!GlobalLock(block)) return nullptr;  // not a memory block: GlobalLock set the error
  GlobalUnlock(block);
  std::vector<HGLOBAL> freed;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!OpenedByCaller(c)) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return nullptr;
    }
    // A text set anew replaces what was made from the old one.
    if (Format* other = Find(c, Counterpart(format)); other && other->synthesized) {
      // Only a converted counterpart goes; one the caller set itself stays. The erase comes before
      // the next Find because it moves entries and would leave that pointer wrong.
      freed.push_back(other->data);
      std::erase_if(c.formats, [&](const Format& f) { return f.format == Counterpart(format); });
    }
    if (Format* f = Find(c, format)) {
      // Setting the same block again must not free it, as it remains the stored data.
      if (f->data != block) freed.push_back(f->data);
      f->data = block;
      f->synthesized = false;
    } else {
      c.formats.push_back(Format{format, block, false});
    }
  }
  for (HGLOBAL old : freed) GlobalFree(old);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (!OpenedByCaller(c)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (Format* f = Find(c, format)) return f->data;
  Format* source = Counterpart(format) ? Find(c, Counterpart(format)) : nullptr;
  if (!source) return nullptr;
  HGLOBAL made = Synthesize(format, source->data);
  if (!made) return nullptr;
  // Stored so that later reads return the same block and the clipboard frees it. At the end of the
  // list it takes the place Offered already gave it.
  c.formats.push_back(Format{format, made, true});
  return made;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  return Find(c, format) || (Counterpart(format) && Find(c, Counterpart(format)));
}

namespace {

// Stored formats in the order set, then a text counterpart not yet made: CF_TEXT and CF_DIB give
// 1, 8, 13. Needs the mutex held.
std::vector<UINT> Offered(Clipboard& c) {
  std::vector<UINT> out;
  for (auto& f : c.formats) out.push_back(f.format);
  for (auto& f : c.formats) {
    UINT other = Counterpart(f.format);
    if (other && !Find(c, other) && std::find(out.begin(), out.end(), other) == out.end()) out.push_back(other);
  }
  return out;
}

}  // namespace

UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (!OpenedByCaller(c)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return 0;
  }
  std::vector<UINT> offered = Offered(c);
  // Cleared so that a 0 at the end of the list can be told from the failure above.
  SetLastError(ERROR_SUCCESS);
  if (format == 0) return offered.empty() ? 0 : offered.front();
  auto it = std::find(offered.begin(), offered.end(), format);
  return it == offered.end() || it + 1 == offered.end() ? 0 : *(it + 1);
}

int CountClipboardFormats() {
  Clipboard& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  return static_cast<int>(Offered(c).size());
}

UINT RegisterClipboardFormatA(LPCSTR name) { return RegisterWindowMessageA(name); }

int GetClipboardFormatNameA(UINT format, LPSTR buffer, int size) {
  using namespace vorm::win::detail;
  if (!buffer || size <= 0) return 0;
  std::string name;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    auto it = S().atomNames.find(static_cast<ATOM>(format));
    // The range test matters because the cast to ATOM keeps 16 bits: 0x1C000 would otherwise look
    // up 0xC000.
    if (format < 0xC000 || format > 0xFFFF || it == S().atomNames.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    name = it->second;
  }
  // Cuts a long name to leave room for the zero: with size 5, "HTML Format" gives "HTML" and
  // returns 4.
  size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

HWND GetClipboardOwner() {
  Clipboard& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  // An owner window destroyed since is reported as none, though the stored handle stays.
  return c.owner && IsWindow(c.owner) ? c.owner : nullptr;
}

HWND GetOpenClipboardWindow() {
  Clipboard& c = C();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.open ? c.openWindow : nullptr;
}

UINT vorm::win::HtmlClipboardFormat() { return RegisterClipboardFormatA(kHtmlClipboardFormatName); }
UINT vorm::win::RichFragmentClipboardFormat() { return RegisterClipboardFormatA(kRichFragmentClipboardFormatName); }
