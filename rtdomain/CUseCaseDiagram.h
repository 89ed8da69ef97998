// CUseCaseDiagram: a use-case diagram of the modelling tool. It answers
// what a class diagram answers; its class name tells it apart. Built from a
// request it is found as a class diagram is, and keyed under its own class.
#pragma once

#include "rtdomain/CClassDiagram.h"

namespace vorm::rt {

class CUseCaseDiagram : public CClassDiagram {
  VORM_RT_CLASS_UNIT(CUseCaseDiagram)

 public:
  CUseCaseDiagram() = default;
};

}  // namespace vorm::rt
