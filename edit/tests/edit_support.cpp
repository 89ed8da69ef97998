/*
 * Puts a fixed set of domains in place for a test and runs editor calls under scripted dialogs.
 * Both delete helpers end in RunEdit: the OPEN one hands its confirmation to the general one,
 * which finds the element at the cursor and removes it within the same run. The editing mode is
 * not held by the fixture, so SetUp, RunEdit and TearDown each put it back to idle.
 */
#include "edit/tests/edit_support.h"

#include "base/resources.h"
#include "document/elementlookup.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"
#include "edit/launcher/editorlauncher.h"
#include "domains/tests/testdomains.h"
#include "edit/context/commandtextstore.h"
#include "platform/testsupport/test_dialogs.h"

namespace edittest {

namespace {

// Letters: a class whose OPEN takes a template file and an output folder,
// named with their browse prefixes, and a plain title; and a memo, which
// takes no arguments.
class LettersDomain : public VormStandardDomain {
 public:
  explicit LettersDomain(VormStatus& status) : VormStandardDomain(status, "Letters") {}
  void makeSchema(VormStatus& status) override {
    status = OkStatus();
    KQ_TUnboundedCollection<VormAttribute> arguments;
    for (const char* name : {"Title", "f_Template", "d_Output"})
      arguments.Append(VormAttribute(name, 2, VormClass::undefinedClass()));
    KQ_TUnboundedCollection<VormClass> none;
    VormClass letter = addClass("Letter", arguments, none, nullptr);
    addAttribute("Title", letter, 2, nullptr);
    // A class that takes no arguments.
    KQ_TUnboundedCollection<VormAttribute> nothing;
    addClass("Memo", nothing, none, nullptr);
  }
};

}  // namespace

void EditorTest::SetUp() {
  DocumentTest::SetUp();
  ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc"));
  vorm::testing::ResetDomains();
  vorm::testing::MakeShopDomain();
  VormStatus status;
  new vorm::testing::FolvanDomain(status);
  new LettersDomain(status);
  SetEditorMode(kEditorModeIdle);
}

void EditorTest::TearDown() {
  SetEditorMode(kEditorModeIdle);
  vorm::testing::ResetDomains();
  DocumentTest::TearDown();
}

std::shared_ptr<vorm::win::ScriptedDriver> RunEdit(int mode, const std::string& script,
                                                   const std::function<void()>& body) {
  auto driver = vorm::testing::ScriptDialogs(script);
  SetEditorMode(mode);
  {
    // The inner block closes the operation before the mode goes idle. An ASSERT that fails in the
    // body returns from the body only, so the end and the reset still run.
    WordOperation operation(false, false);
    body();
    operation.end(false, false);
  }
  SetEditorMode(kEditorModeIdle);
  // A dialog that was scripted but never opened leaves answers behind and fails here.
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
  return driver;
}

void DeleteOpenAtCursor(EditorLauncher& launcher) {
  DeleteCommandAtCursor([&] {
    const int choice = launcher.confirmDeleteOpen();
    EXPECT_EQ(choice, 0);
    return choice;
  });
}

void DeleteCommandAtCursor(const std::function<int()>& confirm) {
  RunEdit(kEditorModeIdle, "dialog 426\n  click ok\n", [&] {
    const int choice = confirm();
    // A negative choice stops before anything is removed; 1 passes true to removeCommand, any
    // other choice false.
    ASSERT_GE(choice, 0);
    VormStatus status;
    int mode = 0;
    auto element = FindElementAtCursor(status, 0, true, true, mode);
    ASSERT_TRUE(element && status.isOk()) << status.getText().str();
    element->removeCommand(status, choice == 1);
    EXPECT_TRUE(status.isOk()) << status.getText().str();
  });
}

std::string EditorTest::Message(unsigned id) { return LoadResourceString(id).str(); }

}  // namespace edittest
