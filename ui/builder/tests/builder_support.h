// Shared by the command builder's tests: the word processor in the test
// process with the Shop test domain loaded, stored texts of Shop commands,
// the user's clipboard, and command editors that write what a test tells
// them to.
#pragma once

#include <string>
#include <vector>

#include "document/tests/document_support.h"
#include "platform/mfc/wnd.h"
#include "platform/testsupport/test_clipboard.h"
#include "ui/builder/commandeditors.h"

namespace buildertest {

inline constexpr const char* kOpenStore = "C:shop:Shop:Store:StoreName=^SMain";
inline constexpr const char* kOpenBook = "C:b:Shop:Book:Code=^Ashop:Shop:Store::StoreName";
inline constexpr const char* kShowTitle = "F:b:Shop:Book::Title:SAAA:";
inline constexpr const char* kShowPicture = "F:t:Shop:Thing::Picture:GSA:";
inline constexpr const char* kRepeatStock = "R:r:Shop:Book:shop:Shop:Store:N=Stock:";
inline const std::string kMasterStock = "M:r:Shop:Book:shop:Shop:Store:N=Stock:";

// A frame for the builder's panes: it notes the commands they send.
class Frame : public CWnd {
 public:
  Frame();
  ~Frame() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  std::vector<UINT> commands;
};

using vorm::testing::ClipboardText;
using vorm::testing::SetClipboardText;

// Editors that write the OPEN text they were given at the cursor and
// answer the confirmation they were given; every call is noted.
class ScriptedEditors : public vorm::builder::CommandEditors {
 public:
  int addOpenCommand() override;
  int addDisplayCommand() override { return note("display", 0); }
  int addRepeatCommand() override { return note("repeat", 0); }
  int addLimitCommand() override { return note("limit", 0); }
  int addOmitCommand() override;
  int addOtherwiseCommand() override { return note("otherwise", 0); }
  int runConnectorEditor(int) override;
  int runFieldEditor() override { return note("field", 0); }
  int runReplicatorEditor() override { return note("replicator", 0); }
  int runStipulatorEditor() override { return note("stipulator", 0); }
  int confirmDeleteOpen() override { return note("delete open", confirm); }
  int confirmDeleteDisplay() override { return note("delete display", confirm); }
  int confirmDeleteRepeat() override { return note("delete repeat", confirm); }
  int confirmDeleteLimit() override { return note("delete limit", confirm); }

  std::string openText;  // what addOpenCommand and runConnectorEditor write; empty: cancel
  std::string omitText;  // the OMIT addOmitCommand puts around the selection; empty: cancel
  int confirm = -1;
  std::vector<std::string> calls;

 private:
  int note(const char* call, int answer) {
    calls.push_back(call);
    return answer;
  }
};

class BuilderTest : public doctest::DocumentTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  ScriptedEditors editors;
};

}  // namespace buildertest
