// The members of the tool's object kinds of one area: collaborations,
// capsules, ports, protocols, connectors, interactions and messages.
// Included by rtkinds.h only; a namespace of member constants per kind, as
// there (an existing namespace of rtkinds.h may be reopened here).
#pragma once

namespace vorm::rtkinds {

}  // namespace vorm::rtkinds
