// CInstantiateRelationship: an instantiate relationship of the modelling tool
// between two classes, each end answered as the class variant it is.
#pragma once

#include "rtdomain/CRelationship.h"

namespace vorm::rt {

class CInstantiateRelationship : public CKindOfRelationship {
  VORM_RT_CLASS_UNIT(CInstantiateRelationship)

 public:
  CInstantiateRelationship() : CKindOfRelationship(rtkinds::kInstantiateRelationIid) {}
};

}  // namespace vorm::rt
