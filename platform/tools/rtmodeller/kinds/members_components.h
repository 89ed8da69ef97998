// The members of the tool's object kinds of one area: components, component
// packages and instances, deployment packages, processors and devices.
// Included by rtkinds.h only; a namespace of member constants per kind, as
// there (an existing namespace of rtkinds.h may be reopened here).
#pragma once

namespace vorm::rtkinds {

}  // namespace vorm::rtkinds
