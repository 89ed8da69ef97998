/*
 * Keeps one process-wide table of schema operations, which the setter replaces as a whole.
 */
#include "commands/remoteschema.h"

namespace {

RemoteSchemaServices& Services() {
  static RemoteSchemaServices services;
  return services;
}

}  // namespace

const RemoteSchemaServices& GetRemoteSchemaServices() { return Services(); }

void SetRemoteSchemaServices(const RemoteSchemaServices& services) { Services() = services; }
