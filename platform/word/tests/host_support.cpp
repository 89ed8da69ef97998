/*
 * Builds what the host's tests work on and carries their commands to the application. Files are
 * made through the document model and the package code, so they need no running application. The
 * add-in is driven through its exported functions, and its registration must be in place before
 * Start, which connects registered add-ins. Operand builders pack a kind, a mode and a value into
 * the form that Send hands to wdCommandDispatch.
 */
#include "platform/word/tests/host_support.h"

#include <cstring>

#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/word_session.h"
#include "platform/win/registry.h"
#include "platform/word/docx/package.h"
#include "platform/word/host/host.h"
#include "platform/word/host/templates.h"
#include "platform/word/model/document.h"

namespace hosttest {

// The export is looked up on each call, and a library without it gives an empty log.
std::string TestAddIn::log() const {
  auto f = reinterpret_cast<const char* (*)()>(GetProcAddress(module, "TestAddInLog"));
  return f ? f() : "";
}

void TestAddIn::clear() const {
  if (auto f = reinterpret_cast<void (*)()>(GetProcAddress(module, "TestAddInClear"))) f();
}

TestAddIn LoadTestAddIn(bool registerAsComAddIn) {
  TestAddIn a;
  a.path = vorm::testing::BuildLibraryFolder() + "/libVormTestWordAddIn.so";
  a.module = LoadLibraryA(a.path.c_str());
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
  // return one. On failure the caller gets a null module.
  EXPECT_NE(a.module, nullptr) << vorm::win::LastLoaderError();
  if (!a.module) return a;
  auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(a.module, "DllRegisterServer"));
  EXPECT_EQ(reg ? reg() : E_FAIL, S_OK);
  // Clears what an earlier test registered, so that passing false really leaves no add-in to
  // connect.
  RegDeleteTreeA(HKEY_CURRENT_USER, vorm::word::host::kAddInsKey);
  if (registerAsComAddIn) {
    const std::string key = std::string(vorm::word::host::kAddInsKey) + "\\VormTest.WordAddIn";
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    const DWORD three = 3;
    RegSetValueExA(k, "LoadBehavior", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), sizeof three);
    // The size counts the terminator: four letters and one more make 5.
    RegSetValueExA(k, "FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>("Test"), 5);
    RegCloseKey(k);
  }
  a.clear();
  return a;
}

std::string MakeTemplate(const std::string& path, const std::string& xml) {
  vorm::word::Document::New()->saveAs(path);
  // The model writes an ordinary document first; the macros part is then added to its package and
  // the file is written again.
  auto p = vorm::word::docx::Package::Read(path);
  vorm::word::host::StoreMacros(p, xml);
  p.Write(path);
  return path;
}

std::string MakeDocument(const std::string& path, const std::string& text, int rows, int columns) {
  using vorm::word::Story;
  auto doc = vorm::word::Document::New();
  doc->insertText(Story::Main, 0, text + "\r");
  if (rows > 0) {
    // The position before the final paragraph mark. "End" goes in first and the table at the same
    // position, which pushes "End" behind it.
    const int32_t at = doc->length(Story::Main) - 1;
    doc->insertText(Story::Main, at, "End");
    const auto table = doc->addTable(Story::Main, at, rows, columns);
    // Filling from the last cell to the first leaves the positions of the cells still to be filled
    // unchanged.
    for (int r = rows; r >= 1; --r)
      for (int c = columns; c >= 1; --c)
        doc->insertText(Story::Main, doc->cell(table, r, c).start, "r" + std::to_string(r) + "c" + std::to_string(c));
  }
  doc->saveAs(path);
  return path;
}

WordOperand Short(int16_t v) {
  WordOperand o{};
  o.flags = vorm::word::basic::kKindShort;
  o.value.shortValue = v;
  return o;
}
WordOperand Long(int32_t v) {
  WordOperand o{};
  o.flags = vorm::word::basic::kKindLong;
  o.value.longValue = v;
  return o;
}
WordOperand Text(const char* text) {
  WordOperand o{};
  o.flags = vorm::word::basic::kKindText;
  o.value.text = const_cast<char*>(text);
  return o;
}
WordOperand SetNumber(uint16_t argument, int32_t v) {
  WordOperand o = Long(v);
  // The mode sits above the kind from bit 5 on: 1 passes a value in, 2 asks for one back.
  o.flags |= 1 << 5;
  o.argument = argument;
  return o;
}
WordOperand GetNumber(uint16_t argument, int32_t start) {
  // The starting value is cut to 16 bits, as the operand is of the short kind.
  WordOperand o = Short(static_cast<int16_t>(start));
  o.flags |= 2 << 5;
  o.argument = argument;
  return o;
}
WordOperand SetText(uint16_t argument, const char* text) {
  WordOperand o = Text(text);
  o.flags |= 1 << 5;
  o.argument = argument;
  // The length leaves out the terminator, whereas GetText passes its buffer's full capacity.
  o.bufferSize = static_cast<uint16_t>(std::strlen(text));
  return o;
}
WordOperand GetText(uint16_t argument, char* buffer, uint16_t capacity) {
  WordOperand o = Text(buffer);
  o.flags |= 2 << 5;
  o.argument = argument;
  o.bufferSize = capacity;
  return o;
}
WordOperand ResultOf(uint16_t kind, char* buffer, uint16_t capacity) {
  WordOperand o{};
  o.flags = kind;
  // A buffer is used only for a text result; for other kinds it is ignored.
  o.value.text = kind == vorm::word::basic::kKindText ? buffer : nullptr;
  o.bufferSize = capacity;
  return o;
}

int16_t Send(int command, std::vector<WordOperand>&& args, WordOperand* result, int16_t options) {
  // A named parameter is an lvalue, so this picks the other overload and does not call itself.
  return Send(command, args, result, options);
}

int16_t Send(int command, std::vector<WordOperand>& args, WordOperand* result, int16_t options) {
  // The operands are passed in place, so values the command writes back are found in the caller's
  // vector.
  return wdCommandDispatch(static_cast<int16_t>(command), options, static_cast<int16_t>(args.size()), args.data(),
                           result);
}

void HostTest::Start(bool loadAddIns) {
  app = vorm::testing::StartHostedWord(loadAddIns);
  ASSERT_TRUE(app);
}

void HostTest::TearDown() { vorm::testing::QuitHostedWord(app); }

std::string HostTest::MainText() {
  return static_cast<const char*>(app->GetActiveDocument()->GetContent()->GetText());
}

}  // namespace hosttest
