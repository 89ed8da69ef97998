// Link pieces joined where command marks go (see linkpieces.h).
#include "webgen/page/linkpieces.h"

#include <string>

namespace vorm::webgen {

namespace {

bool IsLink(const NodePtr& node) { return IsNamed(node, "a") && Attribute(node, "href").has_value(); }

// Whether both elements carry the same attributes with the same values.
bool SameAttributes(const NodePtr& a, const NodePtr& b) {
  const MSXML::IXMLDOMNamedNodeMapPtr first = Checked(a)->Getattributes();
  const MSXML::IXMLDOMNamedNodeMapPtr second = Checked(b)->Getattributes();
  // Equal counts make the one-way look-up below enough: names are unique within an element, so
  // when each attribute of `a` is found in `b` with the same value, `b` can hold no other. Their
  // order does not matter.
  if (!first || !second || first->Getlength() != second->Getlength()) return false;
  for (long i = 0; i < first->Getlength(); ++i) {
    const NodePtr attribute = first->Getitem(i);
    if (Attribute(b, NodeName(attribute).c_str()) != NodeText(attribute)) return false;
  }
  return true;
}

}  // namespace

void DetachJoiningLinkPieces(const NodePtr& node) {
  // The neighbours are read before the node goes, since a detached node has no siblings. A null
  // node leaves both null, which IsLink refuses.
  const NodePtr before = node ? Previous(node) : NodePtr();
  const NodePtr after = node ? Next(node) : NodePtr();
  Detach(node);
  if (!IsLink(before) || !IsLink(after) || !SameAttributes(before, after)) return;
  while (const NodePtr child = FirstChild(after)) Append(before, child);
  Detach(after);
}

NodePtr ValueHolderInLink(const NodePtr& element) {
  if (!IsLink(element)) return element;
  if (HasOneChild(element) && IsNamed(FirstChild(element), "span")) return FirstChild(element);
  // An empty link gets an empty span here, so its value still lands inside the link.
  const NodePtr holder = NewElement(element, "span");
  while (const NodePtr child = FirstChild(element)) Append(holder, child);
  Append(element, holder);
  return holder;
}

bool StandsInLink(const NodePtr& element) { return element && IsLink(Parent(element)); }

}  // namespace vorm::webgen
