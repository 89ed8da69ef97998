// The domain description of the library's element classes, made from the
// classes themselves: each registered class with the class its attributes
// come from, and one selector per attribute of its own tables, of the kind
// and with the class of elements its row says (AttributeRow::described).
// The installed home/domains/ZeltRT.dom is this description as the
// program vormrtdescription writes it, so that what the editors offer is
// what the classes answer.
#pragma once

#include <string>
#include <vector>

#include "rtdomain/files/domaindescription.h"

namespace vorm::rt {

// The description of every registered class that answers attributes, each
// after the class it derives from. Throws std::logic_error naming the
// attribute when a row does not say what it answers, or a class whose base
// is not a registered class.
DomainDescription DescribeDomainClasses();

// Whether the description has the registered class: every one but the root
// level CBase, which answers an attribute but which no request makes and
// no attribute answers.
bool IsDescribedClass(const std::string& name);

}  // namespace vorm::rt
