// CClassifier: what the modelling tool's classes, use cases, capsules and
// protocols have in common (abstractness, visibility, package, state
// machine, members, collaborations, the generalization hierarchy, the
// relationships and the instances). It is the level CClass, CUseCase,
// CCapsule and CProtocol stand on, and a class of its own for a classifier
// reached without its kind (the model's root classifier among others): such
// an element cannot be shown in the tool.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CClassifier : public CModelElement {
  VORM_RT_CLASS_UNIT(CClassifier)

 public:
  CClassifier() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // A classifier element of no particular kind refuses to be shown; the
  // classes standing on this level show themselves in the tool.
  void Display(QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(classifier_); }

  const ToolObject& ClassifierObject() const { return classifier_; }

 private:
  ToolObject classifier_;
};

}  // namespace vorm::rt
