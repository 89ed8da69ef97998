// The comments of markup kept as read: a text box, a header or a note
// refers to its comments by id (w:commentReference, and the w:commentRangeStart
// and w:commentRangeEnd around the commented text). Reading finds those
// ids, saving gives them new ones. Only markup that libxml2 wrote
// (xml::Dump) or a part as read is scanned: attribute values in quotes.
// Internal.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorm::word::model {

// The ids of the comments the markup refers to, each once, in order.
std::vector<std::string> CommentIdsIn(std::string_view xml);

// The markup with each comment id it refers to replaced by `renumber` of it.
std::string WithCommentIds(std::string_view xml, const std::function<std::string(std::string_view)>& renumber);

// A w:comment element as read, its own id replaced by `id`.
std::string WithOwnId(std::string_view comment, const std::string& id);

}  // namespace vorm::word::model
