// REPEAT commands (and MASTER, stored the same way with the tag "M"): the
// objects at the end of a relation path from the current object of another
// command, restricted to the REPEAT's class, selected by a condition and
// sorted by keys. Stored form:
//
//   R:name:domain:class:[^count:]source:[^]startDomain:startClass:path:
//     [condition][:keys][TABLEINFO:A:...][|chained REPEAT without "R:"]
//
// The path ends with exactly one "N" (n-ary) step; "S" and "U" steps may
// lead to it.
#pragma once

#include <memory>
#include <optional>

#include "commands/path.h"
#include "commands/predicate.h"
#include "commands/sortkey.h"
#include "commands/source.h"

class Replicator : public Source {
 public:
  Replicator() = default;
  Replicator(const VormString& name, bool kindQ, const VormClass& cls, const VormString& sourceName,
             const VormClass& startClass, const RelationPath& path, bool chained, const Predicate* condition,
             const KeyList* keys, int domainMark);
  Replicator(VormStatus& status, const VormString& text);
  Replicator(const Replicator& other);
  Replicator& operator=(const Replicator& other);
  ~Replicator() override;

  Source* clone() const override { return new Replicator(*this); }
  bool isValid() const override;
  // This REPEAT's stored form, without its chain.
  VormString writeImage(VormStatus& status) const override;
  VormObjectSet evaluate(VormStatus& status, const BindingStack& bindings, bool sort) const override;
  // This REPEAT followed by "|" and the directly chained one.
  VormString writeChainImage(VormStatus& status) const;

  bool isChained() const { return chained_; }
  bool hasCount() const { return count_ > 0; }
  bool hasCondition() const { return condition_ != nullptr; }
  bool hasKeys() const { return keys_.has_value(); }
  bool hasDomainMark() const { return domainMark_ != 0; }
  bool isKindQ() const { return kindQ_; }
  VormString getSourceName() const { return sourceName_ ? *sourceName_ : VormString(); }
  VormClass getStartClass() const { return startClass_ ? *startClass_ : VormClass::undefinedClass(); }
  GeneralPredicate getCondition() const { return condition_ ? *condition_ : GeneralPredicate(); }
  KeyList getKeys() const { return keys_ ? *keys_ : KeyList(); }
  RelationPath getPath() const { return path_ ? *path_ : RelationPath(); }
  const Replicator* getNext() const { return next_.get(); }
  int getCount() const { return count_; }
  VormString getTableInfo() const { return tableInfo_; }

  void setSource(const VormString& sourceName, const VormClass& startClass);
  void setSourceName(const VormString& sourceName) { sourceName_ = sourceName; }
  void setPath(const RelationPath& path) { path_ = path; }
  void setCondition(const Predicate* condition);
  void setKeys(const KeyList* keys);
  void setDomainMark(int mark) { domainMark_ = mark; }
  void setKindQ(bool kindQ);
  void setCount(int count) { count_ = count; }
  void setNext(const Replicator& next);

  bool operator==(const Replicator& other) const;
  bool operator!=(const Replicator& other) const { return !(*this == other); }

 private:
  Replicator(VormStatus& status, VormString body, int);

  VormString tableInfo_;
  std::optional<VormString> sourceName_;
  std::optional<VormClass> startClass_;
  std::optional<RelationPath> path_;
  std::unique_ptr<GeneralPredicate> condition_;
  std::optional<KeyList> keys_;
  int domainMark_ = 0;
  bool kindQ_ = false;
  bool chained_ = false;
  std::unique_ptr<Replicator> next_;
  int count_ = 0;
};

// A readable line made from a stored REPEAT alone, without look-ups.
VormString ParseReplicatorText(VormStatus& status, const VormString& text);
