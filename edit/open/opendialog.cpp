// OpenCommandDialog and OpenArgumentGrid; see opendialog.h. The layout is
// registered when a dialog is made, so no static initialiser runs first.
#include "edit/open/opendialog.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "base/helptopics.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/system/pickers.h"
#include "domains/object.h"
#include "edit/controls/choicedialog.h"
#include "edit/open/connectoreditor.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dialogtemplate.h"
#include "platform/win/asciitext.h"
#include "ui/dialogs/windowutils.h"

namespace {

constexpr const char* kBrowseText = "Browse ...";
constexpr const char* kFileNameWord = "filename";
// Written as description|pattern pairs closed by a double bar, so browseFile can put a pair of its
// own in front and still have a complete filter.
constexpr const char* kAllFilesFilter = "All Files (*.*)|*.*||";
constexpr const char* kInvalidFolder = "<INVALID INPUT PATHNAME>";
constexpr COLORREF kBlack = 0x000000;
// A COLORREF keeps red in its lowest byte, so 0x0000FF is full red, not blue.
constexpr COLORREF kRed = 0x0000FF;
constexpr int kValueColumnWidth = 145;
constexpr int kKindColumnWidth = 40;
constexpr int kCentred = LVCFMT_CENTER;
// Value kinds of arguments that browse: a file name, a file, a folder, either.
constexpr int kFileNameKind = 3;
constexpr int kFileKind = 7;
constexpr int kFolderKind = 8;
constexpr int kFileOrFolderKind = 9;
// Row modes of the value column: typed text, a path in the tree, typed
// text that browses.
constexpr int kModeText = 0;
constexpr int kModePath = 1;
constexpr int kModeBrowse = 2;

// Called from the dialog's constructor, after the base class has received only the template's
// number; the layout must be registered before the window is created from that number.
// kOpenPromptText and kOpenGridLabel start at the same place above the grid, so layoutForPrompt
// must leave just one of them visible.
void RegisterOpenTemplate() {
  vorm::mfc::DialogTemplates::Register(kOpenDialogTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = "OPEN Command";
    t.rect = {0, 0, 620, 330};
    t.Static(kOpenNameLabel, "Name:", {10, 12, 60, 28});
    t.Edit(kOpenNameEdit, {65, 10, 300, 30});
    t.Static(kOpenTreeLabel, "Classes:", {10, 40, 200, 56});
    t.Tree(kOpenClassTree, {10, 58, 200, 280});
    t.Static(kOpenGridLabel, "Arguments:", {210, 40, 400, 56});
    t.Static(kOpenPromptText, "", {210, 40, 610, 56});
    t.List(kOpenArgumentGrid, {210, 58, 610, 280}, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    t.CheckBox(kOpenShowKindsCheck, "Literal or reference", {210, 284, 400, 300});
    t.DefaultButton(IDOK, "OK", {360, 300, 440, 324});
    t.Button(IDCANCEL, "Cancel", {445, 300, 525, 324});
    t.Button(kDialogHelpButton, "Help", {530, 300, 610, 324});
  });
}

using vorm::win::AsciiLower;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// The test is case-sensitive and takes off one prefix at most: "f_input" gives "input" and File,
// "f_d_x" gives "d_x" and File, and "input" comes back unchanged with None. `kind` may be null
// when only the text is wanted.
VormString StripBrowsePrefix(const VormString& name, BrowseKind* kind) {
  const std::string text = name.str();
  BrowseKind found = BrowseKind::None;
  if (StartsWith(text, "f_")) found = BrowseKind::File;
  if (StartsWith(text, "d_")) found = BrowseKind::Folder;
  if (kind) *kind = found;
  return found == BrowseKind::None ? name : VormString(text.substr(2));
}

// ---------------------------------------------------------------- grid

void OpenArgumentGrid::setupColumns() {
  addColumn(kArgNameColumn, LoadResourceString(kMsgArgumentColumn), kCentred, 0, kArgNameColumn, GridEditorKind::None,
            kBlack);
  // Starts hidden at width 0, a width that isLiteral reads as "every row is a literal";
  // showKindColumn gives it a real width and turns its auto sizing on.
  addToggleColumn(kArgKindColumn, VormString(), kCentred, 0, kArgKindColumn, GridEditorKind::Toggle, kBlack,
                  LoadResourceString(kMsgLiteralValue), LoadResourceString(kMsgReferenceValue));
  setAutoWidth(kArgKindColumn, false);
  // One column carries three editors: the path tree for references, the edit box for typed text
  // and the browse button beside it. The row mode stored with each value cell picks among them,
  // and pathTree() finds the tree through this column.
  addColumn(kArgValueColumn, LoadResourceString(kMsgValueColumn), kCentred, kValueColumnWidth, kArgValueColumn,
            GridEditorKind::TreeEditBrowse, kBlack, kOpenPathTree, kOpenValueEdit, kOpenBrowseButton);
  addColumn(kArgBrowseColumn, VormString(), kCentred, 0, kArgBrowseColumn, GridEditorKind::Bitmap, kRed);
}

// A prefix on the name decides what the row browses for and wins over `valueKind`; the editor mode
// comes from `valueKind` alone. So "f_input" with a kind outside the four browsing ones shows
// "Browse ..." but keeps the plain text mode. The browse kind goes into the row's item data,
// because the stripped name in the cell no longer tells it. The result is false as soon as one
// cell cannot be set.
bool OpenArgumentGrid::addRow(int row, const VormString& name, const VormString& value, int valueKind) {
  BrowseKind browse = BrowseKind::None;
  const VormString shown = StripBrowsePrefix(name, &browse);
  if (browse == BrowseKind::None) {
    switch (valueKind) {
      case kFileNameKind:
        // This kind does not say whether a file or a folder is meant, so the name settles it,
        // whatever its case: "LogFileName" browses for a file, "LogPath" for a folder.
        browse =
            AsciiLower(name.str()).find(kFileNameWord) != std::string::npos ? BrowseKind::File : BrowseKind::Folder;
        break;
      case kFileKind:
        browse = BrowseKind::File;
        break;
      case kFolderKind:
        browse = BrowseKind::Folder;
        break;
      case kFileOrFolderKind:
        browse = BrowseKind::FileOrFolder;
        break;
      default:
        break;
    }
  }
  VormString kindText = LoadResourceString(kMsgLiteralValue);
  int mode = kModeText;
  VormString browseText = browse != BrowseKind::None ? VormString(kBrowseText) : VormString();
  if (valueKind == kReferenceValueKind) {
    // A reference shows no browse text even when its name had a prefix. Its browse kind stays in
    // the item data, so onGridClick can bring the text back when the row becomes a literal.
    kindText = LoadResourceString(kMsgReferenceValue);
    mode = kModePath;
    browseText = VormString();
  } else if (valueKind == kFileNameKind || valueKind == kFileKind || valueKind == kFolderKind ||
             valueKind == kFileOrFolderKind) {
    mode = kModeBrowse;
    browseText = VormString(kBrowseText);
  }
  return setCellText(row, kArgNameColumn, shown, -1) && SetItemData(row, static_cast<DWORD_PTR>(browse)) &&
         setCellText(row, kArgValueColumn, value, mode) && setCellText(row, kArgKindColumn, kindText, -1) &&
         setCellText(row, kArgBrowseColumn, browseText, kModeBrowse);
}

// The kind is read from the cell's text, not from the row mode, so addRow, the toggle column and
// this test must all use the same resource string.
bool OpenArgumentGrid::isLiteral(int row) const {
  if (GetColumnWidth(kArgKindColumn) == 0) return true;
  return cellText(row, kArgKindColumn).str() == LoadResourceString(kMsgLiteralValue).str();
}

void OpenArgumentGrid::showKindColumn(bool show) {
  // Ends any edit in each column before the widths change; row -1 names no row.
  for (int c = 0; c < columnCount(); ++c) beginEdit(-1, c);
  if (GetItemCount() > 0) RedrawItems(0, GetItemCount() - 1);
  LVCOLUMNA info{};
  info.mask = LVCF_TEXT;
  // Kept in a named variable because pszText needs a writable buffer that is still alive when
  // SetColumn reads it.
  std::string header = show ? LoadResourceString(kMsgValueKindColumn).str() : "";
  info.pszText = header.data();
  SetColumn(kArgKindColumn, &info);
  SetColumnWidth(kArgKindColumn, show ? kKindColumnWidth : 0);
  setAutoWidth(kArgKindColumn, show);
  autoSizeColumns();
}

bool OpenArgumentGrid::commitOnLeave(int column, CWnd* next) {
  // Going to the class tree abandons the edit.
  if (next && next->GetDlgCtrlID() == kOpenClassTree) return false;
  return VormGridCtrl::commitOnLeave(column, next);
}

void OpenArgumentGrid::OnLButtonDown(UINT flags, CPoint point) {
  // The base class handles the click first, so onGridClick reads the kind text as that click left
  // it.
  VormGridCtrl::OnLButtonDown(flags, point);
  int row, column;
  if (!hitTest(point.x, point.y, row, column)) return;
  if (auto* dialog = dynamic_cast<OpenCommandDialog*>(GetParent())) dialog->onGridClick(row, column);
}

// Picks a file for the row, starting from its present value. False means nothing was picked, and
// `value` is then unchanged; the warning about a missing path does not clear it either.
bool OpenArgumentGrid::browseFile(int row, VormString& value, const VormString& baseFolder) {
  VormString start = value;
  // The value is tried as it stands and then below `baseFolder`, since a file picked inside the
  // document's folder is stored relative to it. If neither exists, the search starts from a
  // pattern instead.
  if (!start.isEmpty() && !IsExistingFilePath(start)) {
    VormString joined = baseFolder;
    joined.append("/");
    joined.append(value);
    if (IsExistingFilePath(joined)) {
      start = joined;
    } else {
      ShowWarning(kMsgArgumentPathMissing, value);
      start = VormString();
    }
  }
  // The part of the argument's name before "filename" serves as the extension. "LogFileName"
  // becomes "logfilename", the word is found at 3 and the extension is "log"; the filter then
  // offers *.log first and all files second. A name without the word gets the all-files filter
  // alone.
  const std::string argument = AsciiLower(cellText(row, kArgNameColumn).str());
  const size_t at = argument.find(kFileNameWord);
  const std::string extension = at == std::string::npos ? "" : argument.substr(0, at);
  std::string filter = kAllFilesFilter;
  if (at != std::string::npos)
    filter = domainLabel_.str() + " Files (*." + extension + ")|*." + extension + "|" + kAllFilesFilter;
  if (start.isEmpty()) {
    std::string folder = baseFolder.str();
    if (folder.empty() || folder.back() != '/') folder += "/";
    start = VormString(folder + "*." + (extension.empty() ? "*" : extension));
  }
  BrowseForFile(start, VormString(filter), GetParent() ? GetParent()->m_hWnd : nullptr);
  if (start.isEmpty()) return false;
  // A file inside the document's folder is kept relative to it.
  const std::string document = GetCurrentDocumentFolder().str();
  // The character after the matching prefix must be a separator. With the document in "/docs/a",
  // "/docs/a/in/x.log" is stored as "in/x.log", while "/docs/ab/x.log" keeps its full path. The
  // test uses the document's folder and not `baseFolder`, so a file picked below the working
  // folder that stands in for it stays absolute.
  const std::string chosen = start.str();
  if (!document.empty() && chosen.size() > document.size() + 1 && chosen.rfind(document, 0) == 0 &&
      (chosen[document.size()] == '/' || chosen[document.size()] == '\\'))
    value = VormString(chosen.substr(document.size() + 1));
  else
    value = start;
  return true;
}

void OpenArgumentGrid::browse(int row, int column) {
  VormString base = GetCurrentDocumentFolder();
  // Without a usable document folder the working folder becomes the starting point; if that cannot
  // be read either, browsing stops with a warning and the cell keeps its value.
  if (base.isEmpty() || base.str() == kInvalidFolder) {
    char here[PATH_MAX] = {};
    if (!getcwd(here, sizeof here)) {
      ShowWarning(kMsgNoCurrentFolder);
      return;
    }
    base = VormString(here);
  }
  BrowseKind kind = browseKind(row);
  if (kind == BrowseKind::FileOrFolder) {
    // A row that accepts either must be settled first, as the file and folder pickers are
    // separate. Any answer but those two buttons leaves the value alone.
    VormChoiceDialog choice(GetParent());
    const INT_PTR answer = choice.DoModal();
    if (answer == kChoiceFileButton) kind = BrowseKind::File;
    else if (answer == kChoiceFolderButton) kind = BrowseKind::Folder;
    else return;
  }
  VormString value = cellText(row, kArgValueColumn);
  if (kind == BrowseKind::File) {
    if (!browseFile(row, value, base)) return;
  } else {
    // The picker starts at the present value, or at the base folder when the cell is empty. Unlike
    // a file, the chosen folder is stored just as the picker returns it, not relative to the
    // document.
    VormString folder = value.isEmpty() ? base : value;
    BrowseForFolder(folder, GetParent() ? GetParent()->m_hWnd : nullptr, false);
    if (folder.isEmpty()) return;
    value = folder;
  }
  SetItemText(row, kArgValueColumn, value.c_str());
  setColumnWidth(kArgValueColumn);
  beginEdit(-1, column);
}

// ---------------------------------------------------------------- dialog

OpenCommandDialog::OpenCommandDialog(int promptMode, CWnd* parent, VormConnectorEditor* editor)
    : VormDialog(kOpenDialogTemplate, parent), editor_(editor), promptMode_(promptMode) {
  RegisterOpenTemplate();
  // An unknown mode falls back to normal editing. The other methods compare with kPromptNone, so a
  // stray value would otherwise hide the class tree and the name.
  if (promptMode_ < kPromptNone || promptMode_ > kPromptArgumentsNoCancel) promptMode_ = kPromptNone;
  MapNotify(TVN_SELCHANGED, kOpenClassTree, [this](NMHDR*, LRESULT*) { onClassTreeSelection(); });
  MapCommand(kOpenShowKindsCheck, [this] { onShowKindsClicked(); });
  MapCommand(kDialogHelpButton, [this] {
    ShowHelpTopic(promptMode_ != kPromptNone ? kResTopicOpenPrompt : kResTopicOpenEditor);
    refreezeWordWindow();
  });
  MapCommand(kOpenBrowseButton, [this] {
    if (grid_.currentRow() >= 0) grid_.browse(grid_.currentRow(), kArgValueColumn);
  });
}

OpenCommandDialog::~OpenCommandDialog() = default;

void OpenCommandDialog::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kOpenNameEdit, name_); }

// The order matters. The controls exist only after the base call, and the columns must be there
// before the editor's initialize() can add rows or reach the path tree. layoutForPrompt comes last
// because selecting a class enables kOpenShowKindsCheck, which prompt mode has to disable again.
BOOL OpenCommandDialog::OnInitDialog() {
  PushWaitCursor();
  VormDialog::OnInitDialog();
  classTree_.attach(kOpenClassTree, this);
  grid_.SubclassDlgItem(kOpenArgumentGrid, this);
  SetForegroundWindow();
  UpdateData(TRUE);
  // OK stays disabled until onClassTreeSelection sees a class selected; a domain alone cannot be
  // opened.
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  name_.clear();
  UpdateData(FALSE);
  grid_.setupColumns();
  grid_.autoSizeColumns();
  editor_->initialize();
  layoutForPrompt();
  PopWaitCursor();
  return TRUE;
}

// In prompt mode the controls that are not the grid's are hidden, but the
// grid, its buttons and the explanation are not moved and the dialog keeps
// its size: without a screen nothing is drawn, the dialog driver shows and
// answers only the controls that are visible and reads no sizes, and the
// layout already has the explanation's place above the grid and OK, Cancel
// and Help below it (edit/README.md, Decisions).
void OpenCommandDialog::layoutForPrompt() {
  if (promptMode_ == kPromptNone) {
    GetDlgItem(kOpenPromptText)->ShowWindow(SW_HIDE);
    return;
  }
  // The hidden name field keeps its text: OnOK still reads the command name from it and refuses an
  // empty one.
  for (int id : {kOpenClassTree, kOpenTreeLabel, kOpenNameLabel, kOpenNameEdit, kOpenShowKindsCheck}) {
    GetDlgItem(id)->EnableWindow(FALSE);
    GetDlgItem(id)->ShowWindow(SW_HIDE);
  }
  GetDlgItem(kOpenGridLabel)->ShowWindow(SW_HIDE);
  CWnd* explanation = GetDlgItem(kOpenPromptText);
  explanation->ShowWindow(SW_SHOW);
  explanation->SetWindowText(LoadResourceString(kMsgPromptExplanation).str());
  if (promptMode_ == kPromptArgumentsNoCancel) {
    // Without WS_SYSMENU the caption has no close box, which would otherwise offer a way to cancel
    // beside the disabled button.
    ModifyStyle(WS_SYSMENU, 0);
    GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
    explanation->SetWindowText(LoadResourceString(kMsgPromptCannotCancel).str());
  }
  CenterWindow();
}

// A command name holds no spaces, so "Files Log" becomes "Files_Log". Before the window exists
// only name_ is set, and OnInitDialog clears that again; a name meant to be seen must be set from
// initialize() or later.
void OpenCommandDialog::setCommandName(const VormString& text) {
  std::string name = text.str();
  std::replace(name.begin(), name.end(), ' ', '_');
  name_ = name;
  if (m_hWnd) SetDlgItemText(kOpenNameEdit, name_.c_str());
}

// Null until setupColumns has made the value column, so callers have to check it.
VormPathTree* OpenCommandDialog::pathTree() const {
  VormGridColumn* value = grid_.column(kArgValueColumn);
  return value ? value->tree() : nullptr;
}

VormString OpenCommandDialog::domainOf(HTREEITEM item) const { return textOf(classTree_.rootOf(item)); }

VormString OpenCommandDialog::textOf(HTREEITEM item) const {
  return item ? VormString(classTree_.GetItemText(item)) : VormString();
}

// An empty alias means the first domain, or the first class of the domain. An unknown domain
// changes nothing in the tree; an unknown class leaves its domain expanded with no new selection.
// Selecting a class runs onClassTreeSelection, which replaces the command name with domain and
// class. The prompt caption is therefore built first, from the name as it stood, and a caller who
// wants another name must set it afterwards.
void OpenCommandDialog::selectClass(const VormString& domainAlias, const VormString& classAlias) {
  if (promptMode_ != kPromptNone) {
    VormString both = domainAlias;
    both.append(" ");
    both.append(classAlias);
    SetWindowText(FormatResourceString(kMsgOpenPromptCaption, name_.c_str(), both).str());
  }
  HTREEITEM domain = domainAlias.isEmpty() ? classTree_.GetRootItem() : classTree_.findSibling(nullptr, domainAlias);
  if (!domain) return;
  classTree_.Expand(domain, TVE_EXPAND);
  HTREEITEM cls = classAlias.isEmpty() ? classTree_.GetChildItem(domain) : classTree_.findChild(domain, classAlias);
  if (cls) classTree_.SelectItem(cls);
}

void OpenCommandDialog::clearRows() { grid_.deleteAllItems(); }

void OpenCommandDialog::sizeColumns() { grid_.autoSizeColumns(); }

bool OpenCommandDialog::addArgumentRow(int row, const VormString& name, const VormString& value, int valueKind) {
  return grid_.addRow(row, name, value, valueKind);
}

// Reads one row and remembers it as the place nextArgumentRow continues from. Past the end it
// returns false without moving that place or touching the outputs: with two rows, the call after
// row 1 asks for row 2, fails, and would fail the same way again. `name` is the shown name,
// without its browse prefix, and `reference` comes from the row mode, not from the kind text.
bool OpenCommandDialog::readRow(int row, VormString& name, VormString& value, int& reference) {
  if (row < 0 || row >= grid_.GetItemCount()) return false;
  lastRowRead_ = row;
  name = grid_.cellText(row, kArgNameColumn);
  value = grid_.cellText(row, kArgValueColumn);
  reference = grid_.rowModeAt(row, kArgValueColumn) == kModePath ? 1 : 0;
  return true;
}

bool OpenCommandDialog::firstArgumentRow(VormString& name, VormString& value, int& reference) {
  return readRow(0, name, value, reference);
}

bool OpenCommandDialog::nextArgumentRow(VormString& name, VormString& value, int& reference) {
  return readRow(lastRowRead_ + 1, name, value, reference);
}

void OpenCommandDialog::endAsCancelled() { EndDialog(IDCANCEL); }

// Runs on each change of selection in the class tree. Selecting a domain only disables OK and the
// check box; the rows already in the grid stay. For a class, the default name is set before the
// editor is told, so the editor can still replace it. The domain label is what browseFile shows in
// its file filter.
void OpenCommandDialog::onClassTreeSelection() {
  HTREEITEM item = classTree_.GetSelectedItem();
  const bool leaf = item && !classTree_.isBranch(item);
  GetDlgItem(IDOK)->EnableWindow(leaf);
  GetDlgItem(kOpenShowKindsCheck)->EnableWindow(leaf);
  if (!leaf) return;
  VormString name = domainOf(item);
  name.append(" ");
  name.append(textOf(item));
  setCommandName(name);
  editor_->onClassSelected(item);
  grid_.setDomainLabel(domainOf(item));
}

void OpenCommandDialog::onShowKindsClicked() {
  grid_.showKindColumn(IsDlgButtonChecked(kOpenShowKindsCheck) == BST_CHECKED);
}

void OpenCommandDialog::onGridClick(int row, int column) {
  const bool literal = grid_.isLiteral(row);
  // Brings the browse text in line with the row's kind before the column is examined, so that a
  // click on the browse cell of a reference finds it empty and does nothing.
  if (grid_.browseKind(row) != BrowseKind::None)
    grid_.SetItemText(row, kArgBrowseColumn, literal ? kBrowseText : "");
  if (column == kArgKindColumn) {
    // The old value goes when the kind changes, since typed text is no path in the tree and a path
    // is no literal.
    grid_.setRowModeAt(row, kArgValueColumn, literal ? kModeBrowse : kModePath);
    grid_.SetItemText(row, kArgValueColumn, "");
    grid_.setColumnWidth(kArgBrowseColumn);
    grid_.beginEdit(-1, kArgKindColumn);
  } else if (column == kArgValueColumn) {
    // SendMessage returns only after OnWndMsg below has handled it, so the source tree is
    // refreshed before the click is finished. The tree's pointer goes along so that the handler
    // can tell it is its own.
    SendMessage(kGridMsgCellClicked, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(pathTree()));
  } else if (column == kArgBrowseColumn && !grid_.cellText(row, kArgBrowseColumn).isEmpty()) {
    grid_.browse(row, kArgValueColumn);
  }
}

BOOL OpenCommandDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case kGridMsgCellClicked:
      if (reinterpret_cast<VormPathTree*>(lParam) == pathTree() && static_cast<int>(wParam) >= 0)
        editor_->refreshSourceTree();
      return TRUE;
    case kGridMsgLeafSelected:
      return TRUE;
    case kGridMsgBranchOpening: {
      VormPathTree* tree = pathTree();
      // Branches are filled on demand: the editor is called only while the tree is on screen and
      // an item is waiting to open, and receives that item with the names on its path.
      if (!tree || !tree->IsWindowVisible() || !tree->pendingExpansion()) return TRUE;
      std::vector<VormString> names;
      tree->pathOf(tree->pendingExpansion(), names);
      editor_->onPathExpanding(tree->pendingExpansion(), names);
      return TRUE;
    }
    default:
      return VormDialog::OnWndMsg(message, wParam, lParam, result);
  }
}

void OpenCommandDialog::OnOK() {
  UpdateData(TRUE);
  VormGridColumn* value = grid_.column(kArgValueColumn);
  // A reference being picked in the tree is taken over and OK carries on, whereas text being typed
  // ends this OK.
  if (value && value->tree() && value->tree()->IsWindowVisible()) {
    grid_.finishEdit(kArgValueColumn);
  } else if (value && value->editBox() && value->editBox()->IsWindowVisible()) {
    // The first OK only takes the value being typed.
    grid_.finishEdit(kArgValueColumn);
    return;
  }
  // Only the mode that can be cancelled refuses an empty value: in the mode
  // without Cancel, refusing it would leave a user who has no value no way
  // out, and the generation reports the empty argument itself.
  if (promptMode_ == kPromptArguments) {
    for (int row = 0; row < grid_.GetItemCount(); ++row)
      if (grid_.cellText(row, kArgValueColumn).isEmpty()) {
        ShowResourceMessage(kMsgArgumentValueMissing, MB_ICONEXCLAMATION);
        return;
      }
  }
  if (name_.empty()) {
    ShowResourceMessage(kMsgEnterCommandName, MB_ICONEXCLAMATION);
    GetDlgItem(kOpenNameEdit)->SetFocus();
    return;
  }
  // The editor answers through setAccepted. While accepted_ is false the dialog stays open, so the
  // user can correct the rows or cancel.
  editor_->accept();
  if (!accepted_) return;
  SetActiveWindow();
  EndDialog(IDOK);
}

void OpenCommandDialog::OnCancel() { VormDialog::OnCancel(); }
