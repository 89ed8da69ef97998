// CClass: a class of the modelling tool (a tool element whose identity is
// "Class"). Besides the classifier's answers: its kind, persistence,
// concurrency, space, multiplicity and fundamental-type flag, its nesting,
// the class diagrams that show it, the interactions its instances take part
// in, its instantiate relationships and analysis state machines. Found by
// key ("#Construct#") or by package path and name ("#Connect#"). The six
// class variants stand on it.
#pragma once

#include "rtdomain/CClassifier.h"

namespace vorm::rt {

class CClass : public CClassifier {
  VORM_RT_CLASS_UNIT(CClass)

 public:
  CClass() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The class of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The class named by argument 2 among the classes of the package of path
  // argument 1 (the package's own classes only).
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(class_); }

  const ToolObject& ClassObject() const { return class_; }

 private:
  ToolObject class_;
};

}  // namespace vorm::rt
