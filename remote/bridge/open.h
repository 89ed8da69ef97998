// How a bridge object finds its artifact: an OPEN's arguments written into a
// locator of the class's bridge type, the text looked up in the object cache
// and otherwise resolved by the session, a refused log-in answered with a
// login remembered for the same login segment, else the login dialog until
// the user gets in or cancels. Also the look-up by object identifier and the
// identifier of an artifact (its locator text, passwords masked).
//
// Failures are thrown as VormStatus: kStatusNotAvailable for a bridge error
// (kMsgDataServiceError + kMsgBridgeResolvingLocator + the bridge's
// description), kStatusRemoteReportNotPrepared for a cancelled login,
// kStatusValueNotBound when nothing answers the locator.
#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "platform/bridge/client_interfaces.h"

namespace vorm::remote {

struct BridgeOpenArgument {
  std::string name;
  std::string className;  // the type whose section of the locator holds it
  std::string text;
  bool fileName = false;  // made absolute from the document folder
};

struct BridgeOpenRequest {
  IBridgeTypePtr type;
  bool needsLogin = false;  // the class's locator has a UserName or Password
  std::string domainAlias;  // shown in the login dialog
  std::vector<BridgeOpenArgument> arguments;
  std::string documentFolder;
};

struct BridgeOpenResult {
  IBridgeArtifactPtr artifact;
  std::string id;  // the locator text, passwords masked
};

// Modes 1 and 3 use locator kind 2 and watch the artifact; mode 2 uses kind 1.
BridgeOpenResult ResolveBridgeArtifact(int mode, const BridgeOpenRequest& request);
// The artifact of an object identifier, from the cache or the bridge; no
// login dialog is shown on this road. Null when the bridge answers none.
IBridgeArtifactPtr FindArtifactById(const std::string& id);
// The artifact's identifier; an empty text and a failing status on failure.
std::string GetArtifactId(IBridgeArtifact* artifact, VormStatus& status);

// The innermost consecutive segment, from the locator inwards, that carries
// a user-name or password argument (the locator itself when its first inner
// segment carries none).
IBridgeLocatorPtr LoginSegment(IBridgeLocator* locator);
void FillLocatorArguments(IBridgeLocator* locator, const std::vector<BridgeOpenArgument>& arguments,
                          const std::string& documentFolder, const std::string& userName,
                          const std::string& password);

// The status of a COM error of the bridge: kStatusNotAvailable with
// kMsgDataServiceError, `what` and the error's description (passwords masked).
VormStatus BridgeErrorStatus(const _com_error& error, unsigned what);
VormStatus UnexpectedBridgeStatus(unsigned what);

}  // namespace vorm::remote
