// CRealizeRelationship: a realization of the modelling tool: the class, capsule
// or protocol it leads from and the class or use case it leads to.
#pragma once

#include "rtdomain/CRelationship.h"

namespace vorm::rt {

class CRealizeRelationship : public CKindOfRelationship {
  VORM_RT_CLASS_UNIT(CRealizeRelationship)

 public:
  CRealizeRelationship() : CKindOfRelationship(rtkinds::kRealizeRelationIid) {}
};

}  // namespace vorm::rt
