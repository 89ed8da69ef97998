// The generator's options dialog: four check boxes, the first of which (run
// the older document process instead) makes the other three meaningless and
// disables them. The dialog calls its controller when it opens and on OK,
// Cancel and Help; the controller reads the boxes through the accessors.
// `GeneratorOptionsChoice` is the plain controller that runs the dialog and
// keeps what was chosen; the generator's own controller derives from it to
// look up the document when the dialog opens and to generate afterwards.
//
//   GeneratorOptionsChoice options;
//   if (options.run()) Generate(options.option(1), options.option(2), ...);
#pragma once

#include <array>
#include <vector>

#include "base/vormstring.h"
#include "ui/dialogs/controlleddialog.h"

inline constexpr UINT kGeneratorOptionsTemplate = 412;
inline constexpr int kGeneratorFirstOption = 1638;  // the four boxes: 1638 to 1641
inline constexpr int kGeneratorOptionCount = 4;

class GeneratorOptionsDialog : public ControlledDialog<GeneratorOptionsDialog> {
 public:
  explicit GeneratorOptionsDialog(Controller& controller, CWnd* parent = nullptr);

  // Index 0-3: the option boxes.
  bool isChecked(int index) const;
  // "Remove" when the first box is checked, else "Hide".
  VormString firstOptionText() const;
  // Checking the box labelled as the process option disables the others.
  void setChecked(int index, bool state);
  // Index 0-5: controls 1638-1643; 6: 1646; 7: 1647.
  void enableItem(int index);
  void disableItem(int index);
  // The boxes' labels, made once per opening.
  const std::vector<VormString>& labels() const { return labels_; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void followProcessOption();
  void hideBelowOptions();

  std::vector<VormString> labels_;
};

class GeneratorOptionsChoice : public GeneratorOptionsDialog::Controller {
 public:
  // 1 after OK, 0 after Cancel (or when the dialog could not open).
  int run(CWnd* parent = nullptr);
  bool cancelled() const { return cancelled_; }
  // The state of box `index` (0-3) at OK.
  bool option(int index) const { return options_[static_cast<size_t>(index)]; }
  // OK with the first option: the document process is to run instead.
  bool processRequested() const { return processRequested_; }

  void setUp(GeneratorOptionsDialog& dialog) override;
  void accept(GeneratorOptionsDialog& dialog) override;
  void cancel() override;
  void help() override;

 private:
  bool cancelled_ = true;
  bool processRequested_ = false;
  std::array<bool, kGeneratorOptionCount> options_{};
};
