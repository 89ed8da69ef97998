// The small questions around the command entries: which kind of command to
// add, how far a delete goes, and which part of a MASTER section to
// generate. Each dialog keeps no logic of its own beyond its controls: it
// calls its controller (or callbacks) when it opens and on OK, Cancel and
// Help. Beside each dialog stands the small controller that the editor
// launcher runs, so the add-in can ask these questions in one call:
//
//   int kind = CommandKindChooser().run();            // 0 OPEN .. 5 OTHERWISE, -1 cancelled
//   int scope = DeleteConfirmation(kMsgDeleteRepeatTitle).run();  // 0 markers, 1 with text, -1
//   int section = ChooseMasterSection();              // 0 first child, 1 the MASTER, -1
//
// Nothing here fails but as the dialog does: a dialog that cannot open
// counts as cancelled.
#pragma once

#include <functional>

#include "base/vormstring.h"
#include "ui/dialogs/vormdialog.h"

inline constexpr UINT kCommandKindTemplate = 415;
inline constexpr int kKindOpenRadio = 1649;
inline constexpr int kKindDisplayRadio = 1204;
inline constexpr int kKindRepeatRadio = 1203;
inline constexpr int kKindLimitRadio = 1652;
inline constexpr int kKindOmitRadio = 1653;
inline constexpr int kKindOtherwiseRadio = 1654;

inline constexpr UINT kDeleteChoiceTemplate = 426;
inline constexpr int kDeleteExplanation = 1660;
inline constexpr int kDeleteMarkersRadio = 1661;
inline constexpr int kDeleteWithTextRadio = 1662;

inline constexpr UINT kMasterSectionTemplate = 453;
inline constexpr int kMasterFirstChildRadio = 1200;
inline constexpr int kMasterWholeRadio = 1201;

// The kinds a new command may be, as the add-command dialog answers them.
enum CommandKind { kAddOpen = 0, kAddDisplay, kAddRepeat, kAddLimit, kAddOmit, kAddOtherwise, kAddCancelled = -1 };

// The add-command dialog. Mode 1 offers OPEN and DISPLAY, mode 2 the four
// region kinds, any other mode all six (DISPLAY chosen at first).
class CommandKindDialog : public VormDialog {
 public:
  struct Callbacks {
    std::function<void(int kind)> accept;
    std::function<void()> cancel;
    std::function<void()> help;
  };
  CommandKindDialog(int mode, Callbacks callbacks, CWnd* parent = nullptr);

  int choice() const { return choice_; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void refreezeWordWindow() override;

 private:
  int mode_;
  Callbacks callbacks_;
  int choice_ = kAddDisplay;
};

// Runs the add-command dialog with every kind offered; the kind chosen, or
// kAddCancelled.
class CommandKindChooser {
 public:
  int run(CWnd* parent = nullptr);
  int kind() const { return kind_; }

 private:
  int kind_ = kAddCancelled;
};

// The delete confirmation: a plain question, or with the two radio buttons
// for region commands (markers only, or with the enclosed text).
class DeleteChoiceDialog : public VormDialog {
 public:
  class Controller {
   public:
    virtual ~Controller() = default;
    // Sets the caption and whether the radio buttons show.
    virtual void setUp(DeleteChoiceDialog& dialog) = 0;
    virtual void accept(int choice) = 0;
    virtual void cancel() = 0;
    virtual void help() = 0;
  };
  explicit DeleteChoiceDialog(Controller& controller, CWnd* parent = nullptr);

  void setRadiosShown(int flag) { radiosShown_ = flag; }
  int radiosShown() const { return radiosShown_; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void refreezeWordWindow() override;

 private:
  Controller& controller_;
  int radiosShown_ = 0;
};

// Asks whether to delete a command, titled by one of the delete messages
// (OPEN, DISPLAY, REPEAT, LIMIT). OPEN and DISPLAY enclose no text, so they
// are only confirmed (0); a region asks whether its text goes too (1).
class DeleteConfirmation : public DeleteChoiceDialog::Controller {
 public:
  explicit DeleteConfirmation(unsigned titleMessageId);
  // 0 markers only, 1 with the enclosed text, -1 cancelled.
  int run(CWnd* parent = nullptr);

  void setUp(DeleteChoiceDialog& dialog) override;
  void accept(int choice) override;
  void cancel() override;
  void help() override;

 private:
  bool enclosesText() const;

  VormString title_;
  int result_ = -1;
};

// Which part of a MASTER section to generate.
class MasterSectionDialog : public VormDialog {
 public:
  explicit MasterSectionDialog(CWnd* parent = nullptr);
  // 0 the first choice, 1 the second, -1 cancelled.
  int result() const { return result_; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void refreezeWordWindow() override;

 private:
  int result_ = -1;
};

// Runs the MASTER-section dialog under its caption: 0 generate the MASTER's
// first child, 1 the MASTER command itself, -1 cancelled.
int ChooseMasterSection(CWnd* parent = nullptr);
