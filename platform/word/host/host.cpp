// The host: starting and quitting the application, its events, its
// members reached by name, macros, and what WordBasic commands ask of it.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/com/atl/dispatch.h"
#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/win/codepage.h"
#include "platform/win/registry.h"
#include "platform/win/window.h"
#include "platform/word/basic/wordbasic.h"
#include "platform/word/host/host.h"
#include "platform/word/host/hostimpl.h"
#include "platform/word/om/appevents.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/template.h"
#include "platform/word/om/windows.h"

namespace vorm::word::host {

using om::Fail;
using om::Failure;

namespace {

// Guards g_running and g_retired. It is not recursive, so nothing that runs while it is held may
// call RunningWordHost, ApplicationRunning or StartApplication. That includes what the hosts'
// destructors release when g_retired is emptied.
std::mutex g_mutex;
WordHost* g_running = nullptr;
// Hosts that quit: they keep their application until the next start, since
// Quit returns through it. The list is never destroyed, so a host that quit
// just before the process ends is still held, not lost, when it ends.
std::vector<WordHost*>& g_retired = *new std::vector<WordHost*>;

constexpr const char* kWindowClass = "VormWordHost";

LRESULT HostWindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(hwnd, message, w, l);
}

// The application's members that the host adds, reached by name.
class CHostMembers : public atl::ObjectRoot, public atl::DispatchImpl<CHostMembers, IDispatch> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CHostMembers)
  VORM_INTERFACE(IDispatch)
  VORM_END_INTERFACE_TABLE()

  void init(WordHost* host) { host_ = host; }
  // This object is reference counted and a caller may hold it longer than the host lives. shutDown
  // cuts the link here, after which Call answers E_UNEXPECTED instead of following an old pointer.
  void forget() { host_ = nullptr; }

  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    // The three CustomizationContext entries share id 3, so reading, plain assignment and
    // assignment by reference reach one member. The table is handed out as a bare pointer with no
    // count, so the empty entry at the end has to stay.
    static const DispMember table[] = {
        DispGet<CHostMembers, &CHostMembers::AddIns>("AddIns", 1),
        DispGet<CHostMembers, &CHostMembers::CommandBars>("CommandBars", 2),
        DispGet<CHostMembers, &CHostMembers::GetContext>("CustomizationContext", 3),
        DispPut<CHostMembers, &CHostMembers::PutContext>("CustomizationContext", 3),
        DispPutRef<CHostMembers, &CHostMembers::PutContext>("CustomizationContext", 3),
        DispGet<CHostMembers, &CHostMembers::WordBasic>("WordBasic", 4),
        DispMethodResult<CHostMembers, &CHostMembers::Run>("Run", 5, "MacroName,Varg1,Varg2,Varg3,Varg4,Varg5,Varg6,Varg7,Varg8,Varg9,Varg10,Varg11,Varg12,Varg13,Varg14,Varg15,Varg16,Varg17,Varg18,Varg19,Varg20,Varg21,Varg22,Varg23,Varg24,Varg25,Varg26,Varg27,Varg28,Varg29,Varg30", 30),
        DispMethod<CHostMembers, &CHostMembers::Quit>("Quit", 6, "SaveChanges,OriginalFormat,RouteDocument", 3),
        {}};
    return table;
  }

  HRESULT AddIns(IDispatch** v) {
    return Call([&](WordHost& h) { return h.GetAddIns(reinterpret_cast<Word::AddIns**>(v)); });
  }
  HRESULT CommandBars(IDispatch** v) {
    return Call([&](WordHost& h) { return h.GetCommandBars(reinterpret_cast<Office::CommandBars**>(v)); });
  }
  HRESULT GetContext(IDispatch** v) {
    return Call([&](WordHost& h) { return h.GetCustomizationContext(v); });
  }
  HRESULT PutContext(IDispatch* v) {
    return Call([&](WordHost& h) { return h.PutCustomizationContext(v); });
  }
  HRESULT WordBasic(IDispatch** v) {
    return Call([&](WordHost& h) { return h.GetWordBasic(v); });
  }
  HRESULT Run(BSTR name, VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5, VARIANT* a6, VARIANT* a7, VARIANT* a8, VARIANT* a9, VARIANT* a10, VARIANT* a11, VARIANT* a12, VARIANT* a13, VARIANT* a14, VARIANT* a15, VARIANT* a16, VARIANT* a17, VARIANT* a18, VARIANT* a19, VARIANT* a20, VARIANT* a21, VARIANT* a22, VARIANT* a23, VARIANT* a24, VARIANT* a25, VARIANT* a26, VARIANT* a27, VARIANT* a28, VARIANT* a29, VARIANT* a30, VARIANT* result) {
    VARIANT* args[30] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30};
    return Call([&](WordHost& h) { return h.Run(name, args, result); });
  }
  HRESULT Quit(VARIANT* save, VARIANT*, VARIANT*) {
    return Call([&](WordHost& h) { return h.Quit(save); });
  }

 private:
  template <class F>
  HRESULT Call(F&& f) {
    if (!host_) return E_UNEXPECTED;
    return f(*host_);
  }
  WordHost* host_ = nullptr;
};

// Being noexcept, this ends the process if an exception gets past om::Guard, rather than letting
// it unwind through a COM caller.
template <class F>
HRESULT Guarded(F&& body) noexcept {
  return om::Guard(Word::_Application::iid, std::forward<F>(body));
}

// Gives an empty string when the variant holds no object, or one that is not a template. Callers
// read the empty string as "no template".
std::string FullNameOfTemplate(const _variant_t& v) {
  if (v.vt != VT_DISPATCH || !v.pdispVal) return {};
  Word::TemplatePtr t(v.pdispVal);
  if (!t) return {};
  return om::Utf8(static_cast<BSTR>(t->GetFullName()));
}

void ForgetErrorInfo() { SetErrorInfo(0, nullptr); }

}  // namespace

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which bytes above 127 are where char is signed. The change is made byte by byte, so multi-byte
  // UTF-8 letters are not folded as letters.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool SameName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// The lock covers reading the pointer, not using it. The host stays allocated after it quits,
// until the next start or ReleaseQuitApplications deletes it.
WordHost* RunningWordHost() {
  std::lock_guard lock(g_mutex);
  return g_running;
}

// ---- the host ----

WordHost::WordHost() = default;

// The null checks matter when start failed early: if the application could not be created, none of
// these was set. The application goes last, after the objects that were built around it.
WordHost::~WordHost() {
  if (members_) members_->Release();
  if (commandBars_) commandBars_->Release();
  if (customizationContext_) customizationContext_->Release();
  if (app_) app_->Release();
}

// Fails only when the application cannot be created, and then leaves the host for StartApplication
// to delete. The extension, members, command bars and WordBasic host are in place before any
// add-in is loaded.
HRESULT WordHost::start(bool loadAddIns) {
  CoInitialize(nullptr);
  HRESULT hr = om::CreateWordApplication(&app_);
  if (FAILED(hr)) return hr;
  om::SetApplicationExtension(app_, this);
  auto* members = Make<CHostMembers>();
  members->init(this);
  members_ = members;
  menuBar_ = om::Ref<CBar>(Make<CBar>(), false);
  menuBar_->host = this;
  menuBar_->menuBar = true;
  menuBar_->name = "Menu Bar";
  commandBars_ = NewCommandBars(this, menuBar_.get());
  basic::SetCommandHost(this);

  // The main window: add-ins ask for it (its class names the program).
  WNDCLASSA wc{};
  wc.lpfnWndProc = HostWindowProc;
  wc.lpszClassName = kWindowClass;
  // The result is not checked: on a second start in the same process the class is already
  // registered, the call fails, and the window is created from the existing class.
  RegisterClassA(&wc);
  // The style is 0, without WS_VISIBLE, so the window is created hidden. It serves callers that
  // want a handle or look for its class.
  window_ = CreateWindowExA(0, kWindowClass, "Vorm Word Processor", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                            nullptr);
  // Programs that look for a running word processor find this one.
  if (FAILED(RegisterActiveObject(app_, om::CLSID_WordApplication, 0, &rotCookie_))) rotCookie_ = 0;
  // Comes last because connecting an add-in runs its code, which may at once ask for the window,
  // the command bars or WordBasic. Templates load before the COM add-ins.
  if (loadAddIns) {
    loadStartupTemplates();
    loadComAddIns();
  }
  return S_OK;
}

// Makes the connection point container look like part of the application: it answers for its own
// interface, hands every other request to the application, and counts its references there. A
// client holding the container therefore keeps the application alive.
HRESULT WordHost::Events::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IConnectionPointContainer::iid) {
    *object = static_cast<IConnectionPointContainer*>(this);
    AddRef();
    return S_OK;
  }
  return host_.app_->QueryInterface(riid, object);
}
ULONG WordHost::Events::AddRef() { return host_.app_->AddRef(); }
ULONG WordHost::Events::Release() { return host_.app_->Release(); }

HRESULT WordHost::QueryInterface(REFIID riid, void** object) {
  // Just this interface is passed on. Events sends anything else back to the application, so
  // forwarding every request could go round in circles.
  if (riid == IConnectionPointContainer::iid) return events_.QueryInterface(riid, object);
  return E_NOINTERFACE;
}

IDispatch* WordHost::Members() { return members_; }

HRESULT WordHost::GetCommandBars(Office::CommandBars** v) {
  if (!v) return E_POINTER;
  commandBars_->AddRef();
  *v = commandBars_;
  return S_OK;
}

// Having no open document is an ordinary state here, so the raw getter is used and a failure
// becomes null. On success the pointer takes over the reference that the getter returned, hence
// the false.
Word::_DocumentPtr WordHost::ActiveDocumentOrNull() {
  Word::_Document* d = nullptr;
  if (FAILED(app_->get_ActiveDocument(&d)) || !d) {
    // Error information left behind would mislead RunCommandExport: an export that answers 0 after
    // asking the host for its menus with no document open would be taken for a failed command.
    ForgetErrorInfo();
    return nullptr;
  }
  return Word::_DocumentPtr(d, false);
}

HRESULT WordHost::GetCustomizationContext(IDispatch** v) {
  return Guarded([&] {
    om::Out(v) = nullptr;
    if (customizationContext_) {
      customizationContext_->AddRef();
      *v = customizationContext_;
      return;
    }
    // Unless set, the active document's template.
    if (Word::_DocumentPtr doc = ActiveDocumentOrNull()) {
      // The variant releases its reference at the end of this block, so the caller's needs an
      // AddRef of its own. With no context set and no active document, the result is null and the
      // call still succeeds.
      _variant_t t = doc->GetAttachedTemplate();
      if (t.vt == VT_DISPATCH && t.pdispVal) {
        t.pdispVal->AddRef();
        *v = t.pdispVal;
      }
    }
  });
}

HRESULT WordHost::PutCustomizationContext(IDispatch* v) {
  // The new object is counted before the old one is released, so setting the same object again
  // cannot free it in between. Null clears the setting, and the getter goes back to the active
  // document's template.
  if (v) v->AddRef();
  if (customizationContext_) customizationContext_->Release();
  customizationContext_ = v;
  return S_OK;
}

HRESULT WordHost::GetWordBasic(IDispatch** v) {
  if (!v) return E_POINTER;
  *v = basic::NewWordBasic(app_);
  return S_OK;
}

HRESULT WordHost::Run(BSTR macroName, VARIANT**, VARIANT* result) {
  return Guarded([&] {
    // Set to empty before the macro runs, so the caller has a valid variant even when the macro
    // fails.
    if (result) VariantInit(result);
    runMacro(om::Utf8(macroName));
  });
}

// ---- events ----

void WordHost::fire(DISPID event, VARIANTARG* args, UINT count) {
  if (!app_) return;
  // A sink may release the last outside reference to the application. This one keeps it, and the
  // event container that counts on it, alive until the firing is over.
  Word::_ApplicationPtr keep(app_);
  events_.point.FireDispatch(event, args, count);
}

void WordHost::DocumentOpened(Word::_Document* document) {
  IDispatch* doc = document;
  VARIANTARG a;
  VariantInit(&a);
  // Passed by reference to the local pointer, which is valid only while the event is being fired.
  // No reference is added and the variant is not cleared, so the document's count is unchanged.
  a.vt = VT_BYREF | VT_DISPATCH;
  a.ppdispVal = &doc;
  fire(Word::kEventDocumentOpen, &a, 1);
}

void WordHost::DocumentCreated(Word::_Document* document) {
  IDispatch* doc = document;
  VARIANTARG a;
  VariantInit(&a);
  a.vt = VT_BYREF | VT_DISPATCH;
  a.ppdispVal = &doc;
  fire(Word::kEventNewDocument, &a, 1);
}

// Returns true when the close may go on. Sinks write through the pointer to cancel, and any value
// other than VARIANT_FALSE counts: both -1 and 1 stop the close.
bool WordHost::DocumentBeforeClose(Word::_Document* document) {
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANTARG a[2];
  VariantInit(&a[0]);
  VariantInit(&a[1]);
  a[0].vt = VT_DISPATCH;
  a[0].pdispVal = document;
  a[1].vt = VT_BYREF | VT_BOOL;
  a[1].pboolVal = &cancel;
  fire(Word::kEventDocumentBeforeClose, a, 2);
  return cancel == VARIANT_FALSE;
}

void WordHost::WindowActivated(Word::_Document* document, Word::Window* window) {
  IDispatch* w = window;
  VARIANTARG a[2];
  VariantInit(&a[0]);
  VariantInit(&a[1]);
  a[0].vt = VT_DISPATCH;
  a[0].pdispVal = document;
  a[1].vt = VT_BYREF | VT_DISPATCH;
  a[1].ppdispVal = &w;
  fire(Word::kEventWindowActivate, a, 2);
}

void WordHost::WindowDeactivated(Word::_Document* document, Word::Window* window) {
  IDispatch* w = window;
  VARIANTARG a[2];
  VariantInit(&a[0]);
  VariantInit(&a[1]);
  a[0].vt = VT_DISPATCH;
  a[0].pdispVal = document;
  a[1].vt = VT_BYREF | VT_DISPATCH;
  a[1].ppdispVal = &w;
  fire(Word::kEventWindowDeactivate, a, 2);
}

// ---- quitting ----

// Shutting down: the add-ins hear of it first (OnBeginShutdown), every
// document closes (a cancelled close stops the quit), Quit is fired, the
// add-ins are disconnected and the add-in libraries removed.
HRESULT WordHost::Quit(VARIANT* saveChanges) {
  // An add-in or event sink may call Quit again while this one is under way; it gets S_OK at once
  // and nothing is done twice. The flag stays set after a completed quit.
  if (quitting_) return S_OK;
  return Guarded([&] {
    quitting_ = true;
    SAFEARRAY* custom = SafeArrayCreateVector(VT_VARIANT, 0, 0);
    for (auto& a : comAddIns_) a.object->OnBeginShutdown(&custom);
    try {
      // Closes the first document until none is left, since the collection shrinks with each
      // close: with three open the count goes 3, 2, 1, 0. The loop relies on Close either removing
      // the document or raising a failure.
      for (;;) {
        Word::DocumentsPtr docs = app_->GetDocuments();
        if (docs->GetCount() == 0) break;
        _variant_t first(1L);
        docs->Item(&first)->Close(saveChanges ? saveChanges : om::Missing());
      }
    } catch (...) {  // not swallowed: the quit is called off and the failure raised again
      // Clearing the flag lets a later Quit try again. The add-ins are still connected then and
      // will get OnBeginShutdown once more.
      quitting_ = false;
      SafeArrayDestroy(custom);
      throw;
    }
    // Fired while the add-ins are still connected, so those that listen to events hear it before
    // OnDisconnection.
    fire(Word::kEventQuit, nullptr, 0);
    for (auto& a : comAddIns_) a.object->OnDisconnection(AddInDesignerObjects::ext_dm_HostShutdown, &custom);
    SafeArrayDestroy(custom);
    comAddIns_.clear();
    shutDown();
  });
}

void WordHost::shutDown() {
  for (auto& entry : addIns_)
    if (entry->installed) uninstall(*entry);
  addIns_.clear();
  commands_.clear();
  menus_.clear();
  addedMenus_.clear();
  templates_.clear();
  // Clients may still hold the menu bar or the members object, so both lose their pointer to the
  // host here.
  menuBar_->host = nullptr;
  static_cast<CHostMembers*>(members_)->forget();
  if (rotCookie_) RevokeActiveObject(rotCookie_, nullptr);
  rotCookie_ = 0;
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
  basic::SetCommandHost(nullptr);
  basic::ResetCommandState();
  om::SetApplicationExtension(app_, nullptr);
  // Locked only for the two globals. The steps above can run other code, which might ask for the
  // running host and would then block on this mutex.
  std::lock_guard lock(g_mutex);
  if (g_running == this) g_running = nullptr;
  g_retired.push_back(this);
}

// ---- what WordBasic commands ask ----

int32_t WordHost::MainWindow() { return static_cast<int32_t>(reinterpret_cast<intptr_t>(window_)); }

// The document id picks the library, and the first loaded one with that id decides. The export is
// looked up in its exact case but stored under the upper-cased name: "MyCmd" is kept as "MYCMD"
// with the export "MyCmd". Registering a name again replaces the earlier entry.
bool WordHost::RegisterCommand(int16_t documentId, const std::string& name, std::string& reason) {
  if (name.empty()) {
    reason = "a command needs a name";
    return false;
  }
  for (auto& entry : addIns_) {
    if (!entry->library || entry->documentId != documentId || !entry->module) continue;
    if (!GetProcAddress(entry->module, name.c_str())) {
      reason = "the add-in library " + entry->fullName + " has no function " + name;
      return false;
    }
    commands_[Upper(name)] = {entry->module, name};
    return true;
  }
  reason = "no add-in library has the document id " + std::to_string(documentId);
  return false;
}

bool WordHost::RunMacro(const std::string& name, std::string& reason) {
  try {
    runMacro(name);
    return true;
  } catch (const std::exception& e) {
    reason = e.what();
    return false;
  }
}

// ---- macros ----

const MacroTemplate& WordHost::macroTemplate(const std::string& path) {
  // Each path is read once and the result kept, also when the file is absent or unreadable: an
  // empty template is then stored, so a problem is reported once and not on every lookup. Map
  // entries do not move, so the returned reference survives later insertions.
  auto it = templates_.find(path);
  if (it != templates_.end()) return it->second;
  MacroTemplate t{path, {}, {}};
  std::error_code ec;
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
    try {
      t = ReadMacroTemplate(path);
    } catch (const std::exception& e) {
      report(e.what());
    }
  }
  return templates_.emplace(path, std::move(t)).first->second;
}

std::vector<ControlRef>& WordHost::templateMenus(const std::string& path) {
  // The controls are built once per template and then reused. Building them on each call would
  // give callers new objects and lose whatever was set on the earlier ones.
  auto it = menus_.find(path);
  if (it != menus_.end()) return it->second;
  const MacroTemplate& t = macroTemplate(path);
  return menus_.emplace(path, BuildControls(this, menuBar_.get(), t.menus)).first->second;
}

std::string WordHost::attachedTemplateOfActive() {
  Word::_DocumentPtr doc = ActiveDocumentOrNull();
  if (!doc) return {};
  return FullNameOfTemplate(doc->GetAttachedTemplate());
}

// The order is the installed global templates, then the active document's template, then the menus
// added at run time. A template that is both global and attached is shown once. The list is a
// copy, but its entries refer to the shared control objects.
std::vector<ControlRef> WordHost::menuBarControls() {
  std::vector<ControlRef> out;
  std::vector<std::string> shown;
  for (auto& entry : addIns_) {
    if (entry->library || !entry->installed) continue;
    auto& m = templateMenus(entry->fullName);
    out.insert(out.end(), m.begin(), m.end());
    shown.push_back(entry->fullName);
  }
  const std::string own = attachedTemplateOfActive();
  if (!own.empty() && std::find(shown.begin(), shown.end(), own) == shown.end()) {
    auto& m = templateMenus(own);
    out.insert(out.end(), m.begin(), m.end());
  }
  out.insert(out.end(), addedMenus_.begin(), addedMenus_.end());
  return out;
}

// The template's list stays in menus_ even when emptied, so the removed menu is not built again on
// the next request. Dropping the entry may free the control, so the pointer is compared here and
// not followed.
void WordHost::removeMenu(ControlCore* control) {
  auto drop = [&](std::vector<ControlRef>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const ControlRef& r) { return r.core == control; }),
               list.end());
  };
  for (auto& [path, list] : menus_) drop(list);
  drop(addedMenus_);
}

void WordHost::click(ControlCore& button) {
  if (FireClick(button)) return;
  if (!button.onAction.empty()) runMacro(button.onAction);
}

namespace {

// Whether a macro's name answers the name asked for: the whole name, or
// its last part when only that is asked ("VORM.mTechSupport" answers
// "mTechSupport").
bool Answers(const std::string& macro, const std::string& asked) {
  if (SameName(macro, asked)) return true;
  // A name with a dot must match in full: "Other.mTechSupport" is not answered by
  // "VORM.mTechSupport".
  if (asked.find('.') != std::string::npos) return false;
  const size_t dot = macro.rfind('.');
  return dot != std::string::npos && SameName(macro.substr(dot + 1), asked);
}

}  // namespace

int CallExportedFunction(FARPROC function, const std::string* argument) {
  // Every export takes at most one argument, passed in the first argument
  // register whatever its type: one call form serves them all.
  const auto call = reinterpret_cast<int (*)(intptr_t)>(function);
  if (!argument) return call(0);
  const std::string& word = *argument;
  const size_t sign = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
  // A sign alone is not a number, since a digit must follow it. At most 18 digits are accepted,
  // which fit a 64-bit integer, so std::stoll cannot overflow; anything longer is passed as text.
  bool number = word.size() > sign && word.size() - sign <= 18;
  for (size_t i = sign; number && i < word.size(); ++i) number = word[i] >= '0' && word[i] <= '9';
  if (!number) return call(reinterpret_cast<intptr_t>(word.c_str()));
  // The only number an export takes is a 16-bit flag, which reads the low 16
  // bits of the register. The digits are put where their address ends in
  // those bits, so an export that takes a text reads its text instead of
  // following a number.
  const auto low = static_cast<uint16_t>(std::stoll(word));
  // The text may start at any offset from 0 to 65535, so the buffer holds that range plus the text
  // and its final zero.
  std::vector<char> room(0x10000 + word.size() + 1);
  const auto base = reinterpret_cast<uintptr_t>(room.data());
  // Picks the offset that makes the address end in the wanted 16 bits. For "5" and a base ending
  // in 0x1F20, the offset is (0x0005 - 0x1F20) & 0xFFFF = 0xE0E5, and 0x1F20 + 0xE0E5 = 0x10005,
  // which ends in 0x0005. "-1" gives 0xFFFF, and "65536" wraps to 0.
  char* at = room.data() + ((low - base) & 0xFFFF);
  std::memcpy(at, word.c_str(), word.size() + 1);
  return call(reinterpret_cast<intptr_t>(at));
}

namespace {

// The thread's error information, taken; null when there is none.
IErrorInfoPtr TakeErrorInfo() {
  IErrorInfo* info = nullptr;
  // GetErrorInfo answers S_FALSE when there is nothing to take. That is a success code, so the
  // test is against S_OK and not FAILED.
  if (GetErrorInfo(0, &info) != S_OK) return nullptr;
  return IErrorInfoPtr(info, false);
}

std::string DescriptionOf(const IErrorInfoPtr& info) {
  BSTR text = nullptr;
  if (!info || FAILED(info->GetDescription(&text))) return {};
  const std::string description = om::Utf8(text);
  SysFreeString(text);
  return description;
}

}  // namespace

std::string TakeErrorDescription() { return DescriptionOf(TakeErrorInfo()); }

int RunCommandExport(FARPROC function, const std::string* argument) {
  SetErrorInfo(0, nullptr);
  const int answer = CallExportedFunction(function, argument);
  // A nonzero answer is returned without looking at the error information, which then stays on the
  // thread.
  if (answer != 0) return answer;
  const IErrorInfoPtr failure = TakeErrorInfo();
  if (!failure) return answer;
  const std::string why = DescriptionOf(failure);
  Fail(DISP_E_EXCEPTION, why.empty() ? "The command failed." : why);
}

bool WordHost::callExport(const MacroDefinition& macro, std::string& reason) {
  // An empty library name means the program's own module. GetModuleHandleA finds modules that are
  // already loaded and neither loads one nor adds a reference.
  HMODULE module = macro.library.empty() ? GetModuleHandleA(nullptr) : GetModuleHandleA(macro.library.c_str());
  if (!module) {
    reason = "the library " + macro.library + " of macro " + macro.name + " is not loaded";
    return false;
  }
  FARPROC f = GetProcAddress(module, macro.exportName.c_str());
  if (!f) {
    reason = "no loaded library has the function " + macro.exportName + " that macro " + macro.name + " runs";
    return false;
  }
  // Returns false only when the library or function cannot be found. A command that ran and failed
  // is raised by RunCommandExport instead.
  RunCommandExport(f, macro.argument.empty() ? nullptr : &macro.argument);
  return true;
}

void WordHost::runMacro(const std::string& name, int depth) {
  // The depth grows by one each time a macro names another to run. Two macros that name each other
  // pass depths 0 to 16 and fail at 17, instead of using up the stack.
  if (depth > 16) Fail(om::kErrCommandFailed, "Command failed: macro " + name + " runs itself.");
  if (name.empty()) Fail(DISP_E_MEMBERNOTFOUND, "Unable to run the specified macro: no name was given.");
  // Search order: the active document's template, the installed global templates in add-in order,
  // then the registered commands. The first macro that answers settles it; if its export is
  // missing, the search does not go on.
  std::vector<std::string> places;
  const std::string own = attachedTemplateOfActive();
  if (!own.empty()) places.push_back(own);
  for (auto& entry : addIns_)
    if (!entry->library && entry->installed) places.push_back(entry->fullName);
  for (const std::string& place : places) {
    for (const MacroDefinition& m : macroTemplate(place).macros) {
      if (!Answers(m.name, name)) continue;
      if (!m.run.empty()) return runMacro(m.run, depth + 1);
      std::string reason;
      if (!callExport(m, reason)) Fail(DISP_E_MEMBERNOTFOUND, "Unable to run the specified macro: " + reason + ".");
      return;
    }
  }
  auto it = commands_.find(Upper(name));
  if (it != commands_.end()) {
    // The address is looked up at each run from the stored module and export name. Registered
    // commands run without an argument, so the export receives 0.
    FARPROC f = GetProcAddress(it->second.first, it->second.second.c_str());
    if (!f) Fail(DISP_E_MEMBERNOTFOUND, "Unable to run the specified macro: " + name + " is no longer loaded.");
    RunCommandExport(f, nullptr);
    return;
  }
  Fail(DISP_E_MEMBERNOTFOUND, "Unable to run the specified macro: " + name +
                                  " is not a macro of the active document's template or of a loaded global template.");
}

// ---- starting ----

HRESULT StartApplication(Word::_Application** application, const StartOptions& options) {
  if (!application) return E_POINTER;
  *application = nullptr;
  std::unique_lock lock(g_mutex);
  if (g_running) {
    g_running->application()->AddRef();
    *application = g_running->application();
    return S_OK;
  }
  // A new start is the point where hosts that quit earlier are freed, along with the application
  // reference each one kept.
  for (WordHost* old : g_retired) delete old;
  g_retired.clear();
  auto* host = new WordHost;
  // Set before start so that add-ins connected during it can already find the host.
  g_running = host;
  // start runs add-in code that may call RunningWordHost or StartApplication on this same thread,
  // which would deadlock if the mutex were still held.
  lock.unlock();
  const HRESULT hr = host->start(options.loadAddIns);
  if (FAILED(hr)) {
    lock.lock();
    g_running = nullptr;
    // Deleted directly and not retired, since no Quit is returning through a host that did not
    // start.
    delete host;
    return hr;
  }
  // The caller gets a reference of its own; the host keeps its own one until it is deleted.
  host->application()->AddRef();
  *application = host->application();
  return S_OK;
}

// Must not be called from inside a Quit, for instance by a sink or add-in during shutdown, because
// the host it deletes may be the one still returning.
void ReleaseQuitApplications() {
  std::lock_guard lock(g_mutex);
  for (WordHost* old : g_retired) delete old;
  g_retired.clear();
}

bool ApplicationRunning() { return RunningWordHost() != nullptr; }

// An empty list means either that nothing went wrong or that no application is running;
// ApplicationRunning tells the two apart.
std::vector<std::string> StartupProblems() {
  WordHost* h = RunningWordHost();
  return h ? h->problems() : std::vector<std::string>{};
}

}  // namespace vorm::word::host
