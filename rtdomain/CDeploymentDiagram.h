// CDeploymentDiagram: a deployment diagram: the model's own, and those of
// deployment packages. It answers what every diagram answers and the
// processors and devices it shows. "#Connect#" gives the model's deployment
// diagram; "#Construct#" any deployment diagram by its unique id.
#pragma once

#include "rtdomain/CDiagram.h"

namespace vorm::rt {

class CDeploymentDiagram : public CDiagram {
  VORM_RT_CLASS_UNIT(CDeploymentDiagram)

 public:
  CDeploymentDiagram() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The deployment diagram of the unique id in request argument 1.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The model's deployment diagram; no argument after the model's is read.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(deploymentDiagram_); }

  const ToolObject& DeploymentDiagramObject() const { return deploymentDiagram_; }

 private:
  ToolObject deploymentDiagram_;
};

// The model's deployment diagram; null when the model has none. Tool
// failures go to the caller.
ToolObject ModelDeploymentDiagram(CDomainObject* model);

}  // namespace vorm::rt
