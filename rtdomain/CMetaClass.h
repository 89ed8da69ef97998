// CMetaClass: a metaclass (class kind 6) of the modelling tool, answered as a class is.
#pragma once

#include "rtdomain/CClassVariant.h"

namespace vorm::rt {

class CMetaClass : public CClassVariant {
  VORM_RT_CLASS_UNIT(CMetaClass)

 public:
  CMetaClass() = default;
};

}  // namespace vorm::rt
