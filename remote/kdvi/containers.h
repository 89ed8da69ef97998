// Dynamic type containers: an OPEN on a data-service domain may bind the
// domain to the artifact at the top of the container chain of what it
// opens (a database, a project, a model), whose types then become the
// domain's classes. The domain is loaded again only when that container
// differs from the current root.
#pragma once

#include "base/kq/collection.h"
#include "base/status.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "domains/value.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::kdvi {

IArtifactPtr GetTopContainer(IArtifact* artifact);
IArtifactPtr GetDynamicTypeContainer(int mode, const VormClass& cls,
                                     const KQ_TCollection<VormAttributeValue>& arguments, VormStatus& status);
void LoadDynamicTypeContainer(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, int mode,
                              VormStatus& status);
bool LoadContainerTypesForOpen(const VormDomainHandle& domain, const VormString& argument);

}  // namespace vorm::kdvi
