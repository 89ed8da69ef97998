// The data-service domain object (kdvidomain.h).
#include "remote/kdvi/kdvidomain.h"

#include "base/messageids.h"
#include "remote/kdvi/comtext.h"
#include "remote/kdvi/kdviobject.h"
#include "remote/kdvi/loader.h"

namespace vorm::kdvi {

VormKDVIDomain::VormKDVIDomain(VormStatus& status, IDomain* domain, const VormString& name,
                               const VormString& description)
    : VormAbstractDomain(status, name, true, true, false),
      domain_(domain),
      description_(description),
      aliases_(std::make_unique<DomainAliases>(name)) {
  VormString alias = aliases_->getAlias(VormString(), VormString());
  VormString aka = aliases_->getAka(VormString(), VormString());
  if (!alias.isEmpty()) setAlias(alias);
  if (!aka.isEmpty()) setAka(aka);
}

// Going, a domain cleans as a refresh's clean does: its objects leave the
// core's caches and the log says so.
VormKDVIDomain::~VormKDVIDomain() { clean(); }

void VormKDVIDomain::makeSchema(VormStatus& status) {
  // The loader throws for a domain without types; the framework's schema
  // build takes failures through the status only.
  try {
    VormKDVIDomainLoader::instance().loadClasses(*this, status);
  } catch (const VormStatus& thrown) {
    status = thrown;
  } catch (const _com_error& error) {
    status = VormStatus(kStatusNotAvailable, kMsgDomainNotInitialised, getName());
    status.appendText(Description(error));
  }
}

void VormKDVIDomain::refresh() {
  Log("--- Domain refresh: remote domain " + getName().str() + "\n");
  VormKDVIObject::refreshDomain(getName());
}

// The root goes with the classes: the next schema load reads the core's
// domain again, until an OPEN roots the domain anew.
void VormKDVIDomain::clean() {
  Log("--- Domain clean: remote domain " + getName().str() + "\n");
  VormKDVIObject::cleanDomain(getName());
  deleteClasses();
  root_ = nullptr;
  // The OPEN whose schema was loaded is gone with the classes: the next OPEN
  // loads it again.
  setSchemaConnector(VormString());
}

// The data services select nothing in a tool: no object, and no failure.
VormObjectSet VormKDVIDomain::getSelectedObject(VormStatus& status) {
  status = OkStatus();
  return VormObjectSet();
}

VormObject VormKDVIDomain::makeObjectFromId(const VormClass& cls, const VormString& id, VormStatus& status) {
  status = OkStatus();
  VormKDVIObject object(status, cls, id, nullptr);
  VormObject result;
  if (status.isOk()) object.makeObject(result);
  return result;
}

VormObject VormKDVIDomain::makeObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                                      VormStatus& status, int mode) {
  VormKDVIObject object(status, cls, arguments, mode);
  VormObject result;
  object.makeObject(result);
  return result;
}

VormAttributeValue VormKDVIDomain::getGraphicAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                                            const VormGraphic& graphic, VormStatus& status) {
  VormKDVIObject* remote = VormKDVIObject::makeRemote(status, attribute.getClass(), object);
  if (remote == nullptr) return VormAttributeValue();
  return remote->getGraphicAttributeValue(status, attribute, graphic);
}

VormAttributeValue VormKDVIDomain::getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                                     VormStatus& status) {
  VormKDVIObject* remote = VormKDVIObject::makeRemote(status, attribute.getClass(), object);
  if (remote == nullptr) return VormAttributeValue();
  return remote->getAttributeValue(status, attribute);
}

VormValue VormKDVIDomain::getValue(const VormAttribute& attribute, VormAbstractObject& object, VormStatus& status) {
  VormKDVIObject* remote = VormKDVIObject::makeRemote(status, attribute.getClass(), object);
  if (remote == nullptr) return VormValue();
  return remote->getValue(status, attribute);
}

VormObject VormKDVIDomain::getUnaryRelatedObject(const VormRelation& relation, VormAbstractObject& object,
                                                 VormStatus& status) {
  VormKDVIObject* remote = VormKDVIObject::makeRemote(status, relation.getFromClass(), object);
  if (remote == nullptr) return VormObject();
  return remote->getUnaryRelatedObject(status, relation);
}

VormObjectSet& VormKDVIDomain::getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation,
                                                     VormAbstractObject& object, VormStatus& status,
                                                     const VormString& filter, const VormString& sortKeys) {
  VormKDVIObject* remote = VormKDVIObject::makeRemote(status, relation.getFromClass(), object);
  if (remote == nullptr) return result;
  return remote->getNaryRelatedObjects(status, result, relation, filter, sortKeys);
}

IArtifactTypeCollectionPtr VormKDVIDomain::getArtifactTypes() {
  if (root_) return root_->GetArtifactTypes();
  if (domain_) return domain_->GetArtifactTypes();
  _com_issue_error(E_POINTER);
}

}  // namespace vorm::kdvi
