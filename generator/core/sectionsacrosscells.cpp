// Finding the sections written as text whose REPEAT reaches across table
// cells (sectionsacrosscells.h).
#include "generator/core/sectionsacrosscells.h"

#include "commands/tableinfotext.h"
#include "generator/core/annotationcommand.h"
#include "generator/core/annotationcommandlist.h"
#include "generator/output/tablerows.h"
#include "generator/output/wordsteps.h"

namespace vorm::generator {

namespace {

// The REPEAT of a MASTER: the first entry after it that is no LINK region
// (a document generated within itself holds its blocks' LINK regions
// there), when that is a REPEAT start.
AnnotationCommand* RepeatOf(const AnnotationCommand& master) {
  AnnotationCommand* entry = master.next;
  while (entry && entry->isLink() && !entry->isEnd && entry->partner) entry = entry->partner->next;
  return entry && entry->isRepeat() && !entry->isEnd ? entry : nullptr;
}

// [start, end] touches a table and does not lie in one of its cells. A
// range around a whole table is text that holds the table.
bool AcrossCells(int start, int end) {
  const int startColumn = TableColumnAt(start), endColumn = TableColumnAt(end);
  if (startColumn <= 0 && endColumn <= 0) return false;
  if (startColumn <= 0 || endColumn <= 0 || startColumn != endColumn) return true;
  return TableStartAt(start) != TableStartAt(end) || RowNumberAt(start) != RowNumberAt(end);
}

}  // namespace

AnnotationCommand* RepeatAcrossCells(const AnnotationCommandList& list) {
  for (const AnnotationCommand* entry = list.head(); entry; entry = entry->next) {
    // A block written earlier within the document holds copies of the
    // sections of its section's REPEAT region, which is read itself: the
    // check stays with the template's sections however many blocks there are.
    if (entry->isLink() && !entry->isEnd && entry->partner) {
      entry = entry->partner;
      continue;
    }
    if (!entry->isMaster() || entry->isEnd || TableInfoIn(entry->textString().str()).found()) continue;
    AnnotationCommand* repeat = RepeatOf(*entry);
    if (repeat && repeat->partner && AcrossCells(repeat->position, repeat->partner->position)) return repeat;
  }
  return nullptr;
}

}  // namespace vorm::generator
