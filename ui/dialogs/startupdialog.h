// The start-up window shown while the add-in initialises: one picture,
// the window sized to it, modeless and on top. It answers nothing and ends
// when the add-in has started (the object goes, and its window with it).
//
//   auto startup = std::make_unique<StartupDialog>();
//   startup->create();
//   ... initialise ...
//   startup.reset();
#pragma once

#include "platform/mfc/dialog.h"

inline constexpr UINT kStartupDialogTemplate = 492;
inline constexpr int kStartupPicture = 1729;

class StartupDialog : public CDialog {
 public:
  StartupDialog();
  ~StartupDialog() override;

  // Creates and shows the window centred on the screen; false when it
  // cannot be made (the add-in starts without it).
  bool create();

  BOOL OnInitDialog() override;
};
