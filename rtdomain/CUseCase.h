// CUseCase: a use case of the modelling tool. It answers its rank, its
// class and use-case diagrams, its super use cases, the three properties
// the requirements tool Sarvent keeps on it and its analysis state
// machines; "#Connect#" finds it by package path and name.
#pragma once

#include "rtdomain/CClassifier.h"

namespace vorm::rt {

// The level a use case stands on: the classifier's, whose answers it gives
// too.
using UseCaseBase = CClassifier;

class CUseCase : public UseCaseBase {
  VORM_RT_CLASS_UNIT(CUseCase)

 public:
  CUseCase() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The use case of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The use case named by argument 2 in the package of path argument 1.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(useCase_); }

  const ToolObject& UseCaseObject() const { return useCase_; }

 private:
  ToolObject useCase_;
};

}  // namespace vorm::rt
