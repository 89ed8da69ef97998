// The two pages of the options dialog, each a dialog shown inside it: the
// folder page (the report folder and the ordered list of template folders)
// and the general page (two switches and three texts). Each reads its
// options from vorm.ini when it opens, checks what the user typed
// (`validate`: a message names the forbidden characters and the faulty field
// takes the focus) and writes its options (`write`: false when a write
// fails). Options go through the setting store, whose reads take a long
// folder list whole. The dialog checks both pages before it writes either.
#pragma once

#include <string>

#include "base/vormstring.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/listctrl.h"
#include "ui/dialogs/folderedit.h"

inline constexpr UINT kFolderPageTemplate = 501;
inline constexpr UINT kGeneralPageTemplate = 503;
// Folder page.
inline constexpr int kFolderRemoveButton = 1609;
inline constexpr int kFolderAddButton = 1801;
inline constexpr int kFolderList = 1803;
inline constexpr int kFolderUpButton = 1804;
inline constexpr int kFolderDownButton = 1805;
inline constexpr int kReportFolderEdit = 1839;
// General page.
inline constexpr int kOptimizeCheck = 1831;
inline constexpr int kSaveGraphicsCheck = 1832;
inline constexpr int kReportSuffixEdit = 1835;
inline constexpr int kTemplateSuffixEdit = 1836;
inline constexpr int kMaxRepeatEdit = 1838;

// The word processor's documents folder without a trailing separator, or "".
VormString DocumentsFolder();

class FolderOptionsPage : public CDialog {
 public:
  FolderOptionsPage();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  bool validate();
  bool write();

 private:
  void addFolder();
  void changeFolder();
  void moveSelected(int step);
  void removeSelected();
  void insertRow(int index, const std::string& text);
  void select(int row);
  void widenColumn(const std::string& text);

  CListCtrl list_;
  VormFolderEdit folderEdit_;  // a double click picks the folder
};

class GeneralOptionsPage : public CDialog {
 public:
  GeneralOptionsPage();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  bool validate();
  bool write();

 private:
  bool checkFileName(int editId);

  CEdit maxRepeatEdit_;
};
