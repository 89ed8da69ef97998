// The page's markers resolved, over a text or a file a stretch at a time
// (pagemarkers.h).
#include "webgen/shell/pagemarkers.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/asciitext.h"
#include "platform/win/filecontent.h"

namespace vorm::webgen {
namespace {

using vorm::win::ContentSink;
using vorm::win::kBlanks;

constexpr std::string_view kEmptyParagraphMarker = " nbsp=\"True\"";
constexpr std::string_view kEmptyParagraphComment = "<!-- nbsp=\"True\"-->";
constexpr std::string_view kEmptyParagraph = "<![if !supportEmptyParas]>&nbsp;<![endif]>";
constexpr std::string_view kSpaceMarker = "<!--nbsp;-->";
constexpr std::string_view kSpace = "&nbsp;";
constexpr std::string_view kHtmlEnd = "</html>";
// How far from a marker the passes change the text: a removal joins what
// stood around the marker, which may make a new one a pass after it
// removes again (each marker is under twenty characters). A file is cut
// only where no marker starts within this reach on either side.
constexpr std::size_t kReach = 256;

// Where `marker` first stands in the text at or after `from`; npos when
// nowhere. (A search that stops at each of the marker's first characters,
// a "<" or a blank on nearly every line of a page, compared the marker
// there hundreds of thousands of times; the C library's search skips.)
std::size_t Find(std::string_view text, std::string_view marker, std::size_t from = 0) {
  if (from > text.size()) return std::string_view::npos;
  const void* at = ::memmem(text.data() + from, text.size() - from, marker.data(), marker.size());
  return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : std::string_view::npos;
}

// Both edits go through the text once: an insert or an erase in place for
// each marker moved the rest of a page of several megabytes every time. A
// text without the marker is left as it is. The inserts are made within the
// text's own room when it has enough, moving each stretch once from the
// end. Each answers whether it changed the text.
bool InsertAfterEach(std::string& text, std::string_view marker, std::string_view insert) {
  std::vector<std::size_t> after;  // just past the ">" that ends each marker's tag
  for (std::size_t at = Find(text, marker); at != std::string::npos;) {
    const std::size_t close = text.find('>', at);
    if (close == std::string::npos) break;
    after.push_back(close + 1);
    at = Find(text, marker, close + 1);
  }
  if (after.empty()) return false;
  std::size_t end = text.size();
  text.resize(end + after.size() * insert.size());
  std::size_t to = text.size();
  for (auto from = after.rbegin(); from != after.rend(); end = *from++) {
    to -= end - *from;
    std::memmove(&text[to], &text[*from], end - *from);
    to -= insert.size();
    std::memcpy(&text[to], insert.data(), insert.size());
  }
  return true;
}

// Moves what stays down over what goes, within the text.
bool RemoveAll(std::string& text, std::string_view marker) {
  std::size_t at = Find(text, marker);
  if (at == std::string::npos) return false;
  std::size_t kept = at;
  for (std::size_t from = at; at != std::string::npos; from = at) {
    from += marker.size();
    at = Find(text, marker, from);
    const std::size_t end = at == std::string::npos ? text.size() : at;
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(end),
              text.begin() + static_cast<std::ptrdiff_t>(kept));
    kept += end - from;
  }
  text.resize(kept);
  return true;
}

// The five passes, without the cut at the end.
bool ResolveMarkersOnly(std::string& text) {
  bool changed = InsertAfterEach(text, kEmptyParagraphMarker, kEmptyParagraph);
  changed |= RemoveAll(text, kEmptyParagraphComment);
  changed |= RemoveAll(text, kEmptyParagraphMarker);
  changed |= InsertAfterEach(text, kSpaceMarker, kSpace);
  changed |= RemoveAll(text, kSpaceMarker);
  return changed;
}

// Only blanks after the last "</html>" go: whatever else follows is kept.
bool CutAfterLastHtmlEnd(std::string& text) {
  const std::size_t end = text.rfind(kHtmlEnd);
  if (end == std::string::npos) return false;
  const std::size_t tail = end + kHtmlEnd.size();
  if (tail == text.size() || text.find_first_not_of(kBlanks, tail) != std::string::npos) return false;
  text.erase(tail);
  return true;
}

// ------------------------------------------------------------ the file

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Appends up to `stretch` bytes of the file to `buffer`; `end` once the
// file has no more. 0 or the errno value of a failed read.
int ReadStretch(int fd, std::string& buffer, std::size_t stretch, bool& end) {
  const std::size_t had = buffer.size();
  buffer.resize(had + stretch);
  std::size_t got = 0;
  while (got < stretch) {
    const ssize_t n = ::read(fd, &buffer[had + got], stretch - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      buffer.resize(had);
      return error;
    }
    if (n == 0) {
      end = true;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  buffer.resize(had + got);
  return 0;
}

// The first marker that starts in [from, to) of the text; npos when none.
std::size_t FirstMarkerIn(std::string_view text, std::size_t from, std::size_t to) {
  std::size_t first = std::string_view::npos;
  for (const std::string_view marker : {kEmptyParagraphMarker, kSpaceMarker}) {
    const std::size_t at = Find(text.substr(0, std::min(text.size(), to + marker.size())), marker, from);
    if (at < to) first = std::min(first, at);
  }
  return first;
}

// Where the text read so far may be cut: just after a ">" with no marker
// within reach on either side, and the reach read beyond it; 0 when
// nowhere yet.
std::size_t SafeCut(std::string_view text) {
  if (text.size() <= 2 * kReach) return 0;
  std::size_t before = text.size() - kReach;  // the cut lies at or before this
  while (before > kReach) {
    const std::size_t close = text.rfind('>', before - 1);
    if (close == std::string_view::npos || close + 1 <= kReach) return 0;
    const std::size_t cut = close + 1;
    const std::size_t clash = FirstMarkerIn(text, cut - kReach, cut + kReach);
    if (clash == std::string_view::npos) return cut;
    if (clash < kReach) return 0;
    before = clash - kReach;
  }
  return 0;
}

// What a file's survey found: whether the passes change it at all.
struct Survey {
  bool markers = false;
  std::size_t trailingBlanks = 0;
  std::string lastBeforeBlanks;  // the last characters before those blanks
  bool changes() const { return markers || (trailingBlanks > 0 && lastBeforeBlanks == kHtmlEnd); }
};

// Reads the file once through, keeping only a stretch and the markers'
// length before it.
int SurveyFile(int fd, std::size_t stretch, Survey& survey) {
  std::string buffer;
  for (bool end = false; !end;) {
    const std::size_t seen = buffer.size();
    if (int error = ReadStretch(fd, buffer, stretch, end)) return error;
    survey.markers = survey.markers || Find(buffer, kEmptyParagraphMarker) != std::string::npos ||
                     Find(buffer, kSpaceMarker) != std::string::npos;
    const std::size_t last = buffer.find_last_not_of(kBlanks);
    if (last == std::string::npos || last < seen) {
      survey.trailingBlanks += buffer.size() - seen;
    } else {
      survey.trailingBlanks = buffer.size() - last - 1;
      survey.lastBeforeBlanks = buffer.substr(last + 1 >= kHtmlEnd.size() ? last + 1 - kHtmlEnd.size() : 0,
                                              std::min(last + 1, kHtmlEnd.size()));
    }
    // Enough kept for a marker or "</html>" read across two stretches.
    const std::size_t keep = std::min(buffer.size(), kEmptyParagraphComment.size());
    buffer.erase(0, buffer.size() - keep);
  }
  return 0;
}

// The resolved pieces written on, the blanks at the end of what was
// written held back until it is known whether they end the page after
// "</html>".
class ResolvedOutput {
 public:
  explicit ResolvedOutput(const ContentSink& sink) : sink_(sink) {}

  int put(const std::string& piece) {
    const std::size_t last = piece.find_last_not_of(kBlanks);
    if (last == std::string::npos) {
      held_ += piece;
      return 0;
    }
    if (int error = emit(held_.data(), held_.size())) return error;
    held_.assign(piece, last + 1, std::string::npos);
    return emit(piece.data(), last + 1);
  }
  int finish() { return recent_ == kHtmlEnd ? 0 : emit(held_.data(), held_.size()); }

 private:
  int emit(const char* bytes, std::size_t size) {
    if (size == 0) return 0;
    recent_.append(bytes + (size > kHtmlEnd.size() ? size - kHtmlEnd.size() : 0), std::min(size, kHtmlEnd.size()));
    if (recent_.size() > kHtmlEnd.size()) recent_.erase(0, recent_.size() - kHtmlEnd.size());
    return sink_(bytes, size);
  }

  const ContentSink& sink_;
  std::string held_;
  std::string recent_;  // the last characters written
};

int WriteResolved(int fd, std::size_t stretch, const ContentSink& sink) {
  if (::lseek(fd, 0, SEEK_SET) < 0) return errno;
  ResolvedOutput output(sink);
  std::string buffer, piece;
  for (bool end = false; !end;) {
    if (int error = ReadStretch(fd, buffer, stretch, end)) return error;
    const std::size_t cut = end ? buffer.size() : SafeCut(buffer);
    if (cut == 0 && !end) continue;  // markers too close together: read on
    piece.assign(buffer, 0, cut);
    buffer.erase(0, cut);
    ResolveMarkersOnly(piece);
    if (int error = output.put(piece)) return error;
  }
  return output.finish();
}

}  // namespace

bool ResolvePageMarkers(std::string& text) {
  const bool changed = ResolveMarkersOnly(text);
  return CutAfterLastHtmlEnd(text) || changed;
}

bool ResolvePageMarkersInFile(const std::string& fileName, std::size_t stretch) {
  const ReadOnlyFile file(fileName);
  if (file.fd() < 0) return false;
  Survey survey;
  if (SurveyFile(file.fd(), stretch, survey) != 0) return false;
  // A page with nothing to resolve is not written again.
  if (!survey.changes()) return true;
  const auto writer = [&](const ContentSink& sink) { return WriteResolved(file.fd(), stretch, sink); };
  return vorm::win::ReplaceFileContentWith(fileName, writer, nullptr) == 0;
}

}  // namespace vorm::webgen
