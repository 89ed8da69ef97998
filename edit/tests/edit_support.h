// The fixture of the editors' tests: the word processor in the test
// process with a template document, the test domains of the domain
// framework (Shop, Folvan) and a small "Letters" domain whose OPEN
// arguments carry browse prefixes, and the shipped message texts, so the
// dialogs read as a user sees them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "document/tests/document_support.h"
#include "platform/win/driver_scripted.h"

class EditorLauncher;

namespace edittest {

// Runs `body` inside a block of Word edits with the editing mode set, as
// the add-in's commands do; the dialogs answer from `script`, all of which
// must be used.
std::shared_ptr<vorm::win::ScriptedDriver> RunEdit(int mode, const std::string& script,
                                                   const std::function<void()>& body);

// Deletes the OPEN at the cursor as the add-in's Delete Command does: the
// confirmation (answered OK), then the command's removal.
void DeleteOpenAtCursor(EditorLauncher& launcher);
// The same for any command: `confirm` runs the kind's confirmation
// (answered OK) and its choice says whether the enclosed text goes too.
void DeleteCommandAtCursor(const std::function<int()>& confirm);

class EditorTest : public doctest::DocumentTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<vorm::win::ScriptedDriver> Edit(int mode, const std::string& script,
                                                  const std::function<void()>& body) {
    return RunEdit(mode, script, body);
  }
  // The text of a message as the dialogs show it.
  static std::string Message(unsigned id);
};

}  // namespace edittest
