// A COM add-in and add-in library for the host's tests: it records what the
// word processor tells it (connection, application events, clicks of its
// menu's buttons, wdAutoOpen and wdAutoRemove) and drives the word
// processor the way our add-in does, through wdCommandDispatch found in the
// main program.
#include <mutex>
#include <string>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/dispevent.h"
#include "platform/com/atl/module.h"
#include "platform/com/atl/objectroot.h"
#include "platform/com/runtime.h"
#include "platform/win/modules.h"
#include "platform/word/basic/operand.h"
#include "platform/word/om/addins.h"
#include "platform/word/om/appevents.h"
#include "platform/word/om/application.h"
#include "platform/word/om/commandbars.h"
#include "platform/word/om/document.h"

namespace {

// Names the add-in class in two places that must agree: the CoClass base of CTestAddIn and its
// entry in kObjects.
constexpr CLSID CLSID_TestAddIn = VORM_GUID("{6B0D5C3E-2A71-4E8B-9F14-3C2D7E8A1B01}");

// Guards g_log: Log, TestAddInLog and TestAddInClear each take it before touching the text.
std::mutex g_logMutex;
std::string g_log;

void Log(const std::string& line) {
  std::lock_guard lock(g_logMutex);
  g_log += line + "\n";
}

// Takes a BSTR that stays the caller's: the temporary _bstr_t works on a copy, and the returned
// string copies the characters before that temporary goes. A null BSTR gives an empty string.
std::string Text(BSTR b) {
  if (!b) return {};
  return static_cast<const char*>(_bstr_t(b));
}

using Dispatch = int16_t (*)(int16_t, int16_t, int16_t, vorm::word::basic::WordOperand*,
                             vorm::word::basic::WordOperand*);

// A null module name means the main executable, so the host program itself must export
// wdCommandDispatch. The result is null when it does not, and both callers test for that.
Dispatch FindDispatch() {
  return reinterpret_cast<Dispatch>(GetProcAddress(GetModuleHandleA(nullptr), "wdCommandDispatch"));
}

// The add-in object. OnConnection stores the application, OnAddInsUpdate starts listening to its
// events, and a document opened or created leads to BindButton, which connects the menu button.
// What arrives is written to the shared log, where the exported functions below read it.
class CTestAddIn : public vorm::atl::ObjectRoot,
                   public vorm::atl::DispatchImpl<CTestAddIn, AddInDesignerObjects::IDTExtensibility2>,
                   public vorm::atl::CoClass<CTestAddIn, &CLSID_TestAddIn> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CTestAddIn)
  VORM_INTERFACE(AddInDesignerObjects::IDTExtensibility2)
  VORM_INTERFACE2(IDispatch, AddInDesignerObjects::IDTExtensibility2)
  VORM_END_INTERFACE_TABLE()

  CTestAddIn() {
    // The source numbers 100 and 1 and the interface ids must match the entries in SinkTable.
    // Nothing is connected yet; that waits for Advise.
    appEvents_.Init(this, 100, Word::DIID_ApplicationEvents2);
    buttonEvents_.Init(this, 1, Office::DIID__CommandBarButtonEvents);
  }

  // Holds just an empty entry, since the add-in offers no members of its own by name.
  static const vorm::atl::DispMember* DispatchTable() {
    static const vorm::atl::DispMember table[] = {{}};
    return table;
  }

  static const vorm::atl::SinkEntry* SinkTable() {
    using namespace vorm::atl;
    // Each entry joins a source number, an event interface and an event's dispatch id to a
    // handler: id 4 from source 100 runs OnDocumentOpen, and id 1 from source 1 runs OnClick. An
    // empty entry ends the list.
    static const SinkEntry table[] = {
        SinkHandler<CTestAddIn, &CTestAddIn::OnStartup>(100, Word::DIID_ApplicationEvents2, 1),
        SinkHandler<CTestAddIn, &CTestAddIn::OnQuit>(100, Word::DIID_ApplicationEvents2, 2),
        SinkHandler<CTestAddIn, &CTestAddIn::OnDocumentOpen>(100, Word::DIID_ApplicationEvents2, 4),
        SinkHandler<CTestAddIn, &CTestAddIn::OnDocumentBeforeClose>(100, Word::DIID_ApplicationEvents2, 6),
        SinkHandler<CTestAddIn, &CTestAddIn::OnNewDocument>(100, Word::DIID_ApplicationEvents2, 9),
        SinkHandler<CTestAddIn, &CTestAddIn::OnWindowActivate>(100, Word::DIID_ApplicationEvents2, 10),
        SinkHandler<CTestAddIn, &CTestAddIn::OnWindowDeactivate>(100, Word::DIID_ApplicationEvents2, 11),
        SinkHandler<CTestAddIn, &CTestAddIn::OnClick>(1, Office::DIID__CommandBarButtonEvents, 1),
        {}};
    return table;
  }

  HRESULT OnConnection(IDispatch* application, AddInDesignerObjects::ext_ConnectMode mode, IDispatch*,
                       SAFEARRAY**) override {
    if (!application) return E_POINTER;
    app_ = application;
    Log("OnConnection " + std::to_string(mode));
    return S_OK;
  }
  HRESULT OnDisconnection(AddInDesignerObjects::ext_DisconnectMode mode, SAFEARRAY**) override {
    Log("OnDisconnection " + std::to_string(mode));
    // Must come before button_ is cleared, because Unadvise needs the object that Advise was
    // given.
    if (buttonEvents_.IsAdvised() && button_) buttonEvents_.Unadvise(button_);
    button_ = nullptr;
    app_ = nullptr;
    return S_OK;
  }
  HRESULT OnAddInsUpdate(SAFEARRAY**) override {
    Log("OnAddInsUpdate");
    // The test keeps a repeated update from connecting twice. Application events raised before the
    // first update are not logged.
    if (!appEvents_.IsAdvised()) appEvents_.Advise(app_);
    return S_OK;
  }
  HRESULT OnStartupComplete(SAFEARRAY**) override {
    Log("OnStartupComplete");
    return S_OK;
  }
  HRESULT OnBeginShutdown(SAFEARRAY**) override {
    Log("OnBeginShutdown");
    return S_OK;
  }

 private:
  void OnStartup() { Log("Startup"); }
  void OnQuit() {
    Log("Quit");
    // Needs app_ still set, so it has to run before OnDisconnection clears it.
    if (appEvents_.IsAdvised()) appEvents_.Unadvise(app_);
  }
  // The document comes by reference, so either pointer level may be null; the log then shows "?"
  // for the name.
  void OnDocumentOpen(IDispatch** doc) {
    Log("DocumentOpen " + NameOf(doc ? *doc : nullptr));
    BindButton();
  }
  // Leaves cancel untouched, so the add-in never holds up a close.
  void OnDocumentBeforeClose(IDispatch* doc, SHORT* cancel) { Log("DocumentBeforeClose " + NameOf(doc)); }
  void OnNewDocument(IDispatch** doc) {
    Log("NewDocument " + NameOf(doc ? *doc : nullptr));
    BindButton();
  }
  void OnWindowActivate(IDispatch* doc, IDispatch** window) { Log("WindowActivate " + NameOf(doc)); }
  void OnWindowDeactivate(IDispatch* doc, IDispatch** window) { Log("WindowDeactivate " + NameOf(doc)); }
  void OnClick(IDispatch* control, SHORT* cancel) {
    // Asks the control for its CommandBarControl interface; c is null if it has none. A button
    // captioned "Run" with parameter "7" logs "Click Run 7".
    Office::CommandBarControlPtr c(control);
    Log("Click " + (c ? Text(c->GetCaption()) + " " + Text(c->GetParameter()) : std::string("?")));
    // The button tagged "cancel" keeps its own action from running.
    if (c && Text(c->GetTag()) == "cancel" && cancel) *cancel = VARIANT_TRUE;
  }

  static std::string NameOf(IDispatch* doc) {
    // A null pointer or an object that is not a _Document leaves d null and yields "?".
    Word::_DocumentPtr d(doc);
    return d ? Text(d->GetName()) : std::string("?");
  }

  // As our add-in does: finds its menu on the active menu bar and connects
  // to the button whose tag is "test" (or "cancel").
  void BindButton() {
    Word::_ApplicationPtr app(app_);
    Office::CommandBarControlsPtr controls = app->GetCommandBars()->GetActiveMenuBar()->GetControls();
    // Collections count from 1. Controls that are not popups give a null menu and are skipped, and
    // the caption is compared with its ampersand.
    for (long i = 1; i <= controls->GetCount(); ++i) {
      _variant_t index(i);
      Office::CommandBarPopupPtr menu(controls->Item(&index));
      if (!menu || Text(menu->GetCaption()) != "&Test") continue;
      Office::CommandBarControlsPtr items = menu->GetControls();
      for (long k = 1; k <= items->GetCount(); ++k) {
        _variant_t at(k);
        Office::CommandBarControlPtr item = items->Item(&at);
        const std::string tag = Text(item->GetTag());
        if (tag != "test" && tag != "cancel") continue;
        // Drops the old connection while button_ still holds the old button. The first matching
        // tag wins; if none matches, the earlier connection stays.
        if (buttonEvents_.IsAdvised() && button_) buttonEvents_.Unadvise(button_);
        button_ = item;
        buttonEvents_.Advise(button_);
        return;
      }
    }
  }

  IDispatchPtr app_;
  // The button buttonEvents_ is connected to, kept so that the same object can be handed to
  // Unadvise.
  IUnknownPtr button_;
  vorm::atl::DispEventSink appEvents_;
  vorm::atl::DispEventSink buttonEvents_;
};

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<CTestAddIn>(CLSID_TestAddIn,
                                       {"VormTest.WordAddIn.1", "VormTest.WordAddIn", "Test add-in", "Apartment"}),
};
// Defined after kObjects because it is built from that table; the macros below need it in turn.
vorm::atl::Module g_module(kObjects);

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
VORM_DEFINE_SERVER_EXPORTS(g_module)

#define TEST_EXPORT extern "C" [[gnu::visibility("default")]]

// The log so far, one line per thing heard; cleared by TestAddInClear.
TEST_EXPORT const char* TestAddInLog() {
  // The copy lets the returned pointer be read after the lock is released. It stays valid until
  // the next call, which overwrites it; TestAddInClear does not affect it.
  static std::string copy;
  std::lock_guard lock(g_logMutex);
  copy = g_log;
  return copy.c_str();
}
TEST_EXPORT void TestAddInClear() {
  std::lock_guard lock(g_logMutex);
  g_log.clear();
}

// The add-in-library road: registers its command with the word processor.
TEST_EXPORT int16_t wdAutoOpen(int16_t documentId) {
  // Passes the document id and the name of the exported function TestAddInCommand as two operands.
  // As a signed 16-bit value 33142 becomes 33142 - 65536 = -32394. Returns 1 when the dispatch
  // answers 0, otherwise 0, also when no dispatch is found.
  Log("wdAutoOpen");
  Dispatch dispatch = FindDispatch();
  if (!dispatch) return 0;
  vorm::word::basic::WordOperand args[2] = {};
  args[0].flags = vorm::word::basic::kKindShort;
  args[0].value.shortValue = documentId;
  char name[] = "TestAddInCommand";
  args[1].flags = vorm::word::basic::kKindText;
  // Points into the local array, so the text lasts only until this function returns.
  args[1].value.text = name;
  // The command number is above 32767: the interface carries it as a 16-bit value.
  return dispatch(static_cast<int16_t>(33142), 0, 2, args, nullptr) == 0 ? 1 : 0;
}
TEST_EXPORT void wdAutoRemove() { Log("wdAutoRemove"); }
// Its name must stay the same as the text wdAutoOpen registers.
TEST_EXPORT int TestAddInCommand() {
  Log("command");
  return 0;
}
TEST_EXPORT int TestAddInEcho(const char* text) {
  // A null text is replaced first, since a std::string cannot append a null pointer.
  Log(std::string("echo ") + (text ? text : "(null)"));
  return 0;
}
// A 16-bit flag, as the add-in's SetShowCommands takes it.
TEST_EXPORT void TestAddInFlag(int16_t flag) { Log("flag " + std::to_string(flag)); }
// A command through wdCommandDispatch as the add-in finds it.
TEST_EXPORT int16_t TestAddInDispatch(int16_t command, int16_t options, int16_t count,
                                      vorm::word::basic::WordOperand* args, vorm::word::basic::WordOperand* result) {
  Dispatch dispatch = FindDispatch();
  // Answers -1 without a call when the host lacks the export; otherwise the host's own answer is
  // passed back unchanged.
  if (!dispatch) return -1;
  return dispatch(command, options, count, args, result);
}
