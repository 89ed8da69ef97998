// The generator of one request. `VormDocumentGenerator` is built on the
// caller's stack for the active template; `generate` makes the checks and
// asks the questions that come before any change, then prepares the report
// and the command list and runs the passes over it: the structure check,
// the evaluation walk (MASTER sections become one LINK region per object),
// and the expansion into the report.
//
// Failure: every step passes the run's status; the first failing step ends
// its phase. Errors of single commands are markers in the error report, not
// failures of the run. A failing word-processor call raises _com_error out
// of `generate`; what the run hid or changed in the word processor (the
// window, screen updating, the cut-and-paste option, the user's clipboard)
// is put back on that path too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/status.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "document/gendoc.h"
#include "domains/object.h"
#include "generator/core/annotationcommandlist.h"
#include "generator/core/bindingcontext.h"
#include "generator/core/fieldreadings.h"
#include "generator/core/generatorseams.h"
#include "generator/core/notedreport.h"
#include "generator/core/runroad.h"
#include "generator/core/sectioncontext.h"
#include "generator/output/blockcache.h"
#include "generator/tables/mastertables.h"

class Field;
class VormChangeReport;
class VormMessageReport;
class VormReportDocument;
struct CopiedValue;
struct ReportValue;

namespace vorm::generator {

// The generation modes: the generator dialog and batch generation work in
// the document itself; a report is written into a report document; a
// remote report also binds a locator handed over by the launcher.
enum GenerationMode { kModeDocument = 0, kModeReport = 1, kModeRemoteReport = 2 };

// The deepest level of a recursive REPEAT when MaxRecursionLevel sets none:
// a relation that leads back to the objects it came from would otherwise
// add levels until memory ran out.
inline constexpr int kDefaultMaxRecursionLevel = 32;

// The operations through which MASTER evaluation and the expansion change
// the command list and report on it, in the order the passes know them.
class VormAbstractGenerator {
 public:
  virtual ~VormAbstractGenerator() = default;
  virtual void setCurrentSource(AnnotationCommand* master, AnnotationCommand* repeat, const Replicator& repeatCommand) = 0;
  virtual void endSource() = 0;
  virtual bool addElement(const VormObject& object, AnnotationCommand* master, AnnotationCommand* repeat,
                          AnnotationCommand*& newLinkStart) = 0;
  virtual void logSourceEntered(const VormObject& object, AnnotationCommand* entry) = 0;
  virtual void markUnmatched(AnnotationCommand* start, AnnotationCommand* end) = 0;
  virtual void logSourceLeft(const VormString& text, AnnotationCommand* entry) = 0;
  virtual void setInsertionPoint(AnnotationCommand* entry) = 0;
};

// The generator is the context its sections' roads write them in
// (sectioncontext.h): that interface is all a road reaches of it.
class VormDocumentGenerator : public VormAbstractGenerator, private SectionContext {
 public:
  // `report` receives the run's markers; not owned.
  VormDocumentGenerator(const VormGenDoc& document, ErrorReport& report, bool trace = false);
  // The add-in's form: the run's markers go into a message report of its
  // own, titled for generation (or, with `upgradeTitle`, for an upgrade).
  VormDocumentGenerator(const VormGenDoc& document, int trace, int unused1, int unused2, int upgradeTitle);
  ~VormDocumentGenerator() override;
  VormDocumentGenerator(const VormDocumentGenerator&) = delete;
  VormDocumentGenerator& operator=(const VormDocumentGenerator&) = delete;

  // A failure the run has not put before the user by then (its markers and
  // the summary question, the naming of the report and a cancel do) is shown
  // with its own text before `generate` returns it: the callers show nothing
  // more of it.
  // A remote report asked for as a web page is made by the web-page
  // generator from the template (the add-in's remote report), not from the
  // report this run writes.
  VormStatus generate(int mode, const VormString& locator, int unmatchedMode = 0, bool fieldChangeLines = false);
  // The add-in's form of the call: the run's result goes into `status`.
  void generate(VormStatus& status, int mode, const VormString& locator);

  // The passes, public for the expansion and for tests over a list built by hand.
  void setCommandList(std::unique_ptr<AnnotationCommandList> list);
  AnnotationCommandList* commandList() const { return commandList_.get(); }
  void setReportMode(int mode);
  const VormStatus& status() const { return status_; }
  void resetStatus() { status_ = OkStatus(); }
  // The object a stored OPEN or LIMIT text, or an object image, names in
  // the current bindings; undefined when it names none. A text that does
  // not read, or an image of no object, is marked at `position`.
  VormObject objectOfCommandText(const VormString& text, int position) override;
  BindingContext& bindings() override { return bindings_; }
  void checkStructure();
  bool anchorLeadingLink();
  void evaluateCommands();
  void evaluateMaster();
  bool isCancelled() override;
  void setMaxRecursionLevel(int level) { maxRecursionLevel_ = level; }
  int unmatchedMode() const { return unmatchedMode_; }

  // Blocks made as they are written (pendingblocks.cpp): the blocks of the
  // section at `master` not made yet.
  int pendingBlockCount(const AnnotationCommand& master) const;
  // With the section's REPEAT current, makes the next run of its LINK
  // regions in front of it (MaxNumRepeatBlocks of them, when set), the
  // first one current; the number made (0 when none waits, or when a
  // block's LINK text cannot be written: the run then fails).
  int makePendingBlocks(AnnotationCommand& master) override;
  void setMaxNumRepeatBlocks(int blocks) { maxNumRepeatBlocks_ = blocks; }

  // Command-list navigation shared by evaluation and expansion; each keeps
  // the current entry.
  AnnotationCommand* repeatOfMaster(AnnotationCommand* master);
  AnnotationCommand& matchingEnd(AnnotationCommand* start);
  AnnotationCommand& entryAfterRegion(AnnotationCommand* start) override;

  // The operations of the passes.
  void setCurrentSource(AnnotationCommand* master, AnnotationCommand* repeat, const Replicator& repeatCommand) override;
  void endSource() override;
  bool addElement(const VormObject& object, AnnotationCommand* master, AnnotationCommand* repeat,
                  AnnotationCommand*& newLinkStart) override;
  void logSourceEntered(const VormObject& object, AnnotationCommand* entry) override;
  void markUnmatched(AnnotationCommand* start, AnnotationCommand* end) override;
  void logSourceLeft(const VormString& text, AnnotationCommand* entry) override;
  void setInsertionPoint(AnnotationCommand* entry) override;

  // The expansion into the report (report modes; the report document is
  // made by the driver, or handed in by a test).
  void setReportDocument(std::unique_ptr<VormReportDocument> report);
  VormReportDocument* reportDocument() const { return report_.get(); }
  // Whether the run left a report (or a generated document) to read: one
  // was made and not discarded by a failure before its text.
  bool reportKept() const { return report_ && !discarded_; }
  // Whether the user cancelled the run, and where it stood then.
  bool wasCancelled() const { return cancelled_; }
  const VormString& cancelPoint() const { return cancelPoint_; }
  // The run's markers, and the first one's text with its status's.
  int markerCount() const { return noted_->count(); }
  // The change report of a tracing run; null without tracing.
  VormChangeReport* traceReport() const { return traceReport_.get(); }
  const VormString& firstMarker() const { return noted_->first(); }
  // What the run's end told the user when it kept no report (or left the
  // document as it was): that it was cancelled, and what it kept and where;
  // or that nothing was made, and why. Empty otherwise.
  const VormString& endText() const { return endText_; }
  // Why a run made nothing: its first marker, else its failed status; empty
  // when neither says.
  VormString whyNothingWasMade() const;
  // The same as a sentence of a message; says the run stopped early when
  // nothing says why.
  VormString whyAsSentence() const;
  void expandCommands();
  // The tail of the template after the last command, and the report's
  // finishing steps.
  void finishExpansion();
  // Within the document: whether the user's tables outside the sections
  // are as they were before the run; when not, the run fails naming the
  // first that changed.
  bool userTablesKept();
  // Report mode: the comments that begin the report's blocks get the texts
  // of their LINK regions.
  void fixLinkComments();
  // After a run that finished (not failed, not cancelled), before its report
  // is saved: the report's fields and tables of contents are brought up to
  // date (sequence numbers across the blocks, today's date).
  void updateReportFields();

  // The OPEN prompts before a run.
  bool promptForOpenArguments();
  bool bindLocator(AnnotationCommandList& list, const VormString& locator);
  void promptForConditions(AnnotationCommandList& list, VormStatus& status);

 private:
  // The operations of the context of the sections' roads (sectioncontext.h)
  // that no other part of the run calls.
  AnnotationCommandList& commands() override { return *commandList_; }
  bool stopped() const override { return !status_.isOk() || cancelled_; }
  void failWith(const VormStatus& status, const VormString& text, int position) override;
  VormReportDocument& report() override { return *report_; }
  int copyPosition() const override { return copyPosition_; }
  void copyFrom(int position) override { copyPosition_ = position; }
  bool copyTo(int end) override { return copyTo(end, nullptr); }
  void copyLeftRegion(const std::function<void()>& copy) override;
  bool indentsLevels() const override { return recursionIndent_; }
  BlockLevel enterBlockLevel(int indent) override;
  bool writeBlockBody(const BlockLevel& level, int start, int length, AnnotationCommand& master,
                      AnnotationCommand* repeat) override;
  bool writeBlockAgain(AnnotationCommand& link, AnnotationCommand& master) override;
  void dropLinkRegion() override { setCopyDepth(copyDepth_ - 1); }
  void openBlockGaps(AnnotationCommand& master, int key, bool rows) override;
  void closeBlockGaps() override { openGaps_.pop_back(); }

  // The MASTER sections being written, innermost last; a failure that
  // unwinds leaves them for noteFailurePlace.
  std::vector<const AnnotationCommand*> sectionsWriting_;
  void noteFailurePlace();
  void changeReportTextSince(int from, bool remove);
  void clearReportCopyTo(int end);
  bool acrossTextCells(int start, int end) const;
  static bool RowBelowLeftOut(const AnnotationCommand& master);
  void openLinkRegion(const AnnotationCommand& link, int repeatStart) override;
  void closeLinkRegion(const AnnotationCommand& link, int repeatEnd) override;
  // Sets the depth of LINK regions being written: while inside one, the
  // template's bookmarks stay where they are (a section's go with the
  // section kept for the next run).
  void setCopyDepth(int depth);
  void retagCopiedMark(int mark, const char* initials, const VormString& text);
  bool keepsLeftRegion(const AnnotationCommand& link) const override;
  bool leftRegionTracked() const;
  // Runs `work` with the report's revision tracking on when `tracked`.
  void trackedInReport(bool tracked, const std::function<void()>& work);
  void carryOverLeftRegion(AnnotationCommand& link) override;
  // The region from `link`'s mark up to `after`, carried over hidden when
  // it is kept (keepsLeftRegion); the copy goes on at `after`.
  void carryOverLeftRange(const AnnotationCommand& link, int after);
  void reportPassProgress(int& last, int gap);
  void reportSectionProgress() override;
  void writeFieldPicture(const AnnotationCommand& entry, const Field& field, int start, int regionEnd);
  // The picture files the domains drew for this run into the user-data
  // folder's temp folder: the report holds or links to its own copies, so
  // they go when the run ends, with those that killed runs left there.
  std::vector<VormString> domainPictures_;
  void removeDomainPictures();

  // Optimised report generation (OptimizeReportGeneration in a report
  // mode): a MASTER section's blocks are pasted into the report in runs
  // from the block cache, and the commands inside them are expanded where
  // they stand in the report's copy instead of being copied one piece at a
  // time. The report's insertion range then moves over that copy in step
  // with the copy position in the template.
  bool pastesBlocks() const { return optimizeReport_ && reportMode_; }
  // The command stands inside a block pasted into the report (a command
  // of a section's REPEAT region on the optimised road): it is written
  // where its copy stands in the report.
  bool inPastedBlock(const AnnotationCommand& entry) const { return pastesBlocks() && entry.insideMaster; }
  VormBlockCache& blockCache();
  // Moves the report's insertion range over the report's copy of the
  // template up to `end`; the copy position follows.
  void stepReportTo(int end);
  // Deletes the report's copy of the template from the copy position up to
  // `end` (at the insertion range); the copy position becomes `end`.
  void dropReportCopyTo(int end);
  // The text before a command: stepped over in place, copied otherwise.
  bool transferTo(const AnnotationCommand& entry, int end);
  // The text before a command that the report leaves out (a mark, an
  // omitted region): in a pasted block the report's copy of it goes (the
  // copy position becomes `end`); a copy never took it.
  void leaveOutTo(const AnnotationCommand& entry, int end);
  // The regions of a section that become blocks.
  int newBlockCount(AnnotationCommand& master);
  // Pastes the blocks of the section that starts at `master` (the report's
  // insertion range at its mark); a section inside a block loses the copy
  // of its own template that the block brought along.
  void pasteSectionBlocks(AnnotationCommand& master) override;
  // The same for a section that repeats table rows; the template start of
  // the block's first row (each block's start).
  int pasteSectionRows(AnnotationCommand& master) override;
  // After a pasted block's inner commands: moves over the rest of it.
  void stepOverPastedBlock(AnnotationCommand* master, int end, bool nestedSection, int nestedLevel);
  // Pastes `count` blocks of the section at the report's cursor; the cursor
  // stays in front of them. The first run of a section inside a block
  // takes the section's template that the block brought along.
  void pasteBlockRun(AnnotationCommand& master, int count, bool first) override;
  // A section inside a block: drops the copy of its own template that the
  // block brought along, `pasted` characters behind the report's cursor.
  void dropSectionTemplateBehind(AnnotationCommand& master, int pasted);
  // Before a section's first pasted block: the text between its MASTER and
  // its REPEAT, copied, or kept where the block around the section brought it.
  void writeTextBeforeBlocks(AnnotationCommand& master);

  // Blocks made as they are written (pendingblocks.cpp). A report section
  // outside any block whose REPEAT region holds only values keeps its
  // evaluated objects instead of a LINK region each: the expansion makes
  // the regions a run at a time, just before it writes them, and lets each
  // go when its block is written, so that a long report never holds a
  // region (its entries, its text and its object) per object at once.
  struct PendingSection {
    AnnotationCommand* repeat = nullptr;
    VormObjectSet objects;
    std::uint32_t made = 0;
    // What the list counted ahead for each region (countWalkedRegion).
    int regionEntries = 0;
    int regionDisplays = 0;
    // The section's blocks were pasted ahead, one for each object.
    bool pastedAhead = false;
  };
  // MASTER evaluation: whether the section's blocks wait for the expansion;
  // if so the objects are kept and the regions counted in the list.
  bool deferBlocks(AnnotationCommand* master, AnnotationCommand* repeat, VormObjectSet& objects);
  void leaveOutUndefined(const AnnotationCommand& repeat, VormObjectSet& objects);
  // Whether a report's block can walk `repeat`'s own region although it is
  // not values only: it holds DISPLAYs and LIMITs that select from objects
  // and hold values only, whose conditions the walk evaluates per block.
  bool walksWithConditions(const AnnotationCommand& repeat) const;
  // A LIMIT of the section's own region met by a block that walks it: its
  // condition evaluated for the block's object, as evaluation marks a copy
  // of the region. False when the evaluation failed (status_ says why).
  bool evaluateWalkedLimit(AnnotationCommand& start);
  // The blocks of a section whose LINK regions are made a run at a time are
  // pasted a run at a time too, a section inside a block's as well: the
  // report then never holds a section's pasted blocks and their objects at
  // once.
  bool pastesRunByRun(const AnnotationCommand& master, bool rows) const override;
  // Inserts a LINK region after `after` that walks `repeat`'s region;
  // counted, unless the section counted it ahead. Its start.
  AnnotationCommand* insertWalkingRegion(AnnotationCommand* after, const AnnotationCommand& link, bool counted);
  std::map<const AnnotationCommand*, PendingSection> pendingSections_;
  // Blocks made since the memory the written ones let go was handed back.
  int blocksSinceReturn_ = 0;
  // The LIMITs read this run, by their command's text (readLimit).
  std::unordered_map<std::string, std::unique_ptr<const Stipulator>> limits_;
  // While a block walks its section's own region: its LIMITs are evaluated
  // as they are met.
  bool walkingRegion_ = false;

  // Master tables (OptimizeMasterTableGeneration on the optimised road;
  // mastertablesteps.cpp): the tables of the template part's TABLEINFO
  // sections are turned into text before the command list is read, the
  // rows of such a section are pasted as paragraphs, and the section's text
  // becomes a table again once the section is written.
  void prepareMasterTables();
  // Whether a table section of the document lies in the rows of another
  // (the log names it): the optimised road pastes the outer rows ahead and
  // could not write the inner section's rows into them, so such a report
  // is written plainly.
  bool tableSectionInTableRows();
  // The record of that table number (from 1); null for 0 or a number above
  // the list's length.
  const SavedTable* savedTable(int number) const;
  // Pastes the blocks of a prepared section behind the text before its
  // table and its heading rows; the template start of the block's rows.
  int pasteSectionTextRows(AnnotationCommand& master) override;
  int pasteSectionTextRowsInPlace(AnnotationCommand& master, const SavedTable& saved);
  // Pastes `count` blocks of the prepared section at the report's cursor.
  void pasteTextRowBlocks(AnnotationCommand& master, const SavedTable& saved, int count);
  // After a prepared section was written: its text becomes a table again.
  void restoreMasterTable();
  // A run cancelled or failed inside a prepared section: the rows it wrote
  // (the last one as far as it got) become the table again; the report
  // side stays active, at its end.
  void restoreCutMasterTable();
  std::vector<SavedTable> savedTables_;
  MasterTableText masterTableText_;
  // The report position of the prepared section's table text, -1 when no
  // section waits for its table.
  int masterTableStart_ = -1;
  int masterTableNumber_ = 0;  // that section's table
  // The report's start when that position was taken; the block cache's
  // scratch area, growing before the report's text, moves it by as much.
  int masterTableReportStart_ = 0;
  int masterTableShift() const;
  std::unique_ptr<VormBlockCache> blockCache_;
  // What each block pasted from a REPEAT region leaves out of the template
  // (by the region's block key): the marks and placeholder of each value,
  // but for one placeholder character that keeps the value's format, and a
  // table row's REPEAT end mark. Prepared blocks then hold no comment a
  // value would delete again. The gaps of the blocks being expanded are
  // stacked, innermost last.
  const BlockGaps& gapsOf(AnnotationCommand& master, int key, bool row);
  std::map<int, BlockGaps> gaps_;
  std::vector<const BlockGaps*> openGaps_;
  // The distance of a template position from the start of the innermost
  // pasted block's copy, plus the block's key: template positions minus
  // the gaps before them.
  int inCopy(int position) const;
  // The value DISPLAY at `position` lies in a gap of the innermost block.
  bool valueInGap(int position) const;
  // The DISPLAY's placeholder: its mark, leading paragraph marks and the
  // first character of its text. Read once per region and expansion: the
  // template does not change while it is expanded, and the copies of a
  // DISPLAY made per object share its region.
  int PlaceholderLength(int start, int regionEnd);
  std::map<std::pair<int, int>, int> placeholderLengths_;

  // Values in and of fields (fieldvalues.cpp): the word processor copies,
  // selects and deletes a field only whole. Where a DISPLAY's value goes in
  // its region: `start` and `end` bound the text it takes the place of
  // (the placeholder's text from its first character, or the result of
  // the link the placeholder is), `outerStart` and `outerEnd` what goes
  // with it (that text, or the field whole). `fieldPlaceholder`: the
  // placeholder begins with a field that ends inside it.
  struct ValueSlot {
    int start = 0, end = 0;
    int outerStart = 0, outerEnd = 0;
    bool fieldPlaceholder = false;
  };
  ValueSlot valueSlot(int start, int regionEnd, int placeholder);
  std::map<std::pair<int, int>, ValueSlot> valueSlots_;
  // Where a copy of the template from `from` to `to` ends that holds each
  // field it holds part of whole.
  int wholeFieldsEnd(int from, int to);
  std::map<std::pair<int, int>, int> wholeFieldsEnds_;
  // Brings the report's whole copy of the fields around a DISPLAY's region
  // (copied, or stepped over in a pasted block), its cursor behind it;
  // where that copy ends in the template, or 0 where the region is written
  // as usual.
  int reportFieldsAroundValue(const AnnotationCommand& entry, int start, int regionEnd, int placeholder);
  // Where the last such copy ended: a later value inside it is written in it.
  int fieldsCopyEnd_ = -1;
  // Writes a value into that copy, ending at the report's cursor: `write`
  // writes it at the cursor behind the placeholder character it replaces
  // (its argument is writeValueText's placeholder length); `markFailure`,
  // when given, marks a value that was not evaluated where it would stand.
  // The cursor ends behind the copy.
  void writeValueAmongFields(int start, int regionEnd, int placeholder, int fieldsEnd,
                             const std::function<void(int)>& write, const std::function<void(int)>& markFailure);
  FieldReadings fieldReadings_;

  struct SourceRecord {
    AnnotationCommand* insertionPoint = nullptr;
    AnnotationCommand* repeat = nullptr;
    std::unique_ptr<Replicator> repeatCommand;
  };

  // MASTER evaluation in its steps (masterevaluation.cpp): the section
  // being evaluated goes from step to step; a step that returns false has
  // ended the evaluation (its failure marked, or a cancel seen).
  struct MasterEvaluation;
  bool reconcileMasterLinks(MasterEvaluation& section);
  bool readMasterRepeat(MasterEvaluation& section);
  void reportRepeatProgress(MasterEvaluation& section);
  bool evaluateMasterObjects(MasterEvaluation& section);
  // Walks the LINK regions in front of the section's REPEAT, handing each
  // start, its end and the object its text names to `visit`.
  using LinkVisit = std::function<void(AnnotationCommand& start, AnnotationCommand& end, const VormObject& object)>;
  bool walkMasterLinks(const MasterEvaluation& section, const LinkVisit& visit);
  bool keepUniqueLinks(MasterEvaluation& section);
  bool bindMasterLinks(MasterEvaluation& section);
  bool makeObjectRegions(MasterEvaluation& section);
  bool makeObjectRegion(MasterEvaluation& section, const GeneralSource& source, const VormObject& object);
  void closeMasterSection(const MasterEvaluation& section);

  void mark(unsigned message, int position);
  void markText(const VormString& text, int position);
  void fail(int code, unsigned message, int position) override;
  // A failure of the template's structure at `entry`: the message names the
  // command as its writer sees it and the text near its mark.
  void failAt(int code, unsigned message, const AnnotationCommand& entry) override;
  void evaluateCommand(int& count);
  // Evaluates the commands of the region that starts at `start` up to its
  // end entry (left current); the number of bindings they pushed.
  int evaluateInner(AnnotationCommand* start);
  void evaluateLinkRegion();
  void evaluateLimitRegion();
  bool limitKeepsRegion(AnnotationCommand* start, VormObject& first, bool& plain);
  // Marks a LIMIT's error at `position`, once a run for each LIMIT and error.
  void markLimitOnce(const VormStatus& status, const VormString& message, int position);
  std::set<std::string> markedLimits_;
  // The LIMIT of a command's text, read once a run: a block of every object
  // meets the same LIMITs. Null when it cannot be read (`status` says why).
  const Stipulator* readLimit(VormStatus& status, const VormString& text);
  // Marks the LIMIT at `start` kept or left out (limitKeepsRegion); a kept
  // plain LIMIT of a bridge domain holds its object. Whether it is kept.
  bool settleLimit(AnnotationCommand& start, VormObject& first, bool& plain);
  // Pairs the new LINK region from `start` to the current entry (its end)
  // and binds the block's object; the walk goes on inserting after it.
  bool pairNewLinkRegion(const VormObject& object, AnnotationCommand* start, AnnotationCommand*& newLinkStart);
  // Counts the inner entries of the REPEAT region a new block walks.
  void countRegionWalk(const AnnotationCommand& repeat);
  void copyRecursiveRepeat(AnnotationCommand* repeat, AnnotationCommand* master);
  void copyRegionAfterCurrent(AnnotationCommand* repeat);
  // A REPEAT whose copies carry a nested level (chained, or a recursion
  // level above zero).
  bool repeatRecurses(const AnnotationCommand& repeat) const;
  bool expandCommand(int& count);
  bool copyBeforeCommand(AnnotationCommand& entry);
  // `mark` is where the command's mark stood before the text up to it went.
  bool expandLimitCommand(AnnotationCommand* entry, int mark);
  void leaveOmittedLimit(const AnnotationCommand& entry, int mark, const AnnotationCommand& end);
  void hideOmittedLimit(int mark, int endMark);
  void dropOmittedLimit(const AnnotationCommand& entry, int endMark, bool acrossCells);
  bool expandMasterCommand(const AnnotationCommand& entry, int mark);
  bool expandLinkCommand(const AnnotationCommand& entry, int mark);
  // A block of a link-target REPEAT: a bookmark named after its object at
  // the report cursor.
  void markLinkTarget(const AnnotationCommand& link) override;
  // A LINK region that opens the list and whose object is gone: no block.
  void leaveLeadingLink(const AnnotationCommand& entry, int mark);
  // Where the report stands (ReportMark, sectioncontext.h).
  ReportMark noteReportMark() override;
  int reportPositionOf(const ReportMark& mark) const;
  // The comments pasted into the report from `from` to its cursor get the
  // texts of the command list's entries: the last one `last`'s, each one
  // before it the text of the entry before.
  void rewritePastedComments(int from, const AnnotationCommand& last) override;
  // Indents the block written since `blockStart` by `levels`.
  void indentBlock(const ReportMark& blockStart, int levels);
  // Where the report stood when the block being written finished its own
  // text and a deeper recursion level began behind it.
  std::optional<ReportMark> deeperLevelStart_;
  // The recursion level of the REPEAT of the section at `master`.
  int recursionLevelOf(AnnotationCommand& master) override;
  bool finishBlockBeforeLevel(AnnotationCommand& master);
  bool copyBlockBeforeLevel(AnnotationCommand& master);
  // With ParaMarkerAfterRepeat, the template's paragraph end after a block
  // (ending at `end`) goes behind it in the report.
  void writeBlockParagraphEnd(const AnnotationCommand* master, int end, bool nested, int nestedLevel, int copied);
  void hideReturnedParagraphEnd(const AnnotationCommand& master);
  // Hides what the report got from `from` up to its cursor.
  void hideReportSince(int from) override;
  // One MASTER section: the run's road chooses the section's road when it
  // begins (sectionroads.h), which writes its blocks one by one and
  // finishes the section.
  bool expandMaster();
  // Writes the block of the current LINK start; `repeat` is the section's
  // REPEAT start, whose region a block that holds no copy of it walks.
  bool expandLinkBody(int start, int length, bool existingRegion, AnnotationCommand* master,
                      AnnotationCommand* repeat = nullptr);
  void walkBlockCommands(const AnnotationCommand& walked, int& count, bool& nested, int& nestedLevel);
  void copyBlockRest(AnnotationCommand* master, int end, bool existingRegion, bool nested, int nestedLevel);
  void expandLimit();
  // The LIMIT region at `start` was kept hidden by an earlier run and is shown now.
  bool limitRegionReturned(AnnotationCommand& start);
  bool bindPlainLimit(const AnnotationCommand& start);
  bool spareParagraphAfterLimit(int start, int endMark, bool omitted);
  void skipSpareParagraph(const AnnotationCommand& limit, int end);
  void expandDisplay();
  // Marks a DISPLAY whose text does not read (`parse` says why) and moves
  // past it; its end entry, when `end` is that, is left behind.
  void leaveUnreadDisplay(const AnnotationCommand& start, const AnnotationCommand& end, const VormStatus& parse);
  void expandOpen(int& count);
  // A DISPLAY value of text: placed, read, then written, or its placeholder
  // left out and a marker left where it failed.
  void writeFieldValue(const AnnotationCommand& entry, const Field& field, int start, int regionEnd);
  // What writeFieldValue knows of a value: where it goes (its region, its
  // placeholder, the report's copy of the fields around it), its kind, and
  // what reading it gave.
  struct DisplayValue {
    int start = 0;
    int regionEnd = 0;
    // The placeholder's length (PlaceholderLength).
    int placeholder = 0;
    // Where the report's copy of the fields around the region ends in the
    // template; 0: none (reportFieldsAroundValue).
    int fieldsEnd = 0;
    // In a pasted block that holds only the placeholder's first character.
    bool inGap = false;
    bool formatted = false;
    bool html = false;
    VormStatus evaluation;
    VormString link;
    // The value's text; empty when it did not evaluate.
    VormString text;
    // It did not evaluate (a region not there is no failure).
    bool failed = false;
  };
  DisplayValue placeDisplayValue(const AnnotationCommand& entry, const Field& field, int start, int regionEnd);
  // Reads the value, copying the template up to it first (or, where it can
  // go in with that copy, after reading it). True when it went in so:
  // nothing is left to write.
  bool readDisplayValue(const AnnotationCommand& entry, const Field& field, DisplayValue& value);
  // The value as the report writes it; a failed one writes nothing.
  ReportValue reportValueOf(const AnnotationCommand& entry, const DisplayValue& value);
  // Writes the value that was read.
  void writeReadValue(const AnnotationCommand& entry, const DisplayValue& value);
  // Writes the value into the report's copy of the fields around its
  // region; a failed one leaves a marker there instead.
  void writeValueInFields(const AnnotationCommand& entry, const Field& field, const DisplayValue& value);
  // A value that failed: its placeholder goes and a marker says why.
  void leaveFailedValue(const AnnotationCommand& entry, const Field& field, const DisplayValue& value);
  void markValueFailure(const Field& field, const VormStatus& evaluation, int at);
  bool noteValueChange(const AnnotationCommand& entry, int start, int regionEnd, const VormString& text);
  // Whether a value is read before the template's text up to it is copied,
  // to go into the report with that copy.
  bool readsValueBeforeCopy(const AnnotationCommand& entry, const Field& field, int placeholder);
  // Copies the template up to `end`, the end of the value's placeholder,
  // offering the value read (not a formatted text) to go in with the copy;
  // whether it did.
  bool copiedWithValue(const VormValue& value, const VormStatus& evaluation, const VormString& link, bool html,
                       bool inTableMaster, int end);
  // Copies the template from the copy position to `end` into the report;
  // the copy position follows.
  // With a value (the DISPLAY's whose placeholder ends at `end`) it may go
  // into the report with the copy (VormReportDocument::copyTemplateRange).
  bool copyTo(int end, CopiedValue* value);
  // Where the report's cursor stands.
  int reportCursor();
  // The markers of the template before `to` go into the report, where
  // `from`-`to` was copied to `reportPosition` (see ErrorReport).
  void moveMarkersIntoReport(int from, int to, int reportPosition);
  // A marker at the report's cursor, where the report stands.
  void markInReport(const VormStatus& status, const VormString& text);
  void markCommand(unsigned message, const AnnotationCommand& entry);
  // The run stands in the block of the LINK start `link` while it lives.
  class OpenBlock {
   public:
    OpenBlock(VormDocumentGenerator& generator, const AnnotationCommand* link);
    ~OpenBlock();
    OpenBlock(const OpenBlock&) = delete;
    OpenBlock& operator=(const OpenBlock&) = delete;

   private:
    std::vector<const AnnotationCommand*>& blocks_;
  };
  // Where the run stands: the current command and the block being written.
  VormString runPoint();
  // The Cancel was seen: the run stops, and its point is kept and logged.
  void noteCancel();
  // The expansion wrote the last command: a cancel seen later stops the
  // run at its end.
  bool commandsWritten_ = false;
  VormStatus checkAndGenerate(int mode, const VormString& locator);
  void runGeneration(const VormElement& element, bool wholeDocument);
  void generateBody();
  // A run whose result is not kept: in the document one that was cancelled
  // or failed, which leaves the document as it was; in a report one that
  // failed before it wrote any of the report, which leaves an earlier
  // report as it was.
  bool discardsReport() const;
  // The last steps of a report that was cancelled or failed once some of
  // it was written, and the saving of every report the run keeps.
  void endCutShortReport();
  void saveFinishedReport(bool cutShort);
  // Abandons the report document; `generate` tells the user at its end
  // why: in a report that no report was made (and which earlier report,
  // keptReport_, was kept), in the document that the document
  // (keptDocument_) was left as it was.
  void discardReport();
  bool discarded_ = false;
  VormString keptDocument_;
  VormString keptReport_;
  // A report cut short, by a cancel or by a failure once some of it was
  // written, is kept beside the report under a name of its own
  // (cutShortPath_), and the earlier report stays as it was.
  VormStatus keepCutShortReport();
  VormString cutShortPath_;
  // The run's markers: when a document holds them (the report, or the
  // document generated within itself), the user may add their summary,
  // whose lines lead to `documentFile`; a run that kept nothing has no
  // document to hold them, and its end says why (tellRunEnd).
  void offerSummary(const VormString& documentFile);
  // Tells the user, at the end of a run in `mode` that was cancelled or
  // kept nothing, what became of it (endText_), and logs how the run ended.
  void tellRunEnd(int mode, const VormStatus& status);
  VormString endText_;
  // Why an OPEN asked for its arguments before the run could not be read;
  // the run ends there, and its end says what it left as it was.
  VormString openUnread_;
  VormString openUnreadEnd(int mode) const;

  // The steps of a run, of its end and of a pasted block's gaps.
  // Names and opens the report; the end of the template's range to read
  // (`end`, or in the same document where the report starts).
  int openReport(int end);
  // Reads the commands of the template's range [start, end), binds the
  // locator, loads the OPENs' schemas, asks the prompted conditions and
  // runs the passes.
  void readCommandsAndGenerate(int start, int end);
  // The schemas or the prompted conditions failed: the run marks why and
  // keeps no report.
  void failBeforePasses();
  // The run was cancelled or failed before its commands were read.
  void endBeforeCommands();
  // Chooses the run's end message (endText_); whether it is still to be
  // shown.
  bool chooseEndText(int mode);
  bool chooseReportEndText();
  // The gaps of the values the REPEAT region holds outside nested sections.
  void addValueGaps(BlockGaps& gaps, AnnotationCommand& repeat);
  // A table row's: the REPEAT's end mark, and the rest of the section
  // in its last cell.
  static void AddRowGaps(BlockGaps& gaps, const AnnotationCommand& master);

  VormGenDoc document_;
  std::unique_ptr<VormMessageReport> ownReport_;
  std::unique_ptr<ErrorReport> ownAdapter_;
  std::unique_ptr<NotedErrorReport> noted_;
  ErrorReport& errorReport_;
  std::unique_ptr<AnnotationCommandList> commandList_;
  VormStatus status_;
  VormStatus auxStatus_;
  BindingContext bindings_;
  std::unique_ptr<ProgressWindow> progress_;
  bool cancelled_ = false;
  VormString cancelPoint_;  // where the run stood when the Cancel was seen
  std::vector<const AnnotationCommand*> openBlocks_;  // innermost last
  int mode_ = kModeReport;
  bool reportMode_ = true;
  // What differs between a report and a run within the document, command
  // by command (runroad.h).
  const RunRoad* runRoad_ = &RunRoad::Of(true);
  bool remoteMode_ = false;
  int unmatchedMode_ = 0;
  bool fieldChangeLines_ = false;
  // With tracing: the report of the source objects taken and the values
  // whose text changed.
  std::unique_ptr<VormChangeReport> traceReport_;
  bool failed_ = false;
  // The user has been told why the run fails.
  bool told_ = false;
  bool failedBeforeText_ = false;
  int maxRecursionLevel_ = 0;
  bool recursionIndent_ = true;
  bool paraMarkerAfterRepeat_ = true;
  int maxNumRepeatBlocks_ = 0;
  bool optimizeReport_ = false;
  bool enableImprove_ = true;
  int sectionProgress_ = 0;  // where a section's block last moved the bar
  int displayProgress_ = 0;  // where a DISPLAY last moved the bar
  bool hideWord_ = false;
  VormString paraReplacementChar_;
  VormString locator_;
  VormString progressText_;
  std::vector<AnnotationCommand*> tableMasters_;
  std::unique_ptr<VormReportDocument> report_;
  int copyPosition_ = 0;
  int copyDepth_ = 0;
  // A block written again whose object had left the set and is back.
  bool showingReturned_ = false;
  // While a region of the document that an earlier run kept hidden is
  // written again (its object or its condition is back), what is copied of
  // it is shown; inside it, so is every region written again.
  class ShowingReturned {
   public:
    ShowingReturned(bool& flag, bool returned) : flag_(flag), outer_(flag) { flag = outer_ || returned; }
    ~ShowingReturned() { flag_ = outer_; }
    ShowingReturned(const ShowingReturned&) = delete;
    ShowingReturned& operator=(const ShowingReturned&) = delete;

   private:
    bool& flag_;
    bool outer_;
  };
  AnnotationCommand* insertionPoint_ = nullptr;
  SourceRecord currentSource_;
  std::vector<SourceRecord> savedSources_;
};

// Hands the memory the heap holds free back to the system. The objects a
// report's written blocks let go are small pieces among the report's own,
// which the report's model, growing in blocks of its own meanwhile, does
// not take up again.
void ReturnFreedMemory();

// A run's reason as a sentence of its end message: the text without the
// line ends it may end in (a domain's reply ends each line with one), then
// a full stop unless it ends in one; no reason: that the run stopped early.
VormString ReasonAsSentence(const VormString& why);

// The new name of a recursion level's REPEAT: the old name without its last
// character, followed by the new level.
VormString RecursionName(const VormString& oldName, int level);

// Marks the TABLEINFO sections whose MASTER marks the saved tables name:
// `tableMaster` and `tableNumber` on the start and end entry, and
// `inTableMaster` on the MASTER and DISPLAY entries between them.
void NumberMasterTables(AnnotationCommandList& list, const std::vector<SavedTable>& tables);

// Takes the gap of a table section's REPEAT end mark out of a block's gaps:
// the block cache leaves that mark out itself.
void DropRepeatEndGap(BlockGaps& gaps, const AnnotationCommand& master);

}  // namespace vorm::generator
