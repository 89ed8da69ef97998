// CRelationship: a relationship of the modelling tool, and the level every
// relationship class stands on (association ends, generalizations,
// realizations, uses, instantiations, package dependencies and component
// dependencies). It answers the name of the element the relationship leads
// to and its kind; each class standing on it answers its own kind word.
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/request.h"

namespace vorm::rt {

class CRelationship : public CModelElement {
  VORM_RT_CLASS_UNIT(CRelationship)

 public:
  CRelationship() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  bool IsBound() const override { return static_cast<bool>(relationship_); }

  const ToolObject& RelationshipObject() const { return relationship_; }

 private:
  ToolObject relationship_;
};

// The level of a relationship of a particular kind (generalization,
// realization, uses, instantiation, package dependency): it holds the tool
// object once more as that kind's interface, which its own attributes read,
// and "#Construct#" finds the tool element of that interface by key.
class CKindOfRelationship : public CRelationship {
 public:
  explicit CKindOfRelationship(REFIID iid) : iid_(iid) {}

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The relationship of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(own_); }

  // The tool object of this level, for the kind's attribute table.
  static const ToolObject& OwnLevel(const CDomainObject& element);

 private:
  const IID& iid_;
  ToolObject own_;
};

// The "Kind" answer of a relationship class: its fixed word, without a tool
// call (an element without its level's tool object is refused before).
template <const char* Word>
void AnswerRelationshipKind(CDomainObject&, const ToolObject&, QueryResult& result) {
  result.Write(kQuerySucceeded, Word);
}

// The "Kind" row of a relationship class.
template <const char* Word>
constexpr AttributeRow RelationshipKindRow() {
  return Describe({"Kind", ToolMember{}, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::Own,
                   &AnswerRelationshipKind<Word>},
                  Described::Text);
}

}  // namespace vorm::rt
