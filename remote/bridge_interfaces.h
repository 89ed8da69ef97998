// The interfaces of the remote data bridge that the add-in calls. The
// bridge server owns the contract, so it is declared with the server; the
// remote domains, the command model and the domains include it through this
// header.
#pragma once

#include "platform/bridge/client_interfaces.h"
