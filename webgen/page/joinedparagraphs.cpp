// Paragraphs that a section's marks cut apart, shown as one again (see
// joinedparagraphs.h).
#include "webgen/page/joinedparagraphs.h"

#include <string>
#include <vector>

#include "webgen/page/pagetext.h"

namespace vorm::webgen {

namespace {

// On a part of a cut paragraph: it runs on into the part after it.
constexpr const char* kRunsOnAttribute = "VormRunsOn";
// On a part of a cut paragraph: it goes on from the part before it.
constexpr const char* kGoesOnAttribute = "VormGoesOn";
// On the shown copy that joins the parts.
constexpr const char* kJoinedAttribute = "VormJoined";

bool IsPart(const NodePtr& node) { return IsParagraphElement(node) || (IsElement(node) && IsNamed(node, "li")); }

bool IsHidden(const NodePtr& element) {
  return Attribute(element, "style").value_or("").find(kNotShownStyle) != std::string::npos;
}

bool IsShownIn(const NodePtr& body, NodePtr node) {
  for (; node && !(node == body); node = node->GetparentNode())
    if (IsElement(node) && IsHidden(node)) return false;
  return true;
}

// A paragraph never runs on over a table or out of its cell.
bool IsBarrier(const NodePtr& node) {
  return IsNamed(node, "table") || IsNamed(node, "td") || IsNamed(node, "th") || IsNamed(node, "body");
}

struct Found {
  NodePtr part;
  bool stop = false;
};

// The first shown paragraph at or below `node`, in document order.
Found FirstShownPart(const NodePtr& node) {
  if (!IsElement(node) || IsHidden(node)) return {};
  if (IsBarrier(node)) return {NodePtr(), true};
  if (IsPart(node)) return {node, false};
  for (const NodePtr& child : Children(node)) {
    const Found found = FirstShownPart(child);
    if (found.part || found.stop) return found;
  }
  return {};
}

// The shown paragraph that follows `part` in the page; null when a table,
// a cell's end or the body's end comes first.
NodePtr NextShownPart(NodePtr node) {
  for (;;) {
    NodePtr next = Next(node);
    while (!next) {
      node = Parent(node);
      if (!node || IsBarrier(node)) return NodePtr();
      next = Next(node);
    }
    node = next;
    const Found found = FirstShownPart(node);
    if (found.stop) return NodePtr();
    if (found.part) return found.part;
  }
}

// A copy that only shows: no command, no mark of the generator, no anchor
// name a link could find twice.
NodePtr ViewCopy(const NodePtr& node) {
  const NodePtr copy = Copy(node, true);
  if (!IsElement(copy)) return copy;
  std::vector<NodePtr> elements = Select(copy, ".//*");
  elements.push_back(copy);
  for (const NodePtr& element : elements) {
    for (const char* attribute : {kQueryAttribute, kAfterSectionAttribute, kAfterBlocksAttribute, kEndRowAttribute,
                                  kRunsOnAttribute, kGoesOnAttribute})
      if (Attribute(element, attribute)) RemoveAttribute(element, attribute);
    if (IsNamed(element, "a") && Attribute(element, "name")) RemoveAttribute(element, "name");
  }
  return copy;
}

void HidePart(const NodePtr& part) {
  std::string style = Attribute(part, "style").value_or("");
  if (!style.empty() && style.back() != ';') style += ';';
  SetAttribute(part, "style", style + kJoinedMarker);
}

void ShowPart(const NodePtr& part) {
  const std::optional<std::string> style = Attribute(part, "style");
  if (!style) return;
  const size_t at = style->find(kJoinedMarker);
  if (at == std::string::npos) return;
  std::string shown = *style;
  shown.erase(at, std::string(kJoinedMarker).size());
  if (shown.empty()) RemoveAttribute(part, "style");
  else SetAttribute(part, "style", shown);
}

// One shown paragraph made of the parts, in the last part's form (a
// paragraph takes its form from its mark, which the last part holds).
void Join(const std::vector<NodePtr>& parts) {
  const NodePtr joined = Copy(parts.back(), false);
  RemoveAttribute(joined, kRunsOnAttribute);
  RemoveAttribute(joined, kGoesOnAttribute);
  SetAttribute(joined, kJoinedAttribute, "1");
  for (const NodePtr& part : parts)
    for (const NodePtr& child : Children(part)) Append(joined, ViewCopy(child));
  InsertBefore(Parent(parts.front()), joined, parts.front());
  for (const NodePtr& part : parts) HidePart(part);
}

}  // namespace

void MarkParagraphCut(const NodePtr& before, const NodePtr& after) {
  if (!IsPart(before) || !IsPart(after)) return;
  SetAttribute(before, kRunsOnAttribute, "1");
  SetAttribute(after, kGoesOnAttribute, "1");
}

void MarkParagraphRunsOn(const NodePtr& part, const NodePtr& next) {
  if (!IsPart(part)) return;
  SetAttribute(part, kRunsOnAttribute, "1");
  if (IsPart(next)) SetAttribute(next, kGoesOnAttribute, "1");
}

void JoinCutParagraphs(const NodePtr& body) {
  // Parts are met in document order; a part joined with an earlier one is
  // hidden by then and starts no paragraph of its own.
  for (const NodePtr& first : ElementsWithAttribute(body, kRunsOnAttribute)) {
    if (!IsShownIn(body, first)) continue;
    std::vector<NodePtr> parts{first};
    for (NodePtr at = first; Attribute(at, kRunsOnAttribute);) {
      const NodePtr next = NextShownPart(at);
      if (!next || !Attribute(next, kGoesOnAttribute)) break;
      parts.push_back(next);
      at = next;
    }
    if (parts.size() > 1) Join(parts);
  }
}

bool UndoJoinedParagraphs(const NodePtr& body) {
  for (const NodePtr& joined : ElementsWithAttribute(body, kJoinedAttribute)) Detach(joined);
  const std::vector<NodePtr> runningOn = ElementsWithAttribute(body, kRunsOnAttribute);
  for (const NodePtr& part : runningOn) ShowPart(part);
  for (const NodePtr& part : ElementsWithAttribute(body, kGoesOnAttribute)) ShowPart(part);
  return !runningOn.empty();
}

}  // namespace vorm::webgen
