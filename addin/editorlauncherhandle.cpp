/*
 * Gives the commands one shared editor launcher through a function-local static, so the handle
 * itself holds no state.
 */
#include "addin/editorlauncherhandle.h"

#include <memory>

namespace vorm::addin {

const LauncherHandle EditorLauncherHandle;

EditorLauncher* LauncherHandle::operator->() const {
  static const std::unique_ptr<EditorLauncher> launcher = std::make_unique<EditorLauncher>();
  return launcher.get();
}

}  // namespace vorm::addin
