// CInstantiatedClassUtility: an instantiated class utility (class kind 5) of the modelling tool, answered as a class is.
#pragma once

#include "rtdomain/CClassVariant.h"

namespace vorm::rt {

class CInstantiatedClassUtility : public CClassVariant {
  VORM_RT_CLASS_UNIT(CInstantiatedClassUtility)

 public:
  CInstantiatedClassUtility() = default;
};

}  // namespace vorm::rt
