// Small helpers over the page's XML document object model, shared by the
// page passes: texts as UTF-8 strings, attribute reads that tell "absent"
// from "empty", selections as vectors, and the node moves the passes make
// again and again. Every helper raises the DOM's _com_error when a call
// fails (a null node included, as E_POINTER); the callers decide which
// failures they absorb.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/msxml/msxml.h"

namespace vorm::webgen {

using NodePtr = MSXML::IXMLDOMNodePtr;
using ElementPtr = MSXML::IXMLDOMElementPtr;
using DocumentPtr = MSXML::IXMLDOMDocumentPtr;

// The attribute that carries a command's stored text on its span.
inline constexpr const char* kQueryAttribute = "VormQuery";
// The attribute on what stands after a table section's end in the last
// cell of its blocks' rows: the page shows it once, behind the last block.
inline constexpr const char* kAfterSectionAttribute = "VormAfterSection";
// The attribute on what stands after a table REPEAT's end in its blocks'
// last cell, before the section's end: it belongs to no block, and the page
// keeps it hidden.
inline constexpr const char* kAfterBlocksAttribute = "VormAfterBlocks";
// The attribute on a row of a table section after its blocks that holds
// the section's end (a footer row): the row stays, what stands before the
// end in it is hidden, what follows the end (kAfterSectionAttribute) shows.
inline constexpr const char* kEndRowAttribute = "VormEndRow";

// Raises E_POINTER for a null node.
MSXML::IXMLDOMNode* Checked(const NodePtr& node);

std::string Utf8(const _bstr_t& text);
std::string NodeText(const NodePtr& node);
void SetNodeText(const NodePtr& node, const std::string& text);
std::string NodeName(const NodePtr& node);
bool IsElement(const NodePtr& node);
bool IsTextNode(const NodePtr& node);
// An element whose tag is `name`, compared without regard to case.
bool IsNamed(const NodePtr& node, const char* name);
// An element named "p" or "h" followed by a number above 0 (any case).
bool IsParagraphElement(const NodePtr& node);

// The attribute's text; nothing when the node is no element or has no
// such attribute.
std::optional<std::string> Attribute(const NodePtr& node, const char* name);
void SetAttribute(const NodePtr& node, const char* name, const std::string& value);
void RemoveAttribute(const NodePtr& node, const char* name);
// The command text of a span ("VormQuery"); nothing without one.
inline std::optional<std::string> QueryText(const NodePtr& node) { return Attribute(node, kQueryAttribute); }
// The same for a node that may be null or unreadable: nothing then.
std::optional<std::string> QueryTextIfAny(const NodePtr& node);

std::vector<NodePtr> Select(const NodePtr& from, const std::string& pattern);
NodePtr SelectFirst(const NodePtr& from, const std::string& pattern);
// The elements below `from` (not `from` itself) that carry the attribute,
// in document order, and only those named `element` when it is given: what
// ".//*[@attribute]" and ".//element[@attribute]" select. The object model
// answers those patterns by one walk of its tree that compares names in
// place (none at all for a name the page never held), with an object made
// only for each element found: a step through the attributes (see
// SelectThroughAttribute) would make one for each attribute as well, and
// select again from each.
std::vector<NodePtr> ElementsWithAttribute(const NodePtr& from, const char* attribute, const char* element = nullptr);
// What `pattern` selects below `from`, where each node it selects carries
// `attribute`; `fromAttribute` is the step that selects the same node from
// one of the attributes of the elements below `from` (as "parent::p[...]").
// A test in a pattern costs a thousand or more instructions for every
// element it is made on, the step to the attributes a few hundred. So the
// attributes are selected first: none selects nothing, a few are each
// taken through `fromAttribute`, many through `pattern`.
std::vector<NodePtr> SelectThroughAttribute(const NodePtr& from, const char* attribute, const std::string& fromAttribute,
                                            const std::string& pattern);
// The attribute nodes named `attribute` of the elements below `from`, in
// document order.
std::vector<NodePtr> AttributesBelow(const NodePtr& from, const char* attribute);
std::vector<NodePtr> Children(const NodePtr& node);
long ChildCount(const NodePtr& node);
// Whether the node has children, and whether it has exactly one: answered
// from its first children, where ChildCount passes over all of them.
bool HasChildren(const NodePtr& node);
bool HasOneChild(const NodePtr& node);

NodePtr Parent(const NodePtr& node);
NodePtr Next(const NodePtr& node);
NodePtr Previous(const NodePtr& node);
NodePtr FirstChild(const NodePtr& node);
NodePtr LastChild(const NodePtr& node);

NodePtr Copy(const NodePtr& node, bool deep);
// Inserts `node` into `parent` before `before` (appends when it is null).
void InsertBefore(const NodePtr& parent, const NodePtr& node, const NodePtr& before);
// Inserts `node` right after `after` in its parent.
void InsertAfter(const NodePtr& after, const NodePtr& node);
void Append(const NodePtr& parent, const NodePtr& node);
// Takes the node out of its parent; nothing for a null node or a node
// without parent.
void Detach(const NodePtr& node);
// Puts `wrapper` where `node` is and moves `node` into it.
void Wrap(const NodePtr& node, const NodePtr& wrapper);

NodePtr NewElement(const NodePtr& anyNodeOfPage, const char* name);
NodePtr NewComment(const NodePtr& anyNodeOfPage, const std::string& text);
NodePtr NewText(const NodePtr& anyNodeOfPage, const std::string& text);
// The element holding the whole page ("html").
NodePtr DocumentRoot(const DocumentPtr& document);

}  // namespace vorm::webgen
