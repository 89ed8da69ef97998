// The base of the dialogs that keep no logic of their own: each calls its
// controller when it opens, on OK, on Cancel and on Help, and the
// controller fills and reads the dialog through the dialog's accessors.
// Cancel and Help are the same for all of them: the controller first, then
// the base step. What OK does differs (some close only once the controller
// has accepted), so each dialog says it.
#pragma once

#include "ui/dialogs/vormdialog.h"

template <class Dialog>
class DialogController {
 public:
  virtual ~DialogController() = default;
  virtual void setUp(Dialog& dialog) = 0;
  virtual void accept(Dialog& dialog) = 0;
  virtual void cancel() = 0;
  virtual void help() = 0;
};

template <class Dialog>
class ControlledDialog : public VormDialog {
 public:
  using Controller = DialogController<Dialog>;

  ControlledDialog(UINT templateId, Controller& controller, CWnd* parent)
      : VormDialog(templateId, parent), controller_(controller) {}

  void OnCancel() override {
    controller_.cancel();
    VormDialog::OnCancel();
  }
  void refreezeWordWindow() override {
    controller_.help();
    VormDialog::refreezeWordWindow();
  }

 protected:
  void setUpByController() { controller_.setUp(static_cast<Dialog&>(*this)); }
  void acceptByController() { controller_.accept(static_cast<Dialog&>(*this)); }

 private:
  Controller& controller_;
};

// A controlled dialog whose OK waits for its controller's word: the
// controller sets the accepted flag when the dialog may close.
template <class Dialog>
class AcceptingDialog : public ControlledDialog<Dialog> {
 public:
  using ControlledDialog<Dialog>::ControlledDialog;

  void setAccepted(int flag) { accepted_ = flag; }
  int accepted() const { return accepted_; }

  void OnOK() override {
    this->acceptByController();
    if (accepted_) VormDialog::OnOK();
  }

 private:
  int accepted_ = 0;
};
