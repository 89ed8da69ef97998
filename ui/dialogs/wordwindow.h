// What the dialogs need of the word processor's main window: whether its
// updates are locked (frozen) while the add-in works on a document, and
// locking or releasing them. The document layer, above the dialogs, owns that
// state; the add-in installs its implementation once at start-up. Until one is
// installed the window counts as never frozen and nothing is locked.
#pragma once

#include <memory>

namespace vorm::ui {

class WordWindowUpdates {
 public:
  virtual ~WordWindowUpdates() = default;
  virtual bool isFrozen() const = 0;
  // `enable` false freezes the window, true releases it.
  virtual void enableUpdates(bool enable) = 0;
};

// Installs the implementation (null: none); the previous one is dropped.
void SetWordWindowUpdates(std::unique_ptr<WordWindowUpdates> updates);
// The installed implementation, or null.
WordWindowUpdates* CurrentWordWindowUpdates();

}  // namespace vorm::ui
