// Locating artifacts for OPEN commands and re-made objects, with log-in.
//
// The locator template of the class is filled with the arguments, looked
// up in the artifact cache, and resolved by the core. When the core wants
// a log-in, credentials come from the pending log-in of a remote report,
// from the log-ins remembered in this process, from the settings file
// (silent log-in) or from the user through the domains' log-in prompt
// (domains/loginprompt.h, the log-in dialog in the add-in). Credentials are
// kept apart from every text that leaves here: the request text handed
// back, cache keys and log lines carry "****" for a password.
//
// Failures are thrown (locateArtifact, LocateArtifactByID) or put into the
// status (LoadArtifact) as a VormStatus: kStatusValueNotBound when no
// artifact was found, kStatusNotAvailable for core failures,
// kStatusRemoteReportNotPrepared when the log-in was cancelled.
#pragma once

#include "base/kq/collection.h"
#include "base/status.h"
#include "base/vormstring.h"
#include "domains/class.h"
#include "domains/value.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::kdvi {

struct LocatedArtifact {
  IArtifactPtr artifact;
  // The locator text that was resolved, with any password masked.
  VormString requestText;
};

LocatedArtifact LoadArtifact(int mode, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                             VormStatus& status);
LocatedArtifact locateArtifact(int mode, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments);
// The artifact an identifier names, or none; a masked identifier is
// resolved with the credentials it was made from in this process.
IArtifactPtr LocateArtifactByID(const VormString& idText);

// The failure of an OPEN of the class: kStatusNotAvailable, the OPEN could
// not be evaluated for its domain, then `detail` (the cause) when given,
// then, on the same line, see the log (named) for details. The sentence
// names the log's file instead of saying "Please refer Vorm log for
// details" on a line of its own: the log lies in the user-data folder,
// which a user does not know to look in, and a caller that shows only a
// status's last line would drop a second line, the pointer with it.
VormStatus OpenFailure(const VormClass& cls, const VormString& detail);

// Puts the argument values into a locator template (see the .cpp for the
// order rules); `user` and `password` go into the log-in arguments when
// not empty.
void FillLocatorArguments(IArtifactLocator* locator, const KQ_TCollection<VormAttributeValue>& arguments,
                          const VormString& baseFolder, const VormString& user, const VormString& password);
VormString BuildLocatorText(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, long kind,
                            const VormString& baseFolder, const VormString& user, const VormString& password);
VormString GetLoginKey(IArtifactLocator* locatorTemplate, long kind);

// Word documents are asked for in the format the host takes formatted text
// in: "Clipboard" for the add-in (the default), "HTML" files for the
// web-page generator.
void SetFormattedTextAsHtml(bool asHtml);

// The log-in a remote report hands over, used by the first request of its
// domain.
void SetPendingLoginDomain(const char* domain);
void SetPendingLoginUser(const char* user);
void SetPendingLoginPassword(const char* password);
// The log-in handed over and not used yet (empty texts when none).
void PeekPendingLogin(VormString& domain, VormString& user, VormString& password);

// The log-in memory of the process.
void RememberLogin(const VormString& key, const VormString& user, const VormString& password);
bool RecallLogin(const VormString& key, VormString& user, VormString& password);
void ForgetLogin(const VormString& key);
// Forgets every log-in, the pending one and the real texts behind masked
// identifiers (also for tests).
void ResetLogins();

}  // namespace vorm::kdvi
