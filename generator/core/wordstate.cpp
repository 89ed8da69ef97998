// Keeping and giving back the word processor's state around a run.
#include "generator/core/wordstate.h"

#include <iostream>

#include "platform/com/comdef.h"
#include "platform/word/om/application.h"
#include "wordops/wordapplication.h"
#include "wordops/wordextras.h"

namespace vorm::generator {

WordStateKeeper::WordStateKeeper() {
  Word::_ApplicationPtr app;
  GetApplicationPtr(app);
  // With no application, read_ stays false, so the destructor leaves everything as it is.
  if (!app) return;
  option_ = GetWordOption93();
  screenUpdating_ = app->GetScreenUpdating() != VARIANT_FALSE;
  visible_ = app->GetVisible() != VARIANT_FALSE;
  read_ = true;
}

WordStateKeeper::~WordStateKeeper() {
  if (!read_) return;
  // Destructors are noexcept by default, so a _com_error leaving this one would end the program,
  // even during unwinding from a failed run.
  try {
    Word::_ApplicationPtr app;
    GetApplicationPtr(app);
    if (!app) return;
    if (GetWordOption93() != option_) SetWordOption94(option_);
    if ((app->GetScreenUpdating() != VARIANT_FALSE) != screenUpdating_)
      app->PutScreenUpdating(screenUpdating_ ? VARIANT_TRUE : VARIANT_FALSE);
    // VARIANT_TRUE is -1, so both sides are compared as bool: a window shown before and hidden now
    // gives false != true and is shown again.
    if ((app->GetVisible() != VARIANT_FALSE) != visible_) app->PutVisible(visible_ ? VARIANT_TRUE : VARIANT_FALSE);
  } catch (const _com_error& error) {
    std::cerr << "The word processor's state could not be given back after generation: "
              << error.ErrorMessage() << std::endl;
  }
}

}  // namespace vorm::generator
