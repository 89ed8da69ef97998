#include "remote/bridge/session.h"

#include <iostream>
#include <string>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/win/messagebox.h"
#include "remote/bridge/objectcache.h"

namespace vorm::remote {
namespace {

// In-process server, in-process handler and local server.
constexpr DWORD kBridgeClassContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

struct Held {
  // At unload the session is not released: its server may be gone already.
  // The shut-down's release gives it back.
  ~Held() { session.Detach(); }
  IDaskinSessionPtr session;
  BridgeSessionState state = BridgeSessionState::kNone;
};

Held& Current() {
  static Held held;
  return held;
}

void Drop() {
  Current().session = nullptr;
  Current().state = BridgeSessionState::kNone;
}

HRESULT BridgeClass(CLSID& clsid) {
  const char16_t* text = kBridgeProgId;
  return text[0] == u'{' ? CLSIDFromString(reinterpret_cast<LPCOLESTR>(text), &clsid)
                         : CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(text), &clsid);
}

HRESULT CreateFromProgId(IDaskinSessionPtr& session) {
  CLSID clsid{};
  HRESULT hr = BridgeClass(clsid);
  if (FAILED(hr)) return hr;
  IUnknown* raw = nullptr;
  hr = CoCreateInstance(clsid, nullptr, kBridgeClassContext, IUnknown::iid, reinterpret_cast<void**>(&raw));
  if (FAILED(hr)) return hr;
  IUnknownPtr unknown(raw, false);
  hr = OleRun(unknown);
  if (FAILED(hr)) return hr;
  return unknown.QueryInterface(IDaskinSession::iid, &session);
}

// The server adds its moniker's display name to the process when it is
// loaded, as a registered server's name is found on Windows; so a name the
// process does not know yet loads the server through its ProgID first.
IDaskinSessionPtr BindBridgeMoniker() {
  BIND_OPTS options{};
  options.cbStruct = sizeof options;
  IDaskinSession* bound = nullptr;
  auto bind = [&] {
    return CoGetObject(reinterpret_cast<LPCWSTR>(kBridgeMonikerName), &options, IDaskinSession::iid,
                       reinterpret_cast<void**>(&bound));
  };
  HRESULT hr = bind();
  if (hr == MK_E_SYNTAX) {
    CLSID clsid{};
    IUnknown* classObject = nullptr;
    if (SUCCEEDED(BridgeClass(clsid)) &&
        SUCCEEDED(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IUnknown::iid,
                                   reinterpret_cast<void**>(&classObject)))) {
      classObject->Release();
      hr = bind();
    }
  }
  if (FAILED(hr)) _com_issue_errorex(hr, nullptr, IDaskinSession::iid);
  return IDaskinSessionPtr(bound, false);
}

// Why the bridge failed: the server's own words when it left any (a fixture
// it cannot read names the file, the line and what is wrong), else what the
// result stands for.
std::string FailureCause(const _com_error& error) {
  const _bstr_t description = error.Description();
  if (description.length() != 0) return static_cast<const char*>(description);
  return error.ErrorMessage();
}

// Message kMsgBridgeNotAvailable, followed by the cause: the message alone
// names no reason, and a user whose fixture is broken would be left to
// guess. The cause goes to the log as well. Gives the text it showed.
std::string TellNotAvailable(const char* where, const std::string& cause) {
  std::string text = LoadResourceCString(kMsgBridgeNotAvailable).str();
  if (!cause.empty()) {
    std::cerr << "*** " << where << ": " << cause << std::endl;
    text += " " + cause;
  }
  ShowMessage(text.c_str(), MB_OK);
  return text;
}

}  // namespace

IDaskinSessionPtr GetBridgeSession() {
  std::string notAvailable;
  return GetBridgeSession(notAvailable);
}

IDaskinSessionPtr GetBridgeSession(std::string& notAvailable) {
  notAvailable.clear();
  Held& held = Current();
  if (held.session) return held.session;
  IDaskinSessionPtr session;
  SetErrorInfo(0, nullptr);  // only this creation's error information counts
  const HRESULT hr = CreateFromProgId(session);
  if (FAILED(hr) || !session) {
    IErrorInfo* info = nullptr;
    if (FAILED(hr) && GetErrorInfo(0, &info) != S_OK) info = nullptr;
    const std::string cause = FAILED(hr) ? FailureCause(_com_error(hr, info)) : std::string();
    Drop();
    notAvailable = TellNotAvailable("GetBridgeSession", cause);
    return nullptr;
  }
  held.session = session;
  held.state = BridgeSessionState::kFromProgId;
  return session;
}

bool IsBridgeSessionLost() {
  Held& held = Current();
  if (held.session) {
    IBridgeDomainCollection* domains = nullptr;
    if (FAILED(held.session->get_Domains(&domains)))
      Drop();
    else if (domains != nullptr)
      domains->Release();
  }
  return held.state == BridgeSessionState::kNone;
}

bool IsMonikerBridgeSession() { return Current().state == BridgeSessionState::kFromMoniker; }

BridgeSessionState GetBridgeSessionState() { return Current().state; }

void ConnectBridgeByMoniker(VormStatus& status) {
  status = VormStatus();
  try {
    IDaskinSessionPtr session = BindBridgeMoniker();
    Current().session = session;
    Current().state = BridgeSessionState::kFromMoniker;
  } catch (const _com_error& error) {
    Drop();
    TellNotAvailable("ConnectBridgeByMoniker", FailureCause(error));
    // The box has said that the bridge is not available; the status says
    // what failed (connecting, 55432) and the bridge's description.
    _bstr_t description = error.Description();
    status = VormStatus(kStatusNotAvailable, LoadResourceCString(kMsgBridgeMonikerFailed), VormString(),
                        VormString(description.length() ? static_cast<const char*>(description) : ""));
  }
}

void ReleaseBridgeSession() {
  BridgeObjectCache::instance().clear();
  Current().session = nullptr;
}

void ResetBridgeSession() {
  BridgeObjectCache::instance().clear();
  Drop();
}

}  // namespace vorm::remote
