/*
 * Stands in for the remote domains without any session: the bridge queries give fixed answers and
 * the release functions do nothing. The start-up load only turns the legacy domain files it finds
 * into failing statuses. The log-in is kept in three strings until it is overwritten or forgotten.
 */
#include "addin/standins/remoteservices.h"

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "addin/commandwrapper.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"

namespace vorm::addin {

namespace {

VormString g_loginDomain, g_loginUser, g_loginPassword;

bool EndsWithDom(const std::string& name) {
  // At least one character must precede the extension: "a.dom" and "A.DOM" pass, a file named just
  // ".dom" does not.
  if (name.size() < 5) return false;
  std::string tail = name.substr(name.size() - 4);
  // The unsigned char parameter matters: tolower is undefined for negative char values.
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ".dom";
}

}  // namespace

void ConnectBridgeByMoniker(VormStatus& status) { status = NotAvailableStatus("the remote data bridge"); }

bool IsBridgeSessionLost() { return true; }

bool IsMonikerBridgeSession() { return false; }

void LoadRegisteredDomains(KQ_TUnboundedCollection<VormStatus>& statuses) {
  const VormString home = EnvironmentVariable(LoadResourceString(kResHomeVariable)).getValue();
  if (home.isEmpty()) return;
  const std::string folder = home.str() + "/domains";
  std::vector<std::string> files;
  // A folder that cannot be opened leaves the list empty, so no status is added.
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir))
      if (EndsWithDom(entry->d_name)) files.push_back(entry->d_name);
    ::closedir(dir);
  }
  // readdir promises no order; sorting makes the statuses come out alike each time.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files)
    statuses.Append(VormStatus(kStatusCommandFailed, "The legacy domain of " + file + " cannot be loaded: legacy domain libraries are not part of this build yet."));
}

void ReleaseBridgeSession() {}
void ReleaseDataServicesSession() {}

// Each setter replaces its own part only, so the other two keep their previous values.
void SetRemoteLoginDomain(const char* domain) { g_loginDomain = domain; }
void SetRemoteLoginUser(const char* user) { g_loginUser = user; }
void SetRemoteLoginPassword(const char* password) { g_loginPassword = password; }

VormString RemoteLoginDomain() { return g_loginDomain; }
VormString RemoteLoginUser() { return g_loginUser; }
VormString RemoteLoginPassword() { return g_loginPassword; }

void ForgetRemoteLogin() {
  g_loginDomain.clear();
  g_loginUser.clear();
  g_loginPassword.clear();
}

}  // namespace vorm::addin
