// The default progress window and OPEN editor used until the real ones are
// installed, and the hook after a run within the document wrote its text.
#include "generator/core/generatorseams.h"

#include <iostream>

namespace vorm::generator {

namespace {

class SilentProgress : public ProgressWindow {
 public:
  void open() override {}
  void close() override {}
  void setText(const VormString&) override {}
  VormStatus report(const VormString&, int) override { return VormStatus(); }
  bool cancelRequested() const override { return false; }
};

// The editor is not built into this library: completing a command at
// generation time is refused, so the run stops instead of using empty values.
class UnavailableEditor : public OpenCommandEditor {
 public:
  bool edit(VormString&) override {
    std::cerr << "The OPEN command editor is not available: the command's empty arguments cannot be asked for."
              << std::endl;
    return false;
  }
};

ProgressWindowFactory g_progressFactory = nullptr;
OpenCommandEditor* g_editor = nullptr;
WrittenDocumentHook g_writtenHook = nullptr;

}  // namespace

void SetProgressWindowFactory(ProgressWindowFactory factory) { g_progressFactory = factory; }
void SetOpenCommandEditor(OpenCommandEditor* editor) { g_editor = editor; }
void SetWrittenDocumentHook(WrittenDocumentHook hook) { g_writtenHook = hook; }
WrittenDocumentHook CurrentWrittenDocumentHook() { return g_writtenHook; }

std::unique_ptr<ProgressWindow> NewProgressWindow() {
  return g_progressFactory ? g_progressFactory() : std::make_unique<SilentProgress>();
}

OpenCommandEditor& CurrentOpenCommandEditor() {
  static UnavailableEditor unavailable;
  return g_editor ? *g_editor : unavailable;
}

}  // namespace vorm::generator
