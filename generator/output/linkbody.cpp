// One block: the inner commands, the rest of the block's template text, the
// paragraph end behind it. The template is the current side when the
// operation starts and when it ends.
#include "generator/output/linkbody.h"

#include "commands/tableinfotext.h"
#include "document/cursorhelpers.h"
#include "generator/output/blockend.h"
#include "generator/output/reportdocument.h"
#include "wordops/wordcursor.h"

namespace {

// Transfers the rest of the block's template text; the number of
// characters copied. False in `ok` when a following region has no end.
int TransferRest(BlockWalk& walk, VormReportDocument& report, const LinkBodyOptions& o, bool& ok) {
  const int end = o.start + o.length;
  const int before = walk.copyPosition();
  ok = true;
  if (before >= end + (o.existingRegion ? 1 : 0)) return 0;
  if (o.tableSection) {
    int to = end;
    if (o.existingRegion && ColumnAtPosition(end) == ColumnAtPosition(end - 1)) to = end + 1;
    walk.transferTemplate(to);
    if (!o.existingRegion && o.reportMode) {
      report.enterNamedReport();
      MoveSelectionRight(2, false);
      report.switchToTemplate();
    }
  } else if (o.existingRegion) {
    int next = -1;
    if (!walk.nextDocumentRegionStart(next)) {
      ok = false;
      return 0;
    }
    if (next >= 0) walk.transferTemplate(next);
  } else {
    walk.transferTemplate(end);
  }
  return walk.copyPosition() - before;
}

}  // namespace

bool IsTableSection(bool hasMaster, const VormString& masterText) {
  return hasMaster && TableInfoIn(masterText.str()).found();
}

bool ExpandLinkBody(BlockWalk& walk, VormReportDocument& report, const LinkBodyOptions& options) {
  const BlockWalk::Inner inner = walk.expandInnerCommands();
  if (inner.cancelled) {
    walk.popRegionBindings();
    return false;
  }
  BlockEnd block;
  block.end = options.start + options.length;
  block.nestedSection = inner.nestedSection;
  block.nestedLevel = inner.nestedLevel;
  if (options.optimizeReport && options.reportMode) {
    // The block cache already put the block into the report.
    walk.setCopyPosition(StepOverPreparedBlock(report, block, walk.copyPosition(), options.paraMarkerAfterRepeat,
                                               options.tableSection, options.tableMaster));
    report.switchToTemplate();
  } else {
    bool ok = true;
    block.copied = TransferRest(walk, report, options, ok);
    if (!ok) {
      walk.popRegionBindings();
      return false;
    }
    if (!options.existingRegion && options.paraMarkerAfterRepeat && !options.tableSection) {
      WriteBlockParagraphEnd(report, block);
      report.switchToTemplate();
    }
  }
  walk.popRegionBindings();
  if (!inner.ended) {
    walk.markRegionWithoutEnd();
    return false;
  }
  walk.stepPastRegionEnd(options.existingRegion);
  return true;
}
