// The field pass at the end of a run: the blocks of a report are copies of
// the template's sections, so their fields hold what the template's fields
// held (every sequence number the template's, the date the template was
// last updated) until they are updated in the finished report.
#include "document/wordoperation.h"
#include "generator/core/generator.h"
#include "wordops/wordfields.h"

namespace vorm::generator {

void VormDocumentGenerator::updateReportFields() {
  if (failed_ || cancelled_ || !status_.isOk()) return;
  if (reportMode_) {
    FinishFieldPass(true);
    // Again after the walk, which reaches a table of contents before the
    // fields of the headings behind it; the saved report holds both.
    UpdateTablesOfContents();
  } else {
    UpdateTablesOfContents();
    FinishFieldPass(false);
  }
}

}  // namespace vorm::generator
