// Conditions of LIMIT and REPEAT commands. Stored images, each after its
// tag: "A"/"O" left ":" right (AND, OR); an operator ("==", "!=", "<",
// "<=", ">", ">=", "=~", "!~") left primary ":" right primary; "C"
// [source "," domain "," class] ":" domain ":" class (IS); "I" primary ":"
// items joined by "," (IN); "P" condition (parentheses); "N" condition
// (NOT). A reader also takes the ":" that follows its image.
//
// Each condition selects the objects of a set that satisfy it, and
// translates itself into the filter of the data-services core (see
// filtertranslation.cpp) with a three-valued outcome: 0 holds for every
// artifact, 1 for none, 2 undecided (the filter carries it).
#pragma once

#include <memory>

#include "base/kq/singlelist.h"
#include "base/system/uniqueid.h"
#include "commands/primary.h"
#include "commands/source.h"

// These types are only declared, because the methods below take them by reference. Code that works
// with the filter pointers needs the full COM definitions.
template <class I>
class _com_ptr_t;
struct IArtifactFilter;
struct IConditionFilter;

// Named ahead because Predicate returns it by value while it derives from Predicate. A declaration
// may return an incomplete type but a body may not, so the default accessors are defined in the
// .cpp file.
class GeneralPredicate;

// NoLogicalOperator is the start value of a LogicalExpression that is being read; its writeImage
// and select refuse it.
enum LogicalOperator { AndOperator = 0, OrOperator = 1, NoLogicalOperator = 2 };
// The numbers matter: RelationalOperatorText uses them as an index, and RelationalExpression
// accepts the range from EqualOperator to NotMatchesOperator. NoRelationalOperator has to stay
// outside that range.
enum RelationalOperator {
  EqualOperator = 0,
  NotEqualOperator = 1,
  LessOperator = 2,
  LessOrEqualOperator = 3,
  GreaterOperator = 4,
  GreaterOrEqualOperator = 5,
  MatchesOperator = 6,
  NotMatchesOperator = 7,
  NoRelationalOperator = 8,
};
enum ConditionOutcome { AlwaysTrue = 0, AlwaysFalse = 1, Undecided = 2 };

using PrimaryList = KQ_TSingleList<GeneralPrimary>;

// Common interface of all conditions. It offers the parts of each kind, with defaults for kinds
// that lack them, so a caller can work through a GeneralPredicate without casts. typeId tells
// which parts are really there.
class Predicate {
 public:
  virtual ~Predicate();
  // The caller owns the new object. Each concrete class needs its own override, because holders
  // copy conditions through this method and an inherited one would build the wrong class.
  virtual Predicate* clone() const = 0;
  // To find the kind of a condition, compare this with the classId of a class. A holder answers
  // the id of what it holds.
  virtual UniqueId typeId() const = 0;
  virtual bool hasSourceName() const { return false; }
  // The defaults of the accessors answer a copy of the condition itself.
  virtual GeneralPredicate getLeft() const;
  virtual GeneralPredicate getRight() const;
  virtual int getLogicalOperator() const { return NoLogicalOperator; }
  virtual GeneralPredicate getOperand() const;
  virtual GeneralPredicate getInner() const;
  virtual GeneralPrimary getLeftPrimary() const;
  virtual GeneralPrimary getRightPrimary() const;
  virtual int getRelationalOperator() const { return NoRelationalOperator; }
  virtual PrimaryList getList() const { return PrimaryList(); }
  virtual VormString getSourceName() const { return VormString(); }
  virtual VormClass getSourceClass() const { return VormClass::undefinedClass(); }
  virtual VormClass getClass() const { return VormClass::undefinedClass(); }
  // The default setters ignore the call without a report, so setting a part on the wrong kind of
  // condition changes nothing.
  virtual void setLeft(const Predicate&) {}
  virtual void setRight(const Predicate&) {}
  virtual void setLogicalOperator(int) {}
  virtual void setOperand(const Predicate&) {}
  virtual void setInner(const Predicate&) {}
  virtual void setLeftPrimary(const Primary&) {}
  virtual void setRightPrimary(const Primary&) {}
  virtual void setRelationalOperator(int) {}
  virtual void setList(const PrimaryList&) {}
  // A null argument leaves that part absent.
  virtual void setSource(const VormString*, const VormClass*) {}
  virtual void setClass(const VormClass&) {}
  // Pass in a status that is OK: several implementations test it after writing a part and do not
  // clear it first. After a failure the text may be a partial image and must not be stored.
  virtual VormString writeImage(VormStatus& status) const = 0;
  // The objects of `objects` that satisfy the condition, in their order.
  virtual VormObjectSet select(VormStatus& status, const VormObjectSet& objects,
                               const BindingStack& bindings) const = 0;
  virtual void addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                                    _com_ptr_t<IConditionFilter>& filter) const = 0;
  virtual void addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                                   _com_ptr_t<IArtifactFilter>& filter) const = 0;
};

// Holds a clone of any condition and forwards to it.
class GeneralPredicate : public Predicate {
 public:
  // An empty holder stands for "no condition". It can be copied and queried, but writing it or
  // selecting with it fails.
  GeneralPredicate() = default;
  // Reads an image; the class is chosen by its first character. The holder
  // keeps what it read even when the reading failed.
  GeneralPredicate(VormStatus& status, VormString& text);
  // Clones what is passed. A GeneralPredicate that is seen as a plain Predicate is wrapped once
  // more, whereas the copy constructor clones only the held condition and adds no layer.
  explicit GeneralPredicate(const Predicate& predicate);
  GeneralPredicate(const GeneralPredicate& other);
  GeneralPredicate& operator=(const GeneralPredicate& other);
  ~GeneralPredicate() override;

  // Looks at this layer only: a holder wrapped around an empty holder is not empty.
  bool isEmpty() const { return !held_; }
  // The holder keeps ownership, and the pointer ends with the next assignment or with the holder.
  // It may point to another GeneralPredicate, so a matching typeId alone does not justify a cast
  // to the concrete class.
  const Predicate* held() const { return held_.get(); }

  Predicate* clone() const override { return new GeneralPredicate(*this); }
  UniqueId typeId() const override;
  bool hasSourceName() const override;
  GeneralPredicate getLeft() const override;
  GeneralPredicate getRight() const override;
  int getLogicalOperator() const override;
  GeneralPredicate getOperand() const override;
  GeneralPredicate getInner() const override;
  GeneralPrimary getLeftPrimary() const override;
  GeneralPrimary getRightPrimary() const override;
  int getRelationalOperator() const override;
  PrimaryList getList() const override;
  VormString getSourceName() const override;
  VormClass getSourceClass() const override;
  VormClass getClass() const override;
  void setLeft(const Predicate& p) override;
  void setRight(const Predicate& p) override;
  void setLogicalOperator(int op) override;
  void setOperand(const Predicate& p) override;
  void setInner(const Predicate& p) override;
  void setLeftPrimary(const Primary& p) override;
  void setRightPrimary(const Primary& p) override;
  void setRelationalOperator(int op) override;
  void setList(const PrimaryList& list) override;
  void setSource(const VormString* name, const VormClass* cls) override;
  void setClass(const VormClass& cls) override;
  VormString writeImage(VormStatus& status) const override;
  VormObjectSet select(VormStatus& status, const VormObjectSet& objects, const BindingStack& bindings) const override;
  void addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                            _com_ptr_t<IConditionFilter>& filter) const override;
  void addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                           _com_ptr_t<IArtifactFilter>& filter) const override;

 private:
  // Owned by this holder alone. Copies get their own clone, so no two holders share a condition.
  std::unique_ptr<Predicate> held_;
};

// AND or OR of two conditions. The operands are cloned on the way in and copied on the way out, so
// changing what getLeft returns leaves this object as it was; setLeft puts a changed operand back.
class LogicalExpression : public Predicate {
 public:
  LogicalExpression(const Predicate& left, const Predicate& right, int op);
  LogicalExpression(VormStatus& status, VormString& text);
  LogicalExpression(const LogicalExpression& other);
  ~LogicalExpression() override;
  static UniqueId classId();
  Predicate* clone() const override { return new LogicalExpression(*this); }
  UniqueId typeId() const override { return classId(); }
  GeneralPredicate getLeft() const override;
  GeneralPredicate getRight() const override;
  int getLogicalOperator() const override { return op_; }
  void setLeft(const Predicate& p) override;
  void setRight(const Predicate& p) override;
  // Takes any number unchecked; a wrong one shows up as a failing status in writeImage or select.
  void setLogicalOperator(int op) override { op_ = op; }
  VormString writeImage(VormStatus& status) const override;
  VormObjectSet select(VormStatus& status, const VormObjectSet& objects, const BindingStack& bindings) const override;
  void addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                            _com_ptr_t<IConditionFilter>& filter) const override;
  void addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                           _com_ptr_t<IArtifactFilter>& filter) const override;

  // Gives access without the deep copy that getLeft makes. The pointer is null when the operand is
  // absent and is no longer valid after setLeft.
  const GeneralPredicate* left() const { return left_.get(); }
  const GeneralPredicate* right() const { return right_.get(); }

 private:
  // Null after a failed reading. The unique pointers also rule out the implicit copy constructor,
  // which is why one that copies both operands is written out.
  std::unique_ptr<GeneralPredicate> left_;
  std::unique_ptr<GeneralPredicate> right_;
  int op_ = NoLogicalOperator;
};

// Adds nothing to Predicate. It groups the conditions other than AND and OR, which derive from
// Predicate directly.
class ExpressionBase : public Predicate {};

// Selects what its operand leaves over. It has a single part, reached through getOperand; getLeft
// and getInner give copies of the NOT itself.
class NotExpression : public ExpressionBase {
 public:
  explicit NotExpression(const Predicate& operand);
  NotExpression(VormStatus& status, VormString& text);
  NotExpression(const NotExpression& other);
  ~NotExpression() override;
  static UniqueId classId();
  Predicate* clone() const override { return new NotExpression(*this); }
  UniqueId typeId() const override { return classId(); }
  GeneralPredicate getOperand() const override;
  void setOperand(const Predicate& p) override;
  VormString writeImage(VormStatus& status) const override;
  VormObjectSet select(VormStatus& status, const VormObjectSet& objects, const BindingStack& bindings) const override;
  void addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                            _com_ptr_t<IConditionFilter>& filter) const override;
  void addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                           _com_ptr_t<IArtifactFilter>& filter) const override;

 private:
  std::unique_ptr<GeneralPredicate> operand_;
};

// Adds nothing either. It covers the comparisons, IS, IN and parentheses, while NOT stays one
// level above.
class SimpleExpression : public ExpressionBase {};

// Compares two primaries that are evaluated for each object in turn. Objects whose values cannot
// be had are left out, but values of different types make the whole selection fail.
class RelationalExpression : public SimpleExpression {
 public:
  RelationalExpression(const Primary& left, const Primary& right, int op);
  RelationalExpression(VormStatus& status, VormString& text);
  RelationalExpression(const RelationalExpression& other);
  ~RelationalExpression() override;
  static UniqueId classId();
  Predicate* clone() const override { return new RelationalExpression(*this); }
  UniqueId typeId() const override { return classId(); }
  GeneralPrimary getLeftPrimary() const override;
  GeneralPrimary getRightPrimary() const override;
  int getRelationalOperator() const override { return op_; }
  void setLeftPrimary(const Primary& p) override;
  void setRightPrimary(const Primary& p) override;
  void setRelationalOperator(int op) override { op_ = op; }
  VormString writeImage(VormStatus& status) const override;
  VormObjectSet select(VormStatus& status, const VormObjectSet& objects, const BindingStack& bindings) const override;
  void addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                            _com_ptr_t<IConditionFilter>& filter) const override;
  void addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                           _com_ptr_t<IArtifactFilter>& filter) const override;

  // Null when the primary was not read, whereas getLeftPrimary answers an empty GeneralPrimary in
  // that case.
  const GeneralPrimary* left() const { return left_.get(); }
  const GeneralPrimary* right() const { return right_.get(); }

 private:
  std::unique_ptr<GeneralPrimary> left_;
  std::unique_ptr<GeneralPrimary> right_;
  // Starts outside the valid range, so a condition whose operator could not be read is refused by
  // writeImage and select.
  int op_ = NoRelationalOperator;
};

// Tests a class, either of each object or of the one object bound to a source name. In the second
// form the answer is the same for the whole set.
class IsExpression : public SimpleExpression {
 public:
  // Without a source name the test is on the objects themselves.
  IsExpression(const VormClass& tested, const VormString* sourceName, const VormClass* sourceClass);
  IsExpression(VormStatus& status, VormString& text);
  // The members are values and not owning pointers, so the default copy is already complete and
  // independent.
  IsExpression(const IsExpression&) = default;
  static UniqueId classId();
  Predicate* clone() const override { return new IsExpression(*this); }
  UniqueId typeId() const override { return classId(); }
  bool hasSourceName() const override { return sourceName_.has_value(); }
  VormString getSourceName() const override { return sourceName_ ? *sourceName_ : VormString(); }
  VormClass getSourceClass() const override { return sourceClass_ ? *sourceClass_ : VormClass::undefinedClass(); }
  VormClass getClass() const override { return tested_ ? *tested_ : VormClass::undefinedClass(); }
  void setSource(const VormString* name, const VormClass* cls) override;
  void setClass(const VormClass& cls) override { tested_ = cls; }
  VormString writeImage(VormStatus& status) const override;
  VormObjectSet select(VormStatus& status, const VormObjectSet& objects, const BindingStack& bindings) const override;
  void addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                            _com_ptr_t<IConditionFilter>& filter) const override;
  void addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                           _com_ptr_t<IArtifactFilter>& filter) const override;

 private:
  // Absent only after a failed reading; getClass then answers the undefined class.
  std::optional<VormClass> tested_;
  // Its presence alone decides which form of the test is used. The source class is stored
  // separately, so a name without a class is possible and counts as having the undefined class.
  std::optional<VormString> sourceName_;
  std::optional<VormClass> sourceClass_;
};

// Accepts an object when its tested value equals one of the items. The tested primary is offered
// as the left primary; getRightPrimary keeps the empty default.
class InExpression : public SimpleExpression {
 public:
  InExpression(const Primary& tested, const PrimaryList& items);
  InExpression(VormStatus& status, VormString& text);
  InExpression(const InExpression& other);
  ~InExpression() override;
  static UniqueId classId();
  Predicate* clone() const override { return new InExpression(*this); }
  UniqueId typeId() const override { return classId(); }
  GeneralPrimary getLeftPrimary() const override;
  PrimaryList getList() const override { return items_; }
  void setLeftPrimary(const Primary& p) override;
  // An empty list is taken. select then accepts no object, and writeImage fails.
  void setList(const PrimaryList& list) override { items_ = list; }
  VormString writeImage(VormStatus& status) const override;
  VormObjectSet select(VormStatus& status, const VormObjectSet& objects, const BindingStack& bindings) const override;
  void addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                            _com_ptr_t<IConditionFilter>& filter) const override;
  void addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                           _com_ptr_t<IArtifactFilter>& filter) const override;

  const GeneralPrimary* tested() const { return tested_.get(); }

 private:
  std::unique_ptr<GeneralPrimary> tested_;
  // Kept in the order read or given, which is also the order of comparison. The order matters when
  // types differ, because the search stops at the first equal item.
  PrimaryList items_;
};

// Passes its input on to the inner condition unchanged. Its purpose is the "P" in the image, which
// keeps the parentheses when a condition is stored and read again.
class ParenExpression : public SimpleExpression {
 public:
  explicit ParenExpression(const Predicate& inner);
  ParenExpression(VormStatus& status, VormString& text);
  ParenExpression(const ParenExpression& other);
  ~ParenExpression() override;
  static UniqueId classId();
  Predicate* clone() const override { return new ParenExpression(*this); }
  UniqueId typeId() const override { return classId(); }
  GeneralPredicate getInner() const override;
  void setInner(const Predicate& p) override;
  VormString writeImage(VormStatus& status) const override;
  VormObjectSet select(VormStatus& status, const VormObjectSet& objects, const BindingStack& bindings) const override;
  void addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                            _com_ptr_t<IConditionFilter>& filter) const override;
  void addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                           _com_ptr_t<IArtifactFilter>& filter) const override;

 private:
  // Null only when the tag was wrong; getInner then answers an empty holder. A failed inner
  // reading still leaves an object here.
  std::unique_ptr<GeneralPredicate> inner_;
};

// The comparison of a relational condition between two values.
bool CompareValues(int op, const VormValue& left, const VormValue& right);
// The operator's text; "" for none.
const char* RelationalOperatorText(int op);
