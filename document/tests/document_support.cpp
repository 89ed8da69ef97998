#include "document/tests/document_support.h"

#include <cstring>

#include "addin/word/wordapplication.h"
#include "addin/word/wordcommands.h"
#include "base/resources.h"
#include "base/settingstore.h"
#include "document/tests/reset.h"
#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/module.h"
#include "platform/com/atl/object.h"
#include "platform/com/atl/objectroot.h"
#include "platform/win/modules.h"
#include "platform/word/om/font.h"

namespace {
vorm::atl::Module g_module(std::span<const vorm::atl::ObjectMapEntry>{});
}
VORM_DEFINE_THIS_MODULE(g_module)

namespace doctest {

namespace {

Word::_Application* g_app = nullptr;
HMODULE g_library = nullptr;
CommandAnswer g_answer;
std::vector<int> g_commands;

std::string Utf8(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

// ---- numbered commands over the object model ----

void WriteText(WordOperand* result, const std::string& text) {
  if (result == nullptr || result->value.text == nullptr || result->bufferSize == 0) return;
  char* buffer = const_cast<char*>(result->value.text);
  const size_t n = std::min<size_t>(text.size(), result->bufferSize - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

short Dispatch(short command, short, short count, WordOperand* arguments, WordOperand* result) {
  const int number = static_cast<std::uint16_t>(command);
  g_commands.push_back(number);
  short code = 0;
  if (g_answer && g_answer(number, arguments, count, result, code)) return code;
  Word::SelectionPtr sel = g_app->GetSelection();
  switch (number) {
    case 33135:
      if (result) result->value.longValue = sel->GetStart();
      return 0;
    case 33136:
      if (result) result->value.longValue = sel->GetEnd();
      return 0;
    case 33137:
      sel->SetRange(arguments[0].value.longValue, arguments[1].value.longValue);
      return 0;
    case 33138: {
      _variant_t s(static_cast<int>(arguments[0].value.longValue)), e(static_cast<int>(arguments[1].value.longValue));
      WriteText(result, Utf8(g_app->GetActiveDocument()->Range(&s, &e)->GetText()));
      return 0;
    }
    case 32826:
      if (result) result->value.shortValue = static_cast<short>(g_app->GetWindows()->GetCount());
      return 0;
    case 22: {
      Word::WindowPtr next = g_app->GetActiveWindow()->GetNext();
      if (!next) {
        _variant_t first(1);
        next = g_app->GetWindows()->Item(&first);
      }
      next->Activate();
      return 0;
    }
    default:
      return 0;
  }
}

// ---- WordBasic by name ----

class CWordBasic : public vorm::atl::ObjectRoot, public vorm::atl::DispatchImpl<CWordBasic> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CWordBasic)
  VORM_INTERFACE(IDispatch)
  VORM_END_INTERFACE_TABLE()

  static const vorm::atl::DispMember* DispatchTable() {
    using namespace vorm::atl;
    static const DispMember table[] = {DispMethod<CWordBasic, &CWordBasic::EditGoto>("WW7_EditGoto", 1, "Destination"),
                                       {}};
    return table;
  }

  HRESULT EditGoto(BSTR target) {
    try {
      const std::string name = Utf8(_bstr_t(target));
      Word::_DocumentPtr doc = g_app->GetActiveDocument();
      Word::SelectionPtr sel = g_app->GetSelection();
      if (name == "t+") {
        Word::TablesPtr tables = doc->GetTables();
        const LONG from = sel->GetStart();
        for (LONG i = 1; i <= tables->GetCount(); ++i) {
          const LONG start = tables->Item(i)->GetRange()->GetStart();
          if (start > from) {
            sel->SetRange(start, start);
            return S_OK;
          }
        }
        return E_FAIL;
      }
      _variant_t key(name.c_str());
      if (name == "\\EndOfDoc") {
        const LONG end = doc->GetContent()->GetEnd() - 1;
        sel->SetRange(end, end);
        return S_OK;
      }
      doc->GetBookmarks()->Item(&key)->Select();
      return S_OK;
    } catch (const _com_error& e) {
      return e.Error();
    }
  }
};

class CMembers : public vorm::atl::ObjectRoot, public vorm::atl::DispatchImpl<CMembers> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CMembers)
  VORM_INTERFACE(IDispatch)
  VORM_END_INTERFACE_TABLE()

  static const vorm::atl::DispMember* DispatchTable() {
    using namespace vorm::atl;
    static const DispMember table[] = {DispGet<CMembers, &CMembers::get_WordBasic>("WordBasic", 1), {}};
    return table;
  }

  HRESULT get_WordBasic(IDispatch** value) {
    auto* basic = new vorm::atl::ComObject<CWordBasic>();
    return basic->QueryInterface(uuidof<IDispatch>(), reinterpret_cast<void**>(value));
  }
};

class Extension : public vorm::word::om::ApplicationExtension {
 public:
  Extension() {
    auto* members = new vorm::atl::ComObject<CMembers>();
    members->QueryInterface(uuidof<IDispatch>(), reinterpret_cast<void**>(&members_));
  }
  ~Extension() override {
    if (members_) members_->Release();
  }
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  IDispatch* Members() override { return members_; }

 private:
  IDispatch* members_ = nullptr;
};

Extension* g_extension = nullptr;

// Message texts that name their number; the inserts follow.
void LoadMessageTexts() {
  std::string lines;
  for (unsigned id = 40100; id < 40600; ++id) {
    const bool inserts = id == 40156 || id == 40219 || id == 40227;
    lines += std::to_string(id) + "\tM" + std::to_string(id) + (inserts ? " %1" : "") + "\n";
  }
  const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("messages") + "/vorm.rsc", lines);
  ASSERT_TRUE(vorm::base::LoadResourceStrings(path));
}

}  // namespace

std::string Show(const std::string& s) {
  std::string o;
  for (size_t i = 0; i < s.size(); ++i) {
    switch (s[i]) {
      case '\x01': o += "{P}"; break;
      case '\x05': o += "{C}"; break;
      case '\x13': o += "{"; break;
      case '\x14': o += "|"; break;
      case '\x15': o += "}"; break;
      case '\r':
        if (i + 1 < s.size() && s[i + 1] == '\a') {
          o += "#";
          ++i;
        } else {
          o += "/";
        }
        break;
      default: o += s[i];
    }
  }
  return o;
}

std::shared_ptr<vorm::win::ScriptedDriver> Script(const std::string& text) {
  auto driver = vorm::win::ScriptedDriver::FromText(text);
  driver->SetFailureHandler([](const std::string& message) { ADD_FAILURE() << "dialog driver: " << message; });
  vorm::win::SetDialogDriver(driver);
  return driver;
}

std::string Describe(const VormStatus& status) {
  return std::to_string(status.getCode()) + ":" + status.getText().str();
}

void DocumentTest::SetUp() {
  LoadMessageTexts();
  Word::_Application* a = nullptr;
  ASSERT_EQ(vorm::word::om::CreateWordApplication(&a), S_OK);
  app.Attach(a);
  g_app = a;
  g_extension = new Extension();
  ASSERT_EQ(vorm::word::om::SetApplicationExtension(a, g_extension), S_OK);
  AttachWordApplication(IDispatchPtr(app));

  vorm::addin::ResetWordCommandState();
  g_commands.clear();
  g_answer = nullptr;
  g_library = LoadLibrary("WdCommandStub");
  ASSERT_NE(g_library, nullptr) << vorm::win::LastLoaderError();
  using SetHandler = void (*)(WordCommandDispatchFunction);
  auto set = reinterpret_cast<SetHandler>(GetProcAddress(g_library, "WdCommandStubSetHandler"));
  ASSERT_NE(set, nullptr);
  set(&Dispatch);

  ResetDocumentLayer();
  app->PutUserInitials("US");
  VormStatus ignored;
  StoreUserInitials(ignored);
}

void DocumentTest::TearDown() {
  ResetDocumentLayer();
  if (g_library) FreeLibrary(g_library);
  g_library = nullptr;
  g_answer = nullptr;
  vorm::addin::ResetWordCommandState();
  try {
    DetachWordApplication();
  } catch (const _com_error&) {
  }
  if (app) vorm::word::om::SetApplicationExtension(app, nullptr);
  delete g_extension;
  g_extension = nullptr;
  g_app = nullptr;
  app = nullptr;
  vorm::base::ResetResourceStrings();
  vorm::base::ResetSettingOverrides();
  EXPECT_EQ(vorm::atl::ThisModule().LockCount(), 0) << "objects of the object model outlived the test";
}

_DocumentPtr DocumentTest::NewDocument(const std::string& text) {
  _DocumentPtr doc = app->GetDocuments()->Add();
  if (!text.empty()) doc->GetContent()->PutText(text.c_str());
  Select(0, 0);
  return doc;
}

std::string DocumentTest::MainText() {
  // Hidden text (the command marks) is read whatever the view shows.
  Word::ViewPtr view = app->GetActiveWindow()->GetView();
  const VARIANT_BOOL hidden = view->GetShowHiddenText();
  view->PutShowHiddenText(VARIANT_TRUE);
  const std::string text = Show(Utf8(app->GetActiveDocument()->GetContent()->GetText()));
  view->PutShowHiddenText(hidden);
  return text;
}

bool DocumentTest::Hidden(int position) {
  _variant_t s(position), e(position + 1);
  return app->GetActiveDocument()->Range(&s, &e)->GetFont()->GetHidden() != 0;
}

std::string DocumentTest::Comments() {
  Word::CommentsPtr comments = app->GetActiveDocument()->GetComments();
  std::string s;
  for (LONG i = 1; i <= comments->GetCount(); ++i) {
    Word::CommentPtr c = comments->Item(i);
    if (!s.empty()) s += " ";
    s += "[" + Utf8(c->GetInitial()) + std::to_string(c->GetIndex()) + "]=" + Utf8(c->GetRange()->GetText());
  }
  return s;
}

void DocumentTest::AddComment(int position, const char* initials, const char* text) {
  const _bstr_t saved = app->GetUserInitials();
  app->PutUserInitials(initials);
  _variant_t s(position), t(text);
  app->GetActiveDocument()->GetComments()->Add(app->GetActiveDocument()->Range(&s, &s), &t);
  app->PutUserInitials(saved);
}

_DocumentPtr DocumentTest::Build(const std::string& spec) {
  struct Mark {
    int position;
    std::string initials, text;
  };
  std::string plain;
  std::vector<Mark> marks;
  for (size_t i = 0; i < spec.size();) {
    if (spec[i] == '<') {
      const size_t bar = spec.find('|', i), close = spec.find('>', i);
      marks.push_back({static_cast<int>(plain.size() + marks.size()), spec.substr(i + 1, bar - i - 1),
                       spec.substr(bar + 1, close - bar - 1)});
      i = close + 1;
    } else {
      plain += spec[i++];
    }
  }
  _DocumentPtr doc = NewDocument(plain);
  for (const Mark& m : marks) AddComment(m.position, m.initials.c_str(), m.text.c_str());
  Select(0, 0);
  return doc;
}

std::vector<int> DocumentTest::Commands() const { return g_commands; }
void DocumentTest::ClearCommands() { g_commands.clear(); }
void DocumentTest::Answer(CommandAnswer answer) { g_answer = std::move(answer); }

}  // namespace doctest
