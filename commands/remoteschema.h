// What the command model asks of the remote and data-service domains: the
// class that an OPEN command on a data-services or bridge domain opens, and
// the dynamic schema its arguments select. Those domains install their
// operations here when they start; until then no class is resolved and a
// schema load answers kStatusNotImplemented.
#pragma once

#include "base/kq/collection.h"
#include "base/vormstring.h"

class VormAttributeValue;
class VormClass;
class VormDomainHandle;
class VormStatus;

struct RemoteSchemaServices {
  // Makes the class an OPEN command opens known from its first argument's
  // text; true when it did.
  bool (*resolveKdviOpenClass)(const VormDomainHandle& domain, const VormString& argument) = nullptr;
  bool (*resolveDaskinOpenClass)(const VormDomainHandle& domain, const VormString& argument) = nullptr;
  // Loads the class's schema for these argument values and mode.
  using SchemaLoader = void (*)(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, int mode,
                                VormStatus& status);
  SchemaLoader loadKdviClassSchema = nullptr;
  SchemaLoader loadDaskinClassSchema = nullptr;
  SchemaLoader loadLegacySchema = nullptr;
};

const RemoteSchemaServices& GetRemoteSchemaServices();
void SetRemoteSchemaServices(const RemoteSchemaServices& services);
