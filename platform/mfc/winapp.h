// Threads and the application object: CWinThread and AfxBeginThread run a
// procedure on a thread of its own; CWinApp is the process's application
// object, whose idle processing updates the command states of the frames'
// bars. AfxMessageBox shows a message box through MessageBoxA.
#pragma once

#include <memory>
#include <string>

#include "platform/mfc/cmdtarget.h"
#include "platform/win/messagebox.h"

class CWnd;

using AFX_THREADPROC = UINT (*)(LPVOID);

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define CREATE_SUSPENDED 0x00000004

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();
  CWinThread(AFX_THREADPROC proc, LPVOID param);
  ~CWinThread() override;

  // Starts the thread (held until ResumeThread with CREATE_SUSPENDED).
  BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
  DWORD ResumeThread();
  // The priority is kept and reported; the system's scheduler is not asked.
  BOOL SetThreadPriority(int priority);
  int GetThreadPriority() const;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  // Offers a message to the windows it is for, from the window up to its
  // top-level window, before it is dispatched.
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL OnIdle(LONG count);

  CWnd* m_pMainWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;
  // There is no kernel object behind a thread here: m_hThread stays null.
  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;

 private:
  struct Start;
  std::shared_ptr<Start> start_;
  AFX_THREADPROC proc_ = nullptr;
  LPVOID param_ = nullptr;
  int priority_ = THREAD_PRIORITY_NORMAL;
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;
  // Count 0 updates the command states of the thread's frames and their
  // bars; answers whether more idle processing is wanted.
  BOOL OnIdle(LONG count) override;

  std::string m_appName;
  LPCSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;
};

// Starts `proc(param)` on a new thread. The CWinThread deletes itself when
// the procedure returns (m_bAutoDelete).
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
// The CWinThread running the calling thread (the application on other threads).
CWinThread* AfxGetThread();
// The application object; a default one exists when the program made none.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);

namespace vorm::mfc {

// Handles what waits in the calling thread's queue, as its message loop
// would (pre-translation first); a WM_QUIT found is posted again and ends it.
void PumpWaitingMessages();

}  // namespace vorm::mfc
