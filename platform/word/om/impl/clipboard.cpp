// The process's clipboard is not there yet: until it is, the copied range
// stays in this process, where the clipboard would also keep it.
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/impl/clipboard.h"

#include <mutex>

namespace vorm::word::om::clipboard {

namespace {

std::mutex g_mutex;
FragmentPtr g_fragment;
std::optional<std::string> g_text;

}  // namespace

void Put(const std::string& utf8Text, const FragmentPtr& fragment) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_fragment = fragment;
  g_text = utf8Text;
}

Content Get() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return {g_fragment, g_text};
}

}  // namespace vorm::word::om::clipboard
