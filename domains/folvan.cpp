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
  // A kept class whose domain was unloaded answers as undefined: find the
  // class again rather than hand out a class of a domain that is gone.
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
