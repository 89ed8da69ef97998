/*
 * Decodes comment marks into markers and walks from mark to mark to find the partner of a command.
 * The search methods move the cursor to the marker's own position, search from there and overwrite
 * the marker with the mark found, or reset it when there is none. `findMatchingMarker` runs them
 * on a copy, so the marker it is called on keeps its place, and it compares comment texts until
 * one agrees.
 */
#include "document/marker.h"

#include "base/messageids.h"
#include "base/status.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"

namespace {


const VormString& NotFound() {
  static const VormString text("Error: Marker type not found");
  return text;
}

}  // namespace

const VormString& MarkerStartKeyword(int type) {
  // The order must follow the MarkerType numbers, because the type is used directly as the index.
  static const VormString keywords[] = {"OPEN", "DISPLAY", "REPEAT", "MASTER", "LIMIT", "LINK"};
  return type >= MarkerOpen && type <= MarkerLink ? keywords[type] : NotFound();
}

const VormString& MarkerEndKeyword(int type) {
  static const VormString keywords[] = {"", "ENDDISP", "ENDREP", "ENDMAST", "ENDLIM", "ENDLINK"};
  // The range starts at MarkerDisplay, so MarkerOpen gets the error text; the first slot only
  // keeps the indexes in step with the types.
  return type >= MarkerDisplay && type <= MarkerLink ? keywords[type] : NotFound();
}

VormWordMarker::VormWordMarker() = default;

VormWordMarker::VormWordMarker(VormStatus&, int position, const VormString& markText)
    : position_(position), markText_(markText) {
  VormString key = markText;
  if (key.indexOf("[END") == 0) {
    side_ = MarkerEnd;
    // Dropping "[END" leaves the command's own letters: [ENDREP4] and [REPEAT3] both come down to
    // "REP".
    key.removeLeading(4);
  } else {
    side_ = MarkerStart;
    key.removeLeading(1);
  }
  key.retain(0, 3);
  // Only the first three letters of the keyword decide.
  static const VormString prefixes("DIS,LIN,LIM,REP,MAS,OPE");
  static const MarkerType types[] = {MarkerDisplay, MarkerLink, MarkerLimit, MarkerRepeat, MarkerMaster, MarkerOpen};
  // Each prefix takes four characters with its comma, so "REP" is found at 12 and 12 / 4 picks
  // entry 3, MarkerRepeat. The length test rejects shorter keys that would match inside a prefix,
  // and the remainder test rejects matches that straddle a comma.
  const int at = key.length() == 3 ? prefixes.indexOf(key) : -1;
  type_ = at >= 0 && at % 4 == 0 ? types[at / 4] : MarkerNone;
}

VormWordMarker::VormWordMarker(int position, int side)
    : position_(position), type_(MarkerSelection), side_(static_cast<MarkerSide>(side)) {}

VormWordMarker::~VormWordMarker() = default;

VormString VormWordMarker::text(VormStatus& status) {
  if (!cachedText_.isEmpty()) return cachedText_;
  // A plain position has no comment, nor has a marker that stands nowhere.
  if (type_ == MarkerSelection || position_ < 0) return VormString();
  MoveCursorTo(status, position_);
  cachedText_ = AnnotationTextAtCursor();
  return cachedText_;
}

void VormWordMarker::setText(VormStatus& status, const VormString& text) {
  if (text.isEmpty()) return;
  SetCommentTextAt(status, position_, text);
}

void VormWordMarker::reset() {
  markText_.clear();
  type_ = MarkerNone;
  position_ = -1;
  side_ = MarkerStart;
}

VormWordMarker VormWordMarker::findMatchingMarker(VormStatus& status) {
  // The own text is read first, because every candidate is compared with it.
  const VormString ownText = text(status);
  VormWordMarker candidate(*this);
  if (side_ == MarkerStart) {
    candidate.findEndForward(status);
  } else if (side_ == MarkerEnd) {
    candidate.findStartBackward(status);
  } else {
    status = VormStatus(kStatusNotAvailableHere, kMsgMarkerWithoutSide);
    return VormWordMarker();
  }
  // A DISPLAY's end comment is never read: the first ENDDISP closes it.
  if (type_ == MarkerDisplay && candidate.type_ == MarkerDisplay) {
    candidate.cachedText_ = ownText;
    return candidate;
  }
  // Nested commands of the same type are passed over by their text: if an outer REPEAT holds text
  // A and an inner one text B, the first ENDREP carries B and the next carries A. The loop ends
  // when a failed search resets the candidate.
  while (!candidate.isEmpty()) {
    if (candidate.text(status) == ownText) {
      status = OkStatus();
      return candidate;
    }
    // The direction comes from this marker's side; the candidate's side has changed to that of the
    // mark it found.
    if (side_ == MarkerStart) {
      candidate.findEndForward(status);
    } else {
      candidate.findStartBackward(status);
    }
  }
  status = VormStatus(kStatusNotAvailableHere, kMsgNoMatchingMarker);
  return VormWordMarker();
}

bool VormWordMarker::stepBack(VormStatus& status) {
  MoveCursorTo(status, position_);
  VormWordMarker previous = PreviousMarkerFromCursor(status);
  // The position is tested rather than `isEmpty`, so a comment that is no command still counts as
  // a step.
  if (previous.position() < 0) {
    reset();
    status = OkStatus();
    return false;
  }
  *this = previous;
  return true;
}

bool VormWordMarker::findEndForward(VormStatus& status) {
  MoveCursorTo(status, position_);
  if (SearchCommentMarkForward(MarkerEndKeyword(type_))) {
    *this = MarkerAtCursor(status);
    return true;
  }
  reset();
  status = OkStatus();
  return false;
}

bool VormWordMarker::findStartBackward(VormStatus& status) {
  MoveCursorTo(status, position_);
  if (SearchCommentMarkBackward(MarkerStartKeyword(type_))) {
    *this = MarkerAtCursor(status);
    return true;
  }
  reset();
  status = OkStatus();
  return false;
}
