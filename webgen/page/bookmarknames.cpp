// Repeated bookmarks named apart (see bookmarknames.h).
#include "webgen/page/bookmarknames.h"

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "webgen/page/pagetext.h"

namespace vorm::webgen {

namespace {

constexpr const char* kBookmarkAttribute = "VormBookmark";

std::string BookmarkOf(const NodePtr& anchor) {
  const std::optional<std::string> kept = Attribute(anchor, kBookmarkAttribute);
  return kept ? *kept : Attribute(anchor, "name").value_or("");
}

// Whether no two of the texts of `attributes` are the same.
bool AllDifferent(const std::vector<NodePtr>& attributes) {
  std::unordered_set<std::string> texts;
  for (const NodePtr& attribute : attributes)
    if (!texts.insert(Utf8(attribute->Gettext())).second) return false;
  return true;
}

// Whether nothing below `body` has a bookmark to name: no anchor ("a")
// kept one from an earlier generation and no two anchors have the same
// name. Most pages are so (a page of review comments has two named anchors
// for each); reading the names from their attributes spares the selection
// of every anchor of the page. The attributes of every element are read
// first: the object model answers those selections by a walk of its tree,
// and one of a name the page never held without any walk, where a step to
// the anchors alone goes through XPath. Only when they find a kept bookmark
// or a repeated name do the anchors' own attributes decide.
bool NoBookmarkToName(const NodePtr& body) {
  if (SelectFirst(body, std::string("descendant::*/@") + kBookmarkAttribute) &&
      SelectFirst(body, std::string("descendant::a/@") + kBookmarkAttribute))
    return false;
  return AllDifferent(AttributesBelow(body, "name")) || AllDifferent(Select(body, "descendant::a/@name"));
}

// Whether the node or an element above it is not shown.
bool InHiddenPart(NodePtr node) {
  for (; node && IsElement(node); node = node->GetparentNode())
    if (Attribute(node, "style").value_or("").find(kNotShownStyle) != std::string::npos) return true;
  return false;
}

// The spans after the anchor that carry its bookmark's content name the
// anchor's new name.
void RenameContentSpans(const NodePtr& anchor, const std::string& from, const std::string& to) {
  const std::string old = kBookmarkStyle + from;
  for (NodePtr node = Next(anchor); node; node = node->GetnextSibling()) {
    std::string style = Attribute(node, "style").value_or("");
    const size_t at = style.find(old);
    if (at == std::string::npos || (at + old.size() < style.size() && style[at + old.size()] != ';')) continue;
    style.replace(at, old.size(), kBookmarkStyle + to);
    SetAttribute(node, "style", style);
  }
}

void Rename(const NodePtr& anchor, const std::string& bookmark, const std::string& name) {
  const std::string before = Attribute(anchor, "name").value_or(bookmark);
  SetAttribute(anchor, kBookmarkAttribute, bookmark);
  if (name.empty()) {
    RemoveAttribute(anchor, "name");
    return;
  }
  SetAttribute(anchor, "name", name);
  RenameContentSpans(anchor, before, name);
}

}  // namespace

void NameBookmarksApart(const NodePtr& body) {
  if (NoBookmarkToName(body)) return;
  std::map<std::string, std::vector<NodePtr>> byBookmark;
  for (const NodePtr& anchor : Select(body, ".//a")) {
    const std::string bookmark = BookmarkOf(anchor);
    if (!bookmark.empty()) byBookmark[bookmark].push_back(anchor);
  }
  for (const auto& [bookmark, anchors] : byBookmark) {
    if (anchors.size() < 2 && !Attribute(anchors[0], kBookmarkAttribute)) continue;
    int shown = 0;
    for (const NodePtr& anchor : anchors) {
      if (InHiddenPart(anchor)) {
        Rename(anchor, bookmark, "");
        continue;
      }
      ++shown;
      Rename(anchor, bookmark, shown == 1 ? bookmark : bookmark + "_" + std::to_string(shown));
    }
  }
}

}  // namespace vorm::webgen
