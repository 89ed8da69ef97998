// Properties markup kept as read (a row's w:trPr, a cell's w:tcPr), taken
// apart one level where a typed value is read or changed: the element's
// name, its attributes and its child elements. Only markup that libxml2
// wrote (xml::Dump) or that we write ourselves is read this way: attribute
// values in double quotes, no comments or processing instructions inside.
// A text that is not such an element reads as no element. Internal.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorm::word::model {

class KeptElement {
 public:
  // An element with this qualified name and nothing in it.
  explicit KeptElement(std::string name) : name_(std::move(name)) {}
  static std::optional<KeptElement> Parse(std::string_view xml);

  const std::string& name() const { return name_; }
  std::string_view localName() const;
  // The element's namespace prefix with its colon ("w:"), "" when it has none.
  std::string_view prefix() const;

  // An attribute by its local name, as written ("" when absent).
  std::string attr(std::string_view local, bool* has = nullptr) const;
  // Sets an attribute by local name; a new one takes the element's prefix.
  void setAttr(std::string_view local, const std::string& value);

  // Child elements as XML text, in order (text between them is dropped).
  const std::vector<std::string>& children() const { return children_; }
  // The child with this local name, when there is one.
  std::optional<std::string> child(std::string_view local) const;
  // Replaces the child with this local name by `xml`, removes it (nullopt),
  // or adds `xml` where `order` (local names, null-terminated) puts it.
  void setChild(std::string_view local, const std::optional<std::string>& xml, const char* const* order);
  void setChildAt(size_t index, std::string xml) { children_.at(index) = std::move(xml); }

  std::string text() const;

 private:
  std::string name_;
  std::vector<std::pair<std::string, std::string>> attrs_;  // qualified name, value as written
  std::vector<std::string> children_;
};

// The local name of an element written as XML text ("" when it is none).
std::string_view LocalNameOf(std::string_view xml);

}  // namespace vorm::word::model
