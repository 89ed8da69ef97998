// CCapsuleStructure: the structure of a capsule, the collaboration that
// holds its capsule roles, ports and connectors. It answers what a
// collaboration answers, its ports, and its capsule roles (each as the
// element class its kind calls for). Built from the key of its capsule, it
// is keyed by that capsule's id, so that the key builds it again.
#pragma once

#include <string>

#include "rtdomain/CCollaboration.h"

namespace vorm::rt {

class CCapsuleStructure : public CCollaboration {
  VORM_RT_CLASS_UNIT(CCapsuleStructure)

 public:
  CCapsuleStructure() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The structure of the element that request argument 1 names (or that
  // element itself, when it is a structure).
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // A structure is found only from its capsule.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override {}
  // The id of the capsule whose structure it is (the owner of the
  // structure's diagram); a structure without that owner is keyed by its
  // own id.
  std::string GetId(QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(structure_); }

  const ToolObject& StructureObject() const { return structure_; }

 private:
  ToolObject structure_;
};

}  // namespace vorm::rt
