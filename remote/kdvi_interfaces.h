// The interfaces of the data-services core that the add-in calls as its
// client. The core owns the contract, so it is declared with the core; the
// remote domains, the command model and the domains include it through this
// header.
#pragma once

#include "platform/kdvicore/client_interfaces.h"
