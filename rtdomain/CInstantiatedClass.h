// CInstantiatedClass: an instantiated class (class kind 2) of the modelling tool, answered as a class is.
#pragma once

#include "rtdomain/CClassVariant.h"

namespace vorm::rt {

class CInstantiatedClass : public CClassVariant {
  VORM_RT_CLASS_UNIT(CInstantiatedClass)

 public:
  CInstantiatedClass() = default;
};

}  // namespace vorm::rt
