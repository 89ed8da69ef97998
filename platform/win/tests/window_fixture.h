// A window class for tests that records the messages its windows receive and
// lets a test answer chosen messages itself.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/window.h"

namespace vorm::testing {

struct Received {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// One recording class per process; the log belongs to the running test.
class MessageLog {
 public:
  using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

  static MessageLog& Get() {
    static MessageLog log;
    return log;
  }

  static const char* ClassName() {
    static const char* name = [] {
      WNDCLASSA wc{};
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "VormTestRecorder";
      wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
      RegisterClassA(&wc);
      return "VormTestRecorder";
    }();
    return name;
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
    handlers_.clear();
  }

  // Answers `message` for every recording window (after recording it).
  void On(UINT message, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[message] = std::move(handler);
  }

  std::vector<Received> All() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

  // The messages of one kind, in order.
  std::vector<Received> Of(UINT message, HWND hwnd = nullptr) {
    std::vector<Received> out;
    for (const auto& r : All())
      if (r.message == message && (!hwnd || r.hwnd == hwnd)) out.push_back(r);
    return out;
  }

  // The order in which the listed messages arrived (others left out).
  std::vector<UINT> Sequence(std::initializer_list<UINT> wanted, HWND hwnd = nullptr) {
    std::vector<UINT> out;
    for (const auto& r : All())
      for (UINT w : wanted)
        if (r.message == w && (!hwnd || r.hwnd == hwnd)) out.push_back(r.message);
    return out;
  }

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Handler handler;
    {
      std::lock_guard<std::mutex> lock(Get().mutex_);
      Get().received_.push_back(Received{hwnd, message, wParam, lParam});
      auto it = Get().handlers_.find(message);
      if (it != Get().handlers_.end()) handler = it->second;
    }
    if (handler) return handler(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  std::mutex mutex_;
  std::vector<Received> received_;
  std::map<UINT, Handler> handlers_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { MessageLog::Get().Clear(); }
  void TearDown() override { MessageLog::Get().Clear(); }

  MessageLog& Log() { return MessageLog::Get(); }

  HWND TopLevel(const char* title = "Top", DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
    return CreateWindowExA(0, MessageLog::ClassName(), title, style, 10, 20, 300, 200, nullptr, nullptr, nullptr,
                           nullptr);
  }
  HWND Child(HWND parent, const char* cls, int id, DWORD style = 0, RECT r = RECT{0, 0, 120, 80},
             const char* text = "") {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr,
                           nullptr);
  }

  // Runs the calling thread's queue until it is empty.
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
};

}  // namespace vorm::testing
