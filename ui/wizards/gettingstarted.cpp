// The getting-started wizard; see gettingstarted.h. The pages' layouts are
// registered when a page is made, so no static initialiser has to run first.
#include "ui/wizards/gettingstarted.h"

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/status.h"
#include "document/checks.h"
#include "document/documentmap.h"
#include "platform/com/errortext.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dialogtemplate.h"
#include "platform/com/comdef.h"
#include "platform/mfc/filedialog.h"
#include "platform/win/files.h"
#include "ui/wizards/reportgeneration.h"
#include "ui/wizards/templatefolders.h"

namespace {

// Runs the wizard as a loop over four steps, each a modal page whose result picks the next: IDOK
// goes on, IDCANCEL goes back, Close ends it. The template page opens the chosen sample read-only,
// the save page stores it as the user's copy, and the last step generates from the active
// document, so the steps depend on that order. Pages are made anew each time; only templateName_
// passes between them, first as a bare file name and after saving as a full path.
constexpr const char* kTempFolder = "temp/";
constexpr const char* kNewTemplateName = "new_template.doc";
constexpr const char* kDocumentFilter = "Microsoft Word Document Files (*.doc)|*.doc|All Files (*.*)|*.*||";
constexpr const char* kGuiTraceArea = "GUI";

void RegisterWizardTemplates() {
  // Each layout captures this helper by copy, so it stays valid after this function has returned.
  // Back uses IDCANCEL, so Escape also goes back a page; Close needs an id of its own to be told
  // apart from it.
  auto buttons = [](vorm::mfc::DialogTemplate& t) {
    t.rect = {0, 0, 420, 300};
    t.Button(IDCANCEL, "< Back", {150, 262, 230, 286});
    t.DefaultButton(IDOK, "Next >", {235, 262, 315, 286});
    t.Button(kWizardCloseButton, "Close", {330, 262, 410, 286});
  };
  vorm::mfc::DialogTemplates::Register(kIntroPageTemplate, [buttons](vorm::mfc::DialogTemplate& t) {
    t.Static(kIntroText, "", {10, 10, 410, 250});
    buttons(t);
  });
  vorm::mfc::DialogTemplates::Register(kTemplatePageTemplate, [buttons](vorm::mfc::DialogTemplate& t) {
    t.Static(-1, "Templates:", {10, 10, 410, 28});
    t.ListBox(kTemplateListBox, {10, 30, 410, 250});
    buttons(t);
  });
  vorm::mfc::DialogTemplates::Register(kSavePageTemplate, [buttons](vorm::mfc::DialogTemplate& t) {
    t.Static(-1, "Save your copy of the template as:", {10, 10, 410, 28});
    t.Edit(kSavePathEdit, {10, 30, 320, 52});
    t.Button(kSaveBrowseButton, "Browse...", {330, 30, 410, 52});
    buttons(t);
  });
  vorm::mfc::DialogTemplates::Register(kGeneratePageTemplate, [buttons](vorm::mfc::DialogTemplate& t) {
    t.Static(kGenerateText, "", {10, 10, 410, 250});
    buttons(t);
  });
}

// A page that shows one text.
class TextPage : public WizardPage {
 public:
  TextPage(UINT templateId, unsigned titleId, int textId, unsigned textMessage)
      : WizardPage(templateId, titleId), textId_(textId), textMessage_(textMessage) {}
  BOOL OnInitDialog() override {
    VormDialog::OnInitDialog();
    // The layouts register this control with an empty text; the message is loaded when the page
    // opens.
    SetDlgItemText(textId_, LoadResourceString(textMessage_).c_str());
    return TRUE;
  }

 private:
  int textId_;
  unsigned textMessage_;
};

// The part after the last separator (either kind: a user's path).
std::string FileNamePart(const std::string& path) {
  // "Reports/a.doc" gives "a.doc"; a path without a separator comes back whole.
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// "/docs/a.doc" gives "/docs", without the separator; a bare file name gives an empty string.
std::string FolderPart(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

bool HoldsSeparator(const std::string& path) { return path.find_first_of("/\\") != std::string::npos; }

}  // namespace

WizardPage::WizardPage(UINT templateId, unsigned titleId) : VormDialog(templateId) {
  RegisterWizardTemplates();
  setTitle(titleId);
  // Ends the page with the button's own id, which run() takes as neither Next nor Back and so
  // leaves the wizard.
  MapCommand(kWizardCloseButton, [this] { EndDialog(kWizardCloseButton); });
}

// ---------------------------------------------------------------- template page

TemplatePage::TemplatePage() : WizardPage(kTemplatePageTemplate, kMsgWizardTemplateTitle) {
  MapControl(LBN_SELCHANGE, kTemplateListBox, [this] { onSelectionChange(); });
}

BOOL TemplatePage::OnInitDialog() {
  VormDialog::OnInitDialog();
  // With DebugArea set to "GUI", every folder, subfolder and file found is shown in a message box
  // of its own while the list fills.
  tracing_ = EnvironmentVariable("DebugArea").getValue() == kGuiTraceArea;
  fillList();
  // Nothing is selected yet; onSelectionChange enables Next once a row is.
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  return TRUE;
}

void TemplatePage::trace(const std::string& what, const std::string& name) const {
  if (tracing_) ShowMessage((what + name).c_str(), MB_OK);
}

void TemplatePage::fillList() {
  std::vector<VormString> folders;
  CollectTemplateFolders(folders);
  for (const VormString& each : folders) {
    trace("Template directory: ", each.str());
    const std::string folder = each.str() + "/";
    // The empty first entry stands for the template folder itself. Subfolders are searched one
    // level deep only.
    std::vector<std::string> subfolders{""};
    // Every subfolder, with or without a dot in its name: a folder named
    // "Reports.2024" holds templates as any other (ui/wizards/README.md).
    for (const std::string& name : FolderEntries(folder + "*", true)) {
      trace("Subdirectory: ", name);
      subfolders.push_back(name);
    }
    // Must come before the listFolder calls, which are given the index of this last entry.
    folders_.push_back(folder);
    for (const std::string& subfolder : subfolders)
      listFolder(folder, subfolder, static_cast<int>(folders_.size()) - 1);
  }
}

void TemplatePage::listFolder(const std::string& folder, const std::string& subfolder, int folderIndex) {
  const std::string prefix = subfolder.empty() ? std::string() : subfolder + "/";
  for (const std::string& name : FolderEntries(folder + prefix + "*.doc", false)) {
    trace("File: ", name);
    // The row shows the path relative to its template folder, such as "Reports/a.doc".
    // LB_ADDSTRING returns the place the row really got, which in a sorted list need not be the
    // end, so the folder index is attached there.
    const int item = static_cast<int>(SendDlgItemMessage(kTemplateListBox, LB_ADDSTRING, 0,
                                                          reinterpret_cast<LPARAM>((prefix + name).c_str())));
    // The index tells apart equal relative names from two template folders.
    SendDlgItemMessage(kTemplateListBox, LB_SETITEMDATA, static_cast<WPARAM>(item), folderIndex);
  }
}

void TemplatePage::onSelectionChange() {
  const int item = static_cast<int>(SendDlgItemMessage(kTemplateListBox, LB_GETCURSEL));
  if (item < 0) {
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    return;
  }
  // The length leaves out the terminator, which LB_GETTEXT writes as well; it lands on the
  // string's own closing null.
  std::string text(static_cast<size_t>(SendDlgItemMessage(kTemplateListBox, LB_GETTEXTLEN, item)), '\0');
  SendDlgItemMessage(kTemplateListBox, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()));
  selected_ = text;
  GetDlgItem(IDOK)->EnableWindow(TRUE);
}

void TemplatePage::OnOK() {
  const int item = static_cast<int>(SendDlgItemMessage(kTemplateListBox, LB_GETCURSEL));
  if (item < 0) return;
  const auto folderIndex = static_cast<size_t>(SendDlgItemMessage(kTemplateListBox, LB_GETITEMDATA, item));
  // Folder entries end in a slash, so "/t/b/" and "Reports/a.doc" make "/t/b/Reports/a.doc".
  const std::string path = (folderIndex < folders_.size() ? folders_[folderIndex] : std::string()) + selected_;
  try {
    // Read-only: the user's changes go to the working copy, never to the sample.
    OpenDocumentByName(VormString(path.c_str()), true);
  } catch (const _com_error& error) {
    // The page stays open after a failure, so another template can be chosen.
    ShowWarning(VormString(vorm::com::ErrorText(error).c_str()));
    return;
  }
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- save page

SaveTemplatePage::SaveTemplatePage(const std::string& fileName)
    : WizardPage(kSavePageTemplate, kMsgWizardSaveTitle), fileName_(fileName) {
  // The path is put together at the click, so it follows changes made by an earlier browse.
  MapCommand(kSaveBrowseButton, [this] { browse(baseFolder_ + folder_ + fileName_); });
}

void SaveTemplatePage::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kSavePathEdit, displayPath_); }

BOOL SaveTemplatePage::OnInitDialog() {
  // Kept to tell later whether the user has chosen another file.
  firstName_ = fileName_;
  // A bare name comes from the template page and goes to "temp/" under the user data folder. A
  // name with a separator is a copy saved earlier: it is shown as it is, and baseFolder_ and
  // folder_ stay empty.
  if (!HoldsSeparator(fileName_)) {
    folder_ = kTempFolder;
    displayPath_ = folder_ + fileName_;
    const VormString userData = EnvironmentVariable(LoadResourceString(kResUserDataVariable)).getValue();
    if (userData.isEmpty()) {
      // The page still opens (Back and Close still work), but OK saves
      // nothing: "temp/" alone would put the copy in whatever folder the
      // word processor runs in (ui/wizards/README.md).
      ShowResourceMessage(kMsgFolderSettingMissing, MB_OK | MB_ICONEXCLAMATION);
      ready_ = false;
    } else {
      baseFolder_ = userData.str() + "/";
    }
  } else {
    displayPath_ = fileName_;
  }
  // Comes last because the base class fills the edit box from displayPath_, which must be set by
  // then.
  return VormDialog::OnInitDialog();
}

void SaveTemplatePage::OnOK() {
  if (!ready_) {
    ShowResourceMessage(kMsgFolderSettingMissing, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // A full path (coming back from the last page) is saved in its own folder.
  std::string directory = baseFolder_ + folder_;
  if (directory.empty()) directory = FolderPart(fileName_);
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  // With user data "/u" the directory is now "/u/temp". CreateDirectoryA makes only the last
  // level, so "/u" itself must exist.
  if (!vorm::win::IsFolder(directory) && !CreateDirectoryA(directory.c_str(), nullptr)) {
    ShowFormattedMessage(kMsgFolderNotCreated, directory.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  saveAs(baseFolder_ + folder_ + fileName_);
}

void SaveTemplatePage::saveAs(const std::string& path) {
  // True after Back from the last page: the name is the full path saved before and folder_ is
  // empty. Saving again would only ask to overwrite the open document's own file. A fresh sample
  // has folder_ "temp/" and goes on to be saved.
  if (fileName_ == firstName_ && folder_ != kTempFolder) {
    EndDialog(IDOK);  // the document already is that file
    return;
  }
  VormStatus status;
  // IDYES means the save was attempted and status tells how it went; IDNO asks for another name;
  // after any other answer the page just stays.
  const int answer = SaveDocumentConfirmingOverwrite(VormString(path.c_str()), status, true);
  if (answer == IDYES) {
    if (!status.isOk()) {
      status.show();  // not saved: the page stays
      return;
    }
    SetCurrentDirectoryA(FolderPart(path).c_str());
    // Becomes the full path that run() takes over. After a browse both prefixes are empty and the
    // picked path stays unchanged.
    fileName_ = baseFolder_ + folder_ + fileName_;
    EndDialog(IDOK);
  } else if (answer == IDNO) {
    browse(baseFolder_ + folder_ + kNewTemplateName);
  }
}

void SaveTemplatePage::browse(const std::string& initialPath) {
  // FALSE makes it a save dialog. It is not given the overwrite prompt flag, since saveAs asks
  // that question itself.
  CFileDialog picker(FALSE, "doc", initialPath.c_str(), OFN_HIDEREADONLY, kDocumentFilter, this);
  if (picker.DoModal() != IDOK) return;
  // Cleared only after a file was picked, so a cancelled picker leaves the earlier target in
  // place. The picked path is complete, and a leftover prefix would be put in front of it.
  baseFolder_.clear();
  folder_.clear();
  fileName_ = picker.GetPathName();
  // saveAs may call browse again when the user declines to overwrite; the round ends with a save,
  // a failure or a cancel.
  saveAs(fileName_);
}

// ---------------------------------------------------------------- wizard

GettingStartedWizard::~GettingStartedWizard() = default;

void GettingStartedWizard::run() {
  enum class Step { kIntro, kTemplate, kSave, kGenerate };
  Step step = Step::kIntro;
  for (;;) {
    switch (step) {
      case Step::kIntro: {
        TextPage page(kIntroPageTemplate, kMsgWizardWelcomeTitle, kIntroText, kMsgWizardWelcomeText);
        // There is no page before this one, so Back ends the wizard just as Close does.
        if (page.DoModal() != IDOK) return;
        step = Step::kTemplate;
        break;
      }
      case Step::kTemplate: {
        TemplatePage page;
        const INT_PTR result = page.DoModal();
        if (result == IDOK) {
          // The subfolder is dropped: "Reports/a.doc" becomes "a.doc". Left in, its separator
          // would make the save page take it for a full path.
          templateName_ = FileNamePart(page.selectedText());
          step = Step::kSave;
        } else if (result == IDCANCEL) {
          step = Step::kIntro;
        } else {
          return;
        }
        break;
      }
      case Step::kSave: {
        SaveTemplatePage page(templateName_);
        const INT_PTR result = page.DoModal();
        if (result == IDOK) {
          // Now a full path, so coming back from the last page finds the saved copy instead of
          // starting in "temp/" again.
          templateName_ = page.fileName();
          step = Step::kGenerate;
        } else if (result == IDCANCEL) {
          step = Step::kTemplate;
        } else {
          return;
        }
        break;
      }
      case Step::kGenerate: {
        TextPage page(kGeneratePageTemplate, kMsgWizardGenerateTitle, kGenerateText, kMsgWizardGenerateText);
        const INT_PTR result = page.DoModal();
        if (result == IDOK) {
          generate();
          return;
        }
        // Any result but Next or Back leaves the wizard without generating; the saved copy
        // remains.
        if (result != IDCANCEL) return;
        step = Step::kSave;
        break;
      }
    }
  }
}

void GettingStartedWizard::generate() {
  ResetDocumentMap();
  VormStatus status;
  // The last page is already closed here, so a failure is shown on its own and the wizard does not
  // reopen.
  vorm::ui::GenerateActiveReport(status);
  if (!status.isOk()) status.show();
}
