// CClassUtility: a class utility (class kind 3) of the modelling tool, answered as a class is.
#pragma once

#include "rtdomain/CClassVariant.h"

namespace vorm::rt {

class CClassUtility : public CClassVariant {
  VORM_RT_CLASS_UNIT(CClassUtility)

 public:
  CClassUtility() = default;
};

}  // namespace vorm::rt
