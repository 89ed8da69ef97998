// A link of the template whose text holds command marks, made one link
// again as the marks go.
//
// HTML anchors do not nest, and a comment's mark is an anchor: the word
// processor writes a link whose text holds marks as one anchor of the link
// a piece, closed before each mark and opened again after it (an empty
// piece where a mark opens or ends the link's text). Command discovery
// takes the marks of commands out of the page; the pieces a mark stood
// between are joined there, so that the page shows one link, as the
// template does. A DISPLAY whose placeholder is a link's whole text writes
// its value inside the link, in the formatting of the link's text: the
// link stays the template's.
//
// Failure: DOM errors raise _com_error.
#pragma once

#include "webgen/page/pagedom.h"

namespace vorm::webgen {

// Takes `node` (a mark's holder) out of its parent; when the nodes it
// stood between are pieces of one link (anchors with the same attributes,
// an address among them), the second piece's content goes on in the first
// and the second goes.
void DetachJoiningLinkPieces(const NodePtr& node);

// The element that shows a DISPLAY's value, for the element found to hold
// its placeholder: a link (an anchor with an address) gives its text's one
// formatting span, or a span made inside it of its content; any other
// element is its own.
NodePtr ValueHolderInLink(const NodePtr& element);

// Whether `element` stands right inside a link (an anchor with an address).
bool StandsInLink(const NodePtr& element);

}  // namespace vorm::webgen
