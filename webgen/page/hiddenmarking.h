// Hiding and showing page content with one recognisable marker in the
// "style" attribute, so that a generated page keeps its templates (REPEAT
// templates, LIMIT regions that do not apply, table template rows) and can
// be generated again; and the renumbering of the numbered lists that
// repeated content produces.
//
// Failure: DOM errors raise _com_error, except reading a "style", which
// counts an unreadable style as absent.
#pragma once

#include "webgen/page/pagedom.h"

namespace vorm::webgen {

bool IsHiddenElement(const NodePtr& element);
void HideElement(const NodePtr& element);
void ShowElement(const NodePtr& element);
// A region: its command spans, its elements with text, its loose texts
// (wrapped into hidden spans when hiding) and the element itself.
void SetSubtreeHidden(const NodePtr& element, bool hide);
// One child of a command span: a DISPLAY span as a whole, a nested command
// span by its children, a loose text as a hidden span holding it (when
// hiding), anything else as a region.
void SetNodeHidden(const NodePtr& node, bool hide);
// The children of a command span, each as SetNodeHidden does.
void SetChildrenHidden(const NodePtr& element, bool hide);

// Numbers on the lists of consecutive instances below `node` (the first
// list directly in a command span inside a command span, and the lists of
// that span's following siblings).
void RenumberLists(const NodePtr& node);
void RenumberListsWithin(const NodePtr& node);

// Numbers the shown lists below `node` as the document numbers its list
// paragraphs, after the blocks are in place: a numbered list that goes on
// from an earlier one (its start above 1) goes on from the number shown
// last at its level, and a deeper level starts again after each item of a
// level above it. An empty item that a block's paragraph left behind (the
// part of a paragraph before a command's mark) is hidden: the document
// shows no such paragraph.
void ContinueLists(const NodePtr& node);

// RenumberLists, then ContinueLists, over the page below `node`; neither
// when it holds no numbered list, which both leave alone.
void NumberLists(const NodePtr& node);

}  // namespace vorm::webgen
