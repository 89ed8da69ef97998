// The add-command, delete-confirmation and MASTER-section dialogs with their
// controllers; see commanddialogs.h. Layouts are registered when a dialog is
// made, so no static initialiser has to run first.
#include "ui/dialogs/commanddialogs.h"

#include "base/helptopics.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "platform/mfc/dialogtemplate.h"

namespace {

// The radio buttons of the add-command dialog, in the order of the kinds.
constexpr int kKindRadios[] = {kKindOpenRadio,  kKindDisplayRadio, kKindRepeatRadio,
                               kKindLimitRadio, kKindOmitRadio,    kKindOtherwiseRadio};

// The button index doubles as the kind that the dialog reports, so the names here, kKindRadios and
// the CommandKind values must keep one order.
void RegisterCommandKindTemplate() {
  vorm::mfc::DialogTemplates::Register(kCommandKindTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = LoadResourceString(kMsgAddCommandCaption).str();
    t.rect = {0, 0, 300, 200};
    const char* const names[] = {"OPEN", "DISPLAY", "REPEAT", "LIMIT", "OMIT", "OTHERWISE"};
    for (int i = 0; i < 6; ++i) {
      // Rows are 28 apart and 22 high: the sixth button (i = 5) spans 150 to 172, inside the
      // height of 200.
      const int top = 10 + 28 * i;
      t.RadioButton(kKindRadios[i], names[i], {10, top, 180, top + 22}, i == 0);
    }
    AddOkCancelHelp(t, 200);
  });
}

void RegisterDeleteChoiceTemplate() {
  vorm::mfc::DialogTemplates::Register(kDeleteChoiceTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.rect = {0, 0, 360, 130};
    t.Static(kDeleteExplanation, "Delete this command?", {10, 10, 250, 30});
    t.RadioButton(kDeleteMarkersRadio, "Delete the command only", {10, 40, 250, 62}, true);
    t.RadioButton(kDeleteWithTextRadio, "Delete the command and the text it encloses", {10, 70, 250, 92});
    AddOkCancelHelp(t, 260);
  });
}

void RegisterMasterSectionTemplate() {
  vorm::mfc::DialogTemplates::Register(kMasterSectionTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.rect = {0, 0, 360, 110};
    t.RadioButton(kMasterFirstChildRadio, "Generate the section's first command", {10, 10, 250, 32}, true);
    t.RadioButton(kMasterWholeRadio, "Generate the whole MASTER section", {10, 40, 250, 62});
    AddOkCancelHelp(t, 260);
  });
}

// A control that the dialog does not have is passed over, so callers need no check of their own.
void ShowControl(CWnd& dialog, int id, bool shown) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void EnableControl(CWnd& dialog, int id, bool enabled) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->EnableWindow(enabled);
}

bool IsChecked(const CWnd& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }

}  // namespace

// -------------------------------------------------------------- add command

CommandKindDialog::CommandKindDialog(int mode, Callbacks callbacks, CWnd* parent)
    : VormDialog(kCommandKindTemplate, parent), mode_(mode), callbacks_(std::move(callbacks)) {
  RegisterCommandKindTemplate();
  setTitle(kMsgAddCommandCaption);
  // Each radio button gets a handler that holds its own copy of the kind. The checked test makes a
  // command from a button that is not checked leave choice_ alone. The loop needs the kinds to run
  // from 0 to 5 without gaps; kAddCancelled is -1 and stays outside it.
  for (int kind = kAddOpen; kind <= kAddOtherwise; ++kind)
    MapCommand(static_cast<UINT>(kKindRadios[kind]), [this, kind] {
      if (IsChecked(*this, kKindRadios[kind])) choice_ = kind;
    });
}

BOOL CommandKindDialog::OnInitDialog() {
  VormDialog::OnInitDialog();
  // Mode 1 gives single true and region false, mode 2 the reverse, and any other mode, such as the
  // chooser's 0, makes both true. Kinds outside the mode are disabled, not hidden.
  const bool single = mode_ != 2;  // OPEN and DISPLAY
  const bool region = mode_ != 1;  // REPEAT, LIMIT, OMIT, OTHERWISE
  for (int kind = kAddOpen; kind <= kAddOtherwise; ++kind)
    EnableControl(*this, kKindRadios[kind], kind <= kAddDisplay ? single : region);
  // Checking a button from code sends no click, so the handlers mapped in the constructor do not
  // run and choice_ has to be set here as well. Otherwise OK without a click in mode 2 would
  // report DISPLAY, the member's initial value.
  choice_ = mode_ == 2 ? kAddRepeat : kAddDisplay;
  CheckDlgButton(kKindRadios[choice_], BST_CHECKED);
  if (mode_ != 1 && mode_ != 2) GotoDlgCtrl(GetDlgItem(kKindDisplayRadio));
  return TRUE;
}

// The base step comes first and the callback last, the reverse of the delete dialog. An empty
// callback is skipped, since calling an empty std::function throws.
void CommandKindDialog::OnOK() {
  VormDialog::OnOK();
  if (callbacks_.accept) callbacks_.accept(choice_);
}

void CommandKindDialog::OnCancel() {
  VormDialog::OnCancel();
  if (callbacks_.cancel) callbacks_.cancel();
}

void CommandKindDialog::refreezeWordWindow() {
  VormDialog::refreezeWordWindow();
  if (callbacks_.help) callbacks_.help();
}

// The callbacks write the answer into kind_ while DoModal runs. They capture this chooser, which
// outlives them because the dialog holding them is local to the call. Resetting kind_ first keeps
// an earlier answer from showing through.
int CommandKindChooser::run(CWnd* parent) {
  kind_ = kAddCancelled;
  CommandKindDialog::Callbacks callbacks;
  callbacks.accept = [this](int kind) { kind_ = kind; };
  callbacks.cancel = [this] { kind_ = kAddCancelled; };
  callbacks.help = [] { ShowHelpTopic(kResTopicAddCommand); };
  CommandKindDialog dialog(0, std::move(callbacks), parent);
  // A dialog that could not open added nothing.
  if (dialog.DoModal() == -1) kind_ = kAddCancelled;
  return kind_;
}

// ------------------------------------------------------------------ delete

DeleteChoiceDialog::DeleteChoiceDialog(Controller& controller, CWnd* parent)
    : VormDialog(kDeleteChoiceTemplate, parent), controller_(controller) {
  RegisterDeleteChoiceTemplate();
}

BOOL DeleteChoiceDialog::OnInitDialog() {
  VormDialog::OnInitDialog();
  // The controller has to go first: its setUp sets radiosShown_, which decides below between the
  // plain question and the two radio buttons.
  controller_.setUp(*this);
  ShowControl(*this, kDeleteExplanation, !radiosShown_);
  ShowControl(*this, kDeleteMarkersRadio, radiosShown_);
  ShowControl(*this, kDeleteWithTextRadio, radiosShown_);
  // Deleting the command only is the preset, so OK without a further click never takes the
  // enclosed text.
  if (radiosShown_) CheckDlgButton(kDeleteMarkersRadio, BST_CHECKED);
  return TRUE;
}

void DeleteChoiceDialog::OnOK() {
  // Text is included only when the radio buttons are shown and the second one alone is checked;
  // every other state gives 0, the smaller delete.
  const bool withText =
      radiosShown_ && !IsChecked(*this, kDeleteMarkersRadio) && IsChecked(*this, kDeleteWithTextRadio);
  // The controller is told before the base step, so its result is already set when the dialog
  // ends.
  controller_.accept(withText ? 1 : 0);
  VormDialog::OnOK();
}

void DeleteChoiceDialog::OnCancel() {
  controller_.cancel();
  VormDialog::OnCancel();
}

void DeleteChoiceDialog::refreezeWordWindow() {
  controller_.help();
  VormDialog::refreezeWordWindow();
}

DeleteConfirmation::DeleteConfirmation(unsigned titleMessageId) : title_(LoadResourceString(titleMessageId)) {}

// This object is the dialog's controller: DoModal leads to setUp, then to accept or cancel, and
// those two leave the answer in result_. It starts at -1 on each run, so an object used twice does
// not repeat its earlier answer.
int DeleteConfirmation::run(CWnd* parent) {
  result_ = -1;
  DeleteChoiceDialog dialog(*this, parent);
  if (dialog.DoModal() == -1) result_ = -1;
  return result_;
}

// Only the title's text is kept, not its message number, so the texts are compared. Any title
// other than the OPEN and DISPLAY ones counts as a region, and a new command without enclosed text
// must be added here.
bool DeleteConfirmation::enclosesText() const {
  return !(title_ == LoadResourceString(kMsgDeleteOpenTitle)) && !(title_ == LoadResourceString(kMsgDeleteDisplayTitle));
}

void DeleteConfirmation::setUp(DeleteChoiceDialog& dialog) {
  dialog.setTitle(title_);
  dialog.setRadiosShown(enclosesText() ? 1 : 0);
}

// For OPEN and DISPLAY the choice is ignored and the result is 0, whatever the dialog passes.
void DeleteConfirmation::accept(int choice) { result_ = enclosesText() ? choice : 0; }

void DeleteConfirmation::cancel() { result_ = -1; }

void DeleteConfirmation::help() { ShowHelpTopic(kResTopicDeleteCommand); }

// ---------------------------------------------------------- MASTER section

MasterSectionDialog::MasterSectionDialog(CWnd* parent) : VormDialog(kMasterSectionTemplate, parent) {
  RegisterMasterSectionTemplate();
}

BOOL MasterSectionDialog::OnInitDialog() {
  VormDialog::OnInitDialog();
  CheckDlgButton(kMasterFirstChildRadio, BST_CHECKED);
  return TRUE;
}

void MasterSectionDialog::OnOK() {
  // If neither button is checked, result_ keeps the value it had, which is -1 in a new dialog.
  if (IsChecked(*this, kMasterFirstChildRadio))
    result_ = 0;
  else if (IsChecked(*this, kMasterWholeRadio))
    result_ = 1;
  VormDialog::OnOK();
}

void MasterSectionDialog::OnCancel() {
  result_ = -1;
  VormDialog::OnCancel();
}

void MasterSectionDialog::refreezeWordWindow() {
  ShowHelpTopic(kResTopicMasterSection);
  VormDialog::refreezeWordWindow();
}

// The caption is set before the dialog runs, and a dialog that fails to open gives the same -1 as
// Cancel.
int ChooseMasterSection(CWnd* parent) {
  MasterSectionDialog dialog(parent);
  dialog.setTitle(kMsgMasterSectionCaption);
  if (dialog.DoModal() == -1) return -1;
  return dialog.result();
}
