// Message boxes and beeps. Both go to the dialog driver (dialogdriver.h),
// which answers the box or records the beep; nothing is shown on a screen.
#pragma once

#include "platform/win/window.h"

// Buttons.
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_TYPEMASK 0x0000000FL
// Icons (also the sounds of MessageBeep).
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0L
// Default button.
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_DEFMASK 0x00000F00L
// Modality and others (accepted and recorded).
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_MODEMASK 0x00003000L
#define MB_HELP 0x00004000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

// Returns the answer (IDOK, IDCANCEL, ...), or 0 with ERROR_INVALID_MSGBOX_STYLE
// for an unknown button set. A null caption is "Error", as on the platform.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// 0xFFFFFFFF is the simple beep; the MB_ICON values name the others.
BOOL MessageBeep(UINT type);
// Frequency 37 to 32767 hertz.
BOOL Beep(DWORD frequency, DWORD duration);

#define MessageBox MessageBoxA
