// The generation-time prompt dialog: lists the prompted comparisons of one
// REPEAT or LIMIT command and takes a value for each. OK while a value is
// being typed ends that edit and keeps the dialog open; OK with a row still
// empty selects the row and says a value is missing (kMsgPromptValueMissing);
// otherwise the values go into the command's condition and the dialog
// closes. Cancel changes nothing.
//
// Answered from a script as a user would: pick a row by its label (which
// opens its value editor), type into the editor, click OK:
//   dialog 1508
//     select 1735 #0
//     set 1701 "Berlin"
//     click ok
#pragma once

#include "generator/prompts/promptlist.h"
#include "ui/dialogs/vormdialog.h"

class VormPromptController;

inline constexpr UINT kPromptDialogTemplate = 1508;
inline constexpr int kPromptList = 1735;
inline constexpr int kPromptInstructions = 1736;

class VormPromptDialog : public VormDialog {
 public:
  explicit VormPromptDialog(VormPromptController& controller);
  ~VormPromptDialog() override;

  VormPromptList& list() { return list_; }
  bool accepted() const { return accepted_; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void refreezeWordWindow() override;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  VormPromptController& controller_;
  VormPromptList list_;
  bool accepted_ = false;
};
