// What the object model read of a document, kept until a change reaches it
// (keptreads.h).
#include "platform/word/om/impl/keptreads.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/word/model/piece_tree.h"

namespace vorm::word::om {

namespace {

using model::PieceKind;

// The kinds a copy before a placeholder may hold: text, paragraphs and the
// comments of commands.
bool PlainItem(PieceKind kind) {
  return kind == PieceKind::Text || kind == PieceKind::ParaMark || kind == PieceKind::CommentMark ||
         kind == PieceKind::CommentScope;
}

// `whole` without its last two items, a comment's mark and one character,
// and without that comment's scope; nothing where it holds anything else.
std::optional<FragmentPtr> WithoutPlaceholder(const Fragment& whole) {
  const std::vector<Fragment::Item>& items = whole.items;
  const size_t n = items.size();
  if (n < 2 || whole.topLevelRows) return std::nullopt;
  const Fragment::Item& mark = items[n - 2];
  const Fragment::Item& character = items[n - 1];
  if (mark.kind != PieceKind::CommentMark || character.kind != PieceKind::Text || character.text.size() != 1)
    return std::nullopt;
  auto trimmed = std::make_shared<Fragment>(whole);
  trimmed->items.clear();
  for (size_t i = 0; i + 2 < n; ++i) {
    const Fragment::Item& item = items[i];
    if (!PlainItem(item.kind)) return std::nullopt;
    if (item.kind == PieceKind::CommentScope && item.obj == mark.obj) continue;
    trimmed->items.push_back(item);
  }
  // What is pasted behind the copy must follow its last piece directly.
  if (!trimmed->items.empty() && trimmed->items.back().kind == PieceKind::CommentScope) return std::nullopt;
  return FragmentPtr(std::move(trimmed));
}

}  // namespace

KeptReads::KeptReads(Document& model) : model_(model) { model_.watchChanges(); }

void KeptReads::forgetChanged() {
  const int32_t main = model_.changedFrom(Story::Main);
  const int32_t comments = model_.changedFrom(Story::Comments);
  if (main == INT32_MAX && comments == INT32_MAX) return;
  for (auto& [position, count] : changesBefore_)
    if (main < position) ++count;
  // An answer holds while every change began behind the last position it read.
  for (auto it = cellsByExtent_.lower_bound(main); it != cellsByExtent_.end(); it = cellsByExtent_.erase(it))
    cells_.erase(it->second);
  if (comments <= commentsRead_) {
    ranges_.clear();
    rangesByExtent_.clear();
    commentsRead_ = -1;
  }
  for (auto it = rangesByExtent_.lower_bound(main); it != rangesByExtent_.end(); it = rangesByExtent_.erase(it))
    ranges_.erase(it->second);
  model_.watchChanges();
}

std::optional<CellInfo> KeptReads::cellAt(Story story, int32_t pos) {
  const auto read = [&] { return model_.cellIfAny(story, pos); };
  if (story != Story::Main) return read();
  forgetChanged();
  if (const auto kept = cells_.find(pos); kept != cells_.end()) return kept->second.info;
  Cell cell{read(), pos};
  // A cell's answer reads its whole row.
  if (cell.info) cell.readTo = cell.info->rowEnd;
  cellsByExtent_.emplace(cell.readTo, pos);
  return cells_.emplace(pos, std::move(cell)).first->second.info;
}

KeptReads::Range& KeptReads::range(int32_t start, int32_t end) {
  forgetChanged();
  const std::pair<int32_t, int32_t> key(start, end);
  if (const auto kept = ranges_.find(key); kept != ranges_.end()) return kept->second;
  Range made{model_.copy(Story::Main, start, end), {}, {}};
  // Anchors at the copy's end come along with it: it reads that position too.
  rangesByExtent_.emplace(made.fragment->sourceEnd, key);
  commentsRead_ = std::max(commentsRead_, made.fragment->commentTextsEnd);
  return ranges_.emplace(key, std::move(made)).first->second;
}

KeptReads::Copy KeptReads::copy(Story story, int32_t start, int32_t end, const TextOptions& options) {
  if (story != Story::Main) return Copy{model_.text(story, start, end, options), model_.copy(story, start, end)};
  Range& kept = range(start, end);
  std::optional<std::string>& text = kept.texts[(options.showFieldCodes ? 2 : 0) + (options.includeHidden ? 1 : 0)];
  if (!text) text = model_.text(story, start, end, options);
  return Copy{*text, kept.fragment};
}

uint64_t KeptReads::changesBefore(int32_t position) {
  forgetChanged();
  return changesBefore_.emplace(position, 0).first->second;
}

std::optional<FragmentPtr> KeptReads::copyBeforePlaceholder(int32_t start, int32_t end) {
  Range& kept = range(start, end);
  if (!kept.beforePlaceholder) kept.beforePlaceholder = WithoutPlaceholder(*kept.fragment);
  return *kept.beforePlaceholder;
}

}  // namespace vorm::word::om
