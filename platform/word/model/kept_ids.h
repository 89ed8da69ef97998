// The ids of markup kept as read. A text box, a header or a note refers to
// its comments by id (w:commentReference, and the w:commentRangeStart and
// w:commentRangeEnd around the commented text); a drawing has an id
// (wp:docPr), and so has a bookmark (w:bookmarkStart, w:bookmarkEnd, with
// its name on the start), and a shape of the older drawing form (VML: v:shape
// and its kind, by id and o:spid). Reading finds those ids, saving gives the
// copies it writes ids of their own. Only markup that libxml2 wrote (xml::Dump) or a part as read is
// scanned: attribute values in quotes. Internal.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/word/docx/package.h"

namespace vorm::word::model {

// The ids of the elements of those local names (any prefix) in the
// markup, each once, in order.
std::vector<std::string> ElementIdsIn(std::string_view xml, std::initializer_list<std::string_view> localNames);

// Calls `visit` with the local name and the tag (from '<' to '>') of each
// element of those local names in the markup, in order.
void ForEachElementNamed(std::string_view xml, std::initializer_list<std::string_view> localNames,
                         const std::function<void(std::string_view local, std::string_view tag)>& visit);

// The value, as written, of the tag's attribute of that local name (any
// prefix); none when the tag has none.
std::optional<std::string_view> AttributeIn(std::string_view tag, std::string_view attribute);

// The markup with the value of each of those attributes (local names, any
// prefix) of the elements of those local names replaced by `renumber` (the
// element's local name, the attribute's, its value).
std::string WithAttributeValues(
    std::string_view xml, std::initializer_list<std::string_view> localNames,
    std::initializer_list<std::string_view> attributes,
    const std::function<std::string(std::string_view local, std::string_view attribute, std::string_view value)>& renumber);

// The markup with the id of each element of those local names replaced by
// `renumber` (the element's local name, its id).
std::string WithElementIds(std::string_view xml, std::initializer_list<std::string_view> localNames,
                           const std::function<std::string(std::string_view local, std::string_view id)>& renumber);

// The markup without the elements of those local names that `drop` (the
// local name, the tag) picks: empty elements (bookmark marks), whose end
// tag, when they have one, follows their start tag at once.
std::string WithoutElements(std::string_view xml, std::initializer_list<std::string_view> localNames,
                            const std::function<bool(std::string_view local, std::string_view tag)>& drop);

// The largest id, read as a whole decimal number below 2^62, of the
// elements of those local names; -1 when there is none.
int64_t LargestElementId(std::string_view xml, std::initializer_list<std::string_view> localNames);

// The ids of the comments the markup refers to, each once, in order.
std::vector<std::string> CommentIdsIn(std::string_view xml);

// The markup with each comment id it refers to replaced by `renumber` of it.
std::string WithCommentIds(std::string_view xml, const std::function<std::string(std::string_view)>& renumber);

// A w:comment element as read, its own id replaced by `id`.
std::string WithOwnId(std::string_view comment, const std::string& id);

// A notes part (its w:footnotes or w:endnotes element, `note` the local
// name of its notes) as the text that refers to it leaves it: the notes
// with a type of their own (the separators) and those whose ids `referred`
// holds stay as they stand, in their order; notes no reference refers to any
// more go; then, for each of `copies` (an id given out, the id of the note
// it copies), that note again under the new id.
std::string NotesWithCopies(std::string_view xml, std::string_view note, const std::set<std::string, std::less<>>& referred,
                            const std::vector<std::pair<std::string, std::string>>& copies);

// The parts the document part refers to that the model keeps whole and
// that hold stories of their own: headers, footers, foot- and endnotes,
// each with the story type the comments of a document give it (7 and 9
// for a header and a footer, 2 and 3 for foot- and endnotes).
struct KeptStoryPart {
  std::string path;
  int storyType = 0;
};
std::vector<KeptStoryPart> KeptStoryParts(const docx::Package& pkg, const std::string& mainPart);

}  // namespace vorm::word::model
