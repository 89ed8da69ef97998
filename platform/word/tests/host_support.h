// Shared by the host's and WordBasic's tests: the word processor started in
// the test process (with or without the tests' add-in registered), macro
// templates and documents built in the test, and commands sent through
// wdCommandDispatch.
#pragma once

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/win/modules.h"
#include "platform/word/basic/operand.h"
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/addins.h"
#include "platform/word/om/commandbars.h"

namespace hosttest {

using vorm::word::basic::WordOperand;
namespace om = vorm::word::om;

// The tests' add-in library: loaded, registered as a COM server and, when
// asked, under the add-ins key with load behaviour 3.
struct TestAddIn {
  std::string path;
  HMODULE module = nullptr;
  std::string log() const;
  void clear() const;
};
TestAddIn LoadTestAddIn(bool registerAsComAddIn);

// A macro template: a document whose package holds the macros part `xml`.
std::string MakeTemplate(const std::string& path, const std::string& xml);

// A document of paragraphs `text` ("\r" between them) followed, when rows >
// 0, by a table whose cells hold "r<row>c<column>", then "End".
std::string MakeDocument(const std::string& path, const std::string& text, int rows = 0, int columns = 0);

// Operands as the add-in assembles them.
WordOperand Short(int16_t v);
WordOperand Long(int32_t v);
WordOperand Text(const char* text);
WordOperand SetNumber(uint16_t argument, int32_t v);
WordOperand GetNumber(uint16_t argument, int32_t start = 0);
WordOperand SetText(uint16_t argument, const char* text);
WordOperand GetText(uint16_t argument, char* buffer, uint16_t capacity);
WordOperand ResultOf(uint16_t kind, char* buffer = nullptr, uint16_t capacity = 0);

// Sends a command through wdCommandDispatch.
// Mode-2 arguments are read back from `args`.
int16_t Send(int command, std::vector<WordOperand>& args, WordOperand* result = nullptr, int16_t options = 2);
int16_t Send(int command, std::vector<WordOperand>&& args = {}, WordOperand* result = nullptr, int16_t options = 2);

class HostTest : public ::testing::Test {
 protected:
  void TearDown() override;
  // Starts the word processor (connecting registered add-ins).
  void Start(bool loadAddIns = true);
  Word::SelectionPtr Sel() { return app->GetSelection(); }
  std::string MainText();

  Word::_ApplicationPtr app;
};

}  // namespace hosttest
