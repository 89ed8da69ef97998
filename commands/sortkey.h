// Sort keys of REPEAT commands. A key names an attribute reached from the
// repeated object through a path, with the flags fold case ("F"), numeric
// ("N"; "A" clears it) and reverse ("R"). Images: a key
// "<flags>:<domain>:<class>:<path>:<attribute>"; a key list "U:" (unique)
// or ":" followed by its keys joined by ",".
//
// The order is a strict weak order whatever the values: false before true,
// values of different types by their type codes, numeric keys put number
// texts (digits, dots, a leading sign) before other texts and compare them
// part by part between the dots. The sort is stable.
#pragma once

#include <optional>
#include <vector>

#include "commands/path.h"
#include "domains/attribute.h"
#include "domains/object.h"
#include "domains/value.h"

class Key {
 public:
  Key() = default;
  Key(const VormAttribute& attribute, const RelationPath& path, bool foldCase, bool numeric, bool reverse);
  // Reads one key image from the front of `text`.
  Key(VormStatus& status, VormString& text);
  Key(const Key&) = default;
  Key& operator=(const Key&) = default;
  virtual ~Key();

  VormAttribute getAttribute() const { return attribute_ ? *attribute_ : VormAttribute::undefinedAttribute(); }
  RelationPath getPath() const { return path_; }
  bool foldsCase() const { return fold_; }
  bool isNumeric() const { return numeric_; }
  bool isReverse() const { return reverse_; }

  virtual VormString writeImage(VormStatus& status) const;
  // The key's value of one object (a string upper-cased when folding).
  VormValue evaluate(const VormObject& object, VormStatus& status) const;

 private:
  std::optional<VormAttribute> attribute_;
  RelationPath path_;
  bool fold_ = false;
  bool numeric_ = false;
  bool reverse_ = false;
};

using KeyPath = KQ_TSingleList<Key>;

// An object and its sort values, one per key; fewer when a key failed.
struct SortRecord {
  const VormObject* object = nullptr;
  std::vector<VormValue> values;
};

class KeyList {
 public:
  KeyList() = default;
  KeyList(const KeyPath& keys, bool unique) : keys_(keys), unique_(unique) {}
  KeyList(VormStatus& status, VormString& text);
  KeyList(const KeyList&) = default;
  KeyList& operator=(const KeyList&) = default;

  void clear();
  bool hasKeys() const { return keys_.has_value(); }
  KeyPath getHead() const { return keys_ ? *keys_ : KeyPath(); }
  bool isUnique() const { return unique_; }
  void setUnique(bool unique) { unique_ = unique; }

  VormString writeImage(VormStatus& status) const;
  // Sorts the set in key order; with unique, of equal objects the first
  // stays. A list without keys leaves the set as it is.
  void sort(VormObjectSet& objects, VormStatus& status) const;
  // Reduces a set already in key order to one object per run of equal
  // ones, preferring an object that `preferred` holds. Without unique, or
  // without keys, the set comes back unchanged.
  VormObjectSet uniquePreferring(const VormObjectSet& objects, const VormObjectSet& preferred,
                                 VormStatus& status) const;

  void computeSortValues(SortRecord& record) const;
  // Negative, 0 or positive.
  int compare(const SortRecord& a, const SortRecord& b) const;

 private:
  std::optional<KeyPath> keys_;
  bool unique_ = false;
};
