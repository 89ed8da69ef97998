// The pages of the options dialog; see optionpages.h. Their layouts are
// registered when a page is made, so no static initialiser has to run first.
#include "ui/options/optionpages.h"

#include <algorithm>
#include <string>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settingstore.h"
#include "base/stringfunctions.h"
#include "base/system/pickers.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dialogtemplate.h"
#include "platform/win/registry.h"
#include "platform/win/shell.h"
#include "platform/win/winerror.h"

namespace {

constexpr const char* kTrue = "TRUE";
constexpr const char* kFalse = "FALSE";
constexpr char kFolderSeparator = ';';
constexpr int kColumnMargin = 20;
constexpr int kMaxRepeatLength = 5;

// Where the word processors keep their documents folder.
constexpr const char* kWordVersionKey = "Word.Application\\CurVer";
constexpr const char* kWord9Options = "SOFTWARE\\MICROSOFT\\OFFICE\\9.0\\Word\\Options";
constexpr const char* kWord8Options = "SOFTWARE\\MICROSOFT\\OFFICE\\8.0\\Word\\Options";
// Our own word processor keeps its file locations here; it is asked when
// the registered word processor is neither of the two above, where the
// folder would otherwise fall to the desktop's documents folder although
// the word processor has one of its own (ui/options/README.md).
constexpr const char* kOwnWordLocations = "Software\\Vorm\\Word Processor\\File Locations";
constexpr const char* kDocumentsValue = "DOC-PATH";
constexpr const char* kShellFolders = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kPersonalValue = "Personal";

void RegisterPageTemplates() {
  vorm::mfc::DialogTemplates::Register(kFolderPageTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.rect = {0, 0, 380, 220};
    t.Static(-1, "Report folder:", {10, 10, 120, 28});
    t.Edit(kReportFolderEdit, {125, 8, 370, 30});
    t.Static(-1, "Template folders:", {10, 40, 200, 58});
    t.List(kFolderList, {10, 60, 300, 210}, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOCOLUMNHEADER);
    t.Button(kFolderUpButton, "Up", {310, 60, 370, 82});
    t.Button(kFolderAddButton, "Add", {310, 90, 370, 112});
    t.Button(kFolderDownButton, "Down", {310, 120, 370, 142});
    t.Button(kFolderRemoveButton, "Remove", {310, 150, 370, 172});
  });
  vorm::mfc::DialogTemplates::Register(kGeneralPageTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.rect = {0, 0, 380, 220};
    t.CheckBox(kOptimizeCheck, "Optimize report generation", {10, 10, 370, 28});
    t.CheckBox(kSaveGraphicsCheck, "Save pictures with the report", {10, 35, 370, 53});
    t.Static(-1, "Report suffix:", {10, 65, 160, 83});
    t.Edit(kReportSuffixEdit, {165, 63, 370, 85});
    t.Static(-1, "Generated document suffix:", {10, 95, 160, 113});
    t.Edit(kTemplateSuffixEdit, {165, 93, 370, 115});
    t.Static(-1, "Most repeated blocks:", {10, 125, 160, 143});
    t.Edit(kMaxRepeatEdit, {165, 123, 240, 145});
  });
}

VormString Section() { return LoadResourceString(kResOptionsSection); }

// Read through the setting store, whose reads are long enough for a folder
// list: a list cut short on reading would be saved short on OK.
std::string ReadOption(unsigned keyId) { return ReadIniSetting(Section(), LoadResourceString(keyId)).str(); }

bool WriteOption(unsigned keyId, const std::string& value) {
  return WriteIniSetting(Section(), LoadResourceString(keyId), VormString(value.c_str()));
}

std::string ControlText(const CWnd* page, int id) {
  std::string text;
  page->GetDlgItemText(id, text);
  return text;
}

// Tells the fault and puts the focus on the field with its text selected.
void RefuseField(CWnd* page, int id, unsigned messageId, const char* forbidden) {
  VormString text = LoadResourceString(messageId);
  text.append(forbidden);
  ShowMessage(text.c_str(), MB_OK);
  if (CWnd* field = page->GetDlgItem(id)) {
    field->SetFocus();
    field->SendMessage(EM_SETSEL, 0, -1);
    field->SendMessage(EM_SCROLLCARET, 0, 0);
  }
}

std::string ReadRegistryText(HKEY root, const char* key, const char* value) {
  std::string text;
  return vorm::win::ReadRegistryString(root, key, value, text) ? text : std::string();
}

}  // namespace

// A word processor that registered no version of its own (this
// installation's, whose set-up writes none) is taken for the installation's
// own word processor, whose folder stands under its own key; asking the
// registry alone would give such a user an empty report folder. Where no
// key holds a folder, the shell's documents folder is asked, as the word
// processor itself does: the registry's copy of it is written by no set-up
// here.
VormString DocumentsFolder() {
  std::string version;
  vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, kWordVersionKey, "", version);
  const VormString current = ToLower(VormString(version.c_str()));
  const char* optionsKey = kOwnWordLocations;
  if (current == "word.application.9") optionsKey = kWord9Options;
  if (current == "word.application.8") optionsKey = kWord8Options;
  std::string folder = ReadRegistryText(HKEY_CURRENT_USER, optionsKey, kDocumentsValue);
  if (folder.empty()) folder = ReadRegistryText(HKEY_CURRENT_USER, kShellFolders, kPersonalValue);
  if (folder.empty()) {
    char personal[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, personal) == S_OK) folder = personal;
  }
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return VormString(folder.c_str());
}

// ---------------------------------------------------------------- folder page

FolderOptionsPage::FolderOptionsPage() : CDialog(kFolderPageTemplate) {
  RegisterPageTemplates();
  MapCommand(kFolderAddButton, [this] { addFolder(); });
  MapCommand(kFolderUpButton, [this] { moveSelected(-1); });
  MapCommand(kFolderDownButton, [this] { moveSelected(1); });
  MapCommand(kFolderRemoveButton, [this] { removeSelected(); });
  MapNotify(NM_DBLCLK, kFolderList, [this](NMHDR*, LRESULT*) { changeFolder(); });
}

void FolderOptionsPage::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kFolderList, list_);
  DDX_Control(dx, kReportFolderEdit, folderEdit_);
}

BOOL FolderOptionsPage::OnInitDialog() {
  CDialog::OnInitDialog();
  std::string folder = ReadOption(kResReportFolderSettingName);
  if (folder.empty()) folder = DocumentsFolder().str();
  folderEdit_.SetWindowText(folder);

  list_.InsertColumn(0, "", LVCFMT_LEFT, 0);
  std::string rest = ReadOption(kResTemplatePathSettingName);
  for (size_t cut = rest.find(kFolderSeparator); cut != std::string::npos && cut > 0;
       cut = rest.find(kFolderSeparator)) {
    insertRow(list_.GetItemCount(), rest.substr(0, cut));
    rest.erase(0, cut + 1);
  }
  insertRow(list_.GetItemCount(), rest);
  return TRUE;
}

void FolderOptionsPage::insertRow(int index, const std::string& text) {
  list_.InsertItem(index, text.c_str());
  widenColumn(text);
}

void FolderOptionsPage::widenColumn(const std::string& text) {
  const int width = list_.GetStringWidth(text.c_str()) + kColumnMargin;
  if (width > list_.GetColumnWidth(0)) list_.SetColumnWidth(0, width);
}

void FolderOptionsPage::select(int row) {
  list_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list_.SetFocus();
}

void FolderOptionsPage::addFolder() {
  VormString folder;
  BrowseForFolder(folder, m_hWnd, false);
  if (folder.isEmpty()) return;
  insertRow(0, folder.str());
  select(0);
}

void FolderOptionsPage::changeFolder() {
  const int row = list_.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  VormString folder(list_.GetItemText(row, 0).c_str());
  BrowseForFolder(folder, m_hWnd, false);
  if (folder.isEmpty()) return;
  list_.SetItemText(row, 0, folder.c_str());
  widenColumn(folder.str());
}

void FolderOptionsPage::moveSelected(int step) {
  const int count = list_.GetItemCount();
  const int row = list_.GetNextItem(-1, LVNI_SELECTED);
  const int target = row + step;
  if (count < 2 || row < 0 || target < 0 || target >= count) return;
  const std::string text = list_.GetItemText(row, 0);
  list_.DeleteItem(row);
  list_.InsertItem(target, text.c_str());
  select(target);
}

void FolderOptionsPage::removeSelected() {
  const int row = list_.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  list_.DeleteItem(row);
  const int count = list_.GetItemCount();
  if (count > 0) select(std::min(row, count - 1));
}

// A folder may hold both slashes and ":" (they separate its parts); the
// message lists the characters it may not hold (ui/options/README.md).
bool FolderOptionsPage::validate() {
  const std::string folder = ControlText(this, kReportFolderEdit);
  if (!folder.empty() && !IsValidPathName(VormString(folder.c_str()))) {
    RefuseField(this, kReportFolderEdit, kMsgFolderNameInvalid, InvalidPathCharacters);
    return false;
  }
  return true;
}

bool FolderOptionsPage::write() {
  std::string folder = ControlText(this, kReportFolderEdit);
  if (folder.empty()) folder = DocumentsFolder().str();
  std::string folders;
  for (int row = 0; row < list_.GetItemCount(); ++row) {
    const std::string text = list_.GetItemText(row, 0);
    if (text.empty()) continue;
    if (!folders.empty()) folders += kFolderSeparator;
    folders += text;
  }
  const bool folderWritten = WriteOption(kResReportFolderSettingName, folder);
  return WriteOption(kResTemplatePathSettingName, folders) && folderWritten;
}

// ---------------------------------------------------------------- general page

GeneralOptionsPage::GeneralOptionsPage() : CDialog(kGeneralPageTemplate) { RegisterPageTemplates(); }

void GeneralOptionsPage::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, kMaxRepeatEdit, maxRepeatEdit_); }

BOOL GeneralOptionsPage::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckDlgButton(kOptimizeCheck, ReadOption(kResOptimizeSettingName) == kTrue ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSaveGraphicsCheck, ReadOption(kResSaveGraphicsSettingName) == kTrue ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kReportSuffixEdit, ReadOption(kResReportSuffixSettingName).c_str());
  SetDlgItemText(kTemplateSuffixEdit, ReadOption(kResSuffixSettingName).c_str());
  SetDlgItemText(kMaxRepeatEdit, ReadOption(kResMaxRepeatSettingName).c_str());
  maxRepeatEdit_.LimitText(kMaxRepeatLength);
  return TRUE;
}

bool GeneralOptionsPage::checkFileName(int editId) {
  if (IsValidFileName(VormString(ControlText(this, editId).c_str()))) return true;
  RefuseField(this, editId, kMsgFileNameInvalid, InvalidFileNameCharacters);
  return false;
}

bool GeneralOptionsPage::validate() { return checkFileName(kReportSuffixEdit) && checkFileName(kTemplateSuffixEdit); }

bool GeneralOptionsPage::write() {
  const struct {
    unsigned key;
    std::string value;
  } options[] = {
      {kResOptimizeSettingName, IsDlgButtonChecked(kOptimizeCheck) == BST_CHECKED ? kTrue : kFalse},
      {kResSaveGraphicsSettingName, IsDlgButtonChecked(kSaveGraphicsCheck) == BST_CHECKED ? kTrue : kFalse},
      {kResReportSuffixSettingName, ControlText(this, kReportSuffixEdit)},
      {kResSuffixSettingName, ControlText(this, kTemplateSuffixEdit)},
      {kResMaxRepeatSettingName, ControlText(this, kMaxRepeatEdit)},
  };
  bool written = true;
  for (const auto& option : options) written = WriteOption(option.key, option.value) && written;
  return written;
}
