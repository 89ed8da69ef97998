// The legacy domain libraries of a build, installed into the home folder.
//
// The add-in binds a legacy domain's library by name in the home's domains
// folder, beside the domain's description file. Set-up links there every
// library of the library folder that exports Query and whose description
// file the domains folder holds ("<name>.dom" for "lib<name>.so"), so that
// the domain the description announces finds the library the build made.
// A link rather than a copy, as for the macro library: the installed
// library is always the build's, and unregistering removes only links that
// lead into the library folder, never a file a user put there. The domains
// folder is the installation's, shared by its users: beside each link a
// list ("<link>.users", written under a lock on the folder) names the users
// whose set-up uses it, a user's unregistering takes that user off the
// list, and the link goes only with its last user.
#pragma once

#include <ostream>
#include <string>

namespace vorm::setup {

// Why the domain libraries cannot be linked (the domains folder cannot be
// written in, or a link's place holds a file that is not the set-up
// program's link); empty when they can, or when there is none to link.
// Set-up asks before it writes anything, since the domains folder is the
// installation's and may be another user's to write.
std::string WhyDomainLibrariesUnlinkable(const std::string& libraryFolder, const std::string& homeFolder);

// Links the domain libraries; false when one could not be linked.
bool InstallDomainLibraries(const std::string& libraryFolder, const std::string& homeFolder, std::ostream& out);

// Removes the links to the library folder's domain libraries that this
// user's set-up made.
void UninstallDomainLibraries(const std::string& libraryFolder, const std::string& homeFolder, std::ostream& out);

}  // namespace vorm::setup
