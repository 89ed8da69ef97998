// The items of a remote report's locator: "Name=value" or "Name='value'"
// joined by ",". A quoted value may hold commas, equals signs and colons; in
// it a backslash escapes the next character (\' for a quote, \\ for a
// backslash), as in the quoted values of locator paths.
//
// Failure: an item without "=", or a quoted value without its closing
// quote, makes the whole text unreadable (false).
#pragma once

#include <string>
#include <vector>

#include "base/vormstring.h"

namespace vorm::generator {

struct LocatorItem {
  std::string name;
  std::string value;
};

bool ReadLocatorItems(const std::string& text, std::vector<LocatorItem>& items);

}  // namespace vorm::generator
