// The check of a run within the document: the user's tables outside the
// sections (their rows, cells and text) are after the run as they were
// before it, or the run fails and the document stays as it was.
#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "generator/core/generator.h"
#include "generator/core/generatorseams.h"
#include "generator/output/keptables.h"
#include "generator/output/reportdocument.h"
#include "wordops/wordextras.h"

namespace vorm::generator {

bool VormDocumentGenerator::userTablesKept() {
  if (mode_ != kModeDocument || !report_) return true;
  if (const WrittenDocumentHook hook = CurrentWrittenDocumentHook()) {
    report_->enterNamedReport();
    hook();
    report_->switchToTemplate();
  }
  // The template side holds the document as it was; the report side, from
  // its start, the document as the run wrote it.
  const std::vector<KeptTable> before = TablesOutsideRegions(0, report_->templateTextEnd());
  report_->enterNamedReport();
  const int reportFrom = report_->sameDocument() ? report_->reportStart() : 0;
  const std::vector<KeptTable> after = TablesOutsideRegions(reportFrom, static_cast<int>(StoryEndPosition()));
  report_->switchToTemplate();
  const int changed = FirstChangedTable(before, after);
  if (changed == 0) return true;
  const size_t index = static_cast<size_t>(changed - 1);
  const std::string& opening = index < before.size() ? before[index].opening : after[index].opening;
  status_ = VormStatus(kStatusDocumentNotGenerated, "");
  markText(FormatResourceString(kMsgUserTableChanged, VormString(std::to_string(changed)), VormString(opening)), 0);
  failed_ = true;
  return false;
}

}  // namespace vorm::generator
