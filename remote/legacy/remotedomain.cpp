// Legacy domains: see remotedomain.h.
#include "remote/legacy/remotedomain.h"

#include <iostream>

#include "base/messageids.h"
#include "remote/legacy/remoteobject.h"

namespace vorm::legacy {

namespace {

// The remote object behind `object` as `cls`'s domain sees it, or null with
// the status set.
VormRemoteObject* RemoteFor(VormStatus& status, const VormClass& cls, VormAbstractObject* object) {
  // Set before the null test, so that an old failure in the caller's status is not taken for one
  // of this lookup.
  status = OkStatus();
  if (object == nullptr) {
    status = VormStatus(kStatusCommandFailed, kMsgNoObjectGiven);
    return nullptr;
  }
  // For a remote object castTo hands back the object itself, so this pointer is borrowed: it is
  // valid as long as `object` is, and the callers below must not delete it.
  return VormRemoteObject::makeRemote(status, cls, *object);
}

}  // namespace

VormRemoteDomain::VormRemoteDomain(VormStatus& status, const VormString& name, const VormString& version)
    : VormAbstractDomain(status, name, true, false, false), version_(version) {}

VormRemoteDomain::~VormRemoteDomain() = default;

void VormRemoteDomain::makeSchema(VormStatus& status) {}

// Only the name is handed on; SendDomainRequest looks the domain up again by it. With no status
// parameter, a failure shows nowhere but on std::cerr.
void VormRemoteDomain::refresh() {
  std::cerr << "--- Domain refresh: remote domain " << getName().c_str() << std::endl;
  VormRemoteObject::refreshDomain(getName());
}

void VormRemoteDomain::clean() {
  std::cerr << "--- Domain clean: remote domain " << getName().c_str() << std::endl;
  VormRemoteObject::cleanDomain(getName());
}

// All or nothing: the set filled by the query is returned only with a good status. If the third
// line of a reply names a class that cannot be resolved, the caller gets an empty set and the bad
// status, not the first two objects.
VormObjectSet VormRemoteDomain::getSelectedObject(VormStatus& status) {
  status = OkStatus();
  VormObjectSet selected;
  VormString reply;
  VormRemoteObject::getSelected(status, getName(), selected, reply);
  if (status.isOk()) return selected;
  std::cerr << "*** VormRemoteDomain::getSelectedObject: Bad status from query - " << status.getText().c_str()
            << std::endl;
  return VormObjectSet();
}

// makeObject runs whatever the constructor reported, so callers must test `status` and not rely on
// the returned handle.
VormObject VormRemoteDomain::makeObjectFromId(const VormClass& cls, const VormString& id, VormStatus& status) {
  VormRemoteObject object(status, cls, id);
  VormObject result;
  object.makeObject(result);
  return result;
}

// The constructor does the work: it sends the construction command, then asks for the class of the
// key it got back. The object may therefore be of another class than `cls`.
VormObject VormRemoteDomain::makeObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                                        VormStatus& status, int mode) {
  VormRemoteObject object(status, cls, arguments, mode);
  VormObject result;
  object.makeObject(result);
  return result;
}

// The object is resolved against the attribute's class, and the request goes to the domain of that
// class; nothing of this domain's own state is used.
VormAttributeValue VormRemoteDomain::getGraphicAttributeValue(const VormAttribute& attribute,
                                                              VormAbstractObject& object, const VormGraphic& graphic,
                                                              VormStatus& status) {
  VormRemoteObject* remote = RemoteFor(status, attribute.getClass(), &object);
  if (remote == nullptr) return VormAttributeValue();
  VormAttributeValue value = remote->getGraphicAttributeValue(status, attribute, graphic);
  // A value counts only with a good status; otherwise the caller gets a default one.
  return status.isOk() ? value : VormAttributeValue();
}

VormAttributeValue VormRemoteDomain::getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                                       VormStatus& status) {
  VormRemoteObject* remote = RemoteFor(status, attribute.getClass(), &object);
  if (remote == nullptr) return VormAttributeValue();
  VormAttributeValue value = remote->getAttributeValue(status, attribute);
  return status.isOk() ? value : VormAttributeValue();
}

// `object` stands at the from end of the relation, so the from class decides both the cast and the
// library that is asked.
VormObject VormRemoteDomain::getUnaryRelatedObject(const VormRelation& relation, VormAbstractObject& object,
                                                   VormStatus& status) {
  VormRemoteObject* remote = RemoteFor(status, relation.getFromClass(), &object);
  if (remote == nullptr) return VormObject();
  VormObject related = remote->getUnaryRelatedObject(status, relation);
  return status.isOk() ? related : VormObject();
}

// Objects are appended to what `result` holds already; it is not cleared first. After a failure it
// may contain those added before the failing one, so the status has to be tested.
VormObjectSet& VormRemoteDomain::getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation,
                                                       VormAbstractObject& object, VormStatus& status,
                                                       const VormString& text1, const VormString& text2) {
  VormRemoteObject* remote = RemoteFor(status, relation.getFromClass(), &object);
  if (remote != nullptr) remote->getNaryRelatedObjects(status, result, relation);
  return result;
}

VormClass VormRemoteDomain::defineClass(const VormString& name, const KQ_TCollection<VormAttribute>& constructorArguments,
                                        const KQ_TCollection<VormAttribute>& constructor2Arguments,
                                        const KQ_TCollection<VormAttribute>& connectorArguments, bool objectIds,
                                        int idKind, const KQ_TCollection<VormClass>& superclasses,
                                        const VormString& alias, VormStatus& status) {
  // addRemoteClass is given no status to report through, so a caller sees OK from here.
  status = OkStatus();
  return addRemoteClass(name, constructorArguments, constructor2Arguments, connectorArguments, objectIds, superclasses,
                        alias, VormString(), nullptr, nullptr);
}

VormAttribute VormRemoteDomain::defineAttribute(const VormString& name, int valueKind, const VormClass& cls,
                                                const VormString& alias) {
  return addAttribute(name, cls, valueKind, nullptr, alias);
}

VormAttribute VormRemoteDomain::defineGraphicAttribute(const VormString& name, const VormClass& cls,
                                                       const VormString& alias) {
  return addGraphicAttribute(name, cls, nullptr, alias);
}

// The order changes on the way: the base function takes the from class before the name.
VormRelation VormRemoteDomain::defineUnaryRelation(const VormString& name, const VormClass& from, const VormClass& to,
                                                   const VormString& alias) {
  return addUnaryRelation(from, name, to, nullptr, alias);
}

VormRelation VormRemoteDomain::defineNaryRelation(const VormString& name, const VormClass& from, const VormClass& to,
                                                  const VormString& alias) {
  return addNaryRelation(from, name, to, nullptr, alias);
}

VormRemoteDomain* CreateLegacyDomain(VormStatus& status, const VormString& name, const VormString& version) {
  status = OkStatus();
  // The lookup has its own status because its failure is the good case: the name is free. A first
  // call for "Roads" finds nothing and makes the domain; a second finds it and returns null.
  VormStatus lookup;
  GetDomainRegistry().findDomain(lookup, name);
  // The registry's placeholder answers to "Undefined" without being listed:
  // a domain of that name would not register itself, and so be made, hold
  // its classes and be found by nobody. It is refused as a taken name.
  if (lookup.isOk() || name == "Undefined") {
    status = VormStatus(kStatusDomainNotCreated, kMsgDomainExists, name);
    return nullptr;
  }
  // The constructor receives `status` too, so a caller tests it as well as the pointer.
  return new VormRemoteDomain(status, name, version);  // the registry takes it over
}

}  // namespace vorm::legacy
