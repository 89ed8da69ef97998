// LIMIT commands: keep or drop a region. Plain: the object a path leads to
// from another command's current object decides (of the LIMIT's class and
// satisfying the condition). OMIT and OTHERWISE name a MASTER command, by
// which the generator decides. Stored form:
//
//   S:name:domain:class:source:startDomain:startClass:path:[condition]
//   S:name:domain:class:source:startDomain:startClass:..OMIT (or ..OTHERWISE)
#pragma once

#include <memory>
#include <optional>

#include "commands/path.h"
#include "commands/predicate.h"
#include "commands/source.h"

class Stipulator : public Source {
 public:
  enum Mode { Plain = 0, Omit = 1, Otherwise = 2 };

  Stipulator() = default;
  Stipulator(const VormString& name, const VormClass& cls, const VormString& sourceName, const VormClass& startClass,
             const RelationPath& path, const Predicate* condition);
  Stipulator(const VormString& name, const VormClass& cls, const VormString& sourceName, const VormClass& startClass,
             bool omit);
  Stipulator(VormStatus& status, const VormString& text);
  // The short form: the start class is of the LIMIT class's domain, path
  // steps are found among inherited relations too, and there is no OMIT or
  // OTHERWISE.
  static Stipulator fromShortForm(VormStatus& status, const VormString& text);
  Stipulator(const Stipulator& other);
  Stipulator& operator=(const Stipulator& other);
  ~Stipulator() override;

  Source* clone() const override { return new Stipulator(*this); }
  bool isValid() const override;
  VormString writeImage(VormStatus& status) const override;
  // At most one object: the one the path reaches when it is of the LIMIT's
  // class and satisfies the condition.
  VormObjectSet evaluate(VormStatus& status, const BindingStack& bindings, bool sort) const override;

  bool isOmit() const { return mode_ == Omit; }
  bool isOtherwise() const { return mode_ == Otherwise; }
  bool hasCondition() const { return condition_ != nullptr; }
  VormString getSourceName() const { return sourceName_ ? *sourceName_ : VormString(); }
  VormClass getStartClass() const { return startClass_ ? *startClass_ : VormClass::undefinedClass(); }
  GeneralPredicate getCondition() const { return condition_ ? *condition_ : GeneralPredicate(); }
  RelationPath getPath() const { return path_ ? *path_ : RelationPath(); }

  void setSource(const VormString& sourceName, const VormClass& startClass);
  void setSourceName(const VormString& sourceName) { sourceName_ = sourceName; }
  void setPath(const RelationPath& path) { path_ = path; }
  void setCondition(const Predicate* condition);

 private:
  Stipulator(VormStatus& status, VormString body, bool shortForm);

  std::optional<VormString> sourceName_;
  std::optional<VormClass> startClass_;
  std::optional<RelationPath> path_;
  std::unique_ptr<GeneralPredicate> condition_;
  int mode_ = Plain;
};

// The readable text of a LIMIT that cannot be read: empty.
VormString ParseStipulatorText(VormStatus& status, const VormString& text);
