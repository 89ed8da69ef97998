/*
 * Runs threads and their message loops, and keeps track of the process's application object. A new
 * thread publishes its id, waits while suspended, then runs either its procedure or InitInstance
 * followed by Run. Run alternates between idle work on an empty queue and messages, which the
 * windows may take in PreTranslateMessage before they are dispatched. The running CWinThread is
 * kept per thread in t_thread, the application in g_app under a mutex; the free functions look
 * them up there.
 */
#include "platform/mfc/winapp.h"

#include <errno.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/mfc/frame.h"
#include "platform/mfc/wnd.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

thread_local CWinThread* t_thread = nullptr;
std::mutex g_appMutex;
CWinApp* g_app = nullptr;

}  // namespace

struct CWinThread::Start {
  std::mutex mutex;
  std::condition_variable resumed;
  bool go = false;
};

CWinThread::CWinThread() = default;
CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : proc_(proc), param_(param) {}
CWinThread::~CWinThread() = default;

BOOL CWinThread::CreateThread(DWORD flags, UINT, LPSECURITY_ATTRIBUTES) {
  // start_ stays set after the thread has ended, so an object can be started once.
  if (start_) return FALSE;  // started already
  start_ = std::make_shared<Start>();
  start_->go = !(flags & CREATE_SUSPENDED);
  // Shared with the new thread, which may still be inside set_value when CreateThread already has
  // its answer.
  auto id = std::make_shared<std::promise<DWORD>>();
  auto known = id->get_future();
  try {
    std::thread([this, start = start_, id] {
      // Set before the wait below: otherwise CreateThread would block on a thread created
      // suspended.
      id->set_value(GetCurrentThreadId());
      {
        std::unique_lock<std::mutex> lock(start->mutex);
        // The predicate covers a ResumeThread that came before this wait, and spurious wakeups.
        start->resumed.wait(lock, [&] { return start->go; });
      }
      t_thread = this;
      if (proc_)
        proc_(param_);
      else if (InitInstance())
        Run();
      else
        ExitInstance();
      t_thread = nullptr;
      if (m_bAutoDelete) delete this;
    }).detach();
  } catch (const std::system_error&) {
    start_.reset();
    return FALSE;
  }
  m_nThreadID = known.get();
  return TRUE;
}

DWORD CWinThread::ResumeThread() {
  if (!start_) return static_cast<DWORD>(-1);
  std::lock_guard<std::mutex> lock(start_->mutex);
  DWORD wasSuspended = start_->go ? 0 : 1;
  start_->go = true;
  start_->resumed.notify_all();
  return wasSuspended;
}

BOOL CWinThread::SetThreadPriority(int priority) {
  priority_ = priority;
  return TRUE;
}

int CWinThread::GetThreadPriority() const { return priority_; }

BOOL CWinThread::InitInstance() { return FALSE; }
int CWinThread::ExitInstance() { return 0; }

int CWinThread::Run() {
  MSG msg;
  LONG idle = 0;
  for (;;) {
    // On an empty queue the base OnIdle answers TRUE for 0 and FALSE for 1, so the loop then
    // sleeps in GetMessageA instead of spinning.
    while (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idle++)) {
    }
    // 0 stands for WM_QUIT, -1 for an error; both end the loop.
    if (::GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
    if (!PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    idle = 0;
  }
  return ExitInstance();
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  // Stops at the first window without WS_CHILD, since GetParent would go on to a popup's owner.
  for (HWND h = msg->hwnd; h; h = (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : nullptr) {
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
  }
  return FALSE;
}

BOOL CWinThread::OnIdle(LONG count) {
  if (count > 0) return FALSE;
  // The bars of every frame of this thread bring their buttons up to date.
  DWORD me = GetCurrentThreadId();
  for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (::GetWindowThreadProcessId(h, nullptr) != me) continue;
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h)))
      frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  }
  return TRUE;
}

CWinApp::CWinApp(LPCSTR appName) {
  m_appName = appName && *appName ? appName : program_invocation_short_name;
  // Points into m_appName: whoever changes that string must set this pointer again.
  m_pszAppName = m_appName.c_str();
  std::lock_guard<std::mutex> lock(g_appMutex);
  g_app = this;
}

CWinApp::~CWinApp() {
  std::lock_guard<std::mutex> lock(g_appMutex);
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::OnIdle(LONG count) { return CWinThread::OnIdle(count); }

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD flags,
                           LPSECURITY_ATTRIBUTES security) {
  auto* thread = new CWinThread(proc, param);
  thread->SetThreadPriority(priority);
  if (!thread->CreateThread(flags, stackSize, security)) {
    delete thread;
    return nullptr;
  }
  return thread;
}

CWinThread* AfxGetThread() { return t_thread ? t_thread : AfxGetApp(); }

CWinApp* AfxGetApp() {
  {
    // Released before the fallback is made, whose constructor takes the same mutex.
    std::lock_guard<std::mutex> lock(g_appMutex);
    if (g_app) return g_app;
  }
  static CWinApp* fallback = new CWinApp();
  std::lock_guard<std::mutex> lock(g_appMutex);
  // g_app is null here once a later application object has replaced the fallback and been
  // destroyed.
  return g_app ? g_app : fallback;
}

CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  if (thread && thread->m_pMainWnd) return thread->m_pMainWnd;
  return AfxGetApp()->m_pMainWnd;
}

HINSTANCE AfxGetInstanceHandle() { return AfxGetApp()->m_hInstance; }
HINSTANCE AfxGetResourceHandle() { return AfxGetApp()->m_hInstance; }

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
  HWND owner = ::GetActiveWindow();
  if (!owner)
    if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd;
  return ::MessageBoxA(owner, text, AfxGetApp()->m_pszAppName, type);
}

void vorm::mfc::PumpWaitingMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Posted again so that the message loop further out still sees the quit and ends.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (!AfxGetThread()->PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
}
