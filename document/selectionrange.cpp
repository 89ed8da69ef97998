/*
 * Reads the word processor's selection into two plain numbers and sets it from them again; text
 * inserted or removed before them in between shifts what they denote.
 */
#include "document/selectionrange.h"

#include "wordops/wordcursor.h"
#include "base/status.h"

WordSelectionRange::WordSelectionRange(VormStatus&, int start, int end) : start_(start), end_(end) {}

WordSelectionRange::~WordSelectionRange() = default;

WordSelectionRange WordSelectionRange::current() {
  WordSelectionRange range;
  range.start_ = GetSelectionStart();
  range.end_ = GetSelectionEnd();
  SetSelectionRange(range.start_, range.end_);
  return range;
}

void WordSelectionRange::select(VormStatus&) const { SetSelectionRange(start_, end_); }
