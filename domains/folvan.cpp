#include "domains/folvan.h"

#include "base/status.h"

namespace {

VormDomainHandle& DomainHandle() {
  static VormDomainHandle handle;
  return handle;
}

VormClass& KeptClass() {
  static VormClass kept;
  return kept;
}

}  // namespace

VormDomainHandle FolvanDomainHandle(VormStatus& status) {
  DomainHandle().lookup("Folvan", status);
  return DomainHandle();
}

VormClass FolvanDirectoryObjectClass(VormStatus& status) {
  status = OkStatus();
  VormClass& kept = KeptClass();
  // Only a class that was found is kept. A failed look-up is tried again at
  // the next call, so a file-system domain registered later is found, and a
  // missing class is never answered with the undefined class and a good
  // status. A kept class whose domain was unloaded answers as undefined:
  // it is found again rather than a class of a domain that is gone.
  if (!kept.isNull() && kept != VormClass::undefinedClass()) return kept;
  VormDomainHandle domain = FolvanDomainHandle(status);
  if (!status.isOk()) return VormClass::undefinedClass();
  VormClass found(domain, "DirectoryObject", status);
  if (!status.isOk()) return VormClass::undefinedClass();
  kept = found;
  return kept;
}

namespace vorm::domains {

void ResetFolvanHandles() {
  DomainHandle() = VormDomainHandle();
  KeptClass() = VormClass();
}

}  // namespace vorm::domains
