// What the add-in calls to start and stop its data-services domains: at
// start-up the core's domains are registered and the OPEN class and schema
// operations are installed for the command model; at shut-down, after the
// domains are cleaned, the artifact cache is emptied and the session
// released.
#pragma once

#include "base/status.h"

namespace vorm::kdvi {

// Registers the data-service domains (status: a whole-load failure, for
// the caller to show) and installs the remote-schema operations.
void StartDataServiceDomains(VormStatus& status);
// Installs only the remote-schema operations (start-up does it too).
void InstallKdviSchemaServices();
// After the domains are cleaned.
void StopDataServiceDomains();

}  // namespace vorm::kdvi
