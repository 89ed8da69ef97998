// CommandBuilderRegistry and the add-in's entry to the windows.
#include "ui/commandbuilder/registry.h"

#include <algorithm>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "document/checks.h"
#include "platform/mfc/framedriver.h"
#include "platform/win/messagebox.h"
#include "ui/commandbuilder/controller.h"
#include "ui/commandbuilder/mainframe.h"
#include "wordops/worddocuments.h"

namespace vorm::commandbuilder {

namespace {

std::unique_ptr<CommandBuilderRegistry>& Instance() {
  static auto* instance = new std::unique_ptr<CommandBuilderRegistry>;
  return *instance;
}

}  // namespace

CommandBuilderRegistry::CommandBuilderRegistry() = default;
CommandBuilderRegistry::~CommandBuilderRegistry() = default;

CommandBuilderController* CommandBuilderRegistry::openForActiveDocument() {
  CommandBuilderController* controller = findOrCreate();
  if (controller != nullptr) controller->open(SW_SHOWNOACTIVATE);
  return controller;
}

CommandBuilderController* CommandBuilderRegistry::findOrCreate() {
  const VormString active = GetActiveDocumentName(true);
  std::vector<VormString> open;
  ListOpenDocuments(open);
  CommandBuilderController* found = nullptr;
  std::vector<CommandBuilderController*> gone;
  for (const auto& controller : controllers_) {
    const VormString& name = controller->documentFullName();
    if (name.str() == active.str()) {
      found = controller.get();
      continue;
    }
    const bool stillOpen = std::any_of(open.begin(), open.end(), [&](const VormString& o) { return o.str() == name.str(); });
    if (!stillOpen) gone.push_back(controller.get());
    else if (controller->isWindowVisible()) controller->open(SW_HIDE);
  }
  std::erase_if(controllers_, [&](const auto& c) { return std::find(gone.begin(), gone.end(), c.get()) != gone.end(); });
  if (!TemplateAttached() || IsGeneratedReport()) {
    ShowResourceMessage(kMsgBuilderNotATemplate, MB_ICONEXCLAMATION);
    return nullptr;
  }
  if (found == nullptr) {
    controllers_.push_back(std::make_unique<CommandBuilderController>(this));
    found = controllers_.back().get();
  }
  return found;
}

void CommandBuilderRegistry::notify(int kind, const VormString& documentFullName) {
  if (kind == kOpenActive) {
    openForActiveDocument();
    return;
  }
  if (kind != kRemove) return;
  auto it = std::find_if(controllers_.begin(), controllers_.end(),
                         [&](const auto& c) { return c->documentFullName().str() == documentFullName.str(); });
  if (it == controllers_.end()) return;
  // Out of the list first: deleting it destroys its window, whose handlers
  // may ask the registry again.
  std::unique_ptr<CommandBuilderController> controller = std::move(*it);
  controllers_.erase(it);
}

// Only the active document's window is rebuilt now; the others are marked
// stale and rebuilt when their document is active again (onFrameActivate).
// A window reads its commands from the active document, so rebuilding
// another document's window now would fill it with the wrong commands.
void CommandBuilderRegistry::refreshAll() {
  const VormString active = GetActiveDocumentName(true);
  for (const auto& controller : controllers_) {
    if (controller->documentFullName().str() == active.str() && controller->frame() != nullptr)
      controller->refreshFromDocument();
    else
      controller->markStale();
  }
}

CommandBuilderRegistry& CommandBuilders() {
  if (!Instance()) Instance() = std::make_unique<CommandBuilderRegistry>();
  return *Instance();
}

void ReleaseCommandBuilders() { Instance().reset(); }

void RefreshCommandBuilders() {
  if (Instance()) Instance()->refreshAll();
}

void RunCommandBuilder() {
  CommandBuilderController* controller = CommandBuilders().openForActiveDocument();
  if (controller == nullptr || !controller->isWindowVisible()) return;
  vorm::mfc::DriveFrame(*controller->frame());
}

}  // namespace vorm::commandbuilder
