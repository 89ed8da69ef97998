// Hidden marking and list renumbering (see hiddenmarking.h).
#include "webgen/page/hiddenmarking.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "webgen/page/pagetext.h"

namespace vorm::webgen {

namespace {

constexpr const char* kListChild = "./ol[@start >= 1 $and$ @type]";

// The numbered lists right inside a command span right inside another below
// `node`, in document order. Through their "type" attribute the two spans
// are tested on the lists alone, not on every span of the page; the outer
// span must then be found below `node`.
std::vector<NodePtr> ListsInCommandSpans(const NodePtr& node) {
  std::vector<NodePtr> lists = SelectThroughAttribute(
      node, "type", "parent::ol[@start >= 1 $and$ @type][parent::span[@VormQuery]/parent::span[@VormQuery]]",
      ".//span[@VormQuery]/span[@VormQuery]/ol[@start >= 1 $and$ @type]");
  const auto outside = [&node](const NodePtr& list) {
    const NodePtr inner = Parent(list);
    return inner == node || Parent(inner) == node;
  };
  lists.erase(std::remove_if(lists.begin(), lists.end(), outside), lists.end());
  return lists;
}

// The style, or nothing when it is absent or cannot be read.
std::optional<std::string> ReadStyle(const NodePtr& element) {
  try {
    return Attribute(element, "style");
  } catch (const _com_error&) {
    return std::nullopt;
  }
}

// A loose text becomes a hidden span holding it, so that it can be hidden.
void HideText(const NodePtr& text) {
  const NodePtr span = NewElement(text, "span");
  InsertBefore(Parent(text), span, text);
  SetNodeText(span, NodeText(text));
  Detach(text);
  HideElement(span);
}

void Apply(const NodePtr& element, bool hide) {
  if (hide)
    HideElement(element);
  else
    ShowElement(element);
}

// The list whose number a list's start stands for: the list itself when it
// holds items of its own, else its first deeper list, and so on down. A
// list that only wraps a deeper one (a list that begins at a deeper level)
// numbers by that one. A list with an item of its own numbers by its own
// start even where a deeper list follows its item: taken down to that
// deeper list, a block of a first-level item and a second-level one was
// numbered at the second level, its first-level list kept its template's
// start, and every block's item showed the template's number again
// (webgen/README.md).
NodePtr InnermostList(NodePtr list) {
  while (!SelectFirst(list, "./li")) {
    NodePtr inner = SelectFirst(list, kListChild);
    if (!inner) break;
    list = std::move(inner);
  }
  return list;
}

int ReadStart(const NodePtr& list) {
  const std::string text = Attribute(InnermostList(list), "start").value_or("");
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void WriteStart(const NodePtr& list, int value) {
  SetAttribute(InnermostList(list), "start", std::to_string(value));
}

// The numbers a list takes: its innermost list's shown items; none when
// the list is hidden.
int NumbersTaken(const NodePtr& list) {
  if (IsHiddenElement(list)) return 0;
  int items = 0;
  for (const NodePtr& item : Select(InnermostList(list), "./li"))
    if (!IsHiddenElement(item)) ++items;
  return items;
}

}  // namespace

bool IsHiddenElement(const NodePtr& element) { return HasHiddenMarker(ReadStyle(element).value_or("")); }

void HideElement(const NodePtr& element) {
  const std::optional<std::string> style = ReadStyle(element);
  SetAttribute(element, "style", style ? HiddenStyle(*style) : std::string(kHiddenMarker));
}

void ShowElement(const NodePtr& element) {
  const std::optional<std::string> style = Attribute(element, "style");
  if (style) SetAttribute(element, "style", ShownStyle(*style));
}

void SetSubtreeHidden(const NodePtr& element, bool hide) {
  for (const NodePtr& span : ElementsWithAttribute(element, kQueryAttribute, "span")) Apply(span, hide);
  for (const NodePtr& holder : Select(element, ".//*[text() != '']")) Apply(holder, hide);
  if (hide)
    for (const NodePtr& text : Select(element, ".//textNode()"))
      if (ChildCount(Parent(text)) > 1) HideText(text);
  Apply(element, hide);
}

void SetNodeHidden(const NodePtr& node, bool hide) {
  if (IsTextNode(node)) {
    if (hide) HideText(node);
    return;
  }
  if (!IsElement(node)) return;
  std::optional<std::string> command;
  try {
    command = QueryText(node);
  } catch (const _com_error&) {
    SetSubtreeHidden(node, hide);
    return;
  }
  if (!command)
    SetSubtreeHidden(node, hide);
  else if (command->rfind("F:", 0) == 0 || command->rfind("X:", 0) == 0)
    Apply(node, hide);
  else
    SetChildrenHidden(node, hide);
}

void SetChildrenHidden(const NodePtr& element, bool hide) {
  for (const NodePtr& child : Children(element)) SetNodeHidden(child, hide);
}

// A block of several list paragraphs numbers on from the last number of
// the block before it (its start plus the items it shows), not from its
// start plus one: counted by blocks, the second block of two items would
// begin with the number of the first block's second item, and the page
// would show that number twice (webgen/README.md).
void RenumberLists(const NodePtr& node) {
  const std::vector<NodePtr> lists = ListsInCommandSpans(node);
  if (lists.empty()) return;
  const NodePtr& first = lists.front();
  const NodePtr span = Parent(first);
  int counter = ReadStart(first) + NumbersTaken(first);
  RenumberListsWithin(span);
  for (NodePtr sibling = Next(span); sibling; sibling = sibling->GetnextSibling()) {
    if (!IsElement(sibling)) continue;
    const NodePtr list = SelectFirst(sibling, kListChild);
    if (list && !IsHiddenElement(list)) {
      WriteStart(list, counter);
      counter += NumbersTaken(list);
    }
    RenumberListsWithin(sibling);
  }
}

namespace {

bool IsShown(const NodePtr& element) {
  return Attribute(element, "style").value_or("").find(kNotShownStyle) == std::string::npos;
}

bool IsListElement(const NodePtr& node, const char* name) { return IsElement(node) && IsNamed(node, name); }

// The list element a name stands for, compared without regard to case.
enum class ListPart { kNone, kNumbered, kBulleted, kItem };

ListPart ListPartOf(const std::string& name) {
  if (strcasecmp(name.c_str(), "ol") == 0) return ListPart::kNumbered;
  if (strcasecmp(name.c_str(), "ul") == 0) return ListPart::kBulleted;
  if (strcasecmp(name.c_str(), "li") == 0) return ListPart::kItem;
  return ListPart::kNone;
}

// An item that shows nothing and stands in a command span: what a block's
// paragraph left of itself before a mark.
bool IsEmptyGeneratedItem(const NodePtr& item) {
  if (!Select(item, ".//*[local-name()='img' or local-name()='shape' or local-name()='imagedata']").empty())
    return false;
  for (const char c : NodeText(item))
    if (!std::isspace(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) != 0xC2 &&
        static_cast<unsigned char>(c) != 0xA0)
      return false;
  for (NodePtr up = Parent(item); up; up = up->GetparentNode())
    if (IsElement(up) && QueryTextIfAny(up)) return true;
  return false;
}

// An element on the way down to a list, whose style is read only when a
// list below it asks whether it is shown: most elements of a page hold no
// list, and a style read costs more than the walk's other steps together.
// (Nothing the numbering changes before that can change the answer: it
// writes the style of the items it has already found shown.)
struct Above {
  Above(NodePtr element, const Above* up) : element(std::move(element)), up(up) {}
  NodePtr element;
  const Above* up;
  mutable std::optional<bool> shown;
};

bool AllShown(const Above* above) {
  for (; above; above = above->up) {
    if (!above->shown) above->shown = IsShown(above->element);
    if (!*above->shown) return false;
  }
  return true;
}

class ListNumbers {
 public:
  // `numbered`: whether `list` has had its first shown item numbered. Only
  // the elements under shown elements count, as if the walk passed over
  // every element that is not shown.
  void walk(const NodePtr& node, int level, const NodePtr& list, bool& numbered, const Above* above) {
    const bool inNumbered = list && IsListElement(list, "ol");
    for (NodePtr child = FirstChild(node); child; child = child->GetnextSibling()) {
      if (!IsElement(child)) continue;
      const ListPart part = ListPartOf(NodeName(child));
      if (part == ListPart::kNone || (part == ListPart::kItem && !inNumbered)) {
        const Above here(child, above);
        walk(child, level, list, numbered, &here);
        continue;
      }
      if (!AllShown(above) || !IsShown(child)) {
        if (level == 0 && part == ListPart::kNumbered) hidden(child);
        continue;
      }
      // The list or item is shown, and so is everything above it.
      const Above here(child, nullptr);
      here.shown = true;
      if (part == ListPart::kItem) {
        item(child, level, list, numbered);
        walk(child, level, list, numbered, &here);
        continue;
      }
      if (level == 0 && part == ListPart::kNumbered && ReadNumber(child) <= 1) {
        counters_.assign(kLevels, 0);
        hiddenItems_ = 0;
      }
      bool own = false;
      walk(child, level + 1, child, own, &here);
    }
  }

 private:
  static constexpr int kLevels = 10;

  static int ReadNumber(const NodePtr& list) {
    const std::string start = Attribute(list, "start").value_or("1");
    return start.empty() ? 1 : std::atoi(start.c_str());
  }

  void item(const NodePtr& element, int level, const NodePtr& list, bool& numbered) {
    if (IsEmptyGeneratedItem(element)) {
      HideElement(element);
      return;
    }
    const size_t at = static_cast<size_t>(std::clamp(level, 1, kLevels - 1));
    // A deeper level starts again at 1 (its template's own start was
    // overwritten by the numbering of the blocks). A list that no shown item
    // of its level came before leaves out the hidden items its start counts.
    counters_[at] = counters_[at] ? counters_[at] + 1 : (at == 1 ? std::max(ReadNumber(list) - hiddenItems_, 1) : 1);
    for (size_t deeper = at + 1; deeper < counters_.size(); ++deeper) counters_[deeper] = 0;
    // The list's first shown item carries its number; the browser counts on.
    if (numbered) return;
    numbered = true;
    SetAttribute(list, "start", std::to_string(counters_[at]));
  }

  // A hidden list of the first level (a block's template, a region left
  // out): its items are counted among those hidden since its numbers
  // started. It starts no numbers again: a block's template follows the
  // blocks it numbered.
  void hidden(const NodePtr& list) {
    if (ReadNumber(list) <= 1) hiddenItems_ = 0;
    hiddenItems_ += static_cast<int>(Select(list, "./li").size());
  }

  std::vector<int> counters_ = std::vector<int>(kLevels, 0);
  // The items of hidden first-level lists since the numbers last started.
  int hiddenItems_ = 0;
};

}  // namespace

void ContinueLists(const NodePtr& node) {
  bool numbered = false;
  ListNumbers().walk(node, 0, NodePtr(), numbered, nullptr);
}

void NumberLists(const NodePtr& node) {
  // Both passes walk or select over the whole page, and only an "ol" gives
  // them something to do: RenumberLists looks for "ol" as written, the
  // walk of ContinueLists in any case. One selection of the four ways to
  // write it costs less than either: libxml2 answers a union of such plain
  // paths in one pass over the page (the same names as steps of the
  // "descendant" axis take a pass each). Only a page whose first list is
  // written in capitals is looked at again for one in lower case.
  const NodePtr list = SelectFirst(node, ".//ol|.//OL|.//Ol|.//oL");
  if (!list) return;
  if (NodeName(list) == "ol" || SelectFirst(node, ".//ol")) RenumberLists(node);
  ContinueLists(node);
}

void RenumberListsWithin(const NodePtr& node) {
  const std::vector<NodePtr> lists = ListsInCommandSpans(node);
  if (lists.empty()) return;
  int next = ReadStart(lists[0]) + NumbersTaken(lists[0]);
  for (size_t i = 1; i < lists.size(); ++i) {
    if (IsHiddenElement(lists[i])) continue;
    WriteStart(lists[i], next);
    next += NumbersTaken(lists[i]);
  }
}

}  // namespace vorm::webgen
