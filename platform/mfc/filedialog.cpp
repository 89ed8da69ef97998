/*
 * Wraps the system's file and folder pickers as dialogs. Both classes pass template id 0 to
 * CDialog and replace DoModal, so no template is built and CDialog's loop does not run.
 * CFileDialog keeps the buffers that m_ofn points to, and its getters cut the path found there
 * into parts. CFolderPickerDialog sets up the browser in a callback and stores the chosen path.
 */
#include "platform/mfc/filedialog.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)
IMPLEMENT_DYNAMIC(CFolderPickerDialog, CDialog)

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : CDialog(0, parent), m_ofn{}, open_(openFileDialog) {
  // The picker wants strings ended by zeros and an empty string after the last: "Text|*.txt"
  // becomes "Text", "*.txt" and, through the added zero and the one from c_str, the empty end.
  // Closing bars in the filter do no harm.
  if (filter) {
    filter_ = filter;
    for (char& c : filter_)
      if (c == '|') c = '\0';
    filter_ += '\0';
  }
  if (defaultExtension) defaultExtension_ = defaultExtension;
  // The last byte of the zeroed buffer is never written, so a name that is too long is cut but
  // still terminated.
  if (fileName) std::strncpy(file_, fileName, sizeof file_ - 1);
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.lpstrFilter = filter ? filter_.c_str() : nullptr;
  m_ofn.nFilterIndex = 1;
  // The buffer carries the suggested name in and the chosen path out. m_ofn points into this
  // object, so a copy would still refer to the first one's buffers.
  m_ofn.lpstrFile = file_;
  m_ofn.nMaxFile = sizeof file_;
  m_ofn.lpstrFileTitle = fileTitle_;
  m_ofn.nMaxFileTitle = sizeof fileTitle_;
  m_ofn.lpstrDefExt = defaultExtension ? defaultExtension_.c_str() : nullptr;
  m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
  BOOL chosen = open_ ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  return chosen ? IDOK : IDCANCEL;
}

std::string CFileDialog::GetPathName() const { return m_ofn.lpstrFile ? m_ofn.lpstrFile : ""; }

std::string CFileDialog::GetFileName() const {
  std::string path = GetPathName();
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// For "/docs/report.tar.gz" the name is "report.tar.gz", the extension "gz" and the title
// "report.tar".
std::string CFileDialog::GetFileExt() const {
  std::string name = GetFileName();
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? "" : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const {
  std::string name = GetFileName();
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string CFileDialog::GetFolderPath() const {
  std::string path = GetPathName();
  size_t slash = path.find_last_of('/');
  // A file directly under the root keeps the slash: "/a.txt" gives "/", not an empty string.
  return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

CFolderPickerDialog::CFolderPickerDialog(LPCSTR folder, DWORD, CWnd* parent)
    : CDialog(0, parent), initial_(folder ? folder : "") {}

INT_PTR CFolderPickerDialog::DoModal() {
  char name[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.hwndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
  info.pszDisplayName = name;
  info.lpszTitle = m_instruction.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | (m_includeFiles ? BIF_BROWSEINCLUDEFILES : 0);
  info.lParam = reinterpret_cast<LPARAM>(this);
  // The lambda captures nothing so that it can serve as a plain callback; the object arrives
  // through lParam.
  info.lpfn = [](HWND browser, UINT message, LPARAM, LPARAM data) -> int {
    auto* self = reinterpret_cast<CFolderPickerDialog*>(data);
    // The browser's window exists only from this message on, so the selection and the caption
    // cannot be set earlier.
    if (message == BFFM_INITIALIZED) {
      if (!self->initial_.empty())
        ::SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(self->initial_.c_str()));
      if (!self->m_title.empty()) ::SetWindowTextA(browser, self->m_title.c_str());
    }
    return 0;
  };
  LPITEMIDLIST list = ::SHBrowseForFolderA(&info);
  if (!list) return IDCANCEL;
  char path[MAX_PATH] = {};
  BOOL ok = ::SHGetPathFromIDListA(list, path);
  ::ILFree(list);
  // Some shell items have no file system path. path_ changes only on success, so a cancelled run
  // keeps the earlier choice.
  if (!ok) return IDCANCEL;
  path_ = path;
  return IDOK;
}
