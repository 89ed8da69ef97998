// CUsesRelationship: a uses relationship of the modelling tool (a class
// dependency): its two ends and their cardinalities, its visibility and
// whether it involves friendship.
#pragma once

#include "rtdomain/CRelationship.h"

namespace vorm::rt {

class CUsesRelationship : public CKindOfRelationship {
  VORM_RT_CLASS_UNIT(CUsesRelationship)

 public:
  CUsesRelationship() : CKindOfRelationship(rtkinds::kUsesRelationIid) {}
};

}  // namespace vorm::rt
