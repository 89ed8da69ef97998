// CParameterizedClassUtility: a parameterized class utility (class kind 4) of the modelling tool, answered as a class is, with its formal parameters.
#pragma once

#include "rtdomain/CClassVariant.h"

namespace vorm::rt {

class CParameterizedClassUtility : public CClassVariant {
  VORM_RT_CLASS_UNIT(CParameterizedClassUtility)

 public:
  CParameterizedClassUtility() = default;
};

}  // namespace vorm::rt
