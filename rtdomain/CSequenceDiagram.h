// CSequenceDiagram: a sequence diagram of the modelling tool, the diagram
// of an interaction. It answers what every diagram answers; "#Connect#"
// finds it by name among the interactions of a package's collaborations,
// of the collaborations of the package's classifiers and of its protocols.
#pragma once

#include "rtdomain/CDiagram.h"

namespace vorm::rt {

class CSequenceDiagram : public CDiagram {
  VORM_RT_CLASS_UNIT(CSequenceDiagram)

 public:
  CSequenceDiagram() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The sequence diagram named by argument 2 in the package of path
  // argument 1.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(sequenceDiagram_); }

 private:
  ToolObject sequenceDiagram_;
};

// The sequence diagrams of the interactions, as elements of `parent`: each
// with its interaction's position as index; an interaction without one
// is passed over.
void EmitSequenceDiagrams(CDomainObject& parent, CDomainObject* model, const ToolObject& interactions,
                          QueryResult& result);

}  // namespace vorm::rt
