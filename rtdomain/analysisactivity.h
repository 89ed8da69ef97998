// What the eight element classes of analysis activities share (actions,
// activity states, decisions, events, objects, object flows, swimlanes and
// synchronizations): a level holding the tool element as the tool's
// dispatch interface, a "#Construct#" that looks the element up and asks it
// for the class's own interface, and the nine attributes of a model
// element. Their related elements are answered by the rows of
// behaviourunit.h: a related element the tool does not give answers
// nothing (it is absent, nothing failed: behaviourunit.h), and with the
// setting ZeltRTDomainLegacyAnswers, as older versions did, the "cannot
// make an element" message naming the related class.
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/tool.h"

namespace vorm::rt {

class CAnalysisActivityElement : public CModelElement {
 public:
  explicit CAnalysisActivityElement(const IID& toolInterface) : toolInterface_(toolInterface) {}

  // Keeps the tool object at this level and attaches the levels below.
  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The element request argument 1 names, when it has the class's interface.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(activity_); }

  const ToolObject& ActivityObject() const { return activity_; }

 private:
  const IID& toolInterface_;
  ToolObject activity_;
};

// The tool object of an analysis activity element's own level.
const ToolObject& ActivityLevel(const CDomainObject& element);

}  // namespace vorm::rt
