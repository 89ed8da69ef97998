// The file pickers (the common open and save dialogs) and the shell's folder
// browser. Each goes to the dialog driver, which picks the path (or
// cancels); the structures and call sequences are the platform's, callback
// included, so callers set their initial folder and caption as usual.
#pragma once

#include "platform/win/window.h"

// ---------------------------------------------------------------- file pickers

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLESIZING 0x00800000

// CommDlgExtendedError codes.
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of name and patterns, each ended by '\0', the list by a second '\0'
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // from 1
  LPSTR lpstrFile;     // in: the initial file name; out: the full path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;  // out: the file name without its folder
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;     // out: where the file name starts in lpstrFile
  WORD nFileExtension;  // out: where its extension starts (the end when there is none)
  LPCSTR lpstrDefExt;   // appended (with a dot) to a name chosen without extension
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;
using OPENFILENAME = OPENFILENAMEA;

// TRUE with the path in lpstrFile; FALSE when cancelled (CommDlgExtendedError
// 0) or on an error (its code; for a short buffer the first two bytes of
// lpstrFile hold the size needed).
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
DWORD CommDlgExtendedError();

#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA

// ---------------------------------------------------------------- folder browser

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_RETURNFSANCESTORS 0x00000008
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_BROWSEINCLUDEFILES 0x00004000

// Notices to the callback, and messages it sends to the browser window.
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_SETSTATUSTEXTA (WM_USER + 100)
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTIONA (WM_USER + 102)
#define BFFM_SETSTATUSTEXT BFFM_SETSTATUSTEXTA
#define BFFM_SETSELECTION BFFM_SETSELECTIONA

// An item list names a file-system path here. It comes from the COM task
// allocator: free it with ILFree or CoTaskMemFree.
struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;

using BFFCALLBACK = int (*)(HWND browser, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOA {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPSTR pszDisplayName;  // out: the chosen item's name (MAX_PATH bytes)
  LPCSTR lpszTitle;      // the instruction above the tree
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using LPBROWSEINFOA = BROWSEINFOA*;
using BROWSEINFO = BROWSEINFOA;

// Calls the callback with BFFM_INITIALIZED (it may select a path with
// BFFM_SETSELECTION and set the browser's caption with WM_SETTEXT), then asks
// the dialog driver; null when cancelled.
LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info);
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path);  // path: MAX_PATH bytes
void ILFree(LPITEMIDLIST list);

// The shell's special folders: CSIDL_PERSONAL, the user's documents folder
// ("$HOME/Documents" when that is a folder, otherwise the home folder).
// S_OK with the path (MAX_PATH bytes) filled in; E_FAIL when the user has
// no home folder or its path does not fit; E_INVALIDARG for another folder.
#define CSIDL_PERSONAL 0x0005
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);

#define SHBrowseForFolder SHBrowseForFolderA
#define SHGetPathFromIDList SHGetPathFromIDListA
#define SHGetFolderPath SHGetFolderPathA
