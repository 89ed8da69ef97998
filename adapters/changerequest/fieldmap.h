// Field values of tracker records as the adapter keeps them: a map from the
// tracker's field name to its value text, where a value read through a
// dotted query column ("owner.login_name") carries a nested map of the
// referenced record's fields. Maps and values are shared between records
// and query rows, so they are counted (shared_ptr).
#pragma once

#include <map>
#include <memory>
#include <string>

namespace murrel {

struct FieldMap;

struct FieldValue {
  std::string name;
  std::string text;
  std::shared_ptr<FieldMap> nested;
};

struct FieldMap {
  std::map<std::string, std::shared_ptr<FieldValue>> entries;

  std::shared_ptr<FieldValue> Find(const std::string& name) const;
  std::shared_ptr<FieldValue> Add(const std::string& name, const std::string& text);
  void Insert(const std::shared_ptr<FieldValue>& value);
  bool IsEmpty() const { return entries.empty(); }
  // Stores a dotted path: the head's value, with the rest in its nested
  // map; none for an empty head. A later value of the same path wins.
  std::shared_ptr<FieldValue> SetPath(const std::string& path, const std::string& text);
};

}  // namespace murrel
