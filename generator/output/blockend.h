// The end of one block (one LINK region written into the report): the
// paragraph end that follows the block in the template, written behind the
// block with ParaMarkerAfterRepeat, and the step over a block that the
// block cache already put into the report. The generator's walk over the
// region's inner commands stays with the generator (its command list);
// these are the report-side steps it calls, with what they need of its
// state passed in.
//
// Word's user-interface thread only; the word processor's failures are
// raised as _com_error.
#pragma once

class VormReportDocument;

// What the end of a block needs to know.
struct BlockEnd {
  // Template position where the block ends (S + L).
  int end = 0;
  // The block holds a nested MASTER section, and the recursion level of
  // that section's REPEAT.
  bool nestedSection = false;
  int nestedLevel = 0;
  // Characters the block's last template copy wrote into the report.
  int copied = 0;
};

// Writes the paragraph end that follows the block in the template at the
// report cursor, starting from the template side. A page break is never
// carried over; whatever the character, the report is the current side
// when this returns (the checks behind the paragraph end look at the
// report's characters, never the template's). The report cursor ends behind
// the paragraph end.
void WriteBlockParagraphEnd(VormReportDocument& report, const BlockEnd& block);

// Optimised report generation, where the report already holds the block:
// moves the report insertion range and the copy position over the rest of
// the block and tidies the paragraph end the block cache wrote. Returns the
// new copy position. `tableMaster` is the MASTER's table flag for a table
// section.
int StepOverPreparedBlock(VormReportDocument& report, const BlockEnd& block, int copyPosition,
                          bool paraMarkerAfterRepeat, bool tableSection, bool tableMaster);
