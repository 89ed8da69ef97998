#include "wordops/tests/word_support.h"

#include <cstdio>
#include <cstring>

#include "wordops/wordapplication.h"
#include "wordops/wordcommands.h"
#include "wordops/wordfields.h"
#include "platform/com/atl/module.h"
#include "platform/testsupport/word_session.h"
#include "platform/win/modules.h"
#include "platform/word/basic/dispatch.h"
#include "platform/word/host/host.h"
#include "platform/word/model/document.h"
#include "platform/word/om/application.h"

namespace {
// The object map is empty because the test program offers no COM classes of its own.
vorm::atl::Module g_module(std::span<const vorm::atl::ObjectMapEntry>{});
}
VORM_DEFINE_THIS_MODULE(g_module)

namespace addintest {

// ---- the word processor ----

void WordTest::SetUp() {
  app = vorm::testing::NewWordApplication();
  ASSERT_TRUE(app);
  AttachWordApplication(IDispatchPtr(app));
}

// The application is released before the count is taken, since a reference still held here could
// show up as a leak. An error while detaching is swallowed so that both steps still run.
void WordTest::TearDown() {
  try {
    DetachWordApplication();
  } catch (const _com_error&) {
  }
  app = nullptr;
  EXPECT_EQ(vorm::atl::ThisModule().LockCount(), 0) << "objects of the object model outlived the test";
}

void HostedWordTest::SetUp() {
  app = vorm::testing::StartHostedWord(false);
  ASSERT_TRUE(app);
  AttachWordApplication(IDispatchPtr(app));
}

void HostedWordTest::TearDown() {
  try {
    DetachWordApplication();
  } catch (const _com_error&) {
  }
  // The host quits only after the wordops functions have been detached from it.
  vorm::testing::QuitHostedWord(app);
  CoUninitialize();
}

_DocumentPtr WordTest::NewDocument(const std::string& text) {
  _DocumentPtr doc = vorm::testing::NewDocumentWithText(app, text);
  Select(0, 0);
  return doc;
}

// Builds the content in the model, saves it and opens the file through the application, so a test
// can start with tables or fields that no function under test has made.
_DocumentPtr WordTest::OpenBuilt(const std::function<void(vorm::word::Document&)>& build, const std::string& name) {
  auto model = vorm::word::Document::New();
  build(*model);
  const std::string path = vorm::testing::NewFolder("built") + "/" + name;
  model->saveAs(path);
  _variant_t file(path.c_str());
  return app->GetDocuments()->Open(&file);
}

std::string WordTest::MainText() { return ShowText(app->GetActiveDocument()->GetContent()->GetText()); }

// Word stamps a new comment with the user's current initials, so they are swapped for the call and
// then put back.
CommentPtr WordTest::AddComment(int start, int end, const char* text, const char* initials) {
  const _bstr_t saved = app->GetUserInitials();
  app->PutUserInitials(initials);
  _variant_t s(start), e(end), t(text);
  CommentPtr c = app->GetActiveDocument()->GetComments()->Add(app->GetActiveDocument()->Range(&s, &e), &t);
  app->PutUserInitials(saved);
  return c;
}

// ---- the stand-in dispatcher ----

namespace {

struct Recorder {
  HMODULE library = nullptr;
  DispatchAnswer answer;
  std::vector<DispatchCall> calls;
};

// The handler is a plain function pointer without a context argument, so it can reach its state
// only through something static.
Recorder& Rec() {
  static Recorder r;
  return r;
}

std::string Value(const WordOperand& op) {
  char buf[64];
  // The low four bits of the flags tell which member of the value is in use.
  switch (op.flags & 0x0F) {
    case 1: return "S:" + std::to_string(op.value.shortValue);
    case 2: return "L:" + std::to_string(op.value.longValue);
    case 3:
      std::snprintf(buf, sizeof buf, "D:%g", op.value.doubleValue);
      return buf;
    case 4: return std::string("T:") + (op.value.text ? op.value.text : "(null)");
    default: return "?";
  }
}

std::string Describe(const WordOperand& op) {
  // Bits 5 and 6 hold the mode. Flags 0x24 with argument number 3, text "abc" and size 0 give mode
  // 1 and kind 4, and so "#3=T:abc/0 set". An operand with number 0 and mode 0 is shown as its
  // bare value, such as "L:7".
  const int mode = (op.flags >> 5) & 3;
  if (op.argumentNumber == 0 && mode == 0) {
    std::string s = Value(op);
    if (op.bufferSize) s += "/" + std::to_string(op.bufferSize);
    return s;
  }
  std::string s = "#" + std::to_string(op.argumentNumber) + "=" + Value(op);
  if ((op.flags & 0x0F) == 4) s += "/" + std::to_string(op.bufferSize);
  s += mode == 1 ? " set" : mode == 2 ? " get" : " mode" + std::to_string(mode);
  return s;
}

short Handler(short command, short dialogOptions, short count, WordOperand* arguments, WordOperand* result) {
  DispatchCall call;
  // Commands above 32767 arrive as negative shorts; the cast brings back the number.
  call.command = static_cast<std::uint16_t>(command);
  call.dialogOptions = dialogOptions;
  call.count = count;
  call.argumentsGiven = arguments != nullptr;
  call.resultGiven = result != nullptr;
  call.resultKind = result ? static_cast<short>(result->flags & 0x0F) : 0;
  call.resultSize = result ? result->bufferSize : 0;
  // Described before the answer runs, because the answer may write to the operands and the record
  // should show what was passed in.
  for (int i = 0; i < count; ++i) call.arguments.push_back(Describe(arguments[i]));
  Rec().calls.push_back(call);
  return Rec().answer ? Rec().answer(call, arguments, result) : 0;
}

// The word processor's own dispatcher behind the stand-in's entry point.
short WordsDispatcher(short command, short dialogOptions, short count, WordOperand* arguments, WordOperand* result) {
  using Operand = vorm::word::basic::WordOperand;
  // Equal size is all that is checked here; the order of the members must match too, or the casts
  // below would mix them up.
  static_assert(sizeof(Operand) == sizeof(WordOperand));
  return vorm::word::basic::DispatchCommand(static_cast<std::uint16_t>(command), dialogOptions, count,
                                            reinterpret_cast<Operand*>(arguments), reinterpret_cast<Operand*>(result));
}

using SetHandler = void (*)(WordCommandDispatchFunction);

SetHandler HandlerSetter() {
  return reinterpret_cast<SetHandler>(GetProcAddress(Rec().library, "WdCommandStubSetHandler"));
}

}  // namespace

std::string DispatchCall::Describe() const {
  std::string s = std::to_string(command);
  // Options of 2 are left out as the usual case: command 80 with one long 7 and a text result of
  // size 256 reads "80 L:7 ->4/256".
  if (dialogOptions != 2) s += " o" + std::to_string(dialogOptions);
  for (const auto& a : arguments) s += " " + a;
  if (resultGiven) s += " ->" + std::to_string(resultKind) + (resultSize ? "/" + std::to_string(resultSize) : "");
  return s;
}

DispatchStub::DispatchStub() {
  vorm::wordops::ResetWordCommandState();
  vorm::wordops::ResetHostWindow();
  Rec().calls.clear();
  Rec().answer = nullptr;
  Rec().library = LoadLibrary("WdCommandStub");
  // When the library or its export is missing, no handler is set and loaded() gives false.
  if (SetHandler set = Rec().library ? HandlerSetter() : nullptr) set(&Handler);
}

DispatchStub::~DispatchStub() {
  if (Rec().library) FreeLibrary(Rec().library);
  Rec().library = nullptr;
  Rec().answer = nullptr;
  vorm::wordops::ResetWordCommandState();
  vorm::wordops::ResetHostWindow();
}

bool DispatchStub::loaded() const { return Rec().library && HandlerSetter(); }
void DispatchStub::Answer(DispatchAnswer answer) { Rec().answer = std::move(answer); }
// Replaces the recording handler, so commands from here on are carried out but no longer added to
// Calls(). The library must be loaded.
void DispatchStub::UseWordsDispatcher() { HandlerSetter()(&WordsDispatcher); }
const std::vector<DispatchCall>& DispatchStub::Calls() const { return Rec().calls; }
void DispatchStub::ClearCalls() { Rec().calls.clear(); }

std::string DispatchStub::CallsText() const {
  std::string s;
  for (const auto& c : Rec().calls) s += (s.empty() ? "" : "; ") + c.Describe();
  return s;
}

}  // namespace addintest
