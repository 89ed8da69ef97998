#include "addin/addinmenu.h"

#include <cstdlib>
#include <string>

#include "addin/commands.h"
#include "addin/commandwrapper.h"
#include "addin/generatorservices.h"
#include "addin/handlerguard.h"
#include "addin/vormwordaddin.h"
#include "platform/com/errortext.h"
#include "wordops/wordapplication.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordselection.h"
#include "wordops/wordwindows.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "platform/com/atl/error.h"
#include "platform/win/messagebox.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/template.h"

using namespace vorm::wordops;

namespace vorm::addin {

namespace {

constexpr const char* kMenuCaption = "&Vorm";
constexpr const char* kMacroPrefix = "VormMacros:";
constexpr LONG kSubMenuPosition = 18;
// The help topics of buttons 18 to 30, in button order.
constexpr unsigned kHelpButtonTopics[] = {kResTopicGettingStarted, kResTopicCommands,       kResTopicWritingTemplates,
                                          kResTopicOpenCommand,    kResTopicDisplayCommand, kResTopicGeneratingReports,
                                          kResTopicRepeatCommand,  kResTopicLimitCommand,   kResTopicMasterCommand,
                                          kResTopicLinkCommand,    kResTopicDomains,        kResTopicSettings,
                                          kResTopicRemoteReports};

// Marks the active document's template as saved: the menu's changes are
// the add-in's, never the user's to be asked about.
void MarkTemplateSaved() {
  _variant_t attached = CurrentWordApplication()->GetActiveDocument()->GetAttachedTemplate();
  if (attached.vt != VT_DISPATCH || !attached.pdispVal) return;
  Word::TemplatePtr(attached.pdispVal)->PutSaved(VARIANT_TRUE);
}

void Number(VormWordAddIn& addIn, const Office::CommandBarControlPtr& control, int& number) {
  ++number;
  control->PutOnAction("");
  control->PutTag(std::to_string(number).c_str());
  if (number <= VormWordAddIn::kButtonCount) addIn.buttons[number] = control;
}

constexpr const char* kMacroLibrary = "vormmacros.dot";

// Why a macro of the macro library did not run: the library is not loaded
// (the shipped words), or, when it is loaded, which macro failed and what
// the word processor said: telling a user to load a library that is loaded
// would send them to mend the wrong thing.
std::string MacroFailureText(const char* name, const _com_error& error) {
  bool loaded = false;
  try {
    loaded = IsAddInListed(kMacroLibrary);
  } catch (const _com_error&) {
    // The add-in list cannot be read: the library is as good as not loaded.
  }
  if (!loaded) return std::string("Startup macro \"") + kMacroLibrary + "\" required to run this command is not loaded";
  const std::string why = vorm::com::ErrorText(error);
  return std::string("The macro ") + name + " of the startup macro library \"" + kMacroLibrary +
         "\" could not run: " + why;
}

}  // namespace

bool BindVormMenu(VormWordAddIn& addIn) {
  Word::_ApplicationPtr app(addIn.application);
  if (!app) _com_issue_error(E_POINTER);
  addIn.menuBar = app->GetCommandBars()->GetActiveMenuBar();

  Office::CommandBarControlsPtr controls = addIn.menuBar->GetControls();
  Office::CommandBarPopupPtr menu;
  const LONG count = controls->GetCount();
  for (LONG i = 1; i <= count && !menu; ++i) {
    _variant_t index(static_cast<int>(i));
    Office::CommandBarControlPtr control = controls->Item(&index);
    if (Text(control->GetCaption()) == kMenuCaption) menu = control;
  }
  if (!menu) return false;

  Office::CommandBarControlsPtr entries = menu->GetCommandBar()->GetControls();
  const LONG entryCount = entries->GetCount();
  int number = 0;
  for (LONG i = 1; i <= entryCount; ++i) {
    _variant_t index(static_cast<int>(i));
    Office::CommandBarControlPtr entry = entries->Item(&index);
    if (i != kSubMenuPosition) {
      Number(addIn, entry, number);
      continue;
    }
    Office::CommandBarPopupPtr subMenu(entry);
    if (!subMenu) return false;
    Office::CommandBarControlsPtr subEntries = subMenu->GetCommandBar()->GetControls();
    const LONG subCount = subEntries->GetCount();
    for (LONG k = 1; k <= subCount; ++k) {
      _variant_t at(static_cast<int>(k));
      Number(addIn, subEntries->Item(&at), number);
    }
  }
  MarkTemplateSaved();
  return true;
}

int RunVormMacro(const char* name) {
  try {
    CurrentWordApplication()->Run(name);
    return 1;
  } catch (const _com_error& error) {
    // The macro ran and its command did not do its work: the command told
    // the user, and its failure goes on to whoever clicked (a second box
    // saying the macro failed would tell the user nothing new).
    if (error.Error() == DISP_E_EXCEPTION) {
      vorm::atl::ReportError(CLSID_VormWordAddIn, Text(error.Description()).str());
      return 0;
    }
    const std::string text = MacroFailureText(name, error);
    ShowMessage(text.c_str(), MB_OK);
    vorm::atl::ReportError(CLSID_VormWordAddIn, text);
    return 0;
  }
}

HRESULT OnCommandButtonClick(VormWordAddIn& addIn, IDispatch* control, SHORT*) {
  Office::CommandBarControlPtr button(control);
  if (!button) return S_OK;
  const int number = std::atoi(Text(button->GetTag()).c_str());
  if (number < 1 || number > VormWordAddIn::kButtonCount) return S_OK;

  VormString parameter = Text(button->GetParameter());
  if (parameter.str().rfind(kMacroPrefix, 0) == 0) {
    parameter = VormString(parameter.str().substr(std::char_traits<char>::length(kMacroPrefix)));
    addIn.buttonParameters[number] = parameter;
    button->PutParameter("");
    MarkTemplateSaved();
  } else if (parameter.isEmpty()) {
    // Taken off the control at an earlier click: the button keeps meaning
    // what it said then. Generate Batch's caption stays on the button, so
    // its later clicks must not turn into Generate Document.
    parameter = addIn.buttonParameters[number];
  }

  // The generating commands tell the word processor whether they did their
  // work (a failed click with the reason); the others keep what they did to
  // their messages. A script, or whoever clicked through automation, must
  // learn that nothing was made, which the messages alone never tell it.
  switch (number) {
    case 1: GettingStarted(); break;
    case 2: {
      Word::CommentsPtr comments;
      GetActiveDocumentComments(comments);
      AnnotationCommandList list(comments);
      if (HasWOADomainCommands(list)) {
        ShowResourceMessage(kMsgNoWebPageFromWoa, MB_OK | MB_ICONWARNING);
        return vorm::atl::ReportError(CLSID_VormWordAddIn, LoadResourceString(kMsgNoWebPageFromWoa).str());
      }
      return CommandOutcome(RunVormMacro("VORM.mGenerateWebPage"));
    }
    case 3:
      if (SameName(parameter, "GenerateBatch")) return CommandOutcome(GenerateBatch());
      GenerateDoc();
      break;
    case 4: return CommandOutcome(GenerateReport());
    case 5: GenerateSection(); break;
    // The macro's failure is not ignored: a page that was not saved fails the
    // click (and a script's step), as Generate Web Page's does, after the
    // user was told.
    case 6: return CommandOutcome(RunVormMacro("VORM.mSaveAsWebPage"));
    case 7: RefreshDomains(); break;
    case 8: SectionWizard(); break;
    case 9: AddVormCommand(); break;
    case 10: ModifyVormCommand(); break;
    case 11: DeleteVormCommand(); break;
    case 12: ShowCommands(); break;
    case 13: EditVormLink(); break;
    case 14: VisitSource(); break;
    case 15: AdjustVormLinks(); break;
    case 16: VormOptions(); break;
    case 17: VormHelp(); break;
    case 31: OnExtHelp(); break;
    case 32: RunVormMacro("VORM.mTechSupport"); break;
    case 33: AboutVorm(); break;
    default:  // 18 to 30: the help topics
      QYXHelp(LoadResourceString(kHelpButtonTopics[number - 18]).c_str());
      break;
  }
  return S_OK;
}

}  // namespace vorm::addin

// The commands handle their own failures; what is left (the button itself
// unreadable) the add-in's guard logs and shows.
HRESULT VormWordAddIn::OnButtonClick(IDispatch* control, SHORT* cancelDefault) {
  return vorm::addin::GuardHandler("OnButtonClick", [&] {
    return vorm::addin::OnCommandButtonClick(*this, control, cancelDefault);
  });
}
