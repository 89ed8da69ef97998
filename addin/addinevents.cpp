#include "addin/addinevents.h"

#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "addin/addinmenu.h"
#include "addin/commands.h"
#include "addin/commandwrapper.h"
#include "addin/handlerguard.h"
#include "addin/remotereport.h"
#include "addin/startup.h"
#include "addin/vormwordaddin.h"
#include "platform/com/errortext.h"
#include "platform/win/asciitext.h"
#include "wordops/wordapplication.h"
#include "wordops/worddocstate.h"
#include "wordops/wordhelpers.h"
#include "base/charset/characterhandler.h"
#include "base/messagebox.h"
#include "base/resources.h"
#include "base/status.h"
#include "platform/com/comdef.h"
#include "platform/win/messagebox.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/font.h"
#include "platform/word/om/options.h"
#include "platform/word/om/range.h"
#include "platform/word/om/styles.h"
#include "platform/word/om/template.h"
#include "platform/word/om/windows.h"

using namespace vorm::wordops;

namespace vorm::addin {

namespace {

constexpr const char* kKeywords[] = {"OPEN",   "MASTER", "REPEAT",  "DISPLAY", "ENDDISP",
                                     "ENDREP", "ENDMAST", "LIMIT",  "ENDLIM"};
constexpr LONG kCommentsFieldType = 19;
constexpr LONG kCommentReferenceStyle = -40;
constexpr LONG kMagenta = 0xFF00FF;
constexpr LONG kLightYellow = 0x99FFFF;

constexpr const char* kMacroTemplate = "vorm.dot";
constexpr const char* kWizard = "vorm.wiz";
constexpr const char* kCreateTemplateWizard = "vorm create template.wiz";
constexpr const char* kGettingStartedWizard = "vorm getting started.wiz";
constexpr const char* kRemoteReportWizard = "vorm remote report.wiz";

std::string Trimmed(const std::string& text) { return std::string(vorm::win::Trim(text, " \t")); }

bool AttachedTo(const char* templateName, Word::_Document* document) {
  return DocumentTemplateIs(templateName, document);
}

// The macro template lies beside the wizard templates; the word processor
// has no templates folder of its own to find it by its bare name.
VormString MacroTemplateBeside(const Word::_DocumentPtr& wizardDocument) {
  try {
    _variant_t attached = wizardDocument->GetAttachedTemplate();
    Word::TemplatePtr wizard(attached.vt == VT_DISPATCH ? attached.pdispVal : nullptr);
    if (wizard) {
      const VormString folder = Text(wizard->GetPath());
      if (!folder.isEmpty()) {
        VormString path = folder;
        path.append('/');
        path.append(kMacroTemplate);
        return path;
      }
    }
  } catch (const _com_error&) {
    // The bare name, as the word processor would search it.
  }
  return VormString(kMacroTemplate);
}

void ConnectMenu(VormWordAddIn& addIn) {
  BindVormMenu(addIn);
  addIn.ConnectButtonSinks();
}

void MarkActiveDocumentSaved() { CurrentWordApplication()->GetActiveDocument()->PutSaved(VARIANT_TRUE); }

// The fields that showing the commands as text left behind.
void RemoveLeftoverCommandFields(const Word::_DocumentPtr& document) {
  Word::FieldsPtr fields = document->GetFields();
  if (CountOrZero([&] { return fields->GetCount(); }) == 0) return;
  Word::FieldPtr field = fields->Item(1);
  while (field) {
    Word::FieldPtr next = field->GetNext();
    if (IsLeftoverCommandField(field->GetType(), Text(field->GetCode()->GetText()).str(),
                               Text(field->GetResult()->GetText()).str()))
      field->Delete();
    field = next;
  }
}

void HideCommandMarks(const Word::_DocumentPtr& document) {
  Word::CommentsPtr comments = document->GetComments();
  const LONG count = CountOrZero([&] { return comments->GetCount(); });
  for (LONG i = 1; i <= count; ++i) {
    Word::CommentPtr comment = comments->Item(i);
    // The initials first: a reader's comment, most of those of a reviewed
    // template, is passed over without a range and a font made for its mark.
    if (!HoldsCommandKeyword(Text(comment->GetInitial()).str())) continue;
    Word::FontPtr font = comment->GetReference()->GetFont();
    if (font->GetHidden() != -1) font->PutHidden(-1);
  }
}

// Runs a body called by the word processor: the reason it failed in one of
// the ways the add-in's steps fail, or nothing.
template <class Body>
std::optional<std::string> FailureOf(Body&& body) {
  try {
    body();
    return std::nullopt;
  } catch (const _com_error& error) {
    return vorm::com::ErrorText(error);
  } catch (const VormStatus& status) {
    return status.getText().str();
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
}

// An event handler inside the add-in's guard, which logs and shows what it
// throws; the word processor is told nothing. An exception that left a
// handler would end the word processor's process, and a failure only
// swallowed would leave the user and the log without a word.
template <class Body>
void Guarded(const char* handler, Body&& body) {
  GuardHandler(handler, [&] {
    body();
    return S_OK;
  });
}

// The add-in's own text: the resource library may not be loaded.
constexpr const char* kCannotStart = "The add-in could not start, so the command does not run: %1";

}  // namespace

bool HoldsCommandKeyword(const std::string& text) {
  for (const char* keyword : kKeywords)
    if (text.find(keyword) != std::string::npos) return true;
  return false;
}

bool IsLeftoverCommandField(long type, const std::string& code, const std::string& result) {
  if (type != kCommentsFieldType || !HoldsCommandKeyword(result)) return false;
  std::string c = Trimmed(code);
  const std::string head = "COMMENTS";
  if (c.compare(0, head.size(), head) != 0) return false;
  c = Trimmed(c.substr(head.size()));
  if (c.size() < 3 || c.front() != '[' || c.back() != ']') return false;
  const std::string mark = c.substr(1, c.size() - 2);
  size_t digits = mark.size();
  while (digits > 0 && mark[digits - 1] >= '0' && mark[digits - 1] <= '9') --digits;
  const std::string initials = mark.substr(0, digits);
  return digits < mark.size() && !initials.empty() && HoldsCommandKeyword(initials);
}

void RunFirstTimeInitialisation() {
  if (AddInStarted) return;
  struct Started {
    ~Started() { AddInStarted = true; }
  } started;
  SelectCharacterHandler();
  LoadResourceLibrary();
  InitializeForDocumentEvent();
}

bool StartForCommand() {
  if (StartedAsAddInLibrary) return true;
  bool ready = false;
  // A failure of another kind than the steps' own reaches the command wrapper.
  RunWrapped("StartForCommand", [&] {
    const auto failure = FailureOf([&] {
      if (!AddInStarted) SelectCharacterHandler();
      // Without its texts the add-in would show empty boxes: it does not
      // start then, and the next command tries again.
      if (ResourceLibraryHandle.isEmpty() && !LoadResourceLibrary()) return;
      if (!AddInStarted) {
        AddInStarted = true;
        InitializeForDocumentEvent();
      }
      ready = true;
    });
    if (failure) {
      std::cerr << "*** VormWordAddIn::StartForCommand: " << *failure << std::endl;
      ShowMessage(vorm::base::FormatMessageText(kCannotStart, {failure->c_str()}).c_str(), MB_OK | MB_ICONERROR);
    }
    return 0;
  });
  return ready;
}

void PrepareSystemView() {
  Word::_ApplicationPtr app = CurrentWordApplication();
  Word::_DocumentPtr document = app->GetActiveDocument();
  _variant_t attached = document->GetAttachedTemplate();
  app->PutCustomizationContext(attached.vt == VT_DISPATCH ? attached.pdispVal : nullptr);
  app->GetActiveWindow()->GetView()->PutPositionedSetting(1);
  _variant_t style(kCommentReferenceStyle);
  Word::FontPtr font = document->GetStyles()->Item(&style)->GetFont();
  font->PutColor(kMagenta);
  font->GetShading()->PutBackgroundPatternColor(kLightYellow);
  app->GetOptions()->PutPositionedNumber(8);
}

}  // namespace vorm::addin

using namespace vorm::addin;

void VormWordAddIn::OnStartup() {}
void VormWordAddIn::OnWindowDeactivate(IDispatch*, IDispatch**) {}
void VormWordAddIn::OnDocumentBeforeClose(IDispatch*, SHORT*) {}

void VormWordAddIn::OnQuit() {
  Guarded("OnQuit", [] {
    if (!AddInStarted) return;
    vorm::addin::wdAutoRemove();
    AddInStarted = false;
  });
}

void VormWordAddIn::OnWindowActivate(IDispatch* document, IDispatch**) {
  Guarded("OnWindowActivate", [&] {
    Word::_DocumentPtr doc(document);
    if (!doc || !AttachedTo(kMacroTemplate, doc)) return;
    Word::_ApplicationPtr app = CurrentWordApplication();
    _variant_t attached = app->GetActiveDocument()->GetAttachedTemplate();
    app->PutCustomizationContext(attached.vt == VT_DISPATCH ? attached.pdispVal : nullptr);
  });
}

void VormWordAddIn::OnNewDocument(IDispatch** document) {
  Guarded("OnNewDocument", [&] {
    Word::_DocumentPtr doc(document ? *document : nullptr);
    if (!doc) return;
    const bool remote = AttachedTo(kRemoteReportWizard, doc);
    const bool gettingStarted = AttachedTo(kGettingStartedWizard, doc);
    const bool createTemplate = AttachedTo(kCreateTemplateWizard, doc);
    const bool wizard = AttachedTo(kWizard, doc);
    const bool macroTemplate = AttachedTo(kMacroTemplate, doc);
    Word::_ApplicationPtr app = CurrentWordApplication();

    VormString macroTemplatePath;
    if (createTemplate || wizard) {
      macroTemplatePath = MacroTemplateBeside(doc);
      Word::_DocumentPtr active = app->GetActiveDocument();
      active->PutAttachedTemplate(_variant_t("normal.dotm"));
      active->PutAttachedTemplate(_variant_t(macroTemplatePath.c_str()));
    }
    if (!remote && !gettingStarted && !createTemplate && !wizard && !macroTemplate) return;
    if (createTemplate || wizard) {
      try {
        _variant_t discard(0L);
        doc->Close(&discard);
      } catch (const _com_error&) {
        // A wizard document that will not close stays; the new one is made all the same.
      }
      _variant_t templatePath(macroTemplatePath.c_str());
      app->GetDocuments()->Add(&templatePath);
    }
    PrepareSystemView();
    RunFirstTimeInitialisation();
    ConnectMenu(*this);
    MarkActiveDocumentSaved();
    if (gettingStarted) {
      CloseBlankDocuments();
      vorm::addin::GettingStarted();
    }
    if (createTemplate) vorm::addin::SectionWizard();
    if (remote) StartRemoteReport();
  });
}

void VormWordAddIn::OnDocumentOpen(IDispatch** document) {
  Guarded("OnDocumentOpen", [&] {
    Word::_DocumentPtr doc(document ? *document : nullptr);
    if (!doc || !AttachedTo(kMacroTemplate, doc)) return;
    PrepareSystemView();
    Word::_DocumentPtr active = CurrentWordApplication()->GetActiveDocument();
    RemoveLeftoverCommandFields(active);
    HideCommandMarks(active);
    RunFirstTimeInitialisation();
    ConnectMenu(*this);
    MarkActiveDocumentSaved();
  });
}
