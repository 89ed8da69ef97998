// Start-up and shut-down of the data-services domains (startup.h).
#include "remote/kdvi/startup.h"

#include "commands/remoteschema.h"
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
  VormKDVIDomainLoader::instance().loadDomains(status);
}

void StopDataServiceDomains() { ReleaseDataServicesSession(); }

}  // namespace vorm::kdvi
