// CGeneralization: a generalization of the modelling tool: the element it leads
// from and the one it leads to, its visibility and whether it requires
// friendship.
#pragma once

#include "rtdomain/CRelationship.h"

namespace vorm::rt {

class CGeneralization : public CKindOfRelationship {
  VORM_RT_CLASS_UNIT(CGeneralization)

 public:
  CGeneralization() : CKindOfRelationship(rtkinds::kInheritRelationIid) {}
};

}  // namespace vorm::rt
