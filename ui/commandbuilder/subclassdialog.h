// The small dialog in which the user picks the class a new REPEAT goes
// over, when the relation's class has subclasses: the class itself and its
// subclasses in a list, the first one chosen. OK takes the chosen name; a
// double click on a name takes it and closes the dialog. Cancel keeps the
// relation's own class.
#pragma once

#include <string>
#include <vector>

#include "ui/dialogs/vormdialog.h"

namespace vorm::commandbuilder {

inline constexpr UINT kSubclassTemplate = 1507;
inline constexpr int kSubclassList = 1703;
inline constexpr int kSubclassPrompt = 1704;

class SubclassChooserDialog : public VormDialog {
 public:
  SubclassChooserDialog();

  // Runs the dialog over the names, the prompt naming the relation; the
  // chosen name, or "" when cancelled.
  std::string choose(const std::vector<std::string>& names, const VormString& relationName);

  BOOL OnInitDialog() override;

 private:
  void storeSelection();

  std::vector<std::string> names_;
  VormString relationName_;
  std::string chosen_;
};

}  // namespace vorm::commandbuilder
