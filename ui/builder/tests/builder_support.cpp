// The command builder's test support: see builder_support.h.
#include "ui/builder/tests/builder_support.h"

#include "base/resources.h"
#include "base/status.h"
#include "document/elementhandle.h"
#include "document/wordoperation.h"
#include "domains/tests/testdomains.h"
#include "platform/testsupport/test_folders.h"
#include "wordops/wordcursor.h"

namespace buildertest {

// A real top-level window rather than a bare object, because the panes are created as its children
// and their commands arrive as window messages.
Frame::Frame() { CreateEx(0, AfxWndClass(), "Frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 500), nullptr, 0); }

Frame::~Frame() { DestroyWindow(); }

// The low word of wParam is the command's identifier; the high word is dropped. TRUE tells MFC the
// command was handled, so it is routed no further.
BOOL Frame::OnCommand(WPARAM wParam, LPARAM) {
  commands.push_back(LOWORD(wParam));
  return TRUE;
}

int ScriptedEditors::addOpenCommand() {
  // Noted before the cancel check, so a cancelled call shows up in the list as well.
  calls.push_back("open");
  if (openText.empty()) return 0;
  VormStatus status;
  VormConnectorElement written(status, openText.c_str());
  return status.isOk() ? 1 : 0;
}

// The region's marks around the selection, without the paragraph marks the
// launcher adds where none stands.
int ScriptedEditors::addOmitCommand() {
  calls.push_back("omit");
  if (omitText.empty()) return 0;
  VormStatus status;
  VormElement element;
  int mode = 0;
  GetElementAtCursor(element, status, 0, true, true, mode);
  if (!status.isOk()) return 0;
  VormNodeElement node = element.asNodeElement(status);
  if (status.isOk()) node.setStipulatorText(status, omitText.c_str(), false);
  return status.isOk() ? 1 : 0;
}

// Changes the stored text of the OPEN already at the cursor, where addOpenCommand writes a new
// one. An empty openText counts as a cancel and leaves the document alone.
int ScriptedEditors::runConnectorEditor(int) {
  calls.push_back("connector");
  if (openText.empty()) return 0;
  VormStatus status;
  VormElement element;
  int mode = 0;
  GetElementAtCursor(element, status, 0, true, true, mode);
  if (!status.isOk()) return 0;
  VormConnectorElement open = element.asConnectorElement(status);
  open.setCommandText(status, openText.c_str());
  return status.isOk() ? 1 : 0;
}

void BuilderTest::SetUp() {
  DocumentTest::SetUp();
  // Message texts read "M<number>", inserts after blanks, so tests can see
  // which message was used.
  std::string lines;
  for (unsigned id : {40036u, 40037u, 55208u, 55210u, 54800u, 54801u, 54802u, 54803u, 54804u, 54805u, 54806u, 54807u,
                      54808u, 54809u, 54810u, 54811u}) lines += std::to_string(id) + "\tM" + std::to_string(id) + " %1 %2\n";
  for (unsigned id = 40100; id < 40600; ++id) lines += std::to_string(id) + "\tM" + std::to_string(id) + "\n";
  // 55208 already has its line with two inserts from the first loop, so it is left out here to
  // keep one line per number.
  for (unsigned id = 55200; id < 55210; ++id)
    if (id != 55208) lines += std::to_string(id) + "\tM" + std::to_string(id) + "\n";
  for (unsigned id = 56000; id < 56006; ++id) lines += std::to_string(id) + "\tK" + std::to_string(id - 56000) + "\n";
  const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("builder-messages") + "/vorm.rsc", lines);
  ASSERT_TRUE(vorm::base::LoadResourceStrings(path));
  vorm::testing::ResetDomains();
  vorm::testing::MakeShopDomain();
  // The builder is handed a pointer to a member of this fixture, so TearDown has to withdraw it
  // before the fixture is destroyed.
  vorm::builder::SetCommandBuilderEditors(&editors);
}

void BuilderTest::TearDown() {
  vorm::builder::SetCommandBuilderEditors(nullptr);
  vorm::testing::ResetDomains();
  DocumentTest::TearDown();
}

}  // namespace buildertest
