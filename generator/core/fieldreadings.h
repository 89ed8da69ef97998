// The DISPLAY commands of one expansion, each read once per text: the
// copies of a REPEAT region made per object share their command texts, and
// reading one looks up its domain, class, attribute and format.
//
// Failure: a text that does not read is not kept; each use gives its status
// again, as reading it afresh would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/status.h"
#include "commands/field.h"

class FieldReadings {
 public:
  // The field of a DISPLAY text, read on its first use; null with `status`
  // set when the text does not read.
  const Field* read(VormStatus& status, std::string_view text);
  // Forgets every reading: the domains and classes named may change
  // between expansions.
  void clear() { fields_.clear(); }

 private:
  // Looked up by the entry's text as it stands, without a copy.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::unique_ptr<const Field>, TextHash, std::equal_to<>> fields_;
};
