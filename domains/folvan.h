// The file-system domain ("Folvan", also reached as "Unix") as the add-in
// reaches it: the domain of that name in the registry and its class
// "DirectoryObject", of which script classes make their objects.
#pragma once

#include "domains/class.h"
#include "domains/domainhandle.h"

class VormStatus;

// The registered "Folvan" domain, looked up again on every call; the status
// reports a failed look-up.
VormDomainHandle FolvanDomainHandle(VormStatus& status);
// The class "DirectoryObject" of that domain. Once found it is kept while
// its domain lives; until then every call looks it up again and reports the
// failure of that look-up.
VormClass FolvanDirectoryObjectClass(VormStatus& status);

namespace vorm::domains {

// Forgets the kept handles. For tests.
void ResetFolvanHandles();

}  // namespace vorm::domains
