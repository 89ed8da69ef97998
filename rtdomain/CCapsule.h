// CCapsule: a capsule of the modelling tool. Besides what a classifier
// answers, its structure and, read from the structure, its ports,
// connectors, capsule roles and collaboration diagram. "#Construct#" asks
// the tool for the capsule of the key; "#Connect#" finds it by package
// path and name. Unlike a bare classifier it can be shown in the tool.
#pragma once

#include "rtdomain/CClassifier.h"

namespace vorm::rt {

class CCapsule : public CClassifier {
  VORM_RT_CLASS_UNIT(CCapsule)

 public:
  CCapsule() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The capsule named by argument 2 in the package of path argument 1.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  void Display(QueryResult& result) override { CBase::Display(result); }
  bool IsBound() const override { return static_cast<bool>(capsule_); }

  const ToolObject& CapsuleObject() const { return capsule_; }

 private:
  ToolObject capsule_;
};

}  // namespace vorm::rt
