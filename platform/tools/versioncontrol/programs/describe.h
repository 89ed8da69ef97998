// What the version-control tool's two programs print of an object: the
// object named by a text (its selector, extended path, path or tag, tried
// in that order) in the store the registry names, with its kind and its
// members, one "name: value" line each. The text is one argument, taken as
// it is.
#pragma once

#include <ostream>
#include <string>

namespace vorm::kestrove {

// 0 when the object was described; 1, with a line on `errors`, when the
// store cannot be read or holds no such object.
int DescribeObject(const std::string& title, const std::string& text, std::ostream& out, std::ostream& errors);

}  // namespace vorm::kestrove
