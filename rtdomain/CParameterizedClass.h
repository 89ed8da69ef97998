// CParameterizedClass: a parameterized class (class kind 1) of the modelling tool, answered as a class is, with its formal parameters.
#pragma once

#include "rtdomain/CClassVariant.h"

namespace vorm::rt {

class CParameterizedClass : public CClassVariant {
  VORM_RT_CLASS_UNIT(CParameterizedClass)

 public:
  CParameterizedClass() = default;
};

}  // namespace vorm::rt
