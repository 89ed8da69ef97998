// Dynamic type containers of data-service domains (containers.h).
#include "remote/kdvi/containers.h"

#include <exception>

#include "base/messageids.h"
#include "domains/attribute.h"
#include "domains/extensionfile.h"
#include "remote/kdvi/comtext.h"
#include "remote/kdvi/credentials.h"
#include "remote/kdvi/kdvidomain.h"
#include "remote/kdvi/loader.h"
#include "remote/kdvi/locate.h"
#include "remote/kdvi/values.h"

namespace vorm::kdvi {

namespace {

// Domains whose classes never come from a container. The file-system
// domain is one: every file is its own top container and offers the
// domain's own types, so binding to it would only drop, at each OPEN of
// another file, the classes the template's commands hold.
constexpr const char* kNoContainerDomains[] = {"Mox", "Folvan"};

bool LoadsNoContainer(const VormString& domain) {
  for (const char* name : kNoContainerDomains)
    if (domain == name) return true;
  return false;
}

struct ContainerRow {
  const char* domain;
  const char* containerClass;
  const char* argument;
  int type;
};
constexpr ContainerRow kContainers[] = {
    {"Murrel", "MurqDatabase", "Name", VormValue::String},
    {"Sarv", "Project", "Path", VormValue::Filename},
    {"Zelt", "Model", "Path", VormValue::Filename},
    {"Gorvane", "Project", "Path", VormValue::Filename},
};

VormKDVIDomain* KdviDomainOf(const VormDomainHandle& handle) {
  return dynamic_cast<VormKDVIDomain*>(handle.getDomain());
}

void ApplyExtensions(const VormString& domain, VormStatus& status) {
  LoadDomainExtensions(status, domain);
  if (!status.isOk()) Log(status.getCodeMessage().str() + ": " + status.getText().str() + "\n");
}

}  // namespace

IArtifactPtr GetTopContainer(IArtifact* artifact) {
  IArtifactPtr top(artifact);
  for (IArtifactPtr up = top->GetContainer(); up; up = up->GetContainer()) top = up;
  return top;
}

IArtifactPtr GetDynamicTypeContainer(int mode, const VormClass& cls,
                                     const KQ_TCollection<VormAttributeValue>& arguments, VormStatus& status) {
  try {
    return GetTopContainer(locateArtifact(mode, cls, arguments).artifact);
  } catch (const VormStatus& thrown) {
    status = thrown;
  } catch (const _com_error& error) {
    status = OpenFailure(cls, VormString());
    Log(Format("Unable to evaluate OPEN command for domain %s in function GetDynamicTypeContainer\nClass name : %s\n"
               "Exception message : %s\n",
               cls.getDomain().getName(), cls.getName(), MaskPasswordText(Description(error))));
  } catch (const std::exception&) {
    status = OpenFailure(cls, VormString());
    Log(Format("Unable to evaluate OPEN command for domain %s in function GetDynamicTypeContainer\nClass name : %s\n",
               cls.getDomain().getName(), cls.getName()));
  }
  return IArtifactPtr();
}

void LoadDynamicTypeContainer(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, int mode,
                              VormStatus& status) {
  status = OkStatus();
  VormDomainHandle handle = cls.getDomain();
  if (LoadsNoContainer(handle.getName())) return;
  VormKDVIDomain* domain = KdviDomainOf(handle);
  if (domain == nullptr) return;
  IArtifactPtr container = GetDynamicTypeContainer(mode, cls, arguments, status);
  if (!status.isOk() || !container) return;
  IArtifactPtr current = domain->getRootArtifact();
  if (current) {
    if (IUnknownPtr(current) == IUnknownPtr(container)) return;
    VormStatus a;
    VormStatus b;
    if (GetObjectID(a, current) == GetObjectID(b, container) && a.isOk() && b.isOk()) return;
  }
  VormString name = handle.getName();
  VormKDVIDomainLoader::instance().rebindDomain(*domain, container, status);
  if (status.isOk()) ApplyExtensions(name, status);
}

bool LoadContainerTypesForOpen(const VormDomainHandle& handle, const VormString& argument) {
  const ContainerRow* row = nullptr;
  for (const ContainerRow& candidate : kContainers)
    if (handle.getName() == candidate.domain) row = &candidate;
  VormKDVIDomain* domain = KdviDomainOf(handle);
  if (row == nullptr || domain == nullptr) return false;
  try {
    VormStatus status;
    VormClass cls(handle, row->containerClass, status);
    if (!status.isOk()) return false;
    KQ_TUnboundedCollection<VormAttributeValue> arguments;
    arguments.Append(VormAttributeValue(VormAttribute(row->argument, row->type, cls),
                                        VormValue(argument, row->type == VormValue::Filename)));
    IArtifactPtr artifact = locateArtifact(VormObject::ConnectorMode, cls, arguments).artifact;
    if (!artifact) return false;
    VormString name = handle.getName();
    VormKDVIDomainLoader::instance().rebindDomain(*domain, artifact, status);
    if (!status.isOk()) return false;
    ApplyExtensions(name, status);
    return true;
  } catch (const VormStatus&) {
    return false;
  } catch (const _com_error&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vorm::kdvi
