/*
 * Builds, copies and compares the steps between classes. Each constructor sets at most one of the
 * three evaluator members and the others keep their null defaults, so a caller can tell from them
 * how a step is computed. Look-ups of relationship descriptions are passed on to the from-class
 * under the relation's name.
 */
#include "domains/relation.h"

#include "domains/object.h"

VormRelation::VormRelation() : name_("Undefined") {}

VormRelation::VormRelation(const VormClass& from, const VormString& name, const VormClass& to,
                           VormUnaryEvaluator evaluator)
    : name_(name), kind_(Unary), from_(from), to_(to), unary_(evaluator) {}

VormRelation::VormRelation(const VormClass& from, const VormString& name, const VormClass& to,
                           VormNaryEvaluator evaluator)
    : name_(name), kind_(Nary), from_(from), to_(to), nary_(evaluator) {}

VormRelation::VormRelation(const VormClass& from, const VormString& name, const VormClass& to, int kind,
                           const VormRelationEvaluator& evaluator)
    : name_(name), kind_(kind), from_(from), to_(to), evaluatorObject_(evaluator.clone()) {}

VormRelation::VormRelation(const VormClass& from, const VormClass& to, int kind)
    : name_(to.getName()), alias_(to.getAlias()), aka_(to.getAka()), kind_(kind), from_(from), to_(to) {}

// Starts from the members' defaults and leaves the work to operator=, so a new member has to be
// copied there only.
VormRelation::VormRelation(const VormRelation& other) { *this = other; }

VormRelation& VormRelation::operator=(const VormRelation& other) {
  if (this == &other) return *this;
  name_ = other.name_;
  alias_ = other.alias_;
  aka_ = other.aka_;
  kind_ = other.kind_;
  from_ = other.from_;
  to_ = other.to_;
  unary_ = other.unary_;
  nary_ = other.nary_;
  // The evaluator object has a single owner, so the copy gets its own clone or none.
  evaluatorObject_.reset(other.evaluatorObject_ ? other.evaluatorObject_->clone() : nullptr);
  return *this;
}

VormRelation::~VormRelation() = default;

const VormRelation& VormRelation::undefinedRelation() {
  static const VormRelation undefined;
  return undefined;
}

IRelationship* VormRelation::getKdviRelationship() const { return from_.getKdviRelationship(name_); }

IBridgeRelationship* VormRelation::getBridgeRelationship() const { return from_.getBridgeRelationship(name_); }

bool VormRelation::operator==(const VormRelation& other) const {
  if (kind_ != other.kind_ || to_ != other.to_ || from_ != other.from_) return false;
  // For the other kinds the classes decide alone, as an is-a link takes its name from the
  // to-class. Alias, aka and evaluators are not compared.
  if (kind_ == Unary || kind_ == Nary) return name_ == other.name_;
  return true;
}
