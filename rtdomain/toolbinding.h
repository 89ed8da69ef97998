// The process's binding to the modelling tool: the application object that
// every element reaches the tool through (ToolApplication), and whether
// this library started that tool. A tool the library started belongs to
// the binding and is told to exit when the binding ends ("#Clean#", or the
// library going away); a tool found running belongs to its user and is
// only let go.
#pragma once

#include "rtdomain/tool.h"

namespace vorm::rt {

// The tool's class name. ProgIDs are looked up without regard to case, so
// "ZeltRT.application" names the same class; one spelling serves the
// binding and the selection reader alike.
inline constexpr char kToolProgId[] = "ZeltRT.Application";

// The running tool's application object; null when no tool runs.
ToolObject FindRunningTool();

// Binds the tool when no binding is held: a running tool first, else a new
// one, which the binding then owns. `started` tells whether a new tool was
// started by this call. False when no tool could be had.
bool BindTool(bool& started);

// Whether a binding is held.
bool ToolBound();

// Takes a running tool as the binding when none is held. Either way the
// tool is its user's from now on: "#Clean#" lets it run, even when the
// library started it.
void AdoptRunningTool(const ToolObject& application);

// Ends the binding; a tool the library started is told to exit first.
// Nothing happens without a binding.
void ReleaseTool();

}  // namespace vorm::rt
