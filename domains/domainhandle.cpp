/*
 * Forwards calls on handles to the domains behind them, keeps the list of registered domains, and
 * refreshes, cleans or destroys those domains by name or all together. getDomain resolves the link
 * anew on each call and the forwarding methods go through it, so a call on a dead or empty handle
 * lands on the placeholder. Name searches and the process-wide loops use LiveDomain instead,
 * because they must pass over dead entries and not act on the placeholder in their stead. When a
 * single domain is removed, its list entry goes before the domain is deleted; DestroyAllDomains
 * empties the list afterwards.
 */
#include "domains/domainhandle.h"

#include <vector>

#include "base/kq/quicksort.h"
#include "base/messageids.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "domains/domain.h"

namespace {

// Released at exit when shut-down has not destroyed it.
std::unique_ptr<VormUndefinedDomain>& UndefinedDomainPointer() {
  static std::unique_ptr<VormUndefinedDomain> domain;
  return domain;
}

// A live registered domain behind a handle of the main list, or null when
// that domain was destroyed behind the registry's back.
VormAbstractDomain* LiveDomain(const VormDomainHandle& handle) {
  return handle.isLive() ? handle.getDomain() : nullptr;
}

}  // namespace

namespace vorm::domains {

// The placeholder stays owned by the static pointer, so callers must not delete it. After
// DestroyAllDomains has reset that pointer, the next call builds a new placeholder, and an address
// kept from before is invalid.
VormAbstractDomain* UndefinedDomain() {
  std::unique_ptr<VormUndefinedDomain>& domain = UndefinedDomainPointer();
  if (!domain) {
    VormStatus status;
    domain = std::make_unique<VormUndefinedDomain>(status);
  }
  return domain.get();
}

}  // namespace vorm::domains

// --- VormDomainHandle ---

VormDomainHandle::VormDomainHandle(const VormString& name, VormStatus& status) { lookup(name, status); }

// Shares the domain's own link object and not the bare pointer, so clearing that one link reaches
// all copies of the handle. A null domain leaves the link empty, which means the undefined domain.
VormDomainHandle::VormDomainHandle(VormAbstractDomain* domain) {
  if (domain != nullptr) link_ = domain->link();
}

// Handles whose domains have died compare equal to each other and to a default handle, since they
// all take their name from the placeholder.
bool VormDomainHandle::operator==(const VormDomainHandle& other) const { return getName() == other.getName(); }

// The handle is replaced even when the search fails: it then drops its earlier domain and becomes
// undefined, and the status tells why.
void VormDomainHandle::lookup(const VormString& name, VormStatus& status) {
  *this = VormDomainRegistry::instance().findDomain(status, name);
}

// This handle has no link, so it stays usable when DestroyAllDomains drops the placeholder and a
// later call makes another.
const VormDomainHandle& VormDomainHandle::undefinedHandle() {
  static const VormDomainHandle undefined;
  return undefined;
}

// The pointer is borrowed and good only while the domain lives. Ask the handle again after
// anything that may remove domains.
VormAbstractDomain* VormDomainHandle::getDomain() const {
  if (link_ && link_->domain != nullptr) return link_->domain;
  return vorm::domains::UndefinedDomain();
}

// A default handle gives true because it has no link to lose; a handle to a deleted domain gives
// false, although both answer with the same name.
bool VormDomainHandle::isLive() const { return !link_ || link_->domain != nullptr; }

VormString VormDomainHandle::getName() const { return getDomain()->getName(); }
VormString VormDomainHandle::getAlias() const { return getDomain()->getAlias(); }
VormString VormDomainHandle::getAka() const { return getDomain()->getAka(); }
bool VormDomainHandle::isExternal() const { return getDomain()->isExternal(); }
bool VormDomainHandle::isKdviDomain() const { return getDomain()->isKdviDomain(); }
bool VormDomainHandle::isDaskinDomain() const { return getDomain()->isDaskinDomain(); }

KQ_TUnboundedCollection<VormClass>& VormDomainHandle::getClasses() const { return getDomain()->getClasses(); }

VormClassDefinition* VormDomainHandle::lookupClass(const VormString& name, VormStatus& status) const {
  return getDomain()->lookupClass(name, status);
}

// The sorter works on the collection that getClasses returns by reference, so the new order is not
// private to this handle.
void VormDomainHandle::sortClasses(int (*lessThan)(const VormClass*, const VormClass*)) const {
  KQ_TQuickSort<VormClass> sorter(lessThan);
  sorter.Sort(getDomain()->getClasses());
}

VormString VormDomainHandle::getSchemaConnector() const { return getDomain()->getSchemaConnector(); }
// The const covers only the handle's link; the domain itself is changed, for everyone who reaches
// it.
void VormDomainHandle::setSchemaConnector(const VormString& text) const { getDomain()->setSchemaConnector(text); }

VormObject VormDomainHandle::makeObjectFromId(const VormClass& cls, const VormString& id, VormStatus& status) const {
  return getDomain()->makeObjectFromId(cls, id, status);
}

VormObject VormDomainHandle::makeObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                                        VormStatus& status, int mode) const {
  return getDomain()->makeObject(cls, arguments, status, mode);
}

VormAttributeValue VormDomainHandle::getGraphicAttributeValue(const VormAttribute& attribute,
                                                              VormAbstractObject& object, const VormGraphic& graphic,
                                                              VormStatus& status) const {
  return getDomain()->getGraphicAttributeValue(attribute, object, graphic, status);
}

VormAttributeValue VormDomainHandle::getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                                       VormStatus& status) const {
  return getDomain()->getAttributeValue(attribute, object, status);
}

VormValue VormDomainHandle::getValue(const VormAttribute& attribute, VormAbstractObject& object,
                                     VormStatus& status) const {
  return getDomain()->getValue(attribute, object, status);
}

VormObject VormDomainHandle::getUnaryRelatedObject(const VormRelation& relation, VormAbstractObject& object,
                                                   VormStatus& status) const {
  return getDomain()->getUnaryRelatedObject(relation, object, status);
}

VormObjectSet& VormDomainHandle::getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation,
                                                       VormAbstractObject& object, VormStatus& status,
                                                       const VormString& text1, const VormString& text2) const {
  return getDomain()->getNaryRelatedObjects(result, relation, object, status, text1, text2);
}

// --- VormDomainRegistry ---

VormDomainRegistry& VormDomainRegistry::instance() {
  static VormDomainRegistry registry;
  return registry;
}

VormDomainRegistry& GetDomainRegistry() { return VormDomainRegistry::instance(); }

// The handle is built from domain->link(), so a domain must have its link ready before its
// constructor calls this. A name may be registered twice; findDomain then answers with the earlier
// entry.
void VormDomainRegistry::registerDomain(VormAbstractDomain* domain) { mainList_.Append(VormDomainHandle(domain)); }

VormDomainHandle VormDomainRegistry::findDomain(VormStatus& status, const VormString& name) {
  status = OkStatus();
  VormString wanted = name == "Unix" ? VormString("Folvan") : name;
  // The first match in list order wins, whichever field it is in: if the first domain has the
  // alias "A" and the second is named "A", a search for "A" gives the first. Case matters.
  for (std::uint32_t i = 0; i < mainList_.Length(); ++i) {
    VormAbstractDomain* domain = LiveDomain(*mainList_.ItemAt(i));
    if (domain == nullptr) continue;
    // An empty alias or AKA field stands for no name at all: compared as
    // the empty text, it would hand a stored command with an empty domain
    // name to whichever domain happens to have no alias.
    if (domain->getName() == wanted || (!domain->aliasField().isEmpty() && domain->aliasField() == wanted) ||
        (!domain->akaField().isEmpty() && domain->akaField() == wanted))
      return *mainList_.ItemAt(i);
  }
  // The message carries the substituted name, so a failed search for "Unix" reports "Folvan".
  status = VormStatus(kStatusNotAvailable, kMsgNotFound, wanted);
  return VormDomainHandle::undefinedHandle();
}

int VormDomainRegistry::removeDomain(const VormDomainHandle& handle) {
  // The handle itself may live in the main list: keep what it points at.
  VormDomainHandle target = handle;
  VormStatus ignored;
  // The search must come before the entry is removed, because findDomain looks only in the main
  // list. The copy in `found` shares the link and still reaches the domain after Remove.
  VormDomainHandle found = findDomain(ignored, target.getName());
  for (std::uint32_t i = 0; i < mainList_.Length(); ++i) {
    if (*mainList_.ItemAt(i) == target) {
      mainList_.Remove(i);
      break;
    }
  }
  // The placeholder belongs to its static pointer and must not be deleted here. It turns up when
  // the search failed, for example because the handle's domain had already died.
  if (found.getName() != "Undefined") delete found.getDomain();
  return 1;
}

// --- Process-wide operations ---

void RefreshAllDomains() {
  auto& list = GetDomainRegistry().getMainList();
  for (std::uint32_t i = 0; i < list.Length(); ++i)
    if (VormAbstractDomain* domain = LiveDomain(*list.ItemAt(i))) domain->refresh();
}

// Goes through findDomain, so an alias, an AKA name and "Unix" work too, in exact case. Without
// the status test an unknown name would refresh the placeholder.
void RefreshDomainByName(const VormString& name) {
  VormStatus status;
  VormDomainHandle handle = GetDomainRegistry().findDomain(status, name);
  if (status.isOk()) handle.getDomain()->refresh();
}

void CleanAllDomains() {
  auto& list = GetDomainRegistry().getMainList();
  for (std::uint32_t i = 0; i < list.Length(); ++i)
    if (VormAbstractDomain* domain = LiveDomain(*list.ItemAt(i))) domain->clean();
}

namespace {

// Compares only the domain name, with both sides in upper case: "folvan" finds "Folvan", but
// aliases and AKA names are not tried. The index holds only until the list changes; -1 means no
// live match.
std::int32_t PositionByName(const VormString& name) {
  auto& list = GetDomainRegistry().getMainList();
  VormString wanted = ToUpper(name);
  for (std::uint32_t i = 0; i < list.Length(); ++i) {
    VormAbstractDomain* domain = LiveDomain(*list.ItemAt(i));
    if (domain != nullptr && ToUpper(domain->getName()) == wanted) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace

void CleanDomainByName(const VormString& name) {
  std::int32_t position = PositionByName(name);
  if (position >= 0)
    GetDomainRegistry().getMainList().ItemAt(static_cast<std::uint32_t>(position))->getDomain()->clean();
}

// The pointer is fetched first because Remove takes the handle away, and the domain is deleted
// last so that its destructor meets a list without it.
void UnloadDomainByName(const VormString& name) {
  std::int32_t position = PositionByName(name);
  if (position < 0) return;
  auto& list = GetDomainRegistry().getMainList();
  VormAbstractDomain* domain = list.ItemAt(static_cast<std::uint32_t>(position))->getDomain();
  list.Remove(static_cast<std::uint32_t>(position));
  delete domain;
}

void DestroyAllDomains() {
  auto& list = GetDomainRegistry().getMainList();
  // Collect first: a domain's destructor must not see a half-walked list.
  std::vector<VormAbstractDomain*> domains;
  for (std::uint32_t i = 0; i < list.Length(); ++i)
    if (VormAbstractDomain* domain = LiveDomain(*list.ItemAt(i))) domains.push_back(domain);
  // Entries stay in the list while their domains die; LiveDomain passes over those whose link is
  // cleared. The placeholder is released last, since handles to dead domains may still ask for it
  // during this loop.
  for (VormAbstractDomain* domain : domains) delete domain;
  list.Clear();
  UndefinedDomainPointer().reset();
}
