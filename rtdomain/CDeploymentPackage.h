// CDeploymentPackage: a package of the modelling tool's deployment view;
// the packages nest below the model's root deployment package. It answers
// the deployment diagrams of its that show something, the processors and
// devices the tool lists for it, its parent and sub-packages and its
// analysis state machines. "#Connect#" gives the model's root deployment
// package.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CDeploymentPackage : public CModelElement {
  VORM_RT_CLASS_UNIT(CDeploymentPackage)

 public:
  CDeploymentPackage() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The package of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The model's root deployment package; no argument after the model's is read.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(package_); }

  const ToolObject& PackageObject() const { return package_; }

 private:
  ToolObject package_;
};

}  // namespace vorm::rt
