// The right and bottom panes of the command builder: the schema list pane,
// which shows a `SchemaListModel`'s entries with the images of the commands
// they suggest and tells the frame when the user picks one, and the edit
// pane, whose text no operation of the window reads or writes. Word's
// user-interface thread only. The list keeps pointers to the model's
// entries, so the controller refills it after every fill of the model.
#pragma once

#include "platform/mfc/imagelist.h"
#include "platform/mfc/listctrl.h"
#include "platform/mfc/view.h"
#include "ui/builder/schemalistmodel.h"

namespace vorm::builder {

inline constexpr UINT kListFormTemplate = 137;
inline constexpr UINT kListControlId = 1030;
inline constexpr UINT kEditFormTemplate = 139;
inline constexpr UINT kEditControlId = 1008;
// Commands the list pane posts to its frame.
inline constexpr UINT kCmdListEntryChosen = 32835;
inline constexpr UINT kCmdListEmptyDoubleClick = 32841;

class TVListFormView : public CFormView {
 public:
  TVListFormView();

  // Takes the form's list over, gives it its images, then `clear`.
  bool initView();
  void setFrame(CWnd* frame) { frame_ = frame; }
  // No rows, and one empty column as wide as the list; false when the
  // column cannot be inserted.
  bool clear();
  bool addEntry(const SchemaListEntry* entry);
  // A negative width fits the widest of the heading and the rows, plus 50.
  void fitColumn(int width);
  void setHeading(const VormString& text);
  const VormString& heading() const { return heading_; }
  void enableUpdates(bool enable);
  const SchemaListEntry* selectedEntry() const { return selectedEntry_; }
  CListCtrl& list() { return list_; }

  // The row image of an entry kind; -1 for an unknown kind.
  static int imageOf(int kind);

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void post(UINT command);

  CListCtrl list_;
  CWnd* frame_ = nullptr;
  CImageList images_;
  const SchemaListEntry* selectedEntry_ = nullptr;
  int entryCount_ = 0;
  VormString heading_;
  bool frozen_ = false;
};

class TVEditFormView : public CFormView {
 public:
  TVEditFormView();
  bool initView() { return true; }

 protected:
  void OnSize(UINT type, int cx, int cy) override;
};

}  // namespace vorm::builder
