// VormFolderEdit; see folderedit.h.
#include "ui/dialogs/folderedit.h"

#include "base/system/pickers.h"
#include "base/vormstring.h"

// The picker works on a copy of the text; if the path is empty afterwards, the box stays
// unchanged.
void VormFolderEdit::OnLButtonDblClk(UINT flags, CPoint point) {
  CEdit::OnLButtonDblClk(flags, point);
  std::string text;
  GetWindowText(text);
  VormString path(text);
  BrowseForFolder(path, m_hWnd, false);
  if (!path.isEmpty()) SetWindowText(path.c_str());
}
