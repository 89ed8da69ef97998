// CLogicalPackageDependency: a dependency between two logical packages of the
// modelling tool: both ends are packages.
#pragma once

#include "rtdomain/CRelationship.h"

namespace vorm::rt {

class CLogicalPackageDependency : public CKindOfRelationship {
  VORM_RT_CLASS_UNIT(CLogicalPackageDependency)

 public:
  CLogicalPackageDependency() : CKindOfRelationship(rtkinds::kPackageDependencyIid) {}
};

}  // namespace vorm::rt
