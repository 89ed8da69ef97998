// CBase: the first level below the root and the base of every element
// class. It holds the first tool object, shows nothing in the tool by
// default, and writes the two answers many classes share: an enumeration
// literal as its word and a string collection as text elements.
#pragma once

#include "rtdomain/classunit.h"

namespace vorm::rt {

class CBase : public CDomainObject {
  VORM_RT_CLASS_UNIT(CBase)

 public:
  CBase() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // No identifier of its own: a bare CBase never gets a key.
  std::string GetId(QueryResult& result) override { return std::string(); }
  bool IsBound() const override { return static_cast<bool>(base_); }
  // Shows the element in the tool (ShowInTool).
  void Display(QueryResult& result) override;
  // Builds nothing and writes nothing (the Connect and Construct of every
  // class without its own).
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override {}
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override {}
  // "Cannot be shown in the tool".
  void ShowInTool(QueryResult& result) override;

  // The literal's name without a leading "qv"; nothing for a null object.
  void WriteEnumLiteral(const ToolObject& literal, QueryResult& result);
  // One text element per string of the collection, as element lines.
  void EmitStringCollection(const ToolObject& strings, QueryResult& result);

  const ToolObject& BaseObject() const { return base_; }
  // The tool's object of the open model, which lookups of tool elements
  // search: held by the model element (CModel answers it); null here.
  virtual const ToolObject& ToolModel() const;

 private:
  ToolObject base_;
};

// Enumeration literals of the tool whose names start with this lose it.
inline constexpr const char kEnumLiteralPrefix[] = "qv";

}  // namespace vorm::rt
