// Command markers. A template command lives in the document as one or two
// comments whose author initials hold the command keyword; the word
// processor labels each comment's mark "[" + initials + index + "]", so marks
// read like [REPEAT3] or [ENDREP4]. A VormWordMarker records one such mark:
// where it stands, which command it belongs to, whether it opens or closes a
// region, and the comment's text (the stored command). Start and end marks
// are paired by keyword and identical comment text.
//
// Markers are values; they point into the document only through their
// position, which holds until text or comments before it change. Reading a
// text or searching moves the word processor's cursor, so callers bracket
// such work with a Word operation.
#pragma once

#include "base/vormstring.h"

class VormStatus;

// The command numbers shared by markers, elements and commands.
enum MarkerType {
  MarkerOpen = 0,
  MarkerDisplay = 1,
  MarkerRepeat = 2,
  MarkerMaster = 3,
  MarkerLimit = 4,
  MarkerLink = 5,
  MarkerSelection = 6,  // a plain position, no comment
  MarkerNone = 7,
};

enum MarkerSide { MarkerStart = 0, MarkerEnd = 1, MarkerNoSide = 3 };

// "OPEN", "DISPLAY", "REPEAT", "MASTER", "LIMIT", "LINK"; any other type
// gives "Error: Marker type not found".
const VormString& MarkerStartKeyword(int type);
// "ENDDISP", "ENDREP", "ENDMAST", "ENDLIM", "ENDLINK"; OPEN has none.
const VormString& MarkerEndKeyword(int type);

class VormWordMarker {
 public:
  // The empty marker: position -1, type none, no side.
  VormWordMarker();
  // Decodes a mark text: "[END..." is an end mark, anything else a start;
  // the first three letters of the keyword (case counts) give the type. The
  // status is not changed.
  VormWordMarker(VormStatus& status, int position, const VormString& markText);
  // A plain position (type 6) on the given side.
  VormWordMarker(int position, int side);
  VormWordMarker(const VormWordMarker&) = default;
  VormWordMarker& operator=(const VormWordMarker&) = default;
  virtual ~VormWordMarker();

  int type() const { return type_; }
  int position() const { return position_; }
  int side() const { return side_; }
  VormString markText() const { return markText_; }
  // No command type: no mark at all, or a comment that is no command (a
  // reviewer's note still has its position).
  bool isEmpty() const { return type_ == MarkerNone; }

  // The comment's text, read once through the cursor (which stays at the
  // mark) and kept; "" for a plain position and for a marker that stands
  // nowhere. An empty comment is read again on every call.
  VormString text(VormStatus& status);
  // Replaces the text of the comment at the marker's position; an empty text
  // changes nothing. The kept text is not refreshed.
  void setText(VormStatus& status, const VormString& text);
  // Type none, position -1, start side, no mark text; the kept text stays.
  void reset();

  // The end marker of a start marker or the start marker of an end marker:
  // the first mark in that direction with the partner keyword whose comment
  // text equals this one's (a DISPLAY takes the first ENDDISP whatever its
  // text). None: kStatusNotAvailableHere (kMsgNoMatchingMarker) and an empty
  // marker; a marker without a side: kStatusNotAvailableHere
  // (kMsgMarkerWithoutSide). A match found by text sets the status to success.
  VormWordMarker findMatchingMarker(VormStatus& status);
  // Moves to the comment mark before this position; false (the marker reset,
  // the status success) when there is none.
  bool stepBack(VormStatus& status);
  // Move to the next mark after this one holding the type's end keyword, or
  // the previous one holding its start keyword; false (the marker reset, the
  // status success) when there is none.
  bool findEndForward(VormStatus& status);
  bool findStartBackward(VormStatus& status);

 private:
  int position_ = -1;
  MarkerType type_ = MarkerNone;
  MarkerSide side_ = MarkerNoSide;
  VormString markText_;
  VormString cachedText_;
};
