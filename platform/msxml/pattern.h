// Selection patterns: the old XSL-pattern dialect that our callers write,
// turned into the XPath 1.0 expression libxml2 evaluates.
//
// What changes:
//   - an index predicate counts from 0: "p[0]" is the first p ("p[1]");
//   - "$and$", "$or$", "$eq$", "$ne$", "$lt$", "$le$", "$gt$", "$ge$" are the
//     operators and, or, =, !=, <, <=, >, >=;
//   - "textNode()" and "cdata()" are text(); "pi()" is processing-instruction();
//     "element()" is *; "attribute()" is @*;
//   - "text()" and "value()" outside a path step are the node's text
//     (string(.)); "nodeName()" is name(); "index()" is the position from 0;
//     "end()" is true for the last node;
//   - element names match by their written name, prefix included, whether or
//     not the prefix (or a default namespace) is declared: "v:shape" becomes
//     *[name()='v:shape'], "body" *[name()='body'] (so a page with a default
//     namespace still answers "body/div"); an attribute with a prefix the
//     same way. In a document with no element in a default namespace, a
//     name without a prefix is libxml2's own name test ("body"), which finds
//     the same elements at a twelfth of the cost.
// Everything else passes as XPath. A pattern that cannot be read throws
// PatternError with a text that says where; the "$not$", case-blind and
// "$any$"/"$all$" operators are not offered and fail the same way.
#pragma once

#include <stdexcept>
#include <string>

namespace vorm::msxml {

class PatternError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the document the pattern is run on may hold elements in a
// namespace without a prefix (a default namespace).
enum class DefaultNamespace { MayBeUsed, Unused };

std::string TranslatePattern(const std::string& pattern,
                             DefaultNamespace defaults = DefaultNamespace::MayBeUsed);

}  // namespace vorm::msxml
