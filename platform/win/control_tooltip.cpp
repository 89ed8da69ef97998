// The tool tip: a popup window that shows a short text over the window it
// explains (its tool, given as the creation parameter). Before it shows, it
// asks the tool for the text and tells it that it shows; the tool may switch
// it off meanwhile, and then nothing shows. What it shows is its window
// text while it is visible, which is what the dialog drivers read.
#include <memory>
#include <string>

#include "platform/win/commctrl.h"
#include "platform/win/window_internal.h"

namespace vorm::win::detail {

namespace {

struct ToolTipData : ControlData {
  HWND tool = nullptr;
  bool active = true;
};

// A notice to the tool; false when the tip did not outlive it.
bool Tell(HWND tip, HWND tool, NMTTDISPINFOA& info, UINT code) {
  info.hdr.hwndFrom = tip;
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool);
  info.hdr.code = code;
  if (tool != nullptr && IsWindow(tool)) SendMessageA(tool, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  return IsWindow(tip) != FALSE;
}

void Pop(HWND tip, ToolTipData& d) {
  if (!IsWindowVisible(tip)) return;
  ShowWindow(tip, SW_HIDE);
  SetWindowTextA(tip, "");
  NMTTDISPINFOA info{};
  Tell(tip, d.tool, info, TTN_POP);
}

// Asks the tool for the text, tells it the tip shows, then shows it; a
// tool that switched the tip off on either notice keeps it hidden.
void PopUp(HWND tip) {
  auto* d = ControlAs<ToolTipData>(tip);
  if (d == nullptr || !d->active) return;
  const HWND tool = d->tool;
  NMTTDISPINFOA info{};
  if (!Tell(tip, tool, info, TTN_GETDISPINFOA)) return;
  info.szText[sizeof info.szText - 1] = '\0';
  const std::string text = info.lpszText != nullptr ? info.lpszText : info.szText;
  d = ControlAs<ToolTipData>(tip);
  if (d == nullptr || !d->active || text.empty()) return;
  NMTTDISPINFOA shown{};
  if (!Tell(tip, tool, shown, TTN_SHOW)) return;
  d = ControlAs<ToolTipData>(tip);
  if (d == nullptr || !d->active) return;
  SetWindowTextA(tip, text.c_str());
  ShowWindow(tip, SW_SHOWNA);
}

}  // namespace

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto data = std::make_unique<ToolTipData>();
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    if (create != nullptr) data->tool = static_cast<HWND>(create->lpCreateParams);
    SetControl(hwnd, std::move(data));
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  auto* d = ControlAs<ToolTipData>(hwnd);
  if (d == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case TTM_ACTIVATE:
      d->active = wParam != 0;
      if (!d->active) Pop(hwnd, *d);
      return 0;
    case TTM_POP:
      Pop(hwnd, *d);
      return 0;
    case TTM_POPUP:
      PopUp(hwnd);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace vorm::win::detail
