// Finding the commands that stand outside the text (commandsoutside.h).
#include "generator/core/commandsoutside.h"

#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "generator/core/annotationcommand.h"
#include "generator/core/commandwords.h"
#include "platform/com/comdef.h"
#include "platform/word/om/comments.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordselection.h"

namespace vorm::generator {

namespace {

// Where a kept comment's mark stands, by the word processor's story type.
unsigned StoryPlaceOf(LONG storyType) {
  // Three story types count as a header and three as a footer, since the refusal names only the
  // sort of place. Numbers not listed get the general wording.
  switch (storyType) {
    case 5: return kResPlaceTextBox;
    case 2: return kResPlaceFootnote;
    case 3: return kResPlaceEndnote;
    case 6:
    case 7:
    case 10: return kResPlaceHeader;
    case 8:
    case 9:
    case 11: return kResPlaceFooter;
    default: return kResPlaceKeptObject;
  }
}

}  // namespace

std::optional<VormString> CommandOutsideTextRefusal() {
  Word::KeptCommentsPtr comments;
  GetActiveDocumentKeptComments(comments);
  const LONG count = vorm::wordops::CountOrZero([&] { return comments->GetCount(); });
  // The collection counts from 1, so the last index is `count` itself.
  for (LONG i = 1; i <= count; ++i) {
    const Word::KeptCommentPtr comment = comments->Item(i);
    const VormString text = vorm::wordops::Text(comment->GetText());
    AnnotationCommand entry(text.c_str());
    // An ordinary comment does not read as a command and gives an empty entry; it is no reason to
    // refuse the template.
    if (entry.isEmpty()) continue;
    // The end mark is told by the comment's initial, which must begin with "END": "END1" counts,
    // "SEND" does not. It is set before the entry is put into words for the message.
    entry.isEnd = vorm::wordops::Text(comment->GetInitial()).str().rfind("END", 0) == 0;
    return FormatResourceString(kMsgCommandOutsideText, CommandAsShown(entry),
                                LoadResourceString(StoryPlaceOf(comment->GetStoryType())));
  }
  return std::nullopt;
}

}  // namespace vorm::generator
