// Folders from settings; see settingfolder.h.
#include "remote/alias/settingfolder.h"

#include "base/settings.h"

namespace vorm::remote {

bool SettingFolder(const VormString& setting, VormString& folder, VormString& error) {
  const EnvironmentVariable variable(setting);
  folder = variable.getValue();
  // Stopping at one character keeps "/" as the root folder, where stripping it would leave an
  // empty value and fail below; "/data//" becomes "/data".
  while (folder.length() > 1 && (folder.str().back() == '/' || folder.str().back() == '\\'))
    folder.truncateAt(folder.length() - 1);
  if (!folder.isEmpty()) {
    error.clear();
    return true;
  }
  error = VormString("The setting ");
  error.append(setting);
  // An undefined setting and an empty one both leave `folder` empty, so isDefined picks the
  // wording.
  error.append(variable.isDefined() ? " is empty" : " is not set");
  error.append(", so no folder can be found from it.");
  return false;
}

}  // namespace vorm::remote
