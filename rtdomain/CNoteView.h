// CNoteView: one note view of a diagram in the modelling tool (a note, a
// constraint or a floating text label). It answers its diagram, the model
// element it is attached to, its kind and its text, and shows its diagram
// in the tool. Its identifier is the diagram's unique id and its position
// in the diagram's note views: the same whether the diagram's answer made
// the element or a construction from that id and position did.
#pragma once

#include <string>
#include <vector>

#include "rtdomain/CBase.h"

namespace vorm::rt {

class CNoteView : public CBase {
  VORM_RT_CLASS_UNIT(CNoteView)

 public:
  CNoteView() = default;

  // The parent, when given, is the diagram: its identifier names it.
  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The diagram's id, ">" and the position; empty while not attached.
  std::string GetId(QueryResult& result) override;
  // The key's identifier is two parts, the diagram's id and the position.
  void BuildKey(QueryResult& result, CDomainObject* model) override;
  bool IsBound() const override { return static_cast<bool>(noteView_); }
  // Arguments: the model, the diagram's unique id, the position (from 1).
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // Brings the tool up and opens the note's diagram.
  void ShowInTool(QueryResult& result) override;

  const ToolObject& NoteViewObject() const { return noteView_; }

 private:
  std::vector<std::string> IdParts() const;

  ToolObject noteView_;
  std::string diagramId_;
};

}  // namespace vorm::rt
