// The host's objects: the host itself (the application's extension and the
// WordBasic commands' host), its command bars, its add-ins. Internal to the
// host library.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/atl/connection.h"
#include "platform/com/atl/object.h"
#include "platform/com/errorinfo.h"
#include "platform/word/basic/dispatch.h"
#include "platform/word/host/templates.h"
#include "platform/word/om/addins.h"
#include "platform/word/om/application.h"
#include "platform/word/om/appevents.h"
#include "platform/word/om/commandbars.h"
#include "platform/word/om/document.h"
#include "platform/word/om/impl/object.h"
#include "platform/win/modules.h"

namespace vorm::word::host {

// Calls a function exported by a loaded library with the one argument that
// the exports' signatures take (a text, a 16-bit flag, or nothing): none
// given passes a null pointer, which is 0 to a flag; a word that is a whole
// decimal number is that number to a flag and its digits to a text; any
// other word is a text. A function without an argument ignores it. Returns
// the function's int.
int CallExportedFunction(FARPROC function, const std::string* argument);

// The description of the thread's error information, taken (cleared); ""
// when there is none.
std::string TakeErrorDescription();

// Runs an export as a command: calls it as CallExportedFunction does, with
// the thread's error information cleared first. An export that answers 0
// and leaves error information behind failed (a command that tells its
// caller whether it did its work leaves it so when it did not, as a failing
// COM call does): raised as om::Failure with DISP_E_EXCEPTION and the
// information's description. Any other answer is the export's own.
int RunCommandExport(FARPROC function, const std::string* argument);

class WordHost;
class CBar;

// What buttons and pop-ups share. The COM object is the control; `core`
// gives its data.
class ControlCore {
 public:
  virtual ~ControlCore() = default;
  virtual Office::CommandBarControl* control() = 0;  // not AddRef'ed
  virtual bool isPopup() const = 0;
  virtual CBar* bar() { return nullptr; }            // a pop-up's own bar
  std::string caption, tag, parameter, onAction;
  bool enabled = true, visible = true;
  CBar* parent = nullptr;
  WordHost* host = nullptr;
};

// Copied, never moved: moving a _com_ptr_t does not compile here (its
// move assignment compares `this` with an overloaded operator&).
struct ControlRef {
  ControlRef() = default;
  ControlRef(const ControlRef&) = default;
  ControlRef& operator=(const ControlRef& o) {
    object = o.object.GetInterfacePtr();
    core = o.core;
    return *this;
  }
  Office::CommandBarControlPtr object;
  ControlCore* core = nullptr;
};

// A command bar: a pop-up's, or the menu bar, whose controls are worked out
// when asked (the menus of the loaded templates).
class CBar : public om::Object<CBar, Office::CommandBar> {
 public:
  static const atl::DispMember* DispatchTable();
  std::string name;
  bool visible = true;
  WordHost* host = nullptr;
  bool menuBar = false;
  std::vector<ControlRef> controls;  // a pop-up's

  std::vector<ControlRef> current();
  HRESULT get_Name(BSTR* value) override;
  HRESULT get_Controls(Office::CommandBarControls** value) override;
  HRESULT get_Visible(VARIANT_BOOL* value) override;
  HRESULT put_Visible(VARIANT_BOOL value) override;
};

// Fires a button's Click event; true when a sink cancelled its action. A
// sink's failure is raised (om::Failure).
bool FireClick(ControlCore& button);
// Builds the controls of template menus, owned by the caller.
std::vector<ControlRef> BuildControls(WordHost* host, CBar* parent, const std::vector<MenuEntry>& entries);
// A new control: a button or a pop-up.
ControlRef NewControl(WordHost* host, CBar* parent, bool popup);
Office::CommandBars* NewCommandBars(WordHost* host, CBar* menuBar);

// An add-in: a global template or an add-in library.
struct AddInEntry {
  std::string fullName;
  bool library = false;
  bool installed = false;
  HMODULE module = nullptr;
  int16_t documentId = 0;
};

class WordHost final : public om::ApplicationExtension, public basic::CommandHost {
 public:
  WordHost();
  ~WordHost() override;

  // Starts: the application, its extension, the add-ins.
  HRESULT start(bool loadAddIns);
  Word::_Application* application() { return app_; }
  const std::vector<std::string>& problems() const { return problems_; }
  bool quitting() const { return quitting_; }

  // ApplicationExtension.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  IDispatch* Members() override;
  HRESULT GetAddIns(Word::AddIns** value) override;
  HRESULT GetCommandBars(Office::CommandBars** value) override;
  HRESULT GetCustomizationContext(IDispatch** value) override;
  HRESULT PutCustomizationContext(IDispatch* value) override;
  HRESULT GetWordBasic(IDispatch** value) override;
  HRESULT Run(BSTR macroName, VARIANT** args, VARIANT* result) override;
  HRESULT Quit(VARIANT* saveChanges) override;
  void DocumentOpened(Word::_Document* document) override;
  void DocumentCreated(Word::_Document* document) override;
  bool DocumentBeforeClose(Word::_Document* document) override;
  void WindowActivated(Word::_Document* document, Word::Window* window) override;
  void WindowDeactivated(Word::_Document* document, Word::Window* window) override;

  // basic::CommandHost.
  Word::_Application* Application() override { return app_; }
  int32_t MainWindow() override;
  bool RegisterCommand(int16_t documentId, const std::string& name, std::string& reason) override;
  bool RunMacro(const std::string& name, std::string& reason) override;

  // Menus: the menu bar's controls now; menus added at run time; taking
  // one off the menu bar.
  std::vector<ControlRef> menuBarControls();
  std::vector<ControlRef>& addedMenusList() { return addedMenus_; }
  void removeMenu(ControlCore* control);
  // A click on a button: its Click event, then its action unless cancelled.
  void click(ControlCore& button);
  // Runs a macro by name; throws om::Failure.
  void runMacro(const std::string& name, int depth = 0);

  // Add-ins.
  std::vector<std::shared_ptr<AddInEntry>>& addIns() { return addIns_; }
  std::shared_ptr<AddInEntry> addAddIn(const std::string& path, bool install);
  void install(AddInEntry& entry);
  void uninstall(AddInEntry& entry);
  void removeAddIn(AddInEntry& entry);

 private:
  // The application events' connection point, answered for the application.
  class Events final : public atl::ConnectionPointContainerImpl {
   public:
    explicit Events(WordHost& host) : host_(host) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    atl::ConnectionPoint point{*this, Word::DIID_ApplicationEvents2};

   private:
    WordHost& host_;
  };

  struct ComAddIn {
    std::string progId;
    AddInDesignerObjects::IDTExtensibility2Ptr object;
  };

  void loadComAddIns();
  void loadStartupTemplates();
  void report(const std::string& problem);
  void fire(DISPID event, VARIANTARG* args, UINT count);
  const MacroTemplate& macroTemplate(const std::string& path);
  std::vector<ControlRef>& templateMenus(const std::string& path);
  std::string attachedTemplateOfActive();
  Word::_DocumentPtr ActiveDocumentOrNull();
  bool callExport(const MacroDefinition& macro, std::string& reason);
  void shutDown();

  Word::_Application* app_ = nullptr;  // one reference, kept after Quit until the host goes
  Events events_{*this};
  IDispatch* members_ = nullptr;
  Office::CommandBars* commandBars_ = nullptr;
  om::Ref<CBar> menuBar_;
  IDispatch* customizationContext_ = nullptr;
  std::vector<ComAddIn> comAddIns_;
  std::vector<std::shared_ptr<AddInEntry>> addIns_;
  int16_t nextDocumentId_ = 1;
  int16_t openingLibrary_ = 0;  // the document id of the library in wdAutoOpen
  std::map<std::string, std::pair<HMODULE, std::string>> commands_;  // upper-cased name -> library, export
  std::map<std::string, MacroTemplate> templates_;
  std::map<std::string, std::vector<ControlRef>> menus_;  // per template
  std::vector<ControlRef> addedMenus_;                    // added to the menu bar at run time
  std::vector<std::string> problems_;
  HWND window_ = nullptr;
  DWORD rotCookie_ = 0;
  bool quitting_ = false;
  friend class CBar;
};

// The running host, or null.
WordHost* RunningWordHost();

// A new object with one reference for the caller.
template <class T, class... A>
T* Make(A&&... args) {
  auto* p = new atl::ComObject<T>(std::forward<A>(args)...);
  p->AddRef();
  return p;
}

std::string Upper(std::string s);
bool SameName(const std::string& a, const std::string& b);  // ignoring case

}  // namespace vorm::word::host
