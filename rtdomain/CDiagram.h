// CDiagram: the level of every diagram of the modelling tool. It answers
// the CElement attributes and the diagram's own: whether it is open, its
// picture written into the folder the request names, the model elements
// and note views it shows, its documentation, its owner and its external
// documents; "#Display#" opens it in the tool.
#pragma once

#include <string>

#include "rtdomain/CElement.h"

namespace vorm::rt {

class CDiagram : public CElement {
  VORM_RT_CLASS_UNIT(CDiagram)

 public:
  CDiagram() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // Brings the tool forward and opens the diagram.
  void ShowInTool(QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(diagram_); }

  const ToolObject& DiagramObject() const { return diagram_; }

 protected:
  // The rows of this level, for the diagram classes below it.
  static AttributeTable DiagramAttributeTable();

 private:
  ToolObject diagram_;
};

}  // namespace vorm::rt
