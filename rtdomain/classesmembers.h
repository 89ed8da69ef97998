// What the element classes of classes and relationships share: the
// "#Construct#" that finds a tool element by key and attaches it as the
// interface of its kind, and the answers of an attribute whose related
// element's class follows the tool object's kind.
#pragma once

#include <string_view>

#include "rtdomain/classunit.h"
#include "rtdomain/tool.h"

namespace vorm::rt {

class CElement;
class QueryRequest;
class QueryResult;

// The object of `member` as an element of the class its kind calls for
// (index 0, the element as parent); nothing for a null object. Needs the
// element's model.
void AnswerRelatedByKind(CDomainObject& element, const ToolObject& level, ToolMember member, QueryResult& result);

template <const rtkinds::Member& M>
void AnswerByKind(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  AnswerRelatedByKind(element, level, M, result);
}

// The element of `className` for the tool object, attached (index 0, the
// parent given) and cached, or the cached element of its key; its key is
// not written. Null after the failure line, which names `failing`'s class.
CDomainObject* CachedElement(std::string_view className, CDomainObject* model, const ToolObject& tool,
                             CDomainObject* parent, CDomainObject& failing, QueryResult& result);

// The tool model of the element's model; null after the failure line (no
// model, or a model without tool model).
ToolObject RequireToolModel(CDomainObject& element, QueryResult& result);
// A collection of the tool model; null after the "no tool object" failure.
ToolObject ModelCollection(CDomainObject& element, const ToolObject& toolModel, ToolMember member,
                           QueryResult& result);

// A row answered by a function of its own; failed tool calls answered.
constexpr AttributeRow CustomRow(const char* name, CustomAnswer answer) {
  return {name, ToolMember{}, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::Own, answer};
}

// A row whose related element's class follows the tool object's kind,
// described as an element of `base`, the class all those kinds derive from.
template <const rtkinds::Member& M>
constexpr AttributeRow ByKindRow(const char* name, const char* base) {
  return Describe(CustomRow(name, &AnswerByKind<M>), Described::One, base);
}

}  // namespace vorm::rt
