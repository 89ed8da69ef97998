// CCollaboration: a collaboration of the modelling tool, the structure in
// which classifier roles, association roles, connectors and interactions
// live. It answers its owner, its package, its parts, its sequence
// diagrams, its collaboration diagram and that diagram's documentation;
// "#Connect#" finds it by name among the collaborations of the model's
// classifiers. It is also the level a capsule's structure stands on.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CCollaboration : public CModelElement {
  VORM_RT_CLASS_UNIT(CCollaboration)

 public:
  CCollaboration() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The collaboration named by argument 2, once the package path of
  // argument 1 names a package: the first of that name among the
  // collaborations of the model's classes, use cases, capsules and
  // protocols, in that order.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(collaboration_); }

  const ToolObject& CollaborationObject() const { return collaboration_; }

  // The classifier roles, each as the element class its tool kind calls
  // for (a capsule structure answers its capsule roles so as well).
  static void AnswerClassifierRoles(CDomainObject& element, const ToolObject& level, QueryResult& result);

 private:
  ToolObject collaboration_;
};

}  // namespace vorm::rt
