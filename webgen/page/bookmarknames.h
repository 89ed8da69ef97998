// The names of the bookmarks a page's blocks repeat. A bookmark inside a
// REPEAT's block stands in every instance as an anchor ("a" with "name")
// of the same name: the shown anchors get names of their own, the first
// the bookmark's name (so that links to it still arrive), each later one
// the name followed by "_" and its number (Mark, Mark_2, Mark_3, ...);
// anchors in hidden templates give up the name. Each anchor keeps the
// bookmark's name in "VormBookmark", so that a later generation of the
// page numbers its anchors again from it. Anchors of one name are one
// anchor to a browser: the later ones could never be reached, and a link
// would land in hidden content (a template, a LIMIT region that does not
// apply) where that stands first.
#pragma once

#include "webgen/page/pagedom.h"

namespace vorm::webgen {

// The style of the spans that carry a bookmark's content: this, then its name.
inline constexpr const char* kBookmarkStyle = "mso-bookmark:";

// Names the repeated anchors below `body` apart, in document order.
void NameBookmarksApart(const NodePtr& body);

}  // namespace vorm::webgen
