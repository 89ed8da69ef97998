// The template folders; see templatefolders.h.
#include "ui/wizards/templatefolders.h"

#include <algorithm>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/stringfunctions.h"
#include "platform/win/files.h"
#include "platform/win/messagebox.h"

// Gathers the folders in which templates are looked for, and lists what such a folder holds.
// CollectTemplateFolders joins the user's folders and the home folder into one ";" text and splits
// it again, so both pass the same checks; without a home folder it returns before adding even the
// user's.
void CollectTemplateFolders(std::vector<VormString>& folders) {
  const VormString userPath = EnvironmentVariable(LoadResourceString(kResTemplatePathSettingName)).getValue();
  const VormString home = EnvironmentVariable(LoadResourceString(kResHomeVariable)).getValue();
  if (home.isEmpty()) {
    ShowResourceMessage(kMsgFolderSettingMissing, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  VormString text = userPath;
  if (!text.isEmpty()) text.append(';');
  text.append(home);
  text.append("/template");
  while (!text.isEmpty()) {
    VormString piece;
    SplitFirst(text, piece, ';');
    // Skips an empty piece, as in "a;;b", and a folder already in the list, including one the
    // caller put there.
    if (!piece.isEmpty() && std::find(folders.begin(), folders.end(), piece) == folders.end()) folders.push_back(piece);
  }
}

std::vector<std::string> FolderEntries(const std::string& pattern, bool directories) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  // A search that finds nothing and one that fails both give an empty list.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const bool isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::string name = found.cFileName;
    if (isDirectory == directories && name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}
