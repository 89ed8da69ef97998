// Rooting bridge domains for OPEN commands: the tools whose classes depend on
// what is opened (a change-request database, a requirements project, a
// model, a test-manager project) get their classes from the artifact an OPEN
// names. Installed in the command model's remote-schema services by
// StartBridgeDomains.
#pragma once

#include "base/kq/collection.h"
#include "base/status.h"
#include "domains/domainhandle.h"
#include "domains/value.h"

namespace vorm::remote {

// For the four tools, roots the domain at the artifact the stored OPEN's
// first argument names; true when it did. Every failure answers false.
bool SelectBridgeDomainRoot(const VormDomainHandle& domain, const VormString& value);
// Roots the class's domain at the top container of the artifact the OPEN's
// arguments locate; the status reports a failure.
void LoadBridgeDynamicSchema(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, int mode,
                             VormStatus& status);

}  // namespace vorm::remote
