// The template writer's words for a command (commandwords.h).
#include "generator/core/commandwords.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/resources.h"
#include "commands/commandtext.h"
#include "document/commentcommands.h"
#include "generator/core/commandlookups.h"
#include "platform/com/comdef.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/range.h"
#include "wordops/wordhelpers.h"

namespace vorm::generator {

namespace {

// The command's keyword and the name it gives its objects (the stored
// text's second field), for a command too damaged to be read further.
std::string KeywordAndName(const char* keyword, const std::string& stored) {
  const size_t from = stored.find(':');
  const size_t to = from == std::string::npos ? from : stored.find(':', from + 1);
  const std::string name = to == std::string::npos ? std::string() : stored.substr(from + 1, to - from - 1);
  return name.empty() ? std::string(keyword) : std::string(keyword) + " " + name;
}

// The keyword of a command entry, by its letter.
const char* CommandKeyword(const AnnotationCommand& entry) {
  if (entry.isOpen()) return "OPEN";
  if (entry.isMaster()) return entry.isEnd ? "ENDMAST" : "MASTER";
  if (entry.isRepeat()) return entry.isEnd ? "ENDREP" : "REPEAT";
  if (entry.isDisplay()) return entry.isEnd ? "ENDDISP" : "DISPLAY";
  if (entry.isLimit()) return entry.isEnd ? "ENDLIM" : "LIMIT";
  if (entry.isLink()) return entry.isEnd ? "ENDLINK" : "LINK";
  return "";
}

// The record a LINK names, as its class and key: the last object of its
// locator ("...|FileRecord(UniqueKey='K-3')" or "Shop:Thing:Code=T1"), its
// class and its first item's value; the text as it is when it reads as
// neither.
std::string RecordText(const std::string& locator) {
  const size_t bar = locator.rfind('|');
  std::string cls, items;
  if (bar != std::string::npos) {
    const std::string object = locator.substr(bar + 1);
    const size_t open = object.find('(');
    if (open == std::string::npos || object.back() != ')') return locator;
    cls = object.substr(0, open);
    items = object.substr(open + 1, object.size() - open - 2);
  } else {
    const size_t first = locator.find(':'), second = locator.find(':', first + 1);
    if (second == std::string::npos) return locator;
    cls = locator.substr(first + 1, second - first - 1);
    items = locator.substr(second + 1);
  }
  const size_t equals = items.find('=');
  if (cls.empty() || equals == std::string::npos) return locator;
  std::string key = items.substr(equals + 1);
  if (!key.empty() && key[0] == '\'') {
    const size_t close = key.find('\'', 1);
    key = key.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  } else {
    key = key.substr(0, key.find(','));
  }
  return cls + " " + key;
}

// A MASTER in the words of the REPEAT it stands for, under its own keyword.
VormString RenderMasterText(const VormString& stored) {
  std::string words = RenderRepeatText(MasterAsRepeatText(stored)).str();
  const std::string repeat = "REPEAT";
  if (words.rfind(repeat, 0) == 0) words.replace(0, repeat.size(), "MASTER");
  return VormString(words);
}

// Whether the rendered words say more than the keyword.
bool SaysMore(const std::string& words, const char* keyword) {
  const size_t end = words.find_last_not_of(' ');
  return end != std::string::npos && end + 1 > std::char_traits<char>::length(keyword);
}

// How much of the text near a command's mark a message quotes, and how far
// it is read for it.
constexpr size_t kNearLength = 40;
constexpr long kNearReach = 160;

// The text of [start, end) of the document that holds the template's
// comments; empty when it cannot be read.
std::string CommentedText(long start, long end) {
  const Word::CommentsPtr comments = RememberedComments();
  if (!comments || start >= end) return std::string();
  try {
    if (comments->GetCount() < 1) return std::string();
    const Word::_DocumentPtr document = comments->Item(1)->GetReference()->GetDocument();
    end = std::min<long>(end, document->GetContent()->GetEnd());
    if (start >= end) return std::string();
    _variant_t from(start), to(end);
    return vorm::wordops::Text(document->Range(&from, &to)->GetText()).str();
  } catch (const _com_error&) {
    return std::string();
  }
}

bool EndsParagraph(char c) { return c == '\r' || c == '\a' || c == '\v'; }

// The words of a piece of one paragraph: the marks and fields' characters
// out, runs of spaces as one.
std::string Words(const std::string& text) {
  std::string words;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\t';
    if (static_cast<unsigned char>(c) < 0x20 && !space) continue;
    if (space && (words.empty() || words.back() == ' ')) continue;
    words += space ? ' ' : c;
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

// Where a cut of `text` at `at` falls on a character's first byte.
size_t CharacterStart(const std::string& text, size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

// The first kNearLength bytes of the words after a mark, cut after a word
// where one ends in the second half, "..." for the rest.
std::string Leading(const std::string& words) {
  if (words.size() <= kNearLength) return words;
  size_t cut = words.rfind(' ', kNearLength);
  if (cut == std::string::npos || cut < kNearLength / 2) cut = CharacterStart(words, kNearLength);
  return words.substr(0, cut) + "...";
}

// The last kNearLength bytes of the words before a mark, likewise.
std::string Trailing(const std::string& words) {
  size_t from = words.size() - std::min(words.size(), kNearLength);
  if (from == 0) return words;
  const size_t space = words.find(' ', from);
  from = space != std::string::npos && space < from + kNearLength / 2 ? space + 1 : CharacterStart(words, from);
  return "..." + words.substr(from);
}

// The text near the mark at `position`, as a place in a message.
std::string PlaceOf(int position) {
  if (position < 0) return std::string();
  const std::string after = CommentedText(position + 1, position + 1 + kNearReach);
  const std::string following = Words(after.substr(0, std::find_if(after.begin(), after.end(), EndsParagraph) -
                                                          after.begin()));
  if (!following.empty()) return "before \"" + Leading(following) + "\"";
  const std::string before = CommentedText(std::max(0L, position - kNearReach), position);
  const auto start = std::find_if(before.rbegin(), before.rend(), EndsParagraph).base();
  const std::string preceding = Words(std::string(start, before.end()));
  return preceding.empty() ? std::string() : "after \"" + Trailing(preceding) + "\"";
}

// `message` with its full stop given way to the command's words and the
// place, when there is one, in parentheses.
VormString WithCommandWordsAnd(const VormString& message, const AnnotationCommand& entry, const std::string& place) {
  std::string text = message.str();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return VormString(text + " (" + CommandAsShown(entry).str() + (place.empty() ? "" : ", " + place) + ")");
}

}  // namespace

VormString CommandWords(const AnnotationCommand& entry) {
  const VormString stored = entry.textString();
  struct Kind {
    bool matches;
    const char* keyword;
    VormString (*render)(const VormString&);
  } kinds[] = {{entry.isDisplay(), "DISPLAY", &RenderDisplayText},
               {entry.isLimit(), "LIMIT", &RenderLimitText},
               {entry.isRepeat(), "REPEAT", &RenderRepeatText},
               {entry.isOpen(), "OPEN", &RenderOpenText},
               {entry.isMaster(), "MASTER", &RenderMasterText}};
  for (const Kind& kind : kinds) {
    if (!kind.matches) continue;
    const std::string words = kind.render(stored).str();
    return VormString(SaysMore(words, kind.keyword) ? words : KeywordAndName(kind.keyword, stored.str()));
  }
  return stored;
}

VormString CommandAsShown(const AnnotationCommand& entry) {
  const std::string keyword = CommandKeyword(entry);
  // A LINK names its record.
  if (entry.isLink()) return VormString(keyword + " " + RecordText(entry.textString().str()));
  if (entry.isEnd || entry.isMaster()) {
    const std::string words = CommandWords(entry).str();
    return VormString(entry.isEnd || words.rfind(keyword, 0) != 0 ? keyword + " " + words : words);
  }
  return CommandWords(entry);
}

VormString RecordOfLink(const VormString& locator) { return VormString(RecordText(locator.str())); }

VormString WithCommandWords(const VormString& message, const AnnotationCommand& entry) {
  return WithCommandWordsAnd(message, entry, std::string());
}

VormString WithCommand(unsigned message, const AnnotationCommand& entry) {
  return WithCommandWords(LoadResourceString(message), entry);
}

VormString CommandAndPlace(const AnnotationCommand& entry) {
  const std::string place = PlaceOf(entry.position);
  return VormString(CommandAsShown(entry).str() + (place.empty() ? "" : ", " + place));
}

VormString WithCommandWordsAndPlace(const VormString& message, const AnnotationCommand& entry) {
  return WithCommandWordsAnd(message, entry, PlaceOf(entry.position));
}

}  // namespace vorm::generator
