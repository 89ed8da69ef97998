// Finding and renumbering the ids of markup kept as read (kept_ids.h).
#include "platform/word/model/kept_ids.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vorm::word::model {

namespace {

// Lists, replaces and drops ids and elements by scanning markup as text, with no tree built, so
// what isn't changed is copied exactly. ForEachTagNamed hands matching start tags, in order, to a
// visitor, and AttributeValue finds a value inside one tag. The rewriting functions that walk tags
// share a pattern: `copied` is how far the input has been dealt with, the text from there to the
// next change goes to `out`, and the tail is appended last. That holds only while changes come in
// rising position. KeptStoryParts stands apart: it picks parts from a package's relationships.
constexpr size_t kNoMarkup = std::string_view::npos;

bool NameEnds(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>'; }

// The local name of a tag's qualified name when it is one of `localNames`,
// else empty.
std::string_view NamedLocal(std::string_view qname, std::initializer_list<std::string_view> localNames) {
  // The prefix is ignored, so "w:footnote" and "footnote" both match "footnote". The result is a
  // view into `qname`, not into the list, and lives as long as the markup does.
  const size_t colon = qname.find(':');
  const std::string_view local = colon == kNoMarkup ? qname : qname.substr(colon + 1);
  return std::find(localNames.begin(), localNames.end(), local) != localNames.end() ? local : std::string_view();
}

// Where the value of the tag's attribute of the local name `attribute`
// stands (from the first character after its quote, its length); kNoMarkup
// when the tag has none.
std::pair<size_t, size_t> AttributeValue(std::string_view tag, std::string_view attribute) {
  // For `<w:commentReference w:id="7"/>` and "id", the match is at 22, the quote at 25, and the
  // result is {26, 1}.
  const std::string assigned = std::string(attribute) + "=";
  for (size_t at = tag.find(assigned); at != kNoMarkup; at = tag.find(assigned, at + 1)) {
    const char before = at > 0 ? tag[at - 1] : ' ';
    // The name must begin here, after a prefix or white space; otherwise "id=" would also match
    // the end of a longer name such as "rsid=".
    if (before != ':' && before != ' ' && before != '\t' && before != '\r' && before != '\n') continue;
    const size_t open = at + assigned.size();
    if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) continue;
    // The value ends at the same kind of quote that opened it, so the other kind may stand inside.
    const size_t close = tag.find(tag[open], open + 1);
    if (close == kNoMarkup) return {kNoMarkup, 0};
    return {open + 1, close - open - 1};
  }
  return {kNoMarkup, 0};
}

std::pair<size_t, size_t> IdValue(std::string_view tag) { return AttributeValue(tag, "id"); }

// Calls `visit` with the local name, the tag (from '<' to '>') and where it
// begins, of every element of the markup with one of the local names.
template <class Visit>
void ForEachTagNamed(std::string_view xml, std::initializer_list<std::string_view> localNames, Visit visit) {
  for (size_t i = xml.find('<'); i != kNoMarkup; i = xml.find('<', i + 1)) {
    // In an end tag the '/' stops the name at once, leaving it empty, so only start tags and
    // self-closing ones reach the visitor.
    size_t end = i + 1;
    while (end < xml.size() && !NameEnds(xml[end])) ++end;
    const std::string_view local = NamedLocal(xml.substr(i + 1, end - i - 1), localNames);
    if (local.empty()) continue;
    const size_t close = xml.find('>', end);
    if (close == kNoMarkup) return;
    visit(local, i, xml.substr(i, close + 1 - i));
    // Goes on after the tag's '>', not after its element, so matching elements nested in this one
    // are visited too.
    i = close;
  }
}

// The array behind the list lives as long as the list: to the program's end.
const std::initializer_list<std::string_view> kCommentElements = {"commentReference", "commentRangeStart",
                                                                  "commentRangeEnd"};

}  // namespace

std::vector<std::string> ElementIdsIn(std::string_view xml, std::initializer_list<std::string_view> localNames) {
  std::vector<std::string> ids;
  ForEachTagNamed(xml, localNames, [&](std::string_view, size_t, std::string_view tag) {
    const auto [at, length] = IdValue(tag);
    if (at == kNoMarkup) return;
    std::string id(tag.substr(at, length));
    // Ids are compared as text, so "01" and "1" both stay. The search is linear in the ids found
    // so far.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
  });
  return ids;
}

void ForEachElementNamed(std::string_view xml, std::initializer_list<std::string_view> localNames,
                         const std::function<void(std::string_view local, std::string_view tag)>& visit) {
  ForEachTagNamed(xml, localNames, [&](std::string_view local, size_t, std::string_view tag) { visit(local, tag); });
}

// An attribute with an empty value gives an empty view, a missing one nullopt. The view points
// into `tag` and must not outlive its text.
std::optional<std::string_view> AttributeIn(std::string_view tag, std::string_view attribute) {
  const auto [at, length] = AttributeValue(tag, attribute);
  if (at == kNoMarkup) return std::nullopt;
  return tag.substr(at, length);
}

std::string WithAttributeValues(
    std::string_view xml, std::initializer_list<std::string_view> localNames,
    std::initializer_list<std::string_view> attributes,
    const std::function<std::string(std::string_view local, std::string_view attribute, std::string_view value)>& renumber) {
  std::string out;
  size_t copied = 0;
  ForEachTagNamed(xml, localNames, [&](std::string_view local, size_t start, std::string_view tag) {
    // The tag's values of those attributes, in the order they stand.
    std::vector<std::pair<std::pair<size_t, size_t>, std::string_view>> values;
    for (const std::string_view attribute : attributes)
      if (const auto value = AttributeValue(tag, attribute); value.first != kNoMarkup) values.push_back({value, attribute});
    // Callers may list attributes in any order, but the copying below needs them by position: an
    // earlier value after a later one would make `start + at - copied` wrap around.
    std::sort(values.begin(), values.end());
    for (const auto& [value, attribute] : values) {
      const auto [at, length] = value;
      out.append(xml.substr(copied, start + at - copied));
      out += renumber(local, attribute, tag.substr(at, length));
      // `at` counts from the tag and `copied` from the start of the markup, hence the added
      // `start`.
      copied = start + at + length;
    }
  });
  out.append(xml.substr(copied));
  return out;
}

std::string WithElementIds(std::string_view xml, std::initializer_list<std::string_view> localNames,
                           const std::function<std::string(std::string_view local, std::string_view id)>& renumber) {
  return WithAttributeValues(xml, localNames, {"id"}, [&](std::string_view local, std::string_view, std::string_view id) {
    return renumber(local, id);
  });
}

std::string WithoutElements(std::string_view xml, std::initializer_list<std::string_view> localNames,
                            const std::function<bool(std::string_view local, std::string_view tag)>& drop) {
  std::string out;
  size_t copied = 0;
  ForEachTagNamed(xml, localNames, [&](std::string_view local, size_t start, std::string_view tag) {
    // Leaving `copied` alone is enough to keep the element: its text goes out with the next
    // append.
    if (!drop(local, tag)) return;
    size_t end = start + tag.size();
    if (tag.size() < 2 || tag[tag.size() - 2] != '/') {
      // Written with an end tag of its own, right after it.
      const size_t nameEnd = tag.find_first_of(" \t\r\n/>", 1);
      // Built from the name as written, prefix included, since the local name alone would not
      // match: `<w:x w:id="1">` looks for `</w:x>`.
      const std::string endTag = "</" + std::string(tag.substr(1, nameEnd - 1)) + ">";
      if (xml.compare(end, endTag.size(), endTag) == 0) end += endTag.size();
    }
    out.append(xml.substr(copied, start - copied));
    copied = end;
  });
  out.append(xml.substr(copied));
  return out;
}

int64_t LargestElementId(std::string_view xml, std::initializer_list<std::string_view> localNames) {
  // Stays -1 when no id counts as a number, so one more than the result is then 0.
  int64_t largest = -1;
  ForEachTagNamed(xml, localNames, [&](std::string_view, size_t, std::string_view tag) {
    const auto [at, length] = IdValue(tag);
    if (at == kNoMarkup) return;
    const std::string_view id = tag.substr(at, length);
    int64_t n = -1;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), n);
    // The whole id must be a number: "12" counts, "7a" and an empty id do not, nor does one too
    // large for 64 bits. The 2^62 bound leaves room to count on from the result without overflow.
    if (error == std::errc() && end == id.data() + id.size() && n < (int64_t{1} << 62)) largest = std::max(largest, n);
  });
  return largest;
}

std::vector<std::string> CommentIdsIn(std::string_view xml) {
  // Each of the comment elements has "comment" in its name, so markup without the word is answered
  // by one search.
  if (xml.find("comment") == kNoMarkup) return {};
  return ElementIdsIn(xml, kCommentElements);
}

std::string WithCommentIds(std::string_view xml, const std::function<std::string(std::string_view)>& renumber) {
  // `renumber` runs for each mark, not once per comment: a range start, its end and the reference
  // with id "4" make three calls, which must give the same answer to stay together.
  return WithElementIds(xml, kCommentElements, [&](std::string_view, std::string_view id) { return renumber(id); });
}

std::string WithOwnId(std::string_view comment, const std::string& id) {
  // The search stops at the first '>', so ids of elements inside the comment are not taken for its
  // own.
  const size_t close = comment.find('>');
  const auto [at, length] = IdValue(comment.substr(0, close == kNoMarkup ? comment.size() : close));
  if (at == kNoMarkup) return std::string(comment);
  std::string out(comment.substr(0, at));
  out += id;
  out.append(comment.substr(at + length));
  return out;
}

std::string NotesWithCopies(std::string_view xml, std::string_view note, const std::set<std::string, std::less<>>& referred,
                            const std::vector<std::pair<std::string, std::string>>& copies) {
  std::string out;
  std::map<std::string, std::string_view, std::less<>> notes;  // by id, as read
  // `last` is a position in `out`, not in `xml`: where the last note ended, or would have stood if
  // dropped.
  size_t copied = 0, last = kNoMarkup;
  ForEachTagNamed(xml, {note}, [&](std::string_view, size_t start, std::string_view tag) {
    if (start < copied) return;  // inside a note dropped or passed
    size_t end = start + tag.size();
    if (tag.size() < 2 || tag[tag.size() - 2] != '/') {
      const size_t nameEnd = tag.find_first_of(" \t\r\n/>", 1);
      const std::string endTag = "</" + std::string(tag.substr(1, nameEnd - 1)) + ">";
      const size_t close = xml.find(endTag, end);
      // Without an end tag the note is taken to run to the end of the markup.
      end = close == kNoMarkup ? xml.size() : close + endTag.size();
    }
    const std::optional<std::string_view> id = AttributeIn(tag, "id");
    const std::string_view whole = xml.substr(start, end - start);
    // Filled before the choice to keep or drop, so a copy can be made from a note that is itself
    // dropped. With a repeated id the first note stands.
    if (id) notes.emplace(std::string(*id), whole);
    // A note with a type attribute stays even when nothing refers to it; others stay only if their
    // id is in `referred`.
    const bool keep = AttributeIn(tag, "type").has_value() || (id && referred.count(*id) != 0);
    // A kept note is copied through its end, a dropped one only up to its start; either way
    // `copied` then passes it.
    out.append(xml.substr(copied, (keep ? end : start) - copied));
    copied = end;
    last = out.size();
  });
  std::string tail(xml.substr(copied));
  if (last == kNoMarkup) {
    // No note at all: the copies go before the part's end tag.
    const size_t close = tail.rfind("</");
    // `last` must be a real position by now, since insert throws for one past the end of the
    // string.
    last = out.size() + (close == kNoMarkup ? tail.size() : close);
  }
  out += tail;
  std::string added;
  // Each pair is the new id, then the id of the note to copy. A pair whose source was not found
  // adds nothing.
  for (const auto& [id, from] : copies)
    if (const auto it = notes.find(from); it != notes.end()) added += WithOwnId(it->second, id);
  // Copies go in right after the last note's place, in the order of `copies`, ahead of whatever
  // follows the notes.
  out.insert(last, added);
  return out;
}

std::vector<KeptStoryPart> KeptStoryParts(const docx::Package& pkg, const std::string& mainPart) {
  static const std::pair<std::string_view, int> kStories[] = {
      {"/footnotes", 2}, {"/endnotes", 3}, {"/header", 7}, {"/footer", 9}};
  std::vector<KeptStoryPart> parts;
  for (const auto& r : pkg.relationships(mainPart)) {
    // An external target is not a part of the package, so there is nothing in it to resolve.
    if (r.external) continue;
    const std::string_view t = r.type;
    for (const auto& [type, story] : kStories) {
      // Only the end of the type is compared, so the address before it may differ. The slash keeps
      // a longer last word from matching, and no entry ends with another, so a relationship adds
      // one part at most.
      if (t.size() < type.size() || t.substr(t.size() - type.size()) != type) continue;
      parts.push_back({docx::Package::Resolve(mainPart, r.target), story});
    }
  }
  return parts;
}

}  // namespace vorm::word::model
