// The one bridge session of the process: made from the bridge's ProgID on
// first use or bound through its session moniker, tested for loss, and
// released at shut-down. Only Word's user-interface thread calls here.
//
// A bridge that cannot be made (not registered, not starting, not answering
// the session interface) is told once per attempt in message box
// kMsgBridgeNotAvailable, followed by the cause the bridge gives (a fixture
// it cannot read: the file, and where and what is wrong), which the log
// gets too; GetBridgeSession then hands out null and the next call tries
// again. A failed moniker binding also drops a working session.
#pragma once

#include <string>

#include "base/status.h"
#include "platform/bridge/client_interfaces.h"

namespace vorm::remote {

enum class BridgeSessionState { kNone = 0, kFromProgId = 1, kFromMoniker = 2 };

// A new reference to the session, made from the ProgID when none is held;
// null when none can be made.
IDaskinSessionPtr GetBridgeSession();
// The same; when none can be made, `notAvailable` receives what the message
// box said (kMsgBridgeNotAvailable and the cause), for a status to carry.
IDaskinSessionPtr GetBridgeSession(std::string& notAvailable);
// Probes the held session (drops it silently when it no longer answers);
// true when no usable session remains.
bool IsBridgeSessionLost();
bool IsMonikerBridgeSession();
BridgeSessionState GetBridgeSessionState();
// Binds a fresh session through the session moniker; it replaces the held one.
void ConnectBridgeByMoniker(VormStatus& status);
// Shut-down: empties the object cache and releases the session; the state
// keeps its value.
void ReleaseBridgeSession();
// The same, and the state back to none, as in a process that never made a
// session. For tests, which share one process.
void ResetBridgeSession();

}  // namespace vorm::remote
