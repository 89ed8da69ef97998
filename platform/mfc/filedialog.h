// The file picker (CFileDialog) and the folder picker (CFolderPickerDialog).
// DoModal hands them to the dialog driver through GetOpenFileName,
// GetSaveFileName and SHBrowseForFolder (shell.h of platform/win).
#pragma once

#include <string>

#include "platform/mfc/dialog.h"
#include "platform/win/shell.h"

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  // The filter is written "name|patterns|name|patterns||".
  explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                       CWnd* parent = nullptr);

  // IDOK when a file was chosen, IDCANCEL otherwise.
  INT_PTR DoModal() override;
  std::string GetPathName() const;
  std::string GetFileName() const;
  std::string GetFileExt() const;
  std::string GetFileTitle() const;
  std::string GetFolderPath() const;

  // Callers may set the title, the initial folder and the flags before DoModal.
  OPENFILENAMEA m_ofn;

 private:
  BOOL open_;
  std::string filter_;
  std::string defaultExtension_;
  char file_[4 * MAX_PATH] = {};
  char fileTitle_[MAX_PATH] = {};
};

class CFolderPickerDialog : public CDialog {
  DECLARE_DYNAMIC(CFolderPickerDialog)

 public:
  explicit CFolderPickerDialog(LPCSTR folder = nullptr, DWORD flags = 0, CWnd* parent = nullptr);

  INT_PTR DoModal() override;
  std::string GetPathName() const { return path_; }
  std::string GetFolderPath() const { return path_; }

  std::string m_title;        // the caption of the browser
  std::string m_instruction;  // the text above the folders
  BOOL m_includeFiles = FALSE;

 private:
  std::string initial_;
  std::string path_;
};
