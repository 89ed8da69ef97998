// Harness for the schema text of legacy domains (".dom" description files
// and the files a domain library names for "#GetSchema#"): the input is the
// file, read into a fresh registry. Every class of the domain it defined is
// then walked with its argument lists, attributes and relations, so that
// whatever the file made is looked at.
#include <cstdint>
#include <string>

#include "base/status.h"
#include "domains/attribute.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "domains/relation.h"
#include "fuzz/support/fuzz_support.h"
#include "remote/legacy/schemareader.h"

namespace {

void WalkRelations(KQ_TUnboundedCollection<VormRelation>& relations) {
  for (unsigned i = 0; i < relations.Length(); ++i) relations.ItemAt(i)->getToClass().getName();
}

void WalkArguments(KQ_TUnboundedCollection<VormAttribute>& arguments) {
  for (unsigned i = 0; i < arguments.Length(); ++i) arguments.ItemAt(i)->getType();
}

void WalkRegistry() {
  KQ_TUnboundedCollection<VormDomainHandle>& domains = GetDomainRegistry().getMainList();
  for (unsigned d = 0; d < domains.Length(); ++d) {
    KQ_TUnboundedCollection<VormClass>& classes = domains.ItemAt(d)->getClasses();
    for (unsigned i = 0; i < classes.Length(); ++i) {
      const VormClass& cls = *classes.ItemAt(i);
      cls.getAlias();
      WalkArguments(cls.getConnectorArguments());
      WalkArguments(cls.getConstructorArguments());
      WalkArguments(cls.getConstructor2Arguments());
      KQ_TUnboundedCollection<VormAttribute>& attributes = cls.getAttributes();
      for (unsigned a = 0; a < attributes.Length(); ++a) attributes.ItemAt(a)->getAlias();
      WalkRelations(cls.getUnaryRelations());
      WalkRelations(cls.getNaryRelations());
      WalkRelations(cls.getAllSuperclasses());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  DestroyAllDomains();
  const std::string path = vorm::fuzz::WriteScratch("schema.dom", data, size);
  vorm::legacy::LegacySchemaReader reader;
  VormStatus status;
  reader.parse(status, VormString(path));
  // The registry owns the domain the file made; keep it in view of the
  // leak check, which runs after the registry is gone.
  KQ_TUnboundedCollection<VormDomainHandle>& domains = GetDomainRegistry().getMainList();
  vorm::fuzz::KeepInView(0, domains.Length() > 0 ? domains.ItemAt(0)->getDomain() : nullptr);
  WalkRegistry();
  return 0;
}
