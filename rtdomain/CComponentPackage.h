// CComponentPackage: a component package of the modelling tool's
// implementation view. It answers its parent package, whether it is the
// root, the diagrams of its that show something, its components, packages
// and dependencies (its own, and the wider lists the tool computes) and its
// analysis state machines. "#Connect#" finds it by its simple name anywhere
// in the model.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CComponentPackage : public CModelElement {
  VORM_RT_CLASS_UNIT(CComponentPackage)

 public:
  CComponentPackage() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The package of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The first package, in the tool's order of all component packages, whose
  // name is exactly argument 1; no path is resolved.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(package_); }

  const ToolObject& PackageObject() const { return package_; }

 private:
  ToolObject package_;
};

}  // namespace vorm::rt
