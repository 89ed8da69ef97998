/*
 * Backs the file and folder dialogs with the current dialog driver: each call turns the caller's
 * structure into a request, lets the driver choose a path, and copies that path back in the form
 * the caller expects. File picks return through the caller's buffers, and their failures through a
 * per-thread error code. Folder picks return as an item list which holds the path as plain text,
 * so the function that builds the list and the one that reads it must agree on its layout. A
 * hidden-state window carries messages between the folder browser and its callback before the
 * driver runs.
 */
#include "platform/win/shell.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "platform/win/taskmem.h"
#include "platform/win/dialogdriver.h"
#include "platform/win/lasterror.h"
#include "platform/win/winerror.h"

namespace {

// Reset at the start of each file pick, so after a FALSE result 0 means that the driver returned
// no choice and any other value names a failure.
thread_local DWORD t_commDlgError = 0;

// Walks name and pattern strings in pairs until an empty string: "Text\0*.txt\0\0" gives one
// filter. A name without a pattern ends the walk and is dropped.
std::vector<vorm::win::FileFilter> ParseFilters(LPCSTR filter) {
  std::vector<vorm::win::FileFilter> out;
  if (!filter) return out;
  while (*filter) {
    vorm::win::FileFilter f;
    f.name = filter;
    filter += f.name.size() + 1;
    if (!*filter) break;
    f.patterns = filter;
    filter += f.patterns.size() + 1;
    out.push_back(f);
  }
  return out;
}

// Cuts text that does not fit and always terminates it: "abcdef" with size 4 becomes "abc". A null
// buffer or zero size is skipped, which lets callers pass optional fields straight in.
void CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  if (!buffer || !size) return;
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

BOOL PickFile(LPOPENFILENAMEA ofn, bool save) {
  t_commDlgError = 0;
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
    t_commDlgError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    t_commDlgError = CDERR_INITIALIZATION;
    return FALSE;
  }
  vorm::win::FilePickerRequest request;
  request.owner = ofn->hwndOwner;
  request.save = save;
  request.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
  request.initialFolder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
  // The length is bounded because the caller's buffer may hold no terminator.
  request.fileName = std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  request.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  request.filters = ParseFilters(ofn->lpstrFilter);
  request.filterIndex = static_cast<int>(ofn->nFilterIndex);
  request.flags = ofn->Flags;
  std::string path;
  if (!vorm::win::CurrentDialogDriver()->PickFile(request, path)) return FALSE;

  size_t nameStart = path.find_last_of('/');
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  size_t dot = path.find_last_of('.');
  // A dot in a folder name starts no extension: in "/a.b/c" the name starts at 5 and the dot is at
  // 2.
  if (dot != std::string::npos && dot < nameStart) dot = std::string::npos;
  if (dot == std::string::npos && !request.defaultExtension.empty()) {
    // A name typed without extension gets the default one.
    path += "." + request.defaultExtension;
    dot = path.find_last_of('.');
  }
  // The extra byte is the terminator. On failure the buffer's first two bytes receive the size
  // needed, capped at 65535, instead of a path.
  if (path.size() + 1 > ofn->nMaxFile) {
    t_commDlgError = FNERR_BUFFERTOOSMALL;
    if (ofn->nMaxFile >= 2) {
      auto needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
      std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
    }
    return FALSE;
  }
  CopyOut(path, ofn->lpstrFile, ofn->nMaxFile);
  ofn->nFileOffset = static_cast<WORD>(nameStart);
  // For "/a/b.txt" the offsets are 3 and 5; without a dot this one points at the terminator.
  ofn->nFileExtension = static_cast<WORD>(dot == std::string::npos ? path.size() : dot + 1);
  std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (!request.defaultExtension.empty() && extension != request.defaultExtension)
    ofn->Flags |= OFN_EXTENSIONDIFFERENT;
  else
    ofn->Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT);
  CopyOut(path.substr(nameStart), ofn->lpstrFileTitle, ofn->nMaxFileTitle);
  return TRUE;
}

// The folder browser's window: it keeps the selection its callback asks for.
struct Browser {
  std::string selection;
  // The procedure that BrowserProc replaced; messages it does not handle go there.
  WNDPROC dialogProc = nullptr;
};

// Finds its Browser through the window's user data, and falls back to the default dialog procedure
// once that is cleared.
LRESULT BrowserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* browser = reinterpret_cast<Browser*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (browser) {
    switch (message) {
      case BFFM_SETSELECTIONA:
        // A nonzero wParam means lParam is path text, zero means it is an item list; a list that
        // yields no path leaves the selection as it was.
        if (wParam && lParam) {
          browser->selection = reinterpret_cast<LPCSTR>(lParam);
        } else if (lParam) {
          char path[MAX_PATH] = {};
          if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) browser->selection = path;
        }
        return 0;
      case BFFM_SETSTATUSTEXTA:
      case BFFM_ENABLEOK:
        return 0;
    }
    return CallWindowProcA(browser->dialogProc, hwnd, message, wParam, lParam);
  }
  return DefDlgProcA(hwnd, message, wParam, lParam);
}

// Layout: a two-byte size that counts itself, the terminated path, then a zero size ending the
// list. "/tmp" gives an item of 7 bytes in a block of 9. The caller owns the block and frees it
// with ILFree.
LPITEMIDLIST MakeItemList(const std::string& path) {
  size_t item = sizeof(USHORT) + path.size() + 1;
  auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(item + sizeof(USHORT)));
  if (!bytes) return nullptr;
  auto cb = static_cast<USHORT>(item);
  std::memcpy(bytes, &cb, sizeof cb);
  std::memcpy(bytes + sizeof(USHORT), path.c_str(), path.size() + 1);
  std::memset(bytes + item, 0, sizeof(USHORT));
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return PickFile(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return PickFile(ofn, true); }
DWORD CommDlgExtendedError() { return t_commDlgError; }

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Browser browser;
  HWND window = CreateWindowExA(0, WC_DIALOG, "Browse For Folder", WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                                CW_USEDEFAULT, 320, 400, info->hwndOwner, nullptr, nullptr, nullptr);
  if (!window) return nullptr;
  // Set before the procedure is swapped, so BrowserProc finds its state from the first message.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&browser));
  browser.dialogProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BrowserProc)));
  // Runs before the request is built, since the callback may send a selection or change the
  // caption, both read below.
  if (info->lpfn) info->lpfn(window, BFFM_INITIALIZED, 0, info->lParam);

  vorm::win::FolderPickerRequest request;
  request.owner = info->hwndOwner;
  char caption[256] = {};
  GetWindowTextA(window, caption, sizeof caption);
  request.title = caption;
  request.instruction = info->lpszTitle ? info->lpszTitle : "";
  request.initialPath = browser.selection;
  request.includeFiles = (info->ulFlags & BIF_BROWSEINCLUDEFILES) != 0;
  std::string path;
  bool chosen = vorm::win::CurrentDialogDriver()->PickFolder(request, path);
  // The window must let go of the local Browser before destruction sends further messages.
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
  if (!chosen) return nullptr;
  if (info->pszDisplayName) {
    size_t slash = path.find_last_of('/');
    // A path ending in a slash, such as "/", is shown whole rather than as an empty name.
    std::string name = slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
    CopyOut(name, info->pszDisplayName, MAX_PATH);
  }
  return MakeItemList(path);
}

// Reads the first item only; an empty list or a path too long for MAX_PATH leaves an empty string
// and returns FALSE.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path) {
  if (!list || !path) return FALSE;
  USHORT cb = 0;
  std::memcpy(&cb, list, sizeof cb);
  if (cb <= sizeof(USHORT)) {
    path[0] = '\0';
    return FALSE;
  }
  const char* text = reinterpret_cast<const char*>(list) + sizeof(USHORT);
  // The search stays inside the item, even if its text has no terminator.
  size_t length = strnlen(text, cb - sizeof(USHORT));
  if (length >= MAX_PATH) {
    path[0] = '\0';
    return FALSE;
  }
  std::memcpy(path, text, length);
  path[length] = '\0';
  return TRUE;
}

void ILFree(LPITEMIDLIST list) { CoTaskMemFree(list); }

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
  if (folder != CSIDL_PERSONAL || path == nullptr) return E_INVALIDARG;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return E_FAIL;
  std::string found = home;
  std::error_code ec;
  // With the error code argument, a missing or unreadable folder counts as false instead of
  // throwing, and the home folder itself is returned.
  if (std::filesystem::is_directory(found + "/Documents", ec)) found += "/Documents";
  if (found.size() >= MAX_PATH) return E_FAIL;
  std::memcpy(path, found.c_str(), found.size() + 1);
  return S_OK;
}
