// Start-up and shut-down of the data-services domains (startup.h).
#include "remote/kdvi/startup.h"

#include <iostream>

#include "commands/remoteschema.h"
#include "platform/com/runtime.h"
#include "remote/kdvi/containers.h"
#include "remote/kdvi/loader.h"
#include "remote/kdvi/session.h"

namespace vorm::kdvi {

void InstallKdviSchemaServices() {
  RemoteSchemaServices services = GetRemoteSchemaServices();
  services.resolveKdviOpenClass = &LoadContainerTypesForOpen;
  services.loadKdviClassSchema = [](const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                                    int mode, VormStatus& status) {
    LoadDynamicTypeContainer(cls, arguments, mode, status);
  };
  SetRemoteSchemaServices(services);
}

void StartDataServiceDomains(VormStatus& status) {
  InstallKdviSchemaServices();
  // Without the core installed there are no data-service domains, and
  // that is no failure of the start-up: an OPEN over such a domain says
  // that the domain is unknown.
  CLSID core{};
  if (FAILED(CLSIDFromProgID(kCoreProgId, &core))) {
    std::cerr << "The data-services core KDVICore.Session is not installed: no data-service domains\n";
    status = OkStatus();
    return;
  }
  VormKDVIDomainLoader::instance().loadDomains(status);
}

void StopDataServiceDomains() { ReleaseDataServicesSession(); }

}  // namespace vorm::kdvi
