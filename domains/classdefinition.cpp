/*
 * Ties a definition to the link its handles follow and keeps the reference counts of its outside
 * types, from construction to destruction.
 */
#include "domains/classdefinition.h"

#include "domains/object.h"
#include "platform/bridge/client_interfaces.h"
#include "platform/kdvicore/client_interfaces.h"

VormClassDefinition::VormClassDefinition(const VormDomainHandle& owner, const VormString& className)
    : domain(owner), name(className), link_(std::make_shared<VormClassLink>()) {
  link_->definition = this;
}

VormClassDefinition::~VormClassDefinition() {
  link_->definition = nullptr;
  setKdviType(nullptr);
  setBridgeType(nullptr);
}

void VormClassDefinition::PropertyRelease::operator()(IProperty* property) const { property->Release(); }

void VormClassDefinition::setKdviType(IArtifactType* type) {
  kdviProperties.clear();
  // The new reference is taken before the old one is released, so setting the same type again
  // cannot destroy it in between.
  if (type != nullptr) type->AddRef();
  if (kdviType != nullptr) kdviType->Release();
  kdviType = type;
}

void VormClassDefinition::setBridgeType(IBridgeType* type) {
  if (type != nullptr) type->AddRef();
  if (bridgeType != nullptr) bridgeType->Release();
  bridgeType = type;
}
