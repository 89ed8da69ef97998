// The services the version-control adapter's types share: the words of
// the tool's enumerations, the date text, the last component of a tool
// path, the tool's two programs and its command line, and the default
// region from the registry.
#pragma once

#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/win/process.h"

namespace kestrove {

// The words of the tool's enumerations; empty text for an unlisted value.
std::string ScopeText(long value);
std::string ConstraintText(long value);
std::string TriggerActionKindText(long value);
std::string TriggerInclusionText(long value);
std::string OperationKindText(long value);

// "%Y-%m-%d %H:%M:%S %A" of a date, the weekday's full English name
// whatever the user's locale, so that a date text written into a locator
// finds the same record on any machine.
std::string FormatDateText(DATE date);

// The last component of a tool path: before the first "@@", trailing
// backslashes dropped, after the last backslash.
std::string LeafNameOfPath(const std::string& path);

// The tool's programs, started from the folder the tool's registration
// wrote (Kestrove::kProgramFolderValue), which must be an absolute path;
// the object's text is one argument, whatever it holds, and no shell or
// search path is involved: an object's text is the repository users', and
// must never change which program runs or what it does. Neither waits for
// the program. A program that
// cannot be started raises message 6842 with the program and its arguments.
void ShowDetailsProgram(const std::string& text);
void ShowGraphicalDescribe(const std::string& text);
// The arguments each of them starts (the program's absolute path first).
std::vector<std::string> DetailsProgramArguments(const std::string& text);
std::vector<std::string> DescribeProgramArguments(const std::string& text);
// Starts `arguments` as the viewers do; the process handle, or message
// 6842. `options` lets a caller keep the program's output.
HANDLE StartToolProgram(const std::vector<std::string>& arguments, const vorm::win::ProcessOptions& options);

// Runs one command of the tool's command line and answers its output. A
// tool that cannot be reached or a failing command is raised as its COM
// error: a caller tells a failure apart from an empty answer.
_bstr_t RunToolCommand(const _bstr_t& command);
// Drops the process-wide command-line object (the adapter instance's end).
void ReleaseToolCommandLine();

// The user's default region: HKEY_LOCAL_MACHINE\<tool key>, value
// "Region". Empty text when the key or the value does not exist; a value
// that cannot be read whole, or is not text, raises its failure.
std::string DefaultRegion();

}  // namespace kestrove
