// Values kept by the w:id of the markup that carries them (comments and
// their marks), as the reader meets them. Ids are text: "01" and "1" are
// two ids. Ids written as plain decimal numbers (0, 1, 2, ... as saving
// writes them) are kept in a table by number, since a large report has a
// comment or two for every record; any other id, or a number far beyond
// the ids held, is kept by its text. Nothing here fails but for memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorm::word::model {

template <class T>
class IdTable {
 public:
  // The value kept for `id`, or null.
  T* find(std::string_view id) {
    const std::optional<size_t> n = Number(id);
    if (n && *n < byNumber_.size() && byNumber_[*n]) return &*byNumber_[*n];
    if (byText_.empty()) return nullptr;
    auto it = byText_.find(std::string(id));
    return it == byText_.end() ? nullptr : &it->second;
  }

  // Keeps `value` for `id` unless the id has one already; the id's value
  // and whether it is the one given.
  std::pair<T*, bool> tryEmplace(std::string_view id, T value) {
    if (T* kept = find(id)) return {kept, false};
    const std::optional<size_t> n = Number(id);
    if (n && *n < byNumber_.size() + kMaxGap) {
      if (*n >= byNumber_.size()) byNumber_.resize(*n + 1);
      byNumber_[*n] = std::move(value);
      return {&*byNumber_[*n], true};
    }
    return {&byText_.emplace(std::string(id), std::move(value)).first->second, true};
  }

  // Forgets `id`; false when it had no value.
  bool erase(std::string_view id) {
    const std::optional<size_t> n = Number(id);
    if (n && *n < byNumber_.size() && byNumber_[*n]) {
      byNumber_[*n].reset();
      return true;
    }
    return !byText_.empty() && byText_.erase(std::string(id)) > 0;
  }

  // The number a plain decimal id stands for: no sign, no leading zero,
  // no more digits than any table could use.
  static std::optional<size_t> Number(std::string_view id) {
    if (id.empty() || id.size() > 9 || (id[0] == '0' && id.size() > 1)) return std::nullopt;
    size_t n = 0;
    for (char c : id) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + static_cast<size_t>(c - '0');
    }
    return n;
  }

 private:
  // How far past the numbers held a new one may stand and still go into the
  // table: ids a little out of order stay there, a stray large id does not
  // make the table large.
  static constexpr size_t kMaxGap = 4096;
  std::vector<std::optional<T>> byNumber_;
  std::unordered_map<std::string, T> byText_;
};

}  // namespace vorm::word::model
