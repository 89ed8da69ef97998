// DISPLAY values in and of fields: a placeholder that is the text of a link
// (its DISPLAY's marks inside the link's result), or a placeholder that
// begins with a field (the marks around a whole link). The word processor
// copies, selects and deletes a field only whole, so the pieces the
// expansion otherwise takes of a DISPLAY's region (the text up to the
// placeholder's first character, the rest of the region left out) would
// each bring or take the whole field, and the report would no longer be
// where the expansion counts it. Such a value goes into the report's whole
// copy of the fields around its region instead, written there in the
// placeholder's place: inside a link's result, so that the link stays
// around the value; in place of any other field the placeholder begins with.
#include <algorithm>
#include <utility>
#include <vector>

#include "generator/core/generator.h"
#include "generator/output/reportdocument.h"
#include "generator/output/wordsteps.h"
#include "wordops/wordfields.h"

namespace vorm::generator {

namespace {

// The word processor's type of a HYPERLINK field.
constexpr LONG kHyperlinkField = 88;

void DeleteReportRange(int from, int to) {
  if (from >= to) return;
  Select(from, to);
  DeleteSelection();
}

}  // namespace

int VormDocumentGenerator::wholeFieldsEnd(int from, int to) {
  if (from >= to) return to;
  const auto key = std::make_pair(from, to);
  if (auto known = wholeFieldsEnds_.find(key); known != wholeFieldsEnds_.end()) return known->second;
  // Fields nest: the field that reaches furthest holds every other that
  // begins behind `to`.
  int end = to;
  for (const FieldExtent& field : FieldsBeginningIn(from, to)) end = std::max(end, static_cast<int>(field.end));
  wholeFieldsEnds_.emplace(key, end);
  return end;
}

VormDocumentGenerator::ValueSlot VormDocumentGenerator::valueSlot(int start, int regionEnd, int placeholder) {
  const auto region = std::make_pair(start, regionEnd);
  if (auto known = valueSlots_.find(region); known != valueSlots_.end()) return known->second;
  ValueSlot slot;
  // A placeholder of one is the DISPLAY's mark alone (a region the run
  // before left empty, where the marks stay): the slot is empty, in front
  // of the ENDDISP. Taken as the mark's place, the value would replace the
  // mark itself.
  slot.start = slot.outerStart = std::min(start + std::max(placeholder - 1, 1), regionEnd);
  slot.end = slot.outerEnd = regionEnd;
  const std::vector<FieldExtent> fields = FieldsBeginningIn(slot.start, slot.start + 1);
  if (!fields.empty() && fields.front().start == slot.start && fields.front().end <= regionEnd) {
    const FieldExtent& field = fields.front();
    slot.fieldPlaceholder = true;
    slot.outerEnd = static_cast<int>(field.end);
    if (field.type == kHyperlinkField) {
      // The value becomes the link's text.
      slot.start = static_cast<int>(field.resultStart);
      slot.end = static_cast<int>(field.resultEnd);
    } else {
      // The value stands where the field stood, which goes whole.
      slot.end = slot.start;
      slot.outerEnd = slot.start;
    }
  }
  valueSlots_.emplace(region, slot);
  return slot;
}

int VormDocumentGenerator::reportFieldsAroundValue(const AnnotationCommand& entry, int start, int regionEnd,
                                                   int placeholder) {
  if (inPastedBlock(entry)) {
    // A pasted block holds its fields whole, and a region whose placeholder
    // is a field whole too (addValueGaps).
    if (!valueSlot(start, regionEnd, placeholder).fieldPlaceholder) return 0;
    stepReportTo(regionEnd + 1);
    return regionEnd + 1;
  }
  if (copyPosition_ > start) {
    // The copy of the fields around an earlier value brought this one's
    // region along.
    return copyPosition_ == fieldsCopyEnd_ && copyPosition_ > regionEnd ? copyPosition_ : 0;
  }
  const int reached = wholeFieldsEnd(copyPosition_, start + placeholder);
  if (reached == start + placeholder) return 0;
  const int end = wholeFieldsEnd(copyPosition_, std::max(reached, regionEnd + 1));
  transferTo(entry, end);
  fieldsCopyEnd_ = end;
  return end;
}

void VormDocumentGenerator::writeValueAmongFields(int start, int regionEnd, int placeholder, int fieldsEnd,
                                                  const std::function<void(int)>& write,
                                                  const std::function<void(int)>& markFailure) {
  const ValueSlot slot = valueSlot(start, regionEnd, placeholder);
  report_->enterNamedReport();
  // The report's copy ends at its cursor, and has not changed since from
  // the region on: a template position's place in it is counted back
  // from there.
  const int copyEnd = Cursor();
  const auto at = [&](int position) { return copyEnd - (fieldsEnd - position); };
  // The document keeps the DISPLAY's marks around its value.
  const int kept = runRoad_->keepsCommandMarks() ? 1 : 0;
  const int markEnd = regionEnd + 1 - kept;
  // From the back, so that the places in front stay where they are: what
  // follows the slot in the region, the slot's text but its first
  // character (which gives the value its format), the value in that
  // character's place, and what comes before the slot in the region.
  DeleteReportRange(at(slot.outerEnd), at(markEnd));
  const bool holdsText = slot.end > slot.start;
  if (holdsText) DeleteReportRange(at(slot.start + 1), at(slot.end));
  const int behindSlot = (fieldsEnd - slot.end) - std::max(0, markEnd - slot.outerEnd);
  MoveTo(at(slot.start) + (holdsText ? 1 : 0));
  write((holdsText ? 1 : 0) + kept);
  const int valueEnd = Cursor();
  const int before = std::max(0, slot.outerStart - (start + kept));
  DeleteReportRange(at(start + kept), at(slot.outerStart));
  if (markFailure) markFailure(valueEnd - before);
  MoveTo(valueEnd - before + behindSlot);
  report_->switchToTemplate();
}

}  // namespace vorm::generator
