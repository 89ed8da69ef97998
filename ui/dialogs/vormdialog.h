// The common base of the add-in's dialogs. It keeps the dialog's title (shown
// as its caption) and works with the freezing of the word processor's window:
// a dialog may open while the add-in holds Word's window frozen, so the base
// lets that window repaint once under the dialog, and again while the dialog
// is moved, sized or activated, then freezes it again. It fails only as the
// dialog it stands on does (DoModal answers -1 without a template).
#pragma once

#include "base/vormstring.h"
#include "platform/mfc/dialog.h"

// The Help button every dialog may carry.
inline constexpr int kDialogHelpButton = 9;

namespace vorm::mfc {
struct DialogTemplate;
}

// Lays out the column of OK (the default), Cancel and Help from `left` at
// the top of a dialog template.
void AddOkCancelHelp(vorm::mfc::DialogTemplate& dialogTemplate, int left);

class VormDialog : public CDialog {
 public:
  explicit VormDialog(UINT templateId, CWnd* parent = nullptr);
  ~VormDialog() override;

  // Stores the title; a dialog that is open shows it at once.
  void setTitle(const VormString& text);
  // The same with a message text of the resource library.
  void setTitle(unsigned messageId);
  const VormString& getTitle() const { return title_; }
  void endDialog(int result);

  // Freezes (`enable` 0) or releases (1) the word processor's window; answers
  // whether it was frozen before the call.
  static bool setWordWindowFrozen(int enable);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;

  // The help step: a frozen window is released and frozen again so that it
  // repaints. Subclasses add their own help before or after it.
  virtual void refreezeWordWindow();
  void onHelpButton();

 protected:
  void OnEnterSizeMove() override;
  void OnExitSizeMove() override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized) override;

  bool wasFrozen() const { return wasFrozen_; }

 private:
  void repaintParent();

  VormString title_;
  bool wasFrozen_ = false;
};
