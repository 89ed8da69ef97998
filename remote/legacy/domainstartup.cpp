// Start-up loading of the registered domains: see domainstartup.h.
#include "remote/legacy/domainstartup.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "commands/remoteschema.h"
#include "domains/domain.h"
#include "domains/domainhandle.h"
#include "remote/legacy/domainlibrary.h"
#include "remote/legacy/remotedomain.h"
#include "remote/legacy/remoteobject.h"
#include "remote/legacy/schemareader.h"

namespace vorm::remote {

namespace {

RemoteDomainLoaders& Loaders() {
  static RemoteDomainLoaders loaders;
  return loaders;
}

bool IsDescriptionFile(const std::string& name) {
  return name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".dom") == 0;
}

// The description files of the folder, by name: the order of registration
// does not depend on how the file system happens to list them.
std::vector<std::string> DescriptionFiles(const std::string& folder) {
  std::vector<std::string> files;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return files;
  while (const dirent* entry = ::readdir(dir))
    if (IsDescriptionFile(entry->d_name)) files.push_back(entry->d_name);
  ::closedir(dir);
  std::sort(files.begin(), files.end());
  return files;
}

bool IsRegisteredAs(const std::string& fileName) {
  KQ_TUnboundedCollection<VormDomainHandle>& list = GetDomainRegistry().getMainList();
  for (std::uint32_t i = 0; i < list.Length(); ++i)
    if (::strcasecmp((list.ItemAt(i)->getName().str() + ".dom").c_str(), fileName.c_str()) == 0) return true;
  return false;
}

void LoadDataServiceDomains(KQ_TUnboundedCollection<VormStatus>& statuses) {
  if (Loaders().loadDataServiceDomains == nullptr) return;
  VormStatus status;
  Loaders().loadDataServiceDomains(status);
  // Kept in the start-up list: the loader shows nothing itself.
  if (!status.isOk()) statuses.Append(status);
}

void UnloadBridgeDomains() {
  std::vector<VormString> names;
  KQ_TUnboundedCollection<VormDomainHandle>& list = GetDomainRegistry().getMainList();
  for (std::uint32_t i = 0; i < list.Length(); ++i)
    if (list.ItemAt(i)->isDaskinDomain()) names.push_back(list.ItemAt(i)->getName());
  for (const VormString& name : names) {
    CleanDomainByName(name);
    UnloadDomainByName(name);
  }
}

void LoadBridgeDomains() {
  if (Loaders().loadBridgeDomains == nullptr) return;
  const std::string key = "CLASSES_ROOT\\" + LoadResourceString(kResBridgeProgId).str();
  if (!RegistryKeyExists(key.c_str())) return;
  // A status of its own: the bridge's domains do not depend on the data
  // services, and one status shared with their load would unload every
  // bridge domain for a data-service failure and show that failure again.
  VormStatus status;
  Loaders().loadBridgeDomains(status);
  if (status.isOk()) return;
  UnloadBridgeDomains();
  ShowWarning(status.getText());
}

// Only 32 legacy domains can have a library bound; the others are named at
// start-up rather than failing later one request at a time.
void ReportDomainsBeyondLimit(KQ_TUnboundedCollection<VormStatus>& statuses) {
  int legacy = 0;
  KQ_TUnboundedCollection<VormDomainHandle>& list = GetDomainRegistry().getMainList();
  for (std::uint32_t i = 0; i < list.Length(); ++i) {
    if (dynamic_cast<vorm::legacy::VormRemoteDomain*>(list.ItemAt(i)->getDomain()) == nullptr) continue;
    if (++legacy > vorm::legacy::kDomainLibraryLimit)
      statuses.Append(VormStatus(kStatusNotAvailable, kMsgTooManyDomainLibraries, list.ItemAt(i)->getName()));
  }
}

void LoadLegacySchema(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, int mode,
                      VormStatus& status) {
  vorm::legacy::VormRemoteObject::getSchema(cls, arguments, status);
}

}  // namespace

const RemoteDomainLoaders& GetRemoteDomainLoaders() { return Loaders(); }

void SetRemoteDomainLoaders(const RemoteDomainLoaders& loaders) { Loaders() = loaders; }

void LoadLegacySchemaFile(KQ_TUnboundedCollection<VormStatus>& statuses, const VormString& folder,
                          const VormString& fileName) {
  const VormString path(folder.str() + "/" + fileName.str());
  vorm::legacy::LegacySchemaReader reader;
  VormStatus status;
  reader.parse(status, path);
  if (!status.isOk())
    statuses.Append(VormStatus(kStatusCommandFailed, kMsgDomainFileNotRead, path, status.getText()));
}

void LoadLegacyDomainFiles(KQ_TUnboundedCollection<VormStatus>& statuses) {
  bool defined = false;
  const std::string folder = vorm::legacy::LegacyDomainsFolder(defined);
  // Without VORM_HOME there is no domains folder to read: said so, rather
  // than reading a "domains" folder at the root of the file system, where no
  // installation puts its description files; the user learns why no legacy
  // domain loads.
  if (!defined) {
    statuses.Append(VormStatus(kStatusNotAvailable, kMsgHomeFolderNotSet));
    std::cerr << "*** LoadRegisteredDomains: " << statuses.Last().getText().c_str() << std::endl;
    return;
  }
  for (const std::string& file : DescriptionFiles(folder))
    if (!IsRegisteredAs(file)) LoadLegacySchemaFile(statuses, VormString(folder), VormString(file));
  ReportDomainsBeyondLimit(statuses);
}

void LoadRegisteredDomains(KQ_TUnboundedCollection<VormStatus>& statuses) {
  InstallLegacySchemaLoader();
  LoadDataServiceDomains(statuses);
  LoadBridgeDomains();
  LoadLegacyDomainFiles(statuses);
}

void InstallLegacySchemaLoader() {
  RemoteSchemaServices services = GetRemoteSchemaServices();
  services.loadLegacySchema = &LoadLegacySchema;
  SetRemoteSchemaServices(services);
}

}  // namespace vorm::remote
