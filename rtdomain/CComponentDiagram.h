// CComponentDiagram: a component diagram of a component package. It
// answers what every diagram answers and the components it shows.
// "#Connect#" finds it by its package's name and its own; "#Construct#" by
// its unique id, as any diagram of the tool, when it is a component diagram.
#pragma once

#include "rtdomain/CDiagram.h"

namespace vorm::rt {

class CComponentDiagram : public CDiagram {
  VORM_RT_CLASS_UNIT(CComponentDiagram)

 public:
  CComponentDiagram() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The component diagram of the unique id in request argument 1.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The diagram named by argument 2 in the first component package named by
  // argument 1 (only that package is searched).
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(componentDiagram_); }

  const ToolObject& ComponentDiagramObject() const { return componentDiagram_; }

 private:
  ToolObject componentDiagram_;
};

}  // namespace vorm::rt
