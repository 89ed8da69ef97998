// Loading the registered domains when the add-in starts: first the
// data-service domains, then the remote-bridge domains (when the bridge is
// registered), then one legacy domain for every ".dom" description file of
// the domains folder. The data-service and bridge loaders live in their own
// libraries, which register them here; a loader not registered is skipped.
//
// Failures go into the list of start-up statuses, one each, and the loading
// goes on: a description file that does not read (kMsgDomainFileNotRead
// with the reader's text), VORM_HOME not set (kMsgHomeFolderNotSet), a
// legacy domain beyond the 32 that can have a library
// (kMsgTooManyDomainLibraries), a failed data-service load. A failed bridge
// load unloads the bridge domains and is shown in a message box.
#pragma once

#include "base/kq/collection.h"
#include "base/status.h"

namespace vorm::remote {

struct RemoteDomainLoaders {
  // Registers the data-service domains; reports failure in the status.
  void (*loadDataServiceDomains)(VormStatus& status) = nullptr;
  // Registers the remote-bridge domains; writes the status only on failure.
  void (*loadBridgeDomains)(VormStatus& status) = nullptr;
};

const RemoteDomainLoaders& GetRemoteDomainLoaders();
void SetRemoteDomainLoaders(const RemoteDomainLoaders& loaders);

// The start-up load, in the order above. Also installs the legacy schema
// loader of the command model.
void LoadRegisteredDomains(KQ_TUnboundedCollection<VormStatus>& statuses);

// The legacy part alone: every ".dom" file of the domains folder, by name,
// whose domain is not registered yet.
void LoadLegacyDomainFiles(KQ_TUnboundedCollection<VormStatus>& statuses);

// Reads one description file; a failure is appended to the statuses.
void LoadLegacySchemaFile(KQ_TUnboundedCollection<VormStatus>& statuses, const VormString& folder,
                          const VormString& fileName);

// Lets OPEN commands of legacy domains load their dynamic schema.
void InstallLegacySchemaLoader();

}  // namespace vorm::remote
