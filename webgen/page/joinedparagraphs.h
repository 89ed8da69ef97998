// Paragraphs that a section's marks cut apart, shown as one again.
//
// A MASTER or REPEAT whose mark stands inside a paragraph cuts that
// paragraph in two on the page: the part before the mark stays where it
// was, the rest goes into the command's span, so that the section can be
// repeated and kept for the next generation. The document has no paragraph
// mark there: what stands before the mark runs on into the first block,
// a block's last paragraph runs on into the next block's first, and the
// last block into the text after the section's end. Command discovery
// marks both parts of every such cut; after the walk the shown parts of a
// cut paragraph are joined into one shown paragraph (a copy that holds
// their content in order, with the last part's paragraph form), and the
// parts themselves are hidden with a marker of their own. The next
// generation of the page takes the joined copies away and shows the parts
// again before anything else, so that the page it works on is the one it
// made.
//
// Failure: DOM errors raise _com_error.
#pragma once

#include "webgen/page/pagedom.h"

namespace vorm::webgen {

// The style that hides a joined part; the generator's own hidden marker
// stays for the templates, so that showing a template never shows a part.
inline constexpr const char* kJoinedMarker = "display:none;mso-hide:all;vorm_joined";

// `before` and `after` are the two parts of one paragraph cut at a mark:
// `before` runs on into what follows it, `after` goes on from what stands
// before it. A part that is no paragraph (or list item) is left unmarked.
void MarkParagraphCut(const NodePtr& before, const NodePtr& after);

// `part` has no paragraph mark of its own (a block's last paragraph whose
// mark the section keeps hidden): it runs on into the shown paragraph after
// it that goes on from one, such as `next` (null: none named here).
void MarkParagraphRunsOn(const NodePtr& part, const NodePtr& next);

// Joins the shown parts of every cut paragraph below `body` (see above).
void JoinCutParagraphs(const NodePtr& body);

// Takes the joined copies of an earlier generation away and shows their
// parts again. False when no part below `body` runs on: no paragraph is
// cut there.
bool UndoJoinedParagraphs(const NodePtr& body);

}  // namespace vorm::webgen
