// The fixture of the command-model tests: the Shop and Folvan test domains,
// message texts, and bindings of source names to Shop objects.
#pragma once

#include <gtest/gtest.h>

#include "commands/connector.h"
#include "commands/primary.h"
#include "commands/remoteschema.h"
#include "domains/tests/testdomains.h"

namespace vorm::testing {

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDomains();
    LoadTestMessages();
    MakeShopDomain();
    VormStatus status;
    new FolvanDomain(status);
    SourceRenameFrom() = "";
    SourceRenameTo() = "";
    SetRemoteSchemaServices(RemoteSchemaServices());
  }
  void TearDown() override {
    SetRemoteSchemaServices(RemoteSchemaServices());
    ResetDomains();
  }

  static VormClass ClassOf(const char* domain, const char* name) {
    VormStatus status;
    VormClass cls(VormDomainHandle(domain, status), name, status);
    EXPECT_TRUE(status.isOk()) << domain << "." << name;
    return cls;
  }

  // Binds `name` to the Shop object of `key`, as an OPEN command of the
  // object's class would.
  void bind(const char* name, const char* key) {
    VormObject object = ShopObject(key);
    VormStatus status;
    VormClass cls = object.getClass(status);
    KQ_TUnboundedCollection<Assignment> none;
    bindings_.Push(SourceBinding(Connector(name, cls, none, 0), object));
  }

  BindingStack bindings_;
};

}  // namespace vorm::testing
