// What the element classes of classes and relationships share: the
// "#Construct#" that finds a tool element by key and attaches it as the
// interface of its kind, and the answers of an attribute whose related
// element's class follows the tool object's kind.
#pragma once

#include "rtdomain/classunit.h"
#include "rtdomain/tool.h"

namespace vorm::rt {

class CElement;
class QueryRequest;
class QueryResult;

// The tool element that request argument 1 names, attached through the
// element's own Attach (so every level of it holds the tool object) when it
// has the interface `iid`. Nothing is attached, and nothing written, for
// an element of another kind; a failed tool call is answered.
void ConstructFromKey(CElement& element, CDomainObject* model, const QueryRequest& request, REFIID iid,
                      QueryResult& result);

// The object of `member` as an element of the class its kind calls for
// (index 0, the element as parent); nothing for a null object. Needs the
// element's model.
void AnswerRelatedByKind(CDomainObject& element, const ToolObject& level, ToolMember member, QueryResult& result);

template <const rtkinds::Member& M>
void AnswerByKind(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  AnswerRelatedByKind(element, level, M, result);
}

// A row answered by a function of its own; failed tool calls answered.
constexpr AttributeRow CustomRow(const char* name, CustomAnswer answer) {
  return {name, ToolMember{}, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::Own, answer};
}

// A row whose related element's class follows the tool object's kind.
template <const rtkinds::Member& M>
constexpr AttributeRow ByKindRow(const char* name) {
  return CustomRow(name, &AnswerByKind<M>);
}

}  // namespace vorm::rt
