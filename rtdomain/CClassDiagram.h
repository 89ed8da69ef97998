// CClassDiagram: a class diagram of the modelling tool, found by key
// ("#Construct#") or by package path and name ("#Connect#"), and answered
// by the packages and use cases that own it. Besides what every diagram
// answers, it lists the use cases, packages, classes, capsules and
// protocols it shows and names its package. CUseCaseDiagram stands on it.
#pragma once

#include "rtdomain/CDiagram.h"

namespace vorm::rt {

using ClassDiagramBase = CDiagram;

class CClassDiagram : public ClassDiagramBase {
  VORM_RT_CLASS_UNIT(CClassDiagram)

 public:
  CClassDiagram() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The class diagram of the tool diagram that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The diagram named by argument 2 among the diagrams of the package of
  // path argument 1.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(classDiagram_); }

  const ToolObject& ClassDiagramObject() const { return classDiagram_; }

 private:
  ToolObject classDiagram_;
};

}  // namespace vorm::rt
