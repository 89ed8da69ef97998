// The predicate editor over a condition dialog of its own: what it writes
// to the log when a comparison's class cannot be looked up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "commands/predicate.h"
#include "edit/condition/conditiondialog.h"
#include "edit/condition/predicateeditor.h"
#include "edit/context/editorcontext.h"
#include "edit/tests/edit_support.h"
#include "platform/mfc/dialogtemplate.h"

namespace edittest {
namespace {

constexpr UINT kPredicateTestTemplate = 9862;

// The condition part alone: the grid and the connector.
class ConditionPart : public VormConditionDialog {
 public:
  ConditionPart() : VormConditionDialog(kPredicateTestTemplate, nullptr) {
    vorm::mfc::DialogTemplates::Register(kPredicateTestTemplate, [](vorm::mfc::DialogTemplate& t) {
      t.title = "Condition";
      t.rect = {0, 0, 700, 400};
      t.ComboBox(kConnectorCombo, {10, 10, 200, 100});
      t.List(kConditionGridId, {10, 40, 690, 340}, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    });
  }
  BOOL OnInitDialog() override {
    VormConditionDialog::OnInitDialog();
    bindConditionControls();
    initConditions();
    return TRUE;
  }
};

// An IS row whose class the domain does not have: the row is refused and
// the log names the step and the place that failed.
TEST_F(EditorTest, AClassThatCannotBeLookedUpIsLoggedWithItsPlace) {
  auto driver = vorm::testing::ScriptDialogs("");
  ConditionPart dialog;
  ASSERT_TRUE(dialog.Create(kPredicateTestTemplate));
  EditorContext context;
  VormStatus status;
  context.setContextClass("Shop", "Person", status);
  ASSERT_TRUE(status.isOk());
  VormPredicateEditor predicates(dialog, context);
  dialog.setConditionAt(0, VormString(kSelfName), VormString("IS"), VormString("Nothing"), false, 0);
  ::testing::internal::CaptureStdout();
  const std::unique_ptr<Predicate> condition = predicates.makePredicate(status);
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(condition, nullptr);
  EXPECT_EQ(status.getText().str().rfind(Message(kMsgConditionRowInvalid), 0), 0u) << status.getText().str();
  const std::string line = "VormPredicateEditor::makeExpression Unsuccessful status: ";
  const size_t at = log.find(line);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_NE(log.find(" file: edit\\VormPredicateEditor , line: ", at), std::string::npos) << log;
  dialog.DestroyWindow();
  EXPECT_FALSE(driver->Failed());
}

}  // namespace
}  // namespace edittest
