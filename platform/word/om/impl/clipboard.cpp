// Ranges go to the process's clipboard as text (CF_UNICODETEXT, from which
// the platform makes CF_TEXT) and as the rich fragment format. The fragment
// itself stays in this process: the rich format's bytes name it, and only
// the fragment put there last is kept, as the clipboard keeps only its last content.
#include "platform/word/om/impl/clipboard.h"

#include <unistd.h>

#include <cstring>
#include <mutex>

#include "platform/win/clipboard.h"
#include "platform/win/codepage.h"
#include "platform/win/memory.h"
#include "platform/word/om/impl/object.h"

namespace vorm::word::om::clipboard {

namespace {

std::mutex g_mutex;
FragmentPtr g_fragment;
std::string g_token;

HGLOBAL Block(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) throw std::bad_alloc();
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  return block;
}

std::string Bytes(HANDLE data) {
  if (!data) return {};
  HGLOBAL block = reinterpret_cast<HGLOBAL>(data);
  const void* p = GlobalLock(block);
  std::string bytes(static_cast<const char*>(p), GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

// The rich format's number and this process's id, looked up once: a copy
// and a paste between two commands of a report would otherwise ask for
// both every time.
UINT RichFormat() {
  static const UINT format = vorm::win::RichFragmentClipboardFormat();
  return format;
}

const std::string& TokenPrefix() {
  static const std::string prefix = "vorm-fragment " + std::to_string(getpid()) + " ";
  return prefix;
}

class Open {
 public:
  Open() {
    if (!OpenClipboard(nullptr)) Fail(kErrCommandFailed, "Command failed: the clipboard is in use.");
  }
  ~Open() { CloseClipboard(); }
};

}  // namespace

void Put(const std::string& utf8Text, const FragmentPtr& fragment) {
  static uint64_t serial = 0;
  FragmentPtr previous;  // freed after the lock is let go
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string token = TokenPrefix() + std::to_string(++serial);
  std::u16string text = vorm::win::ToUtf16(utf8Text, CP_UTF8);
  text.push_back(u'\0');
  Open open;
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, Block(text.data(), text.size() * sizeof(char16_t)));
  SetClipboardData(RichFormat(), Block(token.data(), token.size()));
  previous = std::move(g_fragment);
  g_fragment = fragment;
  g_token = std::move(token);
}

Content Get() {
  std::lock_guard<std::mutex> lock(g_mutex);
  Content c;
  Open open;
  if (HANDLE rich = GetClipboardData(RichFormat()); rich && Bytes(rich) == g_token)
    c.fragment = g_fragment;
  if (c.fragment) return c;
  if (HANDLE text = GetClipboardData(CF_UNICODETEXT)) {
    const std::string bytes = Bytes(text);
    std::u16string w(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / sizeof(char16_t));
    if (const size_t zero = w.find(u'\0'); zero != std::u16string::npos) w.resize(zero);
    c.text = vorm::win::FromUtf16(w, CP_UTF8);
  }
  return c;
}

}  // namespace vorm::word::om::clipboard
