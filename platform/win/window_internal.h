// Internal state of the window manager, shared by window.cpp, message.cpp,
// the control classes and menus. Not for use outside platform/win.
//
// One process-wide mutex guards every table below. Window procedures, hooks
// and timer procedures are always called with the mutex released, so they
// may call back into the window manager freely.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/window.h"

namespace vorm::win::detail {

using Clock = std::chrono::steady_clock;

// Per-window data of a control class (the items of a list box, the tree of a
// tree view, ...). Only the window's own thread touches it.
struct ControlData {
  virtual ~ControlData() = default;
};

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HCURSOR cursor = nullptr;
  bool system = false;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  std::string text;
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // top-level windows
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  RECT rect{};  // parent's client coordinates; screen coordinates for top-level windows
  LONG_PTR userData = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HMENU menu = nullptr;
  HMENU systemMenu = nullptr;
  DWORD thread = 0;
  std::vector<HWND> children;  // Z order, top first (creation order, as dialogs rely on)
  bool destroying = false;
  std::unique_ptr<ControlData> control;
};

struct SentMessage;

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  Clock::time_point due;
};

struct Hook {
  HHOOK handle = nullptr;
  int kind = 0;
  HOOKPROC proc = nullptr;
};

// The message queue and input state of one thread.
struct Queue {
  DWORD thread = 0;
  std::condition_variable wake;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;  // sent to this thread, not yet handled
  std::vector<Timer> timers;
  std::vector<Hook> hooks;  // newest first
  bool quit = false;
  int quitCode = 0;
  bool dead = false;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  BYTE keys[256] = {};
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<Queue> sender;
};

struct State {
  std::mutex mutex;
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::map<std::string, std::shared_ptr<WindowClass>> classes;  // by upper-cased name
  std::map<std::string, ATOM> atoms;                              // by upper-cased name
  std::map<ATOM, std::string> atomNames;
  ATOM nextAtom = 0xC000;
  ULONG_PTR nextHandle = 0x10000;
  std::map<DWORD, std::shared_ptr<Queue>> queues;
  ULONG_PTR nextHook = 0x2000;
  UINT_PTR nextThreadTimer = 0x7F00;
  HWND desktop = nullptr;
  HWND locked = nullptr;  // LockWindowUpdate
  HWND foreground = nullptr;
  HCURSOR cursor = nullptr;
  POINT cursorPos{};
  std::vector<void (*)(HWND)> destroyObservers;
};

// The process-wide state; created on first use and never destroyed, so that
// threads ending during process exit still find it.
State& S();

// Lookups; the caller holds S().mutex.
Window* Find(HWND hwnd);
std::string Upper(const std::string& text);

// The calling thread's queue, created on first use.
std::shared_ptr<Queue> CurrentQueue();
// The queue of a thread, or null when that thread has none (or has ended).
std::shared_ptr<Queue> QueueOf(DWORD thread);  // caller holds the mutex

// Registers an atom (shared by window messages, clipboard formats and
// classes, as on the real platform); the caller holds the mutex.
ATOM AddAtom(State& state, const std::string& name);

// Calls a window procedure the way the system does.
LRESULT Deliver(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Handles the messages other threads have sent to this thread.
void HandleSentMessages(const std::shared_ptr<Queue>& queue);

// Removes the timers of a destroyed window; the caller holds the mutex.
void DropTimersOf(HWND hwnd);

// The control data of a window of the calling thread, or null.
ControlData* ControlOf(HWND hwnd);
void SetControl(HWND hwnd, std::unique_ptr<ControlData> data);

template <class T>
T* ControlAs(HWND hwnd) {
  return dynamic_cast<T*>(ControlOf(hwnd));
}

// Registers the standard and common control classes (called once, with the
// mutex held, when the state is created).
void RegisterSystemClasses(State& state);

// Private messages through which user actions reach the controls (what a
// mouse or keyboard would do where the headless display has no geometry for
// it): select an item as the user would, type text into the selection, and
// expand or collapse a tree item with its button.
UINT UserSelectMessage();  // wParam: index
UINT UserTypeMessage();    // lParam: the text typed
UINT UserExpandMessage();  // wParam: TVE_EXPAND or TVE_COLLAPSE, lParam: the item

// Records a key or mouse button as down or up for the calling thread
// (GetKeyState).
void SetKeyState(int virtualKey, bool down);

// The class style of a window (CS_DBLCLKS decides whether a second click is
// a double click).
UINT ClassStyleOf(HWND hwnd);

// Sends a control notification (WM_COMMAND) or a common-control notice
// (WM_NOTIFY) to the control's parent.
LRESULT NotifyCommand(HWND control, UINT code);
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);

// Text measures of the headless display: every character is kFontWidth
// pixels wide, every line kLineHeight pixels high.
constexpr int kFontWidth = 7;
constexpr int kLineHeight = 16;
int TextWidth(const std::string& text);

// Takes the windows of an ending thread out of the table, without messages
// (the thread can no longer handle any); the caller holds the mutex. Returns
// the handles removed, for the destroy observers.
std::vector<HWND> RemoveWindowsOfThread(DWORD thread);
void RunDestroyObservers(const std::vector<HWND>& handles);

// Menus destroyed with their window.
void DestroyMenuTree(HMENU menu);

}  // namespace vorm::win::detail
