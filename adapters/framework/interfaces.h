// The COM interfaces an adapter implements and the core interfaces it calls
// back. The core owns the contract, so it is declared with the core; the
// framework and every adapter include it through this header.
#pragma once

#include "platform/kdvicore/adapter_interfaces.h"
