// The report template chooser; see templatechooser.h. Its layout is
// registered when a chooser is made, so no static initialiser has to run
// first.
#include "ui/wizards/templatechooser.h"

#include <algorithm>
#include <array>

#include "base/helptopics.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settingstore.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "base/system/summaryinfodoc.h"
#include "domains/domainhandle.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dialogtemplate.h"
#include "ui/wizards/templatefolders.h"

namespace {

// Lets the user pick one template of a domain in a modal dialog and keeps which templates are
// hidden from the list. ReportTemplateChooser checks the domain and runs the dialog; the dialog
// reads the template folders into records_ when it opens, and shown_ maps the rows of the list to
// indexes of those records. Showing, sorting and marking work on these two vectors. The dialog
// leaves the chosen path and the hidden list in its owner, and the result of run tells whether the
// path is to be used.
constexpr const char* kHiddenSection = "Hidden Files";
constexpr const char* kHiddenMark = "x";
constexpr char kHiddenSeparator = '|';
// Characters a domain name may not hold: it is a key of the settings file.
constexpr const char* kForbiddenInDomainName = "/\\=]";
enum : int { kNormalMode = 0, kHideMode = 1 };
enum : int { kTitleColumn = 0, kHiddenColumn = 1, kColumns = 2 };

std::string& ChooserKey() {
  static std::string key;
  return key;
}

// Each column's own direction: true once a click made it ascending.
std::array<bool, kColumns>& ColumnAscending() {
  static std::array<bool, kColumns> ascending{};
  return ascending;
}

void RegisterChooserTemplate() {
  vorm::mfc::DialogTemplates::Register(kTemplateChooserTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.rect = {0, 0, 440, 330};
    t.Static(kChooserHint, "", {10, 10, 430, 28});
    t.List(kChooserList, {10, 32, 430, 250}, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_OWNERDRAWFIXED);
    t.CheckBox(kChooserWebPageCheck, "Generate a web page", {10, 258, 300, 276});
    t.Button(kChooserHideButton, "", {10, 292, 150, 316});
    t.DefaultButton(IDOK, "OK", {180, 292, 260, 316});
    t.Button(IDCANCEL, "Cancel", {265, 292, 345, 316});
    t.Button(kDialogHelpButton, "Help", {350, 292, 430, 316});
  });
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return ToLower(VormString(a.c_str())) == ToLower(VormString(b.c_str()));
}

std::string LastPart(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

const std::string& TemplateChooserKey() { return ChooserKey(); }

// With the classes "A" and "B", n is 2: "B" ranks 1, "A" ranks 2, empty keywords 3 and "C" -1. The
// keywords must equal a class name exactly, case included, and of a name listed twice the first
// place counts.
int TemplateRank(const std::string& keywords, const std::vector<std::string>& classNames) {
  const int n = static_cast<int>(classNames.size());
  if (keywords.empty()) return n + 1;
  for (int i = 0; i < n; ++i)
    if (classNames[static_cast<size_t>(i)] == keywords) return n - i;
  return -1;
}

// The list of templates: in hide mode a click in the hidden column switches
// the row's mark.
class TemplateChooserDialog::TemplateList : public CListCtrl {
 public:
  explicit TemplateList(TemplateChooserDialog& dialog) : dialog_(dialog) {}
  void OnLButtonDown(UINT flags, CPoint point) override {
    LVHITTESTINFO hit{};
    hit.pt = point;
    // SubItemHitTest fills in iItem and iSubItem, so it has to stand before the test of the
    // column. The base class gets the click in either case.
    if (dialog_.mode_ == kHideMode && SubItemHitTest(&hit) >= 0 && hit.iSubItem == kHiddenColumn)
      dialog_.toggleHidden(hit.iItem);
    CListCtrl::OnLButtonDown(flags, point);
  }

 private:
  TemplateChooserDialog& dialog_;
};

// ---------------------------------------------------------------- chooser

ReportTemplateChooser::ReportTemplateChooser(const VormString& domainName, const VormString& classList)
    : domainName_(domainName.str()) {
  RegisterChooserTemplate();
  dialog_ = std::make_unique<TemplateChooserDialog>(*this, nullptr);
  ChooserKey() = domainName_;
  std::string rest = classList.str();
  // "Package:Class" gives two names. An empty name between two colons is kept and counts in the
  // ranks, while a colon at the end adds none.
  for (size_t cut = rest.find(':'); cut != std::string::npos; cut = rest.find(':')) {
    classNames_.push_back(rest.substr(0, cut));
    rest.erase(0, cut + 1);
  }
  if (!rest.empty()) classNames_.push_back(rest);
}

ReportTemplateChooser::~ReportTemplateChooser() = default;

// A domain that is not loaded, or whose name could not name a folder or a
// settings key, is told and ends the choice before anything is searched:
// the name comes from another program's locator (ui/wizards/README.md).
int ReportTemplateChooser::run() {
  VormStatus status;
  VormDomainHandle domain;
  if (domainName_.empty() || domainName_.find_first_of(kForbiddenInDomainName) != std::string::npos) {
    ShowWarning(kMsgReportDomainUnknown, VormString(domainName_.c_str()),
                FormatResourceString(kMsgNoDomainNamed, VormString(domainName_.c_str())));
    return kChooserCancelled;
  }
  domain.lookup(VormString(domainName_.c_str()), status);
  if (!status.isOk()) {
    ShowWarning(kMsgReportDomainUnknown, VormString(domainName_.c_str()),
                FormatResourceString(kMsgNoDomainNamed, VormString(domainName_.c_str())));
    return kChooserCancelled;
  }
  const INT_PTR result = dialog_->DoModal();
  // Any result but the two choosing ones, such as -1 from a dialog that could not be opened,
  // counts as cancelled, so a caller needs to test for 2 only.
  return result == kChooserChosen || result == kChooserChosenAsWebPage ? static_cast<int>(result) : kChooserCancelled;
}

// ---------------------------------------------------------------- dialog

TemplateChooserDialog::TemplateChooserDialog(ReportTemplateChooser& owner, CWnd* parent)
    : VormDialog(kTemplateChooserTemplate, parent), owner_(owner), list_(std::make_unique<TemplateList>(*this)) {
  // The caption doubles as the state: showMode puts the text for the other mode on the button, so
  // the two resource texts must differ for the button to go back and forth.
  MapCommand(kChooserHideButton, [this] {
    std::string caption;
    GetDlgItemText(kChooserHideButton, caption);
    showMode(caption == LoadResourceString(kMsgChooserHideButton).str() ? kHideMode : kNormalMode);
  });
  MapNotify(LVN_ITEMCHANGED, kChooserList, [this](NMHDR* header, LRESULT*) {
    const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED)) onRowChanged();
  });
  MapNotify(NM_DBLCLK, kChooserList, [this](NMHDR*, LRESULT*) { onDoubleClick(); });
  MapNotify(LVN_COLUMNCLICK, kChooserList, [this](NMHDR* header, LRESULT*) {
    onColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
  });
}

// Defined here because the unique_ptr to TemplateList needs the complete class to delete it, and
// the header only declares it.
TemplateChooserDialog::~TemplateChooserDialog() = default;

void TemplateChooserDialog::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, kChooserList, *list_); }

BOOL TemplateChooserDialog::OnInitDialog() {
  VormDialog::OnInitDialog();
  CheckDlgButton(kChooserWebPageCheck, BST_UNCHECKED);
  fillRecords();
  VormStatus status;
  VormDomainHandle domain;
  domain.lookup(VormString(owner_.domainName_.c_str()), status);
  setTitle(FormatResourceString(kMsgChooserCaption, status.isOk() ? domain.getAlias() : VormString(owner_.domainName_.c_str())));
  showMode(kNormalMode);
  return TRUE;
}

void TemplateChooserDialog::fillRecords() {
  owner_.hiddenList_ = ReadIniSetting(kHiddenSection, VormString(owner_.domainName_.c_str())).str();
  std::vector<VormString> folders;
  CollectTemplateFolders(folders);
  CSummaryInfoDoc summary;
  for (const VormString& each : folders) {
    std::string folder = each.str();
    // A folder that already ends in the domain's name is searched itself: for "Sales", "/t/sales"
    // stays as it is and "/t" becomes "/t/Sales".
    if (!SameIgnoringCase(LastPart(folder), owner_.domainName_)) folder += "/" + owner_.domainName_;
    for (const std::string& name : FolderEntries(folder + "/*.doc", false)) {
      const std::string path = folder + "/" + name;
      SummaryInfoRecord info;
      if (!summary.readSummary(path.c_str(), info)) info = SummaryInfoRecord();
      const int rank = TemplateRank(info.keywords.str(), owner_.classNames_);
      if (info.title.isEmpty() || rank <= 0) continue;
      // The separators on both sides make this a match of the whole path: "|/t/a.doc|" is not
      // found in "|/x/t/a.doc|", though the bare path would be.
      const bool hidden = owner_.hiddenList_.find(kHiddenSeparator + path + kHiddenSeparator) != std::string::npos;
      records_.push_back({info.title.str(), hidden, path, rank});
    }
  }
}

// Rebuilds the list for the mode, columns and rows alike, and drops the selection. Marks changed
// in hide mode take effect here: back in normal mode the hidden records are left out of shown_.
void TemplateChooserDialog::showMode(int mode) {
  mode_ = mode;
  list_->DeleteAllItems();
  while (list_->DeleteColumn(0)) {
  }
  RECT client{};
  list_->GetClientRect(&client);
  const int w = list_->GetStringWidth(LoadResourceString(kMsgChooserHiddenHeading).c_str());
  const bool hide = mode == kHideMode;
  if (hide) {
    // With a client width of 400 and a heading 30 wide, the title column gets 280 and the mark
    // column 60; the single column of normal mode gets 340, the same total.
    list_->InsertColumn(kTitleColumn, LoadResourceString(kMsgChooserTitleHeading).c_str(), LVCFMT_LEFT,
                        client.right - 4 * w);
    list_->InsertColumn(kHiddenColumn, LoadResourceString(kMsgChooserHiddenHeading).c_str(), LVCFMT_CENTER, 2 * w);
  } else {
    list_->InsertColumn(kTitleColumn, LoadResourceString(kMsgChooserTitleHeading).c_str(), LVCFMT_LEFT,
                        client.right - 2 * w);
  }
  SetDlgItemText(kChooserHideButton, LoadResourceString(hide ? kMsgChooserDoneButton : kMsgChooserHideButton).c_str());
  SetDlgItemText(kChooserHint, LoadResourceString(hide ? kMsgChooserHideHint : kMsgChooserHint).c_str());
  for (int id : {IDOK, IDCANCEL, kDialogHelpButton, kChooserWebPageCheck}) {
    GetDlgItem(id)->ShowWindow(hide ? SW_HIDE : SW_SHOW);
    GetDlgItem(id)->EnableWindow(!hide);
  }
  shown_.clear();
  for (size_t i = 0; i < records_.size(); ++i)
    if (hide || !records_[i].hidden) shown_.push_back(i);
  sortBy(kTitleColumn, false);
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  selected_ = -1;
}

void TemplateChooserDialog::sortBy(int column, bool descending) {
  // Ranks compare as numbers, so rank 10 comes after rank 9, not before it
  // as texts would (ui/wizards/README.md).
  auto text = [&](const TemplateRecord& r) { return column == kHiddenColumn ? std::string(r.hidden ? kHiddenMark : "") : r.title; };
  // Descending swaps the two records instead of negating the result, so it reverses rank and text
  // together, and equal records still compare as not less, as the sort requires. Records equal in
  // both keep the order they had in shown_.
  std::stable_sort(shown_.begin(), shown_.end(), [&](size_t a, size_t b) {
    const TemplateRecord& x = records_[descending ? b : a];
    const TemplateRecord& y = records_[descending ? a : b];
    if (x.rank != y.rank) return x.rank < y.rank;
    return text(x) < text(y);
  });
  list_->SetRedraw(FALSE);
  list_->DeleteAllItems();
  for (size_t row = 0; row < shown_.size(); ++row) {
    const TemplateRecord& record = records_[shown_[row]];
    list_->InsertItem(static_cast<int>(row), record.title.c_str());
    if (mode_ == kHideMode) list_->SetItemText(static_cast<int>(row), kHiddenColumn, record.hidden ? kHiddenMark : "");
  }
  list_->SetRedraw(TRUE);
}

void TemplateChooserDialog::onColumnClick(int column) {
  if (column < 0 || column >= kColumns) return;
  bool& ascending = ColumnAscending()[static_cast<size_t>(column)];
  // The flags start as false, so the first click on a heading sorts ascending and the next one
  // descending. They outlive the dialog.
  ascending = !ascending;
  sortBy(column, !ascending);
}

// Only the record and the row's text change; the list is not sorted again, so the row stays where
// it was clicked, and the setting is written when the dialog closes.
void TemplateChooserDialog::toggleHidden(int row) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  TemplateRecord& record = records_[shown_[static_cast<size_t>(row)]];
  record.hidden = !record.hidden;
  list_->SetItemText(row, kHiddenColumn, record.hidden ? kHiddenMark : "");
}

void TemplateChooserDialog::onRowChanged() {
  const int row = list_->GetNextItem(-1, LVNI_SELECTED);
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  // Keeps the record's index, not the row, so sorting the list later does not change which
  // template is chosen.
  selected_ = static_cast<int>(shown_[static_cast<size_t>(row)]);
  GetDlgItem(IDOK)->EnableWindow(TRUE);
}

void TemplateChooserDialog::onDoubleClick() {
  onRowChanged();
  // OK is invisible in hide mode, where a double click must not close the dialog.
  if (selected_ >= 0 && GetDlgItem(IDOK)->IsWindowVisible()) OnOK();
}

void TemplateChooserDialog::OnOK() {
  if (selected_ < 0) return;
  owner_.chosenPath_ = records_[static_cast<size_t>(selected_)].path;
  saveHiddenList();
  EndDialog(IsDlgButtonChecked(kChooserWebPageCheck) == BST_CHECKED ? kChooserChosenAsWebPage : kChooserChosen);
}

void TemplateChooserDialog::OnCancel() {
  // Marks changed before Cancel are kept too; only the choice of a template is given up.
  saveHiddenList();
  EndDialog(kChooserCancelled);
}

void TemplateChooserDialog::refreezeWordWindow() {
  ShowHelpTopic(kResTopicReportTemplates);
  VormDialog::refreezeWordWindow();
}

void TemplateChooserDialog::saveHiddenList() {
  std::string hidden;
  // Built anew from records_, not from the list read at the start, so a path no longer offered
  // drops out. Two hidden files give "|/t/a.doc|/t/b.doc|", the form fillRecords searches.
  for (const TemplateRecord& record : records_) {
    if (!record.hidden) continue;
    if (hidden.empty()) hidden += kHiddenSeparator;
    hidden += record.path + kHiddenSeparator;
  }
  owner_.hiddenList_ = hidden;
  WriteIniSetting(kHiddenSection, VormString(TemplateChooserKey().c_str()), VormString(hidden.c_str()));
}
