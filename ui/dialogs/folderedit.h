// VormFolderEdit: an edit box whose double click opens the folder picker at
// the folder it holds; a folder chosen replaces its text, a cancelled
// picker leaves it as it was.
#pragma once

#include "platform/mfc/controls.h"

class VormFolderEdit : public CEdit {
 public:
  void OnLButtonDblClk(UINT flags, CPoint point) override;
};
