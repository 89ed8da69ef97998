// DisplayCommandDialog: the window of the DISPLAY-command editor. A tree of
// the sources in scope with their relations (branches) and attributes
// (leaves), and beside it the format page that fits the chosen attribute's
// type: the text page (letter case, punctuation, white space, and the link
// options) or the picture page (size option, width and height). The dialog
// shows, hides, moves and reads its controls; every decision is its
// owner's, the VormFieldEditor. OK closes it only once the owner accepted.
//
// With the dashboard flag (a dashboard template is attached) the link
// options are four buttons with their flags and a text; without it, one
// check box. Nothing here fails: a control that is missing is left alone.
#pragma once

#include <vector>

#include "base/vormstring.h"
#include "edit/controls/pathtree.h"
#include "ui/dialogs/vormdialog.h"

class VormFieldEditor;

inline constexpr UINT kDisplayDialogTemplate = 404;
inline constexpr int kDisplayTree = 1608;
inline constexpr int kDisplayTextAnchor = 1610;
inline constexpr int kDisplayCaseFirst = 1601;  // 1601 to 1604: as is, capitalised, upper, lower
inline constexpr int kDisplayPunctuationCheck = 1605;
inline constexpr int kDisplayWhiteSpaceCheck = 1606;
inline constexpr int kDisplayLinkCheck = 1710;
inline constexpr int kDisplayDashboardAnchor = 1738;
inline constexpr int kDisplayLinkNone = 1200;
inline constexpr int kDisplayLinkText = 1201;
inline constexpr int kDisplayLinkObject = 1202;
inline constexpr int kDisplayLinkFlags = 1740;
inline constexpr int kDisplayFlag16 = 1741;
inline constexpr int kDisplayFlag32 = 1742;
inline constexpr int kDisplayFlag8 = 1743;
inline constexpr int kDisplayFlag64 = 1744;
inline constexpr int kDisplayLinkTextEdit = 1745;
inline constexpr int kDisplayGraphicAnchor = 1612;
inline constexpr int kDisplayGraphicAsIs = 1613;
inline constexpr int kDisplayGraphicSized = 1614;
inline constexpr int kDisplayWidthLabel = 1620;
inline constexpr int kDisplayHeightLabel = 1621;
inline constexpr int kDisplayWidthEdit = 1616;
inline constexpr int kDisplayHeightEdit = 1618;
inline constexpr int kDisplayPagePlace = 1623;
inline constexpr int kDisplayDashboardBottom = 1624;

// The format pages, by the type of the chosen attribute.
enum DisplayPage { kPageString = 0, kPageGraphic = 1, kPageNumber = 2, kPageBoolean = 3 };

class DisplayCommandDialog : public VormDialog {
 public:
  DisplayCommandDialog(VormFieldEditor& owner, bool dashboard, CWnd* parent);
  ~DisplayCommandDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void refreezeWordWindow() override;

  VormPathTree& tree() { return tree_; }
  // The text of an item's top-level ancestor.
  VormString rootText(HTREEITEM item) const;
  // Selects the first child of the top-level item with that text.
  bool selectFirstChildOf(const VormString& topText);
  bool dashboard() const { return dashboard_; }

  void setPage(int page);
  int page() const { return page_; }

  int caseStyle() const;
  void setCaseStyle(int style);
  int punctuation() const { return checked(kDisplayPunctuationCheck); }
  void setPunctuation(int flag) { setFlag(kDisplayPunctuationCheck, flag); }
  int whiteSpace() const { return checked(kDisplayWhiteSpaceCheck); }
  void setWhiteSpace(int flag) { setFlag(kDisplayWhiteSpaceCheck, flag); }
  int graphicOption() const;
  void setGraphicOption(int option);
  VormString widthText() const { return itemText(kDisplayWidthEdit); }
  void setWidthText(const VormString& text) { setItemText(kDisplayWidthEdit, text); }
  VormString heightText() const { return itemText(kDisplayHeightEdit); }
  void setHeightText(const VormString& text) { setItemText(kDisplayHeightEdit, text); }
  VormString linkText() const { return itemText(kDisplayLinkTextEdit); }
  void setLinkText(const VormString& text) { setItemText(kDisplayLinkTextEdit, text); }
  int linkKind() const;
  void setLinkKind(int kind);
  void enableOk(bool enable);

  // Set by the owner's accept step; OK closes only when it is set.
  void setClosing(bool closing) { closing_ = closing; }
  void endAsCancelled();

 private:
  void buildGroups();
  void showPage(bool enable);
  void placeBottom();
  void moveGroupToPlace(const std::vector<int>& group, int anchor);
  void showGroup(const std::vector<int>& group, bool show, bool enable);
  void resetControls();
  void onTreeExpanding();
  void onTreeSelection();
  void clickLinkButton(int id);
  void onLinkPlain();
  void onLinkText();
  void onLinkFlags();
  void setFlagsEnabled(bool enable);
  void clearFlags();

  int checked(int id) const;
  void setFlag(int id, int flag);
  VormString itemText(int id) const;
  void setItemText(int id, const VormString& text);

  VormFieldEditor& owner_;
  bool closing_ = false;
  bool dashboard_;
  int page_ = kPageString;
  VormPathTree tree_;
  std::vector<int> textGroup_, dashboardGroup_, graphicGroup_;
};
