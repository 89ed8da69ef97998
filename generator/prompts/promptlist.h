// The list of the generation-time prompt dialog: one row per prompted
// comparison, with the compared attribute's label, the operator and the
// value the user types. Only the value column is edited, in place, through
// the dialog's edit control kPromptValueEdit laid over the cell. A row whose
// value is still empty shows "Click here to add".
//
// A press on a row (on any of its columns) begins the edit of that row's
// value, so that the keyboard and an answers file, which pick a row by its
// label, reach every value; the label and the operator are never edited.
#pragma once

#include <string>

#include "platform/mfc/listctrl.h"

inline constexpr int kPromptValueEdit = 1701;
inline constexpr int kPromptValueColumn = 2;

class VormPromptList : public CListCtrl {
 public:
  // The text of a value not given yet.
  static const char* const kEmptyValueText;

  // Three centred columns, 145 wide, with the header messages.
  void setupColumns();
  // Sets the row's three texts (the row is added when it is the next one);
  // an empty value shows as kEmptyValueText.
  void setRow(int row, const std::string& label, const std::string& op, const std::string& value);
  // The typed value of a row ("" while it shows kEmptyValueText).
  std::string valueOf(int row) const;
  bool rowHasValue(int row) const;
  // The first row in [from, to) (to 0: the row count) without a value; -1 when none.
  int firstRowWithoutValue(int from, int to) const;
  // Selects and shows the row.
  void showRow(int row);

  // Shows the editor over the row's value with that value and gives it the
  // focus; an edit already open is ended first.
  void beginEdit(int row);
  // The editor's text goes into the row being edited; the editor is hidden.
  void endEdit();
  bool isEditing() const { return editedRow_ >= 0; }

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  CWnd* editor() const;

  int editedRow_ = -1;
};
