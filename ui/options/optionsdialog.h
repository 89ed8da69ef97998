// The options dialog: the add-in's options of vorm.ini on two tabs, a folder
// page and a general page (optionpages.h). OK checks both pages, then writes
// both; a page that does not check out is shown with the faulty field in
// focus and nothing is written. A failed write is told and the dialog stays
// open. Cancel writes nothing.
#pragma once

#include <memory>

#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "ui/options/optionpages.h"

inline constexpr UINT kOptionsDialogTemplate = 500;
inline constexpr int kOptionsPagePlace = 1734;
inline constexpr int kOptionsTabs = 1800;
inline constexpr int kOptionsHelpButton = 1004;

class OptionsDialog : public CDialog {
 public:
  explicit OptionsDialog(CWnd* parent = nullptr);
  ~OptionsDialog() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void showPage(int tab);

  CTabCtrl tabs_;
  std::unique_ptr<FolderOptionsPage> folderPage_;
  std::unique_ptr<GeneralOptionsPage> generalPage_;
};
