// Field maps (fieldmap.h).
#include "adapters/changerequest/fieldmap.h"

namespace murrel {

// Keeps field values by name and files dotted names as a tree of maps, SetPath going down one name
// per call by way of Find and Add. An unknown name gives null.
std::shared_ptr<FieldValue> FieldMap::Find(const std::string& name) const {
  auto found = entries.find(name);
  return found == entries.end() ? nullptr : found->second;
}

std::shared_ptr<FieldValue> FieldMap::Add(const std::string& name, const std::string& text) {
  auto value = std::make_shared<FieldValue>();
  value->name = name;
  value->text = text;
  entries[name] = value;
  return value;
}

void FieldMap::Insert(const std::shared_ptr<FieldValue>& value) {
  if (value) entries[value->name] = value;
}

std::shared_ptr<FieldValue> FieldMap::SetPath(const std::string& path, const std::string& text) {
  const std::size_t dot = path.find('.');
  const std::string head = path.substr(0, dot);
  const std::string rest = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  if (head.empty()) return nullptr;
  std::shared_ptr<FieldValue> value = Find(head);
  if (!value) value = Add(head, text);
  if (rest.empty()) {
    value->text = text;
  } else {
    if (!value->nested) value->nested = std::make_shared<FieldMap>();
    // A head made just above by Add holds the leaf's text for a moment. "owner.login_name" with
    // "ann" ends as "owner" with empty text and "ann" under "login_name" in its nested map.
    value->text.clear();
    value->nested->SetPath(rest, text);
  }
  return value;
}

}  // namespace murrel
