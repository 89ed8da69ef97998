// VormRelation: a step from an object of one class to one object (unary) or
// a set of objects (n-ary) of another, or an is-a link between a class and a
// superclass or subclass.
#pragma once

#include <memory>

#include "base/vormstring.h"
#include "domains/class.h"
#include "domains/evaluators.h"

class VormRelationEvaluator;

class VormRelation {
 public:
  enum Kind { SuperclassIsA = 0, SubclassIsA = 1, Unary = 2, Nary = 3, Undefined = 4 };

  // The undefined relation.
  VormRelation();
  VormRelation(const VormClass& from, const VormString& name, const VormClass& to, VormUnaryEvaluator evaluator);
  VormRelation(const VormClass& from, const VormString& name, const VormClass& to, VormNaryEvaluator evaluator);
  // Kind 2 or 3 evaluated by its own object (a clone is kept).
  VormRelation(const VormClass& from, const VormString& name, const VormClass& to, int kind,
               const VormRelationEvaluator& evaluator);
  // Is-a (kind 0 or 1): named after the to-class.
  VormRelation(const VormClass& from, const VormClass& to, int kind);
  VormRelation(const VormRelation& other);
  VormRelation& operator=(const VormRelation& other);
  virtual ~VormRelation();

  static const VormRelation& undefinedRelation();

  VormString getName() const { return name_; }
  VormString getAlias() const { return alias_.isEmpty() ? name_ : alias_; }
  VormString getAka() const { return aka_.isEmpty() ? name_ : aka_; }
  void setAlias(const VormString& alias) { alias_ = alias; }
  void setAka(const VormString& aka) { aka_ = aka; }
  int getKind() const { return kind_; }
  VormClass getFromClass() const { return from_; }
  VormClass getToClass() const { return to_; }
  VormUnaryEvaluator getUnaryEvaluator() const { return unary_; }
  VormNaryEvaluator getNaryEvaluator() const { return nary_; }
  // The evaluator object, or null.
  const VormRelationEvaluator* getEvaluatorObject() const { return evaluatorObject_.get(); }
  IRelationship* getKdviRelationship() const;
  IBridgeRelationship* getBridgeRelationship() const;

  // Same kind and classes; unary and n-ary relations also the same name.
  bool operator==(const VormRelation& other) const;
  bool operator!=(const VormRelation& other) const { return !(*this == other); }

 private:
  VormString name_;
  VormString alias_;
  VormString aka_;
  int kind_ = Undefined;
  VormClass from_;
  VormClass to_;
  VormUnaryEvaluator unary_ = nullptr;
  VormNaryEvaluator nary_ = nullptr;
  std::unique_ptr<VormRelationEvaluator> evaluatorObject_;
};
