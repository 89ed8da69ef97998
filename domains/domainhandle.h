// Domain handles and the process-wide domain registry.
//
// The registry owns every registered domain; everybody else reaches a domain
// through a `VormDomainHandle`. A handle never dangles: it follows a link
// that the domain clears when it is destroyed, and a handle whose domain is
// gone (or whose look-up failed) answers as the undefined placeholder domain
// "Undefined".
#pragma once

#include <memory>

#include "base/kq/collection.h"
#include "base/vormstring.h"

class VormAbstractDomain;
class VormAbstractObject;
class VormAttribute;
class VormAttributeValue;
class VormValue;
class VormClass;
class VormClassDefinition;
class VormGraphic;
class VormObject;
class VormObjectSet;
class VormRelation;
class VormStatus;

// What a handle points through; the domain clears `domain` when it dies.
struct VormDomainLink {
  VormAbstractDomain* domain = nullptr;
};

class VormDomainHandle {
 public:
  // The undefined domain.
  VormDomainHandle() = default;
  // `lookup` of the name.
  VormDomainHandle(const VormString& name, VormStatus& status);
  explicit VormDomainHandle(VormAbstractDomain* domain);
  VormDomainHandle(const VormDomainHandle&) = default;
  VormDomainHandle& operator=(const VormDomainHandle&) = default;
  ~VormDomainHandle() = default;

  // Equal when the domains' names are equal byte for byte.
  bool operator==(const VormDomainHandle& other) const;
  bool operator!=(const VormDomainHandle& other) const { return !(*this == other); }

  void lookup(const VormString& name, VormStatus& status);
  static const VormDomainHandle& undefinedHandle();

  // The domain pointed at: the registered one while it lives, else the
  // undefined domain. Never null.
  VormAbstractDomain* getDomain() const;
  // True while the handle's own domain lives (the undefined domain counts).
  bool isLive() const;

  VormString getName() const;
  VormString getAlias() const;
  VormString getAka() const;
  bool isExternal() const;
  bool isKdviDomain() const;
  bool isDaskinDomain() const;

  KQ_TUnboundedCollection<VormClass>& getClasses() const;
  VormClassDefinition* lookupClass(const VormString& name, VormStatus& status) const;
  void sortClasses(int (*lessThan)(const VormClass*, const VormClass*)) const;
  VormString getSchemaConnector() const;
  void setSchemaConnector(const VormString& text) const;

  VormObject makeObjectFromId(const VormClass& cls, const VormString& id, VormStatus& status) const;
  VormObject makeObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, VormStatus& status,
                        int mode) const;
  VormAttributeValue getGraphicAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                              const VormGraphic& graphic, VormStatus& status) const;
  VormAttributeValue getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                       VormStatus& status) const;
  VormValue getValue(const VormAttribute& attribute, VormAbstractObject& object, VormStatus& status) const;
  VormObject getUnaryRelatedObject(const VormRelation& relation, VormAbstractObject& object, VormStatus& status) const;
  VormObjectSet& getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation, VormAbstractObject& object,
                                       VormStatus& status, const VormString& text1, const VormString& text2) const;

 private:
  // Null: the undefined domain, whichever is current.
  std::shared_ptr<VormDomainLink> link_;
};

class VormDomainRegistry {
 public:
  static VormDomainRegistry& instance();

  // The registered domains in the order of registration.
  KQ_TUnboundedCollection<VormDomainHandle>& getMainList() { return mainList_; }

  // The domain of that name, alias or AKA name ("Unix" is looked up as
  // "Folvan"); otherwise kStatusNotAvailable (kMsgNotFound) and the undefined
  // domain.
  VormDomainHandle findDomain(VormStatus& status, const VormString& name);
  // Takes the handle out of the main list and destroys its domain. Always 1.
  int removeDomain(const VormDomainHandle& handle);

  // Called by a domain's constructor.
  void registerDomain(VormAbstractDomain* domain);

 private:
  VormDomainRegistry() = default;
  KQ_TUnboundedCollection<VormDomainHandle> mainList_;
};

VormDomainRegistry& GetDomainRegistry();
void RefreshAllDomains();
void RefreshDomainByName(const VormString& name);
void CleanAllDomains();
void CleanDomainByName(const VormString& name);
void UnloadDomainByName(const VormString& name);
void DestroyAllDomains();

namespace vorm::domains {

// The undefined placeholder domain, made on first use.
VormAbstractDomain* UndefinedDomain();

}  // namespace vorm::domains
