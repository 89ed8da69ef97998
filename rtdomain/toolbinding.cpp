// The process's binding to the modelling tool: see toolbinding.h.
#include "rtdomain/toolbinding.h"

#include "platform/com/comdef.h"
#include "platform/com/guid.h"
#include "platform/com/runtime.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Whether the bound tool was started by this library. It is a mark of the
// binding, not of the process: once a tool found running (or handed to its
// user by a selection read) is let go, a tool the library starts later is
// its own again and is told to exit when its binding ends, rather than
// being left running with no user and no one to close it.
bool g_ownsTool = false;

bool ToolClassId(CLSID& clsid) {
  const _bstr_t progId(kToolProgId);
  const OLECHAR* text = progId;
  if (text == nullptr) return false;
  const HRESULT hr = text[0] == u'{' ? CLSIDFromString(text, &clsid) : CLSIDFromProgID(text, &clsid);
  return SUCCEEDED(hr);
}

ToolObject DispatchOf(IUnknown* unknown) {
  if (unknown == nullptr) return ToolObject();
  IDispatch* dispatch = nullptr;
  const HRESULT hr = unknown->QueryInterface(&dispatch);
  unknown->Release();
  return SUCCEEDED(hr) ? ToolObject(dispatch, false) : ToolObject();
}

// A new tool, put into its running state.
ToolObject StartTool() {
  CLSID clsid;
  if (!ToolClassId(clsid)) return ToolObject();
  IUnknown* unknown = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IUnknown::iid,
                              reinterpret_cast<void**>(&unknown))))
    return ToolObject();
  if (FAILED(OleRun(unknown))) {
    unknown->Release();
    return ToolObject();
  }
  return DispatchOf(unknown);
}

// Lets a started tool go, told to exit, when the library goes away without
// a "#Clean#", where older versions left it running. The tool enters
// itself in the running-object table, which holds it until it exits: left
// there, it would outlive the library with no one to close it, and the
// next load of the library in the process would find it running and take
// it for its user's, which "#Clean#" never closes. A tool found running
// (or read a selection from) is only let go, as by "#Clean#".
// The binding is made first, so that it is still there when this goes.
struct ReleaseAtUnload {
  ReleaseAtUnload() { ToolApplication(); }
  ~ReleaseAtUnload() { ReleaseTool(); }
} g_releaseAtUnload;

}  // namespace

ToolObject FindRunningTool() {
  CLSID clsid;
  if (!ToolClassId(clsid)) return ToolObject();
  IUnknown* unknown = nullptr;
  if (FAILED(GetActiveObject(clsid, nullptr, &unknown))) return ToolObject();
  return DispatchOf(unknown);
}

bool BindTool(bool& started) {
  started = false;
  if (ToolBound()) return true;
  if (ToolObject running = FindRunningTool()) {
    ToolApplication() = std::move(running);
    g_ownsTool = false;
    return true;
  }
  ToolApplication() = StartTool();
  started = g_ownsTool = ToolBound();
  return started;
}

bool ToolBound() { return static_cast<bool>(ToolApplication()); }

void AdoptRunningTool(const ToolObject& application) {
  if (!application) return;
  if (!ToolBound()) ToolApplication() = application;
  // The user works in the tool now, even in one the library started: a
  // later "#Clean#" lets it run.
  g_ownsTool = false;
}

void ReleaseTool() {
  ToolObject& application = ToolApplication();
  if (!application) return;
  if (g_ownsTool) {
    try {
      application.Invoke(k::application::Exit);
    } catch (const ToolError&) {
      // The tool is let go all the same; it exits when its last reference goes.
    }
  }
  application.Reset();
  g_ownsTool = false;
}

}  // namespace vorm::rt
