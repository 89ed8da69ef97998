// VormGridCtrl: the editable grid of the command dialogs, a report-style
// list view whose cells are edited in place. Each column carries a
// VormGridColumn that owns the editor windows of its kind (an edit box, a
// list box, a combo box, a check box, a path tree, a browse button) and
// moves values between the editor and the cell. Cell texts live in the
// list view alone. A dialog derives its own grid and adds the columns in
// `setupColumns`.
//
// The grid tells its parent (dialog) with sent messages: kGridMsgEditing
// when a cell edit begins (wParam the row) or stops (-1); from a column's
// path tree kGridMsgLeafSelected (a leaf was chosen) and
// kGridMsgBranchOpening (a branch without children opens: fill it).
//
// Per-row modes (which editor a mode-dependent column uses) are kept for
// every row, however many, and move with their rows when a row is inserted
// or deleted: a fixed table of modes by row number would give a row past
// its end no mode at all, and after a deletion would give every later row
// the mode of the row that stood there before (a reference opened as typed
// text, or the other way round). Failures: `addColumn` answers -1 when the
// editor windows cannot be made; nothing else fails.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/vormstring.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/imagelist.h"
#include "platform/mfc/listctrl.h"

class VormGridCtrl;
class VormPathTree;

// Messages the grids and their owners send to the dialog.
inline constexpr UINT kGridMsgCellClicked = 1034;    // wParam row, lParam the path tree
inline constexpr UINT kGridMsgLeafSelected = 1035;   // wParam the tree's id, lParam the tree
inline constexpr UINT kGridMsgBranchOpening = 1036;  // wParam the tree's id, lParam the tree
inline constexpr UINT kGridMsgEditing = 1044;        // wParam row or -1, lParam the grid

// The text of a cell waiting for input.
inline constexpr const char* kClickHereToAdd = "Click here to add";
// The entry of a TreeOrLiteral tree that switches to typed text.
inline constexpr const char* kLiteralEntry = "Literal";

enum class GridEditorKind {
  None = 1,
  Edit = 2,
  ListBox = 3,
  ComboBox = 4,
  CheckBox = 5,
  Tree = 6,
  TreeOrLiteral = 7,
  TreeOrEdit = 8,
  TreeEditBrowse = 9,
  EditBrowse = 11,
  Toggle = 12,
  Bitmap = 13,
};

// Directions of VormGridColumn::transfer.
inline constexpr int kTransferLoad = 0;
inline constexpr int kTransferCommit = 1;

class VormGridColumn {
 public:
  explicit VormGridColumn(VormGridCtrl* owner);
  ~VormGridColumn();
  VormGridColumn(const VormGridColumn&) = delete;
  VormGridColumn& operator=(const VormGridColumn&) = delete;

  // Makes the editor windows of the kind (hidden children of the grid);
  // false when one cannot be made.
  bool create(int columnIndex, int format, int minimumWidth, GridEditorKind kind, COLORREF textColour, int id1,
              int id2, int id3);
  // SW_SHOW places the current row's editor over its cell; SW_HIDE hides it.
  void show(int command);
  void transfer(int direction);
  // The mode of the column's current row: for the mode-dependent kinds 0
  // or 2 edits as text, 1 in the tree.
  void setRowMode(int mode);
  int rowMode(int row) const;
  // Keeps the row modes in step when a row is inserted or deleted.
  void rowInserted(int row);
  void rowDeleted(int row);
  void clearRows();

  CWnd* activeEditor() const { return active_; }
  bool editorVisible() const;
  CEdit* editBox() const { return edit_.get(); }
  VormPathTree* tree() const { return tree_.get(); }
  CButton* browseButton() const { return browse_.get(); }
  CListBox* listBox() const { return list_.get(); }
  CComboBox* comboBox() const { return combo_.get(); }
  CButton* checkBox() const { return check_.get(); }
  GridEditorKind kind() const { return kind_; }
  int index() const { return index_; }
  int row() const { return row_; }
  void setRow(int row) { row_ = row; }
  int minimumWidth() const { return minimumWidth_; }
  bool autoWidth() const { return autoWidth_; }
  void setAutoWidth(bool on) { autoWidth_ = on; }
  COLORREF textColour() const { return textColour_; }
  void setToggleTexts(const VormString& on, const VormString& off);
  bool isModeDependent() const;

 private:
  void placeEditBox(const CRect& cell, int rightInset);
  void placeTree(const CRect& cell, bool wholeWidth);
  void hideTree();
  void loadEditBox(const VormString& text);
  void transferLiteral(bool load);
  VormString cellText() const;
  void setCellText(const VormString& text);

  VormGridCtrl* owner_;
  CWnd* active_ = nullptr;
  std::unique_ptr<CEdit> edit_;
  std::unique_ptr<CButton> browse_;
  std::unique_ptr<CListBox> list_;
  std::unique_ptr<CComboBox> combo_;
  std::unique_ptr<CButton> check_;
  std::unique_ptr<VormPathTree> tree_;
  VormString onText_, offText_;
  int format_ = 0;
  int minimumWidth_ = 0;
  int row_ = -1;
  int index_ = 0;
  GridEditorKind kind_ = GridEditorKind::None;
  COLORREF textColour_ = 0;
  int ids_[3] = {-1, -1, -1};
  bool autoWidth_ = true;
  std::vector<int> rowModes_;
};

class VormGridCtrl : public CListCtrl {
 public:
  VormGridCtrl();
  ~VormGridCtrl() override;

  // Owner-drawn rows: nothing is painted on this platform.
  void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
  virtual void setupColumns();
  virtual void autoSizeColumns();
  virtual void reset();
  virtual void deleteAllColumns();
  virtual void deleteAllItems();
  virtual void afterEdit();
  // Starts editing a cell; row -1 stops editing the column.
  virtual void beginEdit(int row, int column);
  // Whether a row only waits for input; the base counts every row so.
  virtual bool isPlaceholderRow(int row);

  // The list-view column index, or -1 when the editors cannot be made.
  int addColumn(int column, const VormString& header, int format, int width, int subItem, GridEditorKind kind,
                COLORREF textColour, int id1 = -1, int id2 = -1, int id3 = -1);
  int addToggleColumn(int column, const VormString& header, int format, int width, int subItem, GridEditorKind kind,
                      COLORREF textColour, const VormString& onText, const VormString& offText);
  int columnCount() const { return static_cast<int>(columns_.size()); }
  VormGridColumn* column(int index) const;
  // Mode >= 0 also sets the row's mode in that column; column 0 inserts a
  // new row at `row`.
  BOOL setCellText(int row, int column, const VormString& text, int mode);
  VormString cellText(int row, int column) const;
  void selectRow(int row);
  void deleteSelectedRow();
  bool canDeleteRow() const;
  void finishEdit(int column);
  void transferCell(int column, int row, int direction);
  // which: -1 the active editor, 0 or 2 the edit box, 1 the tree.
  CWnd* columnControl(int column, int which) const;
  void setRowModeAt(int row, int column, int mode);
  int rowModeAt(int row, int column) const;
  void setAutoWidth(int column, bool on);
  bool autoWidth(int column) const;
  CRect cellRect(int row, int column) const;
  bool hitTest(int x, int y, int& row, int& column) const;
  int contentWidth(int column) const;
  void setColumnWidth(int column);
  int columnLeft(int column) const;
  int columnRight(int column) const;
  int minimumWidth(int column) const;
  LRESULT notifyParent(UINT message, WPARAM wParam, LPARAM lParam) const;
  void hideAllEditors();
  int currentRow() const { return currentRow_; }
  void setCurrentRow(int row) { currentRow_ = row; }
  void setFirstColumnExtraWidth(int width) { firstColumnExtra_ = width; }
  CImageList& imageList() { return images_; }

  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnHScroll(UINT code, UINT position, CWnd* bar) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  // Whether leaving a column's editor for `next` ends the edit with its
  // value taken; the base takes it unless the focus went to the column's
  // own browse button.
  virtual bool commitOnLeave(int column, CWnd* next);
  // The column whose editor window has this handle, or -1.
  int columnOfEditor(HWND editor) const;

 private:
  void onEditorLeft(int column);

  CImageList images_;
  int firstColumnExtra_ = 0;
  int currentRow_ = -1;
  bool finishing_ = false;
  std::vector<std::unique_ptr<VormGridColumn>> columns_;
};
