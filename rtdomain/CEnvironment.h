// CEnvironment: the instance that stands for the environment of an
// interaction (the tool's kind "Environment"). It answers what an
// interaction instance answers; built from a key it is looked up in the
// tool like any instance, and only an environment is taken.
#pragma once

#include "rtdomain/CInteractionInstance.h"

namespace vorm::rt {

class CEnvironment : public CInteractionInstance {
  VORM_RT_CLASS_UNIT(CEnvironment)

 public:
  CEnvironment() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(environment_); }

 private:
  ToolObject environment_;
};

}  // namespace vorm::rt
