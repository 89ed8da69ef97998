#include "edit/tests/edit_support.h"

#include "base/resources.h"
#include "document/wordoperation.h"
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

std::shared_ptr<vorm::win::ScriptedDriver> EditorTest::Edit(int mode, const std::string& script,
                                                            const std::function<void()>& body) {
  auto driver = vorm::testing::ScriptDialogs(script);
  SetEditorMode(mode);
  {
    WordOperation operation(false, false);
    body();
    operation.end(false, false);
  }
  SetEditorMode(kEditorModeIdle);
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
  return driver;
}

std::string EditorTest::Message(unsigned id) { return LoadResourceString(id).str(); }

}  // namespace edittest
