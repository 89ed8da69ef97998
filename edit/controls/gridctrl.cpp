// VormGridCtrl and VormGridColumn; see gridctrl.h.
#include "edit/controls/gridctrl.h"

#include <algorithm>

#include "edit/controls/pathtree.h"

namespace {

// Edits list cells in place through child controls that sit hidden until a cell opens. A click or
// a caller opens a cell: the column takes the row, places the control its kind and row mode call
// for, and loads the cell text into it. Loss of focus, or a leaf picked in a tree, commits the
// edit: the controls are hidden first, then the value is written back to the list. The list holds
// the texts, while each column keeps its own row modes, so row insertions and deletions must reach
// both. Columns work on the row set last, which must therefore be set before showing or
// transferring.
constexpr const char* kBrowseCaption = "Browse";
constexpr const char* kCheckedCell = "X";
constexpr int kBrowseButtonWidth = 42;
constexpr int kColumnPadding = 16;

// Inner quotes are not escaped; since Unquoted strips just the outer pair, a"b becomes "a"b" and
// comes back as a"b.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The text between the double quotes of a quoted literal, else "".
std::string Unquoted(const std::string& text) {
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  // Unquoted text, such as the placeholder or a path, gives an empty result, so the literal box
  // then opens blank.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return "";
  return text.substr(1, text.size() - 2);
}

}  // namespace

// ---------------------------------------------------------------- column

VormGridColumn::VormGridColumn(VormGridCtrl* owner) : owner_(owner) {}

// The windows are destroyed while their wrapper objects still exist; which pointers are set
// depends on the kind, hence the null tests.
VormGridColumn::~VormGridColumn() {
  for (CWnd* w : std::initializer_list<CWnd*>{edit_.get(), browse_.get(), list_.get(), combo_.get(), check_.get(),
                                              tree_.get()})
    if (w && w->m_hWnd) w->DestroyWindow();
}

// The ids are used in the order the controls are made, so their meaning depends on the kind: id2
// is the edit box beside a tree, but the browse button for EditBrowse. The controls lack
// WS_VISIBLE and have an empty rectangle until show places them. False means a window could not be
// made; in the combined kinds the first failure stops the rest.
bool VormGridColumn::create(int columnIndex, int format, int minimumWidth, GridEditorKind kind, COLORREF textColour,
                            int id1, int id2, int id3) {
  index_ = columnIndex;
  format_ = format;
  minimumWidth_ = minimumWidth;
  kind_ = kind;
  textColour_ = textColour;
  ids_[0] = id1;
  ids_[1] = id2;
  ids_[2] = id3;
  const CRect none(0, 0, 0, 0);
  auto makeEdit = [&](int id) {
    edit_ = std::make_unique<CEdit>();
    return edit_->Create(WS_CHILD | ES_AUTOHSCROLL | ES_CENTER, none, owner_, static_cast<UINT>(id)) != FALSE;
  };
  auto makeTree = [&](int id) {
    tree_ = std::make_unique<VormPathTree>();
    return tree_->createIn(owner_, static_cast<UINT>(id)) != FALSE;
  };
  auto makeBrowse = [&](int id) {
    browse_ = std::make_unique<CButton>();
    return browse_->Create(kBrowseCaption, WS_CHILD | BS_PUSHBUTTON, none, owner_, static_cast<UINT>(id)) != FALSE;
  };
  bool made = true;
  switch (kind) {
    case GridEditorKind::Edit:
      made = makeEdit(id1);
      active_ = edit_.get();
      break;
    case GridEditorKind::ListBox:
      list_ = std::make_unique<CListBox>();
      made = list_->Create(WS_CHILD | WS_VSCROLL | LBS_NOTIFY, none, owner_, static_cast<UINT>(id1));
      active_ = list_.get();
      break;
    case GridEditorKind::ComboBox:
      combo_ = std::make_unique<CComboBox>();
      made = combo_->Create(WS_CHILD | WS_VSCROLL, none, owner_, static_cast<UINT>(id1));
      active_ = combo_.get();
      break;
    case GridEditorKind::CheckBox:
      check_ = std::make_unique<CButton>();
      // BS_NOTIFY is what makes the button send BN_KILLFOCUS, on which OnCommand relies to commit
      // the cell. BS_CHECKBOX does not flip itself on a click; OnCommand does that.
      made = check_->Create("", WS_CHILD | BS_CHECKBOX | BS_NOTIFY, none, owner_, static_cast<UINT>(id1));
      active_ = check_.get();
      break;
    case GridEditorKind::Tree:
      made = makeTree(id1);
      active_ = tree_.get();
      break;
    case GridEditorKind::TreeOrLiteral:
      made = makeTree(id1) && makeEdit(id2);
      active_ = tree_.get();
      break;
    case GridEditorKind::TreeOrEdit:
      // No active control is chosen here or in the next two kinds: it depends on the row's mode,
      // so setRowMode picks it when a cell opens.
      made = makeTree(id1) && makeEdit(id2);
      break;
    case GridEditorKind::TreeEditBrowse:
      made = makeTree(id1) && makeEdit(id2) && makeBrowse(id3);
      break;
    case GridEditorKind::EditBrowse:
      made = makeEdit(id1) && makeBrowse(id2);
      break;
    // A Toggle column ends here: it has no control, succeeds, and does its work in transfer.
    default:
      break;
  }
  if (edit_ && edit_->m_hWnd) edit_->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  return made;
}

bool VormGridColumn::isModeDependent() const {
  return kind_ == GridEditorKind::TreeOrEdit || kind_ == GridEditorKind::TreeEditBrowse ||
         kind_ == GridEditorKind::EditBrowse;
}

void VormGridColumn::setToggleTexts(const VormString& on, const VormString& off) {
  onText_ = on;
  offText_ = off;
}

// Acts on the column's current row, so setRow must come first. The mode list grows on demand with
// zeros: setting row 3 when one mode is stored resizes it to 4. For mode-dependent kinds this also
// picks the active control: mode 1 means the tree where there is one, other modes the edit box.
void VormGridColumn::setRowMode(int mode) {
  if (row_ < 0) return;
  if (static_cast<size_t>(row_) >= rowModes_.size()) rowModes_.resize(static_cast<size_t>(row_) + 1, 0);
  rowModes_[static_cast<size_t>(row_)] = mode;
  if (!isModeDependent()) return;
  if (mode == 1)
    active_ = kind_ == GridEditorKind::EditBrowse ? static_cast<CWnd*>(edit_.get()) : tree_.get();
  else
    active_ = edit_.get();
}

// A row without a stored mode counts as mode 0, which is why the list may be shorter than the
// grid.
int VormGridColumn::rowMode(int row) const {
  return row >= 0 && static_cast<size_t>(row) < rowModes_.size() ? rowModes_[static_cast<size_t>(row)] : 0;
}

// Keeps modes attached to their rows: with {1, 2}, an insertion at row 1 gives {1, 0, 2}. A row at
// or past the end needs no entry, since rowMode answers 0 there.
void VormGridColumn::rowInserted(int row) {
  if (row >= 0 && static_cast<size_t>(row) < rowModes_.size())
    rowModes_.insert(rowModes_.begin() + row, 0);
}

void VormGridColumn::rowDeleted(int row) {
  if (row >= 0 && static_cast<size_t>(row) < rowModes_.size()) rowModes_.erase(rowModes_.begin() + row);
}

// With the row at -1, showing, transferring and setting a mode do nothing until a new row is set.
void VormGridColumn::clearRows() {
  rowModes_.clear();
  row_ = -1;
}

// Looks at the control's own visible style, not at whether its parents are visible, and considers
// the active control alone; a visible browse button does not count.
bool VormGridColumn::editorVisible() const {
  return active_ && active_->m_hWnd && (active_->GetStyle() & WS_VISIBLE);
}

VormString VormGridColumn::cellText() const { return owner_->cellText(row_, index_); }

void VormGridColumn::setCellText(const VormString& text) { owner_->SetItemText(row_, index_, text.c_str()); }

// The box stands out 2 pixels above and below the cell. The inset leaves room for the browse
// button: for a cell from 100 to 200 and an inset of 42, the box is 58 wide and the button starts
// at 158.
void VormGridColumn::placeEditBox(const CRect& cell, int rightInset) {
  edit_->MoveWindow(cell.left, cell.top - 2, cell.right - cell.left - rightInset, cell.bottom - cell.top + 4);
  edit_->ShowWindow(SW_SHOW);
}

// The tree covers the column from the first visible row to the bottom of the client area,
// whichever row is edited, and overlaps its bounds by one pixel on each side. With wholeWidth it
// spans the client area instead of the column.
void VormGridColumn::placeTree(const CRect& cell, bool wholeWidth) {
  CRect client;
  owner_->GetClientRect(&client);
  CRect first = owner_->cellRect(owner_->GetTopIndex(), index_);
  const int left = wholeWidth ? client.left : cell.left;
  const int right = wholeWidth ? client.right : cell.right;
  // The tree opens folded; it is folded here rather than when it hides, so
  // that the leaf chosen last is still selected when the edit ends.
  tree_->collapseAll();
  tree_->MoveWindow(left - 1, first.top - 1, right - left + 2, client.bottom - first.top + 2);
  tree_->ShowWindow(SW_SHOW);
}

void VormGridColumn::hideTree() {
  if (tree_) tree_->ShowWindow(SW_HIDE);
}

// Hiding needs no valid row and reaches each control the column has. Any other command places the
// control for the current row, and does nothing when that row is not in the list.
void VormGridColumn::show(int command) {
  if (command == SW_HIDE) {
    hideTree();
    for (CWnd* w : std::initializer_list<CWnd*>{edit_.get(), browse_.get(), list_.get(), combo_.get(), check_.get()})
      if (w) w->ShowWindow(SW_HIDE);
    return;
  }
  if (row_ < 0 || row_ >= owner_->GetItemCount()) return;
  if (active_) active_->ShowWindow(SW_HIDE);
  const CRect cell = owner_->cellRect(row_, index_);
  CRect client;
  owner_->GetClientRect(&client);
  const int mode = rowMode(row_);
  switch (kind_) {
    case GridEditorKind::Edit:
      placeEditBox(cell, 0);
      break;
    case GridEditorKind::ListBox: {
      // Below the header, which would otherwise cover its first entries.
      const int top = owner_->cellRect(owner_->GetTopIndex(), index_).top;
      list_->MoveWindow(cell.left, top, cell.right - cell.left, client.bottom - top);
      list_->ShowWindow(SW_SHOW);
      break;
    }
    case GridEditorKind::ComboBox:
      combo_->MoveWindow(cell.left, cell.top, cell.right - cell.left, client.bottom - cell.top);
      combo_->ShowWindow(SW_SHOW);
      break;
    case GridEditorKind::CheckBox:
      check_->MoveWindow(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
      check_->ShowWindow(SW_SHOW);
      break;
    case GridEditorKind::Tree:
      placeTree(cell, false);
      break;
    case GridEditorKind::TreeOrLiteral:
      // This kind goes by the active control, not the row mode: transferLiteral switches it to the
      // edit box while a literal is typed.
      if (active_ == edit_.get()) {
        hideTree();
        placeEditBox(cell, 0);
      } else {
        edit_->ShowWindow(SW_HIDE);
        placeTree(cell, false);
      }
      break;
    case GridEditorKind::TreeOrEdit:
    case GridEditorKind::TreeEditBrowse:
      if (mode == 1) {
        edit_->ShowWindow(SW_HIDE);
        placeTree(cell, kind_ == GridEditorKind::TreeEditBrowse);
      } else {
        hideTree();
        placeEditBox(cell, 0);
      }
      break;
    case GridEditorKind::EditBrowse:
      if (mode == 2) {
        browse_->MoveWindow(cell.right - kBrowseButtonWidth, cell.top, kBrowseButtonWidth, cell.bottom - cell.top);
        browse_->ShowWindow(SW_SHOW);
        placeEditBox(cell, kBrowseButtonWidth);
      } else {
        placeEditBox(cell, 0);
      }
      break;
    default:
      break;
  }
}

// Selecting the whole text lets typing replace it. The focus matters as well: the edit is
// committed when the box loses it.
void VormGridColumn::loadEditBox(const VormString& text) {
  edit_->SetWindowText(text.c_str());
  edit_->SetSel(0, -1);
  edit_->SetFocus();
}

// Loading moves the cell's text into the control, committing moves it back. Loading can itself
// change the cell: an unknown list entry or tree path is replaced, and a toggle flips. A row
// outside the list is ignored.
void VormGridColumn::transfer(int direction) {
  if (row_ < 0 || row_ >= owner_->GetItemCount()) return;
  const bool load = direction == kTransferLoad;
  const int mode = rowMode(row_);
  std::string text;
  switch (kind_) {
    case GridEditorKind::Edit:
    case GridEditorKind::EditBrowse:
      if (load) loadEditBox(cellText());
      else edit_->GetWindowText(text), setCellText(VormString(text));
      break;
    case GridEditorKind::ListBox:
    case GridEditorKind::ComboBox: {
      const bool isList = kind_ == GridEditorKind::ListBox;
      if (load) {
        const int found = isList ? list_->FindStringExact(-1, cellText().c_str())
                                 : combo_->FindStringExact(-1, cellText().c_str());
        // A text the list does not hold is cleared from the cell and the first entry is
        // preselected, so committing without another choice writes that first entry.
        if (found < 0) setCellText(VormString());
        isList ? list_->SetCurSel(std::max(found, 0)) : combo_->SetCurSel(std::max(found, 0));
      } else {
        const int chosen = isList ? list_->GetCurSel() : combo_->GetCurSel();
        // With nothing selected, the cell keeps its text.
        if (chosen < 0) break;
        isList ? list_->GetText(chosen, text) : combo_->GetLBText(chosen, text);
        setCellText(VormString(text));
      }
      break;
    }
    case GridEditorKind::CheckBox:
      // Opening a cell flips it: "X" opens unchecked.
      if (load) check_->SetCheck(cellText() == kCheckedCell ? BST_UNCHECKED : BST_CHECKED);
      else setCellText(VormString(check_->GetCheck() == BST_CHECKED ? kCheckedCell : " "));
      break;
    case GridEditorKind::Tree:
      if (load) {
        if (!tree_->selectPathText(cellText())) setCellText(VormString(kClickHereToAdd));
      } else {
        setCellText(tree_->selectedLeafText());
      }
      break;
    case GridEditorKind::TreeOrLiteral:
      transferLiteral(load);
      break;
    case GridEditorKind::TreeOrEdit:
    case GridEditorKind::TreeEditBrowse:
      if (load) {
        // In the tree's mode the cell loads as a tree cell does: a path the
        // tree does not hold puts the placeholder into the cell.
        if (mode == 1) {
          if (!tree_->selectPathText(cellText())) setCellText(VormString(kClickHereToAdd));
        } else {
          loadEditBox(cellText());
        }
      } else if (mode == 1) {
        setCellText(tree_->selectedLeafText());
      } else if (mode == 0 || mode == 2) {
        edit_->GetWindowText(text);
        setCellText(VormString(text));
      } else {
        // A mode other than 0, 1 or 2 empties the cell on commit.
        setCellText(VormString());
      }
      break;
    case GridEditorKind::Toggle:
      // The flip happens on load, so opening the cell is the whole edit and a commit changes
      // nothing. A cell with neither text, such as an empty one, becomes the on text.
      if (load) setCellText(cellText() == onText_ ? offText_ : onText_);
      break;
    default:
      break;
  }
}

// A literal takes two commits. The first finds the literal entry selected in the tree, leaves the
// cell alone and opens the edit box; the second quotes what was typed and makes the tree active
// again. For a cell holding "abc" in quotes, the box opens with abc, and typing abd stores "abd"
// in quotes.
void VormGridColumn::transferLiteral(bool load) {
  const std::string cell = cellText().str();
  if (load) {
    if (cell == kClickHereToAdd || (!cell.empty() && cell.front() == '"')) {
      HTREEITEM literal = tree_->findSibling(nullptr, VormString(kLiteralEntry));
      if (literal) tree_->SelectItem(literal);
    } else {
      tree_->selectPathText(VormString(cell));
    }
    return;
  }
  if (active_ == edit_.get()) {
    std::string typed;
    edit_->GetWindowText(typed);
    setCellText(VormString(Quoted(typed)));
    active_ = tree_.get();
    return;
  }
  const VormString path = tree_->selectedLeafText();
  if (path == kLiteralEntry) {
    // The active control must change before show, which uses it to choose between tree and edit
    // box. The cell still holds its old text here, so an earlier literal can be edited further.
    active_ = edit_.get();
    show(SW_SHOW);
    loadEditBox(VormString(Unquoted(cell)));
    return;
  }
  // With no path selected the cell becomes an empty literal, a pair of quotes, which the next load
  // takes as a literal again.
  setCellText(path.isEmpty() ? VormString("\"\"") : path);
}

// ---------------------------------------------------------------- grid

VormGridCtrl::VormGridCtrl() = default;

// The columns are released while the grid's own members still exist, because their control windows
// are children of this grid.
VormGridCtrl::~VormGridCtrl() { columns_.clear(); }

// Paints nothing; an owner-drawn grid needs a derived class that draws its rows.
void VormGridCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

void VormGridCtrl::setupColumns() {}

void VormGridCtrl::autoSizeColumns() {
  for (int c = 0; c < columnCount(); ++c) setColumnWidth(c);
  // Headers can be neither clicked nor resized.
  if (CWnd* header = GetHeaderCtrl()) header->EnableWindow(FALSE);
}

// Rows go before columns, because clearing the rows hides the editors and resets the row state
// through the column descriptors.
void VormGridCtrl::reset() {
  firstColumnExtra_ = 0;
  deleteAllItems();
  deleteAllColumns();
}

// Works from the last column back, so the remaining indices stay valid. After the pop the size is
// the index just removed: with three columns, DeleteColumn gets 2, 1, then 0.
void VormGridCtrl::deleteAllColumns() {
  while (!columns_.empty()) {
    columns_.pop_back();
    DeleteColumn(static_cast<int>(columns_.size()));
  }
}

void VormGridCtrl::deleteAllItems() {
  hideAllEditors();
  DeleteAllItems();
  for (auto& c : columns_) c->clearRows();
  currentRow_ = -1;
}

// Hook that finishEdit calls last, when a new edit may already be started. The literal edit box
// may still be open at that point.
void VormGridCtrl::afterEdit() {}

// Here each row counts as a placeholder, so selectRow leaves currentRow_ alone unless a derived
// grid answers otherwise; a click on a cell sets it regardless.
bool VormGridCtrl::isPlaceholderRow(int) { return true; }

// Gives null for an index out of range. Callers depend on this, passing on the -1 that
// columnOfEditor gives for an unknown window.
VormGridColumn* VormGridCtrl::column(int index) const {
  return index >= 0 && index < columnCount() ? columns_[static_cast<size_t>(index)].get() : nullptr;
}

// Descriptors are appended, and their place in the list is used as the column index, so columns
// must be added in order from 0. The grid window must already exist, being the parent of the
// controls. The width also becomes the minimum for automatic sizing. If a control cannot be made,
// -1 is returned and no column is added.
int VormGridCtrl::addColumn(int column, const VormString& header, int format, int width, int subItem,
                            GridEditorKind kind, COLORREF textColour, int id1, int id2, int id3) {
  auto descriptor = std::make_unique<VormGridColumn>(this);
  if (!descriptor->create(column, format, width, kind, textColour, id1, id2, id3)) return -1;
  descriptor->setAutoWidth(true);
  columns_.push_back(std::move(descriptor));
  return InsertColumn(column, header.c_str(), format, width, subItem);
}

int VormGridCtrl::addToggleColumn(int column, const VormString& header, int format, int width, int subItem,
                                  GridEditorKind kind, COLORREF textColour, const VormString& onText,
                                  const VormString& offText) {
  const int at = addColumn(column, header, format, width, subItem, kind, textColour);
  if (at >= 0) columns_.back()->setToggleTexts(onText, offText);
  return at;
}

// Writing column 0 inserts a new row, so a row must be filled starting there, and a second call
// for column 0 adds another row instead of changing the text. The row must not exceed the current
// item count. The other columns write into an existing row. A negative mode leaves the stored mode
// as it is.
BOOL VormGridCtrl::setCellText(int row, int column, const VormString& text, int mode) {
  VormGridColumn* descriptor = this->column(column);
  BOOL result;
  if (column == 0) {
    result = InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, row, text.c_str(), 0, 0, 2, 0) >= 0;
    // Each column shifts its modes, not just column 0, or the modes below the new row would belong
    // to the wrong rows.
    if (result)
      for (auto& c : columns_) c->rowInserted(row);
  } else {
    result = SetItemText(row, column, text.c_str());
  }
  if (descriptor && mode >= 0) {
    descriptor->setRow(row);
    descriptor->setRowMode(mode);
  }
  EnsureVisible(row, FALSE);
  return result;
}

VormString VormGridCtrl::cellText(int row, int column) const {
  if (row < 0 || row >= GetItemCount()) return VormString();
  return VormString(GetItemText(row, column));
}

// Selecting a placeholder row highlights it but leaves currentRow_ on the earlier row.
void VormGridCtrl::selectRow(int row) {
  hideAllEditors();
  if (!isPlaceholderRow(row)) currentRow_ = row;
  EnsureVisible(row, FALSE);
  SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

// Refuses while an editor is open, since that editor is bound to a row the deletion could shift or
// remove.
bool VormGridCtrl::canDeleteRow() const {
  for (const auto& c : columns_)
    if (c->editorVisible()) return false;
  return GetSelectedCount() > 0;
}

// Removes currentRow_, not whatever the list shows as selected, and then selects the row that
// moved up into its place, or the new last one. Of four rows, deleting row 1 selects row 1 again,
// while deleting row 3 selects row 2.
void VormGridCtrl::deleteSelectedRow() {
  if (!canDeleteRow() || currentRow_ < 0 || currentRow_ >= GetItemCount()) return;
  const int row = currentRow_;
  DeleteItem(row);
  for (auto& c : columns_) c->rowDeleted(row);
  const int count = GetItemCount();
  if (count == 0) {
    currentRow_ = -1;
    return;
  }
  const int next = row < count ? row : count - 1;
  currentRow_ = next;
  SetItemState(next, LVIS_SELECTED, LVIS_SELECTED);
  RedrawItems(0, count - 1);
}

// Row -1 closes the column's editor without writing the cell, and the parent is told with -1.
void VormGridCtrl::beginEdit(int row, int column) {
  VormGridColumn* c = this->column(column);
  if (!c) return;
  if (row == -1) {
    c->show(SW_HIDE);
    notifyParent(kGridMsgEditing, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(this));
    return;
  }
  c->setRow(row);
  // The active control still reflects the row edited before, so the stored mode is applied again
  // to choose the one for this row.
  if (c->isModeDependent()) c->setRowMode(c->rowMode(row));
  // The message is sent, not posted: the parent has finished with it before the control is shown
  // and loaded, so entries it adds to a list are there to be found. A toggle has no control and
  // sends nothing.
  if (c->activeEditor()) notifyParent(kGridMsgEditing, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(this));
  c->show(SW_SHOW);
  c->transfer(kTransferLoad);
  autoSizeColumns();
}

// Hiding comes before the commit because a literal column may open its edit box during the commit,
// and hiding afterwards would close it again. The controls keep their contents while hidden.
void VormGridCtrl::finishEdit(int column) {
  VormGridColumn* c = this->column(column);
  if (!c || finishing_) return;
  // Hiding a control that has the focus raises its kill-focus notification, which would come back
  // here through onEditorLeft; the flag stops that second commit.
  finishing_ = true;
  const int row = currentRow_ >= 0 ? currentRow_ : c->row();
  beginEdit(-1, column);
  transferCell(column, row, kTransferCommit);
  if (row >= 0) EnsureVisible(row, FALSE);
  finishing_ = false;
  afterEdit();
}

void VormGridCtrl::transferCell(int column, int row, int direction) {
  VormGridColumn* c = this->column(column);
  if (!c) return;
  c->setRow(row);
  c->transfer(direction);
  setColumnWidth(column);
}

// -1 asks for the active control and 1 for the tree; other values give the edit box. The result is
// null when the column has no such control.
CWnd* VormGridCtrl::columnControl(int column, int which) const {
  VormGridColumn* c = this->column(column);
  if (!c) return nullptr;
  if (which == -1) return c->activeEditor();
  if (which == 1) return c->tree();
  return c->editBox();
}

void VormGridCtrl::setRowModeAt(int row, int column, int mode) {
  if (VormGridColumn* c = this->column(column)) {
    c->setRow(row);
    c->setRowMode(mode);
  }
}

int VormGridCtrl::rowModeAt(int row, int column) const {
  VormGridColumn* c = this->column(column);
  return c ? c->rowMode(row) : 0;
}

void VormGridCtrl::setAutoWidth(int column, bool on) {
  if (VormGridColumn* c = this->column(column)) c->setAutoWidth(on);
}

bool VormGridCtrl::autoWidth(int column) const {
  VormGridColumn* c = this->column(column);
  return c && c->autoWidth();
}

// Sums the widths up to and including the column. With widths 50, 80 and 60, column 2 runs from
// 130 to 190.
int VormGridCtrl::columnRight(int column) const {
  int right = 0;
  for (int c = 0; c <= column && c < columnCount(); ++c) right += GetColumnWidth(c);
  return right;
}

int VormGridCtrl::columnLeft(int column) const { return column <= 0 ? 0 : columnRight(column - 1); }

int VormGridCtrl::minimumWidth(int column) const {
  VormGridColumn* c = this->column(column);
  return c ? c->minimumWidth() : 0;
}

// The list gives the bounds of the whole row; left and right are worked out from the column
// widths.
CRect VormGridCtrl::cellRect(int row, int column) const {
  CRect bounds;
  GetItemRect(row, &bounds, LVIR_BOUNDS);
  return CRect(columnLeft(column), bounds.top, columnRight(column), bounds.bottom);
}

// The bounds are exclusive, so a point exactly on a border hits no cell: with widths 50 and 80, x
// = 50 lies in neither column. Row and column are both searched, and the one not found stays -1.
bool VormGridCtrl::hitTest(int x, int y, int& row, int& column) const {
  row = column = -1;
  for (int r = 0; r < GetItemCount() && row < 0; ++r) {
    CRect bounds;
    if (GetItemRect(r, &bounds, LVIR_BOUNDS) && y > bounds.top && y < bounds.bottom) row = r;
  }
  for (int c = 0; c < columnCount() && column < 0; ++c)
    if (x > columnLeft(c) && x < columnRight(c)) column = c;
  return row >= 0 && column >= 0;
}

// The widest of the header, the column's cells and the minimum width, without padding. Header text
// beyond the 256-byte buffer is not measured.
int VormGridCtrl::contentWidth(int column) const {
  char header[256] = {};
  LVCOLUMNA info{};
  info.mask = LVCF_TEXT;
  info.pszText = header;
  info.cchTextMax = sizeof header;
  int width = GetColumn(column, &info) ? GetStringWidth(header) : 0;
  for (int r = 0; r < GetItemCount(); ++r) width = std::max(width, GetStringWidth(GetItemText(r, column).c_str()));
  return std::max(width, minimumWidth(column));
}

// A widest text of 100 pixels with a minimum of 60 gives 116; column 0 adds its extra on top.
// Columns with automatic width off are left alone.
void VormGridCtrl::setColumnWidth(int column) {
  if (!autoWidth(column)) return;
  SetColumnWidth(column, contentWidth(column) + kColumnPadding + (column == 0 ? firstColumnExtra_ : 0));
}

LRESULT VormGridCtrl::notifyParent(UINT message, WPARAM wParam, LPARAM lParam) const {
  CWnd* parent = GetParent();
  return parent ? parent->SendMessage(message, wParam, lParam) : 0;
}

void VormGridCtrl::hideAllEditors() {
  for (auto& c : columns_) c->show(SW_HIDE);
}

// Callers must not pass a null handle, as it would match a control whose window does not exist.
int VormGridCtrl::columnOfEditor(HWND editor) const {
  for (const auto& c : columns_)
    for (CWnd* w : std::initializer_list<CWnd*>{c->editBox(), c->tree(), c->listBox(), c->comboBox(), c->checkBox(),
                                                c->browseButton()})
      if (w && w->m_hWnd == editor) return c->index();
  return -1;
}

// Focus moving to the column's own browse button does not count as leaving to commit; onEditorLeft
// then closes the editor without writing the cell.
bool VormGridCtrl::commitOnLeave(int column, CWnd* next) {
  VormGridColumn* c = this->column(column);
  return !(next && c && c->browseButton() && next->m_hWnd == c->browseButton()->m_hWnd);
}

void VormGridCtrl::onEditorLeft(int column) {
  VormGridColumn* c = this->column(column);
  // Notifications raised while finishEdit hides its controls are dropped here, as are late ones
  // from an editor that is already hidden.
  if (finishing_ || !c || !c->editorVisible()) return;
  if (commitOnLeave(column, CWnd::GetFocus()))
    finishEdit(column);
  else
    beginEdit(-1, column);
}

void VormGridCtrl::OnLButtonDown(UINT flags, CPoint point) {
  int row, col;
  if (!hitTest(point.x, point.y, row, col)) {
    SetFocus();
    return;
  }
  // The list handles the click first, taking the focus and updating the selection. An open editor
  // thereby commits while currentRow_ still names its own row, so the assignment must stay below:
  // when row 1 is edited and row 4 clicked, the text goes to row 1 before 4 becomes current.
  Default();
  currentRow_ = row;
  if (GetSelectedCount() > 0) beginEdit(row, col);
  autoSizeColumns();
}

void VormGridCtrl::OnHScroll(UINT code, UINT position, CWnd* bar) {
  // Editors are placed at fixed positions and would not follow the cells as they scroll.
  hideAllEditors();
  if (GetItemCount() > 0) RedrawItems(0, GetItemCount() - 1);
  CListCtrl::OnHScroll(code, position, bar);
}

BOOL VormGridCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND from = reinterpret_cast<HWND>(lParam);
  const int column = from ? columnOfEditor(from) : -1;
  VormGridColumn* c = this->column(column);
  if (!c) return CListCtrl::OnCommand(wParam, lParam);
  // The same number can mean different things: 4 is CBN_KILLFOCUS from a combo box but
  // LBN_SETFOCUS from a list box.
  const UINT code = HIWORD(wParam);
  // Notification codes are the control class's own: ask by sender.
  const bool left = (c->editBox() && from == c->editBox()->m_hWnd && code == EN_KILLFOCUS) ||
                    (c->listBox() && from == c->listBox()->m_hWnd && code == LBN_KILLFOCUS) ||
                    (c->comboBox() && from == c->comboBox()->m_hWnd && code == CBN_KILLFOCUS) ||
                    (c->checkBox() && from == c->checkBox()->m_hWnd && code == BN_KILLFOCUS);
  if (left) {
    onEditorLeft(column);
    return TRUE;
  }
  switch (code) {
    case BN_CLICKED:
      if (c->checkBox() && from == c->checkBox()->m_hWnd) {
        c->checkBox()->SetCheck(c->checkBox()->GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        return TRUE;
      }
      // The browse button is the owner's to handle.
      notifyParent(WM_COMMAND, wParam, lParam);
      return TRUE;
    // Other notifications from the editors, such as text changes, stop here and do not reach the
    // parent.
    default:
      return TRUE;
  }
}

BOOL VormGridCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  const int column = header ? columnOfEditor(header->hwndFrom) : -1;
  VormGridColumn* c = this->column(column);
  if (!c || !c->tree() || header->hwndFrom != c->tree()->m_hWnd) return CListCtrl::OnNotify(wParam, lParam, result);
  VormPathTree* tree = c->tree();
  // The tree keeps its own state first (the pending branch, the leaf).
  if (tree->OnChildNotify(WM_NOTIFY, wParam, lParam, result)) return TRUE;
  const WPARAM id = static_cast<WPARAM>(tree->GetDlgCtrlID());
  switch (header->code) {
    case NM_KILLFOCUS:
      onEditorLeft(column);
      break;
    case NM_DBLCLK:
      // Double-clicking the leaf that is already selected causes no selection change, so this is
      // how the user confirms it again.
      if (tree->selectedLeaf()) finishEdit(column);
      break;
    case TVN_ITEMEXPANDING:
      // The parent handles the message before the tree goes on expanding, so it can fill the
      // branch in time; the zero result below lets the expansion proceed.
      if (tree->pendingExpansion()) notifyParent(kGridMsgBranchOpening, id, reinterpret_cast<LPARAM>(tree));
      break;
    case TVN_SELCHANGED: {
      auto* info = reinterpret_cast<NMTREEVIEWA*>(header);
      // Branches end no edit. Selecting an item from code, as loading a cell does, arrives with
      // neither the mouse nor the keyboard action, so it notifies the parent without closing the
      // editor just opened.
      if (!tree->selectedLeaf()) break;
      // A leaf chosen by the user ends the edit with that path.
      if (info->action == TVC_BYMOUSE || info->action == TVC_BYKEYBOARD) finishEdit(column);
      notifyParent(kGridMsgLeafSelected, id, reinterpret_cast<LPARAM>(tree));
      break;
    }
    default:
      break;
  }
  *result = 0;
  return TRUE;
}
