// A dialog shown inside another one as a page (the tabs of an options
// dialog): made from its template as a child window of the outer dialog,
// with its controls and its OnInitDialog, and handled by its own object
// (its buttons' commands go to it). The dialog driver sees a page's controls
// as the outer dialog's own; those of a hidden page are hidden.
//
//   FolderPage page;                       // a CDialog of template 501
//   CreateChildDialog(page, &outerDialog); // in the outer OnInitDialog
#pragma once

class CDialog;
class CWnd;

// False, with nothing made, when the template does not exist, the parent
// has no window, or a control cannot be made. The page is destroyed with
// its parent's window.
bool CreateChildDialog(CDialog& page, CWnd* parent);
