// The handle through which the commands reach the command editors: one
// process-wide object, never deleted, whose operations go one to one to the
// process-wide editor launcher. The launcher is made on first use and
// destroyed when the process ends.
#pragma once

#include "addin/editors/editorservices.h"

namespace vorm::addin {

class LauncherHandle {
 public:
  EditorLauncher* operator->() const;
};

extern const LauncherHandle EditorLauncherHandle;

}  // namespace vorm::addin
