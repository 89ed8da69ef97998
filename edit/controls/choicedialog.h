// VormChoiceDialog: a small modal dialog that asks which of two kinds of
// item to pick (a file or a folder). Each answer button ends it with its
// own id; closing it otherwise gives the usual cancel result.
#pragma once

#include "ui/dialogs/vormdialog.h"

inline constexpr UINT kChoiceDialogTemplate = 513;
inline constexpr int kChoiceFileButton = 1749;
inline constexpr int kChoiceFolderButton = 1750;

class VormChoiceDialog : public VormDialog {
 public:
  explicit VormChoiceDialog(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
};
