// Finding and renumbering the comment ids of markup kept as read (kept_comments.h).
#include "platform/word/model/kept_comments.h"

#include <algorithm>
#include <cstddef>

namespace vorm::word::model {

namespace {

constexpr size_t kNoMarkup = std::string_view::npos;

bool CommentNameEnds(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>'; }

bool IsCommentElement(std::string_view qname) {
  const size_t colon = qname.find(':');
  const std::string_view local = colon == kNoMarkup ? qname : qname.substr(colon + 1);
  return local == "commentReference" || local == "commentRangeStart" || local == "commentRangeEnd";
}

// Where the value of the tag's attribute whose local name is "id" stands
// (from the first character after its quote, its length); kNoMarkup when the
// tag has none.
std::pair<size_t, size_t> CommentIdValue(std::string_view tag) {
  for (size_t at = tag.find("id="); at != kNoMarkup; at = tag.find("id=", at + 1)) {
    const char before = at > 0 ? tag[at - 1] : ' ';
    if (before != ':' && before != ' ' && before != '\t' && before != '\r' && before != '\n') continue;
    const size_t open = at + 3;
    if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) continue;
    const size_t close = tag.find(tag[open], open + 1);
    if (close == kNoMarkup) return {kNoMarkup, 0};
    return {open + 1, close - open - 1};
  }
  return {kNoMarkup, 0};
}

// Calls `visit` with the tag (from '<' to '>') of every comment element of
// the markup and where it begins.
template <class Visit>
void ForEachCommentTag(std::string_view xml, Visit visit) {
  for (size_t i = xml.find('<'); i != kNoMarkup; i = xml.find('<', i + 1)) {
    size_t end = i + 1;
    while (end < xml.size() && !CommentNameEnds(xml[end])) ++end;
    if (!IsCommentElement(xml.substr(i + 1, end - i - 1))) continue;
    const size_t close = xml.find('>', end);
    if (close == kNoMarkup) return;
    visit(i, xml.substr(i, close + 1 - i));
    i = close;
  }
}

}  // namespace

std::vector<std::string> CommentIdsIn(std::string_view xml) {
  std::vector<std::string> ids;
  if (xml.find("comment") == kNoMarkup) return ids;
  ForEachCommentTag(xml, [&](size_t, std::string_view tag) {
    const auto [at, length] = CommentIdValue(tag);
    if (at == kNoMarkup) return;
    std::string id(tag.substr(at, length));
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
  });
  return ids;
}

std::string WithCommentIds(std::string_view xml, const std::function<std::string(std::string_view)>& renumber) {
  std::string out;
  size_t copied = 0;
  ForEachCommentTag(xml, [&](size_t start, std::string_view tag) {
    const auto [at, length] = CommentIdValue(tag);
    if (at == kNoMarkup) return;
    out.append(xml.substr(copied, start + at - copied));
    out += renumber(tag.substr(at, length));
    copied = start + at + length;
  });
  out.append(xml.substr(copied));
  return out;
}

std::string WithOwnId(std::string_view comment, const std::string& id) {
  const size_t close = comment.find('>');
  const auto [at, length] = CommentIdValue(comment.substr(0, close == kNoMarkup ? comment.size() : close));
  if (at == kNoMarkup) return std::string(comment);
  std::string out(comment.substr(0, at));
  out += id;
  out.append(comment.substr(at + length));
  return out;
}

}  // namespace vorm::word::model
