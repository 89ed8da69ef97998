// The command-builder windows of the open documents: one controller per
// template, made when its window is first wanted, deleted when its window
// is closed or its document is no longer open. Only one window shows at a
// time: opening a document's window hides the others. Documents are told
// apart by their full names (two templates of one name in two folders have
// a window each).
//
// Word's user-interface thread only. A document that is not a template of
// the system (or is a generated report) is refused with a message that says so.
#pragma once

#include <memory>
#include <vector>

#include "base/vormstring.h"

namespace vorm::commandbuilder {

class CommandBuilderController;

class CommandBuilderRegistry {
 public:
  // What a controller asks of the registry.
  enum Notice { kOpenActive = 0, kRemove = 2 };

  CommandBuilderRegistry();
  ~CommandBuilderRegistry();
  CommandBuilderRegistry(const CommandBuilderRegistry&) = delete;
  CommandBuilderRegistry& operator=(const CommandBuilderRegistry&) = delete;

  // The active document's controller (made when it has none), its window
  // shown without taking the focus from the document; null when refused.
  CommandBuilderController* openForActiveDocument();
  // The active document's controller, made when it has none; the other
  // documents' windows hidden and the controllers of closed documents
  // deleted on the way. Null when the active document is refused.
  CommandBuilderController* findOrCreate();
  // kOpenActive: as openForActiveDocument; kRemove: deletes the controller
  // of that document (full name), with its window. Others: nothing.
  void notify(int kind, const VormString& documentFullName);
  // The domains were refreshed: the active document's window reads its
  // commands again; the others do when they are next activated.
  void refreshAll();
  const std::vector<std::unique_ptr<CommandBuilderController>>& controllers() const { return controllers_; }

 private:
  std::vector<std::unique_ptr<CommandBuilderController>> controllers_;
};

// The add-in's registry, made on first use.
CommandBuilderRegistry& CommandBuilders();
// Deletes every window and controller (the add-in's shut-down).
void ReleaseCommandBuilders();
// The add-in's command: the active document's window opened and then, as
// long as it shows, handed to the dialog driver (a person, a script or the
// defaults) as a dialog is.
void RunCommandBuilder();
// After a refresh of the domains: the windows that exist read again.
void RefreshCommandBuilders();

}  // namespace vorm::commandbuilder
