// CProtocol: a protocol of the modelling tool, the classifier that types a
// port. Besides what a classifier answers, its in and out signals, its
// interactions and their sequence diagrams, and its refinements.
// "#Construct#" asks the tool for the protocol of the key; "#Connect#"
// finds it by package path and name. Unlike a bare classifier it can be shown in the tool.
#pragma once

#include "rtdomain/CClassifier.h"

namespace vorm::rt {

class CProtocol : public CClassifier {
  VORM_RT_CLASS_UNIT(CProtocol)

 public:
  CProtocol() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The protocol named by argument 2 in the package of path argument 1.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  void Display(QueryResult& result) override { CBase::Display(result); }
  bool IsBound() const override { return static_cast<bool>(protocol_); }

  const ToolObject& ProtocolObject() const { return protocol_; }

 private:
  ToolObject protocol_;
};

}  // namespace vorm::rt
