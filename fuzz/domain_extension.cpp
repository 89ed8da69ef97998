// Harness for domain-extension files (DOMAIN.EXT): the input is the file,
// parsed and applied to fresh test domains (Shop, a standard domain, and
// Folvan, the file system) as the add-in applies it at start-up. Then every
// class of both domains is walked with its attributes and relations, so
// that whatever the file added is looked at. Scripts are named but never
// run.
#include <cstdint>
#include <string>

#include "domains/attribute.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "domains/extensionfile.h"
#include "domains/relation.h"
#include "domains/tests/testdomains.h"
#include "fuzz/support/fuzz_support.h"

namespace {

// The Shop domain's data file, written once.
const std::string& ShopDataFile() {
  static const std::string path = [] {
    const std::string data = vorm::testing::ShopData();
    return vorm::fuzz::WriteScratch("shop.dat", reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }();
  return path;
}

void FreshDomains() {
  static const bool messages = (vorm::testing::LoadTestMessages(), true);
  (void)messages;
  vorm::testing::ResetDomains();
  VormStatus status;
  vorm::fuzz::KeepInView(0, new vorm::testing::ShopDomain(status, ShopDataFile()));
  vorm::fuzz::KeepInView(1, new vorm::testing::FolvanDomain(status));
}

void WalkRelations(KQ_TUnboundedCollection<VormRelation>& relations) {
  for (unsigned i = 0; i < relations.Length(); ++i) {
    const VormRelation& relation = *relations.ItemAt(i);
    relation.getName();
    relation.getToClass().getName();
  }
}

void WalkDomain(const char* name) {
  VormStatus status;
  VormDomainHandle domain(name, status);
  if (!status.isOk()) vorm::fuzz::Fail(std::string("the test domain ") + name + " is gone");
  KQ_TUnboundedCollection<VormClass>& classes = domain.getClasses();
  for (unsigned i = 0; i < classes.Length(); ++i) {
    const VormClass& cls = *classes.ItemAt(i);
    cls.getName();
    KQ_TUnboundedCollection<VormAttribute>& attributes = cls.getAttributes();
    for (unsigned a = 0; a < attributes.Length(); ++a) attributes.ItemAt(a)->getName();
    WalkRelations(cls.getUnaryRelations());
    WalkRelations(cls.getNaryRelations());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  FreshDomains();
  DomainExtensionParser parser{VormString()};
  ParseDomainExtensionText(std::string(reinterpret_cast<const char*>(data), size), parser);
  WalkDomain("Shop");
  WalkDomain("Folvan");
  return 0;
}
