/*
 * Wraps two ANSI Windows dialogs behind a path string that goes in as the starting choice and
 * comes out as the result. The folder browser gets its starting selection and caption through a
 * callback, while the file dialog reads and overwrites one buffer in place.
 */
#include "base/system/pickers.h"

#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "platform/win/message.h"
#include "platform/win/shell.h"
#include "platform/win/window.h"

namespace {

struct FolderContext {
  std::string initialPath;
  std::string caption;
};

int FolderCallback(HWND browser, UINT message, LPARAM, LPARAM data) {
  // The selection and the caption can only be set once the dialog has been built, which this
  // message reports.
  if (message != BFFM_INITIALIZED) return 0;
  const auto* context = reinterpret_cast<const FolderContext*>(data);
  // TRUE says that the last argument is a path string and not an item identifier list.
  SendMessageA(browser, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(context->initialPath.c_str()));
  SendMessageA(browser, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(context->caption.c_str()));
  return 0;
}

}  // namespace

void BrowseForFolder(VormString& path, HWND owner, bool includeFiles) {
  FolderContext context{path.str(), LoadResourceString(includeFiles ? kMsgChooseFileOrFolder : kMsgChooseFolder).str()};
  char displayName[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.hwndOwner = owner;
  info.pszDisplayName = displayName;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS | (includeFiles ? BIF_BROWSEINCLUDEFILES : 0);
  info.lpfn = FolderCallback;
  // The callback reads this local while SHBrowseForFolderA runs, so it must outlive that call.
  info.lParam = reinterpret_cast<LPARAM>(&context);
  LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
  char folder[MAX_PATH];
  if (chosen != nullptr && SHGetPathFromIDListA(chosen, folder))
    path = VormString(folder);
  else
    path.clear();
  // The caller owns the returned list, even when it has no file-system path.
  if (chosen != nullptr) ILFree(chosen);
}

void BrowseForFile(VormString& path, const VormString& filter, HWND parent) {
  // The dialog takes the filter's pieces ended by zero bytes.
  std::string filters = filter.str();
  for (char& c : filters)
    if (c == '|') c = '\0';
  // "A|*.a" becomes A, zero, *.a, zero, zero: an empty string ends the list.
  filters.append(2, '\0');
  std::string file = path.str();
  file.resize(4096, '\0');
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = parent;
  ofn.lpstrFilter = filter.isEmpty() ? nullptr : filters.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
  if (GetOpenFileNameA(&ofn))
    path = VormString(file.c_str());
  else
    path.clear();
}
