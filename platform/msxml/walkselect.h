// The whole-page selections the page generator makes most, answered by a
// walk of the libxml2 tree instead of XPath: XPath visits every attribute of
// every element through its generic axis code and builds node sets, where a
// walk compares names in place.
//
// The shapes answered, exactly as written (anything else, even with other
// blanks, is left to XPath), with NAME an ASCII name without a prefix and
// ELEMENT such a name or two joined by ":" (a prefix and a name):
//   descendant::*/@NAME   the attributes NAME of the elements below the node
//   descendant::ELEMENT/@NAME  the same, of the elements named ELEMENT
//   .//@NAME              the same, and the node's own attribute NAME
//   .//*[@NAME]           the elements below the node that carry NAME
//   .//ELEMENT[@NAME]     the same, named ELEMENT
//   descendant::ELEMENT   the elements below the node named ELEMENT
//   .//ELEMENT            the same
//   and several of the last two joined by "|" (the elements below the node
//   named as any of them)
//   .//comment()          the comments below the node (an element)
//   descendant::comment() the same
// Each finds what XPath finds for the same pattern, in document order.
#pragma once

#include <libxml/tree.h>  // and the dictionary's type

#include <string>
#include <vector>

namespace vorm::msxml {

// Whether `pattern` is one of the shapes above and `context` an element or
// a document: then its nodes (only the first when `first`) are appended to
// `found`. `names`, when given, is a dictionary that holds every element and
// attribute name of the context's tree: names are then compared by address,
// and a name it lacks finds nothing without a walk. `defaultNamespace` says
// whether the document may hold elements in a namespace without a prefix,
// as for TranslatePattern.
bool SelectByWalk(const std::string& pattern, xmlNodePtr context, xmlDictPtr names, bool defaultNamespace, bool first,
                  std::vector<xmlNodePtr>& found);

}  // namespace vorm::msxml
