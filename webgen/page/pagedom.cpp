// Helpers over the page's document object model (see pagedom.h).
#include "webgen/page/pagedom.h"

#include <strings.h>

#include <cctype>
#include <string>

#include "platform/com/oleauto.h"

namespace vorm::webgen {

using MSXML::IXMLDOMNode;

// The pointer is borrowed, without a reference of its own: it is valid only while `node` or
// another smart pointer holds the object.
IXMLDOMNode* Checked(const NodePtr& node) {
  if (!node) _com_issue_error(E_POINTER);
  return node.GetInterfacePtr();
}

namespace {

// Names, attributes and texts are read for every element of a page: an
// ASCII text is taken from the wide text as it stands, without the
// conversion's copies. False when a character is not ASCII (or is zero).
bool AsciiOf(const OLECHAR* wide, unsigned length, std::string& ascii) {
  // On false `ascii` is left partly filled, so callers use it only after true. A null `wide` is
  // never read when `length` is 0, and gives an empty text.
  ascii.assign(length, '\0');
  for (unsigned i = 0; i < length; ++i) {
    if (wide[i] == 0 || wide[i] >= 0x80) return false;
    ascii[i] = static_cast<char>(wide[i]);
  }
  return true;
}

}  // namespace

std::string Utf8(const _bstr_t& text) {
  std::string ascii;
  if (AsciiOf(text, text.length(), ascii)) return ascii;
  // Reached only for a text with a zero or a non-ASCII character. The pointer belongs to `text`,
  // so its characters are copied into the result; they end at the first zero. A null pointer gives
  // an empty string.
  const char* narrow = text;
  return narrow ? narrow : "";
}

std::string NodeText(const NodePtr& node) { return Utf8(Checked(node)->Gettext()); }
void SetNodeText(const NodePtr& node, const std::string& text) { Checked(node)->Puttext(_bstr_t(text.c_str())); }
std::string NodeName(const NodePtr& node) { return Utf8(Checked(node)->GetnodeName()); }
bool IsElement(const NodePtr& node) { return node && node->GetnodeType() == MSXML::NODE_ELEMENT; }
bool IsTextNode(const NodePtr& node) { return node && node->GetnodeType() == MSXML::NODE_TEXT; }

bool IsNamed(const NodePtr& node, const char* name) {
  return IsElement(node) && strcasecmp(NodeName(node).c_str(), name) == 0;
}

// "h1" and "h12" pass; "h" and "hr" fail for want of a number, and "h0" because its level stays 0.
bool IsParagraphElement(const NodePtr& node) {
  if (!IsElement(node)) return false;
  const std::string name = NodeName(node);
  if (strcasecmp(name.c_str(), "p") == 0) return true;
  if (name.size() < 2 || (name[0] != 'h' && name[0] != 'H')) return false;
  int level = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    level = level * 10 + (name[i] - '0');
    // Stopping here also keeps `level` from overflowing on a long row of digits.
    if (level > 1000) return true;  // any large number is still above 0
  }
  return level > 0;
}

std::optional<std::string> Attribute(const NodePtr& node, const char* name) {
  // The smart pointer asks the node for its element interface and stays null when there is none,
  // as for a text node. So a node that is no element reads as having no attribute, while a null
  // node raises in Checked.
  MSXML::IXMLDOMElementPtr element(Checked(node));
  if (!element) return std::nullopt;
  const _variant_t value = element->getAttribute(name);
  // The object model reports a missing attribute as a null variant. One that is present but empty
  // comes as a text of length 0 and returns "", so callers can tell the two apart.
  if (value.vt == VT_NULL || value.vt == VT_EMPTY) return std::nullopt;
  // A value is a text: an ASCII one is read where it stands, not copied.
  std::string ascii;
  if (value.vt == VT_BSTR && AsciiOf(value.bstrVal, SysStringLen(value.bstrVal), ascii)) return ascii;
  return Utf8(_bstr_t(value));
}

std::optional<std::string> QueryTextIfAny(const NodePtr& node) {
  // Only DOM errors are absorbed; any other exception, such as a failed allocation, still reaches
  // the caller.
  try {
    return node ? QueryText(node) : std::nullopt;
  } catch (const _com_error&) {
    return std::nullopt;
  }
}

void SetAttribute(const NodePtr& node, const char* name, const std::string& value) {
  ElementPtr element(Checked(node));
  // Unlike a read, a write to a node that is no element raises: a silent return would lose the
  // mark the caller relies on.
  if (!element) _com_issue_error(E_NOINTERFACE);
  element->setAttribute(name, _variant_t(value.c_str()));
}

void RemoveAttribute(const NodePtr& node, const char* name) {
  ElementPtr element(Checked(node));
  if (!element) _com_issue_error(E_NOINTERFACE);
  element->removeAttribute(name);
}

std::vector<NodePtr> Select(const NodePtr& from, const std::string& pattern) {
  MSXML::IXMLDOMNodeListPtr list = Checked(from)->selectNodes(pattern.c_str());
  // The nodes are copied out of the list before the caller sees them, so a loop over the result
  // may insert, move or detach nodes, as JoinCutParagraphs and UndoJoinedParagraphs do.
  std::vector<NodePtr> nodes;
  const long count = list->Getlength();
  nodes.reserve(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) nodes.push_back(list->Getitem(i));
  return nodes;
}

// Null when nothing matches; a pattern the object model cannot read raises instead.
NodePtr SelectFirst(const NodePtr& from, const std::string& pattern) {
  return Checked(from)->selectSingleNode(pattern.c_str());
}

std::vector<NodePtr> AttributesBelow(const NodePtr& from, const char* attribute) {
  // (A fifth fewer instructions than ".//@" + attribute, which visits the
  // texts too.)
  return Select(from, std::string("descendant::*/@") + attribute);
}

std::vector<NodePtr> SelectThroughAttribute(const NodePtr& from, const char* attribute, const std::string& fromAttribute,
                                            const std::string& pattern) {
  // A selection from one attribute costs about as much as the test on a few
  // dozen elements: up to this many (a few milliseconds in all) they cost
  // less than the test on every element of a long page.
  constexpr size_t kFewElements = 400;
  // Both ways below must select the same nodes, and nothing here compares them: a change to the
  // test in `pattern` has to be made in `fromAttribute` too. With 400 attributes each is taken on
  // its own, with 401 the whole pattern runs.
  const std::vector<NodePtr> attributes = AttributesBelow(from, attribute);
  if (attributes.size() > kFewElements) return Select(from, pattern);
  // Each attribute is of its own element, and they come in document order.
  std::vector<NodePtr> found;
  for (const NodePtr& each : attributes)
    for (const NodePtr& node : Select(each, fromAttribute)) found.push_back(node);
  return found;
}

std::vector<NodePtr> ElementsWithAttribute(const NodePtr& from, const char* attribute, const char* element) {
  const std::string name = element ? element : "*";
  return Select(from, ".//" + name + "[@" + attribute + "]");
}

std::vector<NodePtr> Children(const NodePtr& node) {
  // The vector holds its own references, so a caller can move the children elsewhere while it goes
  // through them; a walk by GetnextSibling would lose its way at the first one moved.
  std::vector<NodePtr> children;
  for (NodePtr child = Checked(node)->GetfirstChild(); child; child = child->GetnextSibling())
    children.push_back(child);
  return children;
}

long ChildCount(const NodePtr& node) { return Checked(node)->GetchildNodes()->Getlength(); }

bool HasChildren(const NodePtr& node) { return Checked(node)->hasChildNodes() == VARIANT_TRUE; }

bool HasOneChild(const NodePtr& node) {
  // At most two nodes are asked for, however many children there are.
  const NodePtr first = Checked(node)->GetfirstChild();
  return first && !first->GetnextSibling();
}

NodePtr Parent(const NodePtr& node) { return Checked(node)->GetparentNode(); }
NodePtr Next(const NodePtr& node) { return Checked(node)->GetnextSibling(); }
NodePtr Previous(const NodePtr& node) { return Checked(node)->GetpreviousSibling(); }
NodePtr FirstChild(const NodePtr& node) { return Checked(node)->GetfirstChild(); }
NodePtr LastChild(const NodePtr& node) { return Checked(node)->GetlastChild(); }

NodePtr Copy(const NodePtr& node, bool deep) { return Checked(node)->cloneNode(deep ? VARIANT_TRUE : VARIANT_FALSE); }

// A node that already stands in the page is moved, not copied: the object model takes it out of
// its old parent first. `before` must be a child of `parent`, or the call fails.
void InsertBefore(const NodePtr& parent, const NodePtr& node, const NodePtr& before) {
  if (before)
    Checked(parent)->insertBefore(Checked(node), _variant_t(static_cast<IUnknown*>(before.GetInterfacePtr())));
  else
    Checked(parent)->appendChild(Checked(node));
}

// When `after` is the last child, Next gives null and the node is appended. An `after` without
// parent raises E_POINTER.
void InsertAfter(const NodePtr& after, const NodePtr& node) { InsertBefore(Parent(after), node, Next(after)); }

void Append(const NodePtr& parent, const NodePtr& node) { Checked(parent)->appendChild(Checked(node)); }

// The node lives on as long as the caller holds it, and can be inserted again.
void Detach(const NodePtr& node) {
  if (!node) return;
  const NodePtr parent = node->GetparentNode();
  if (parent) parent->removeChild(node);
}

void Wrap(const NodePtr& node, const NodePtr& wrapper) {
  // The wrapper goes in first, while `node` still marks the place; once moved, `node` would have
  // the wrapper as its parent and the place would be lost. A node without parent raises E_POINTER.
  InsertBefore(Parent(node), wrapper, node);
  Append(wrapper, node);
}

namespace {

MSXML::IXMLDOMDocumentPtr DocumentOf(const NodePtr& node) {
  // A document has no owner document, so the node itself is tried as one first; this lets callers
  // pass the document as well as a node in it.
  MSXML::IXMLDOMDocumentPtr document(Checked(node));
  if (!document) document = node->GetownerDocument();
  if (!document) _com_issue_error(E_POINTER);
  return document;
}

}  // namespace

// The element belongs to the page's document but stands nowhere in the page until the caller
// inserts it. The same holds for NewComment and NewText.
NodePtr NewElement(const NodePtr& anyNodeOfPage, const char* name) {
  const MSXML::IXMLDOMElementPtr element = DocumentOf(anyNodeOfPage)->createElement(name);
  return NodePtr(static_cast<IXMLDOMNode*>(element.GetInterfacePtr()));
}

NodePtr NewComment(const NodePtr& anyNodeOfPage, const std::string& text) {
  const MSXML::IXMLDOMCommentPtr comment = DocumentOf(anyNodeOfPage)->createComment(text.c_str());
  return NodePtr(static_cast<IXMLDOMNode*>(comment.GetInterfacePtr()));
}

NodePtr NewText(const NodePtr& anyNodeOfPage, const std::string& text) {
  const MSXML::IXMLDOMTextPtr node = DocumentOf(anyNodeOfPage)->createTextNode(text.c_str());
  return NodePtr(static_cast<IXMLDOMNode*>(node.GetInterfacePtr()));
}

NodePtr DocumentRoot(const DocumentPtr& document) {
  if (!document) _com_issue_error(E_POINTER);
  // A document without a root element gives a null node here, not an error.
  const ElementPtr root = document->GetdocumentElement();
  return NodePtr(static_cast<IXMLDOMNode*>(root.GetInterfacePtr()));
}

}  // namespace vorm::webgen
