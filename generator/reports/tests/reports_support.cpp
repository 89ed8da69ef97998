// The fixture of the reports' and tables' tests (reports_support.h).
#include "generator/reports/tests/reports_support.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "generator/reports/messagedocument.h"
#include "platform/testsupport/test_folders.h"

namespace reportstest {

// Gives the report tests predictable message texts and a way to the Word document behind a message
// document. LoadMessageTexts writes a resource file of number, tab and text, then loads it, so
// that most messages read as "M" and their number and expectations need no real wording. Written
// goes from the writer's caption to the open document.
void WordTest::LoadMessageTexts() {
  std::string lines;
  for (unsigned id = 40000; id < 40600; ++id) lines += std::to_string(id) + "\tM" + std::to_string(id) + "\n";
  for (unsigned id = 52000; id < 52010; ++id) lines += std::to_string(id) + "\tM" + std::to_string(id) + "\n";
  lines += std::to_string(kMsgReportLinePrefix) + "\tMSG\n";
  lines += std::to_string(kMsgNotAReference) + "\tM40227 %1\n";
  for (unsigned id : {kMsgPromptAttributeHeader, kMsgPromptOperatorHeader, kMsgPromptValueHeader, kMsgPromptInstructions,
                      kMsgPromptValueMissing, kMsgRepeatCommandKind, kMsgLimitCommandKind})
    lines += std::to_string(id) + "\tM" + std::to_string(id) + "\n";
  lines += std::to_string(kMsgPromptCaption) + "\t%2 %1\n";
  lines += std::to_string(kResPathSeparator) + "\t.\n";
  const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("messages") + "/vorm.rsc", lines);
  // A failure here leaves only this method; the caller runs on unless it checks.
  ASSERT_TRUE(vorm::base::LoadResourceStrings(path));
}

Word::_DocumentPtr WordTest::Written(VormMessageDocument& document) {
  auto& writer = dynamic_cast<VormWordMessageWriter&>(document.writer());
  return DocumentByCaption(writer.documentCaption().str());
}

}  // namespace reportstest
