// The one installed word-processor window service; see wordwindow.h.
#include "ui/dialogs/wordwindow.h"

namespace vorm::ui {

namespace {

std::unique_ptr<WordWindowUpdates>& Installed() {
  static std::unique_ptr<WordWindowUpdates> installed;
  return installed;
}

}  // namespace

void SetWordWindowUpdates(std::unique_ptr<WordWindowUpdates> updates) { Installed() = std::move(updates); }

WordWindowUpdates* CurrentWordWindowUpdates() { return Installed().get(); }

}  // namespace vorm::ui
