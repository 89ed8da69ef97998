// CModel: the element of the model open in the modelling tool. Its key is
// the first part of every element key of that model; through its tool
// model every other element reaches the tool. Connecting it binds the tool
// (toolbinding.h) and opens the model file a request names; its attributes
// read the model's texts, the parts of its file path, its root packages and
// model-wide lists. ReadToolSelection answers "#GetSelected#".
//
// The elements answered for a model stay cached until "#Clean#",
// "#Refresh#" or the connection of another model file; nothing else
// bounds the cache.
#pragma once

#include <string>

#include "rtdomain/CBase.h"

namespace vorm::rt {

class CModel : public CBase {
  VORM_RT_CLASS_UNIT(CModel)

 public:
  CModel() = default;

  // Holds the tool model and builds the key "CModel>" and the model file's
  // path. A model has no model of its own: it is its own model, so the
  // elements it answers belong to it.
  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The model file's path as the tool reports it.
  std::string GetId(QueryResult& result) override;
  // Binds the tool and opens the model file of request argument 0.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override {
    Connect(model, request, result);
  }
  // Opens the model's properties window in the tool and brings the tool forward.
  void ShowInTool(QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(toolModel_); }
  const ToolObject& ToolModel() const override { return toolModel_; }

  // The model element of the tool with that unique id, as a model element
  // of the tool; null when there is none.
  ToolObject FindModelElement(const std::string& key) const;
  // The first element selected in the tool, as one more line.
  void WriteFirstSelected(QueryResult& result);
  // Ends the process's binding to the tool ("#Clean#").
  static void Disconnect();

  // Builds the model from a request: Construct, Construct2 or Connect, then
  // the key (a model is never looked up for itself).
  void RunModelRequest(const QueryRequest& request, QueryResult& result);

 private:
  void LinkToSelf() { SetModel(this); }

  ToolObject toolModel_;
};

// "#GetSelected#": the key of the model open in the running tool, then the
// key of one selected element when there is a selection.
void ReadToolSelection(QueryResult& result);

}  // namespace vorm::rt
