// Files and folders a process makes for its own work and removes again when
// it is done with them (pictures drawn for one report, a copy handed to a
// viewer), named so that a later process can tell whose they are: a prefix
// of the maker's, its process number and "-" ("vorm-details-1234-Ab12Cd").
// A process that is killed leaves its own behind; a later one removes those
// whose process no longer runs.
#pragma once

#include <sys/types.h>

#include <string>

namespace vorm::win {

// `prefix` followed by this process's number and "-".
std::string ProcessTaggedName(const std::string& prefix);

// The process number in a name ProcessTaggedName made with `prefix`; 0
// when `name` is not one.
pid_t TaggingProcess(const std::string& name, const std::string& prefix);

// No process of that number runs on this machine (this process runs).
bool ProcessEnded(pid_t pid);

// Removes the entries of `folder` named by ProcessTaggedName with `prefix`
// for a process that has ended: regular files, and folders with the files
// in them (a folder holding a folder stays). Only entries of this user are
// touched, and no symbolic link is followed. Failures are passed over: what
// is left is removed by a later call.
void RemoveEntriesOfEndedProcesses(const std::string& folder, const std::string& prefix);

}  // namespace vorm::win
