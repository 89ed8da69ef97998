// The generation driver: the checks and questions before any change, the
// preparation of the command list, the passes in their order, and what is
// put back however the run ends.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "base/system/timers.h"
#include "document/checks.h"
#include "document/clipboardkeeper.h"
#include "document/commentcommands.h"
#include "document/documentmap.h"
#include "document/elementhandle.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"
#include "domains/domainhandle.h"
#include "generator/core/activesections.h"
#include "generator/core/bridgereload.h"
#include "generator/core/annotationcommand.h"
#include "generator/core/commandsoutside.h"
#include "generator/core/commandwords.h"
#include "generator/core/dynamicschemas.h"
#include "generator/core/generator.h"
#include "generator/core/messagereportadapter.h"
#include "generator/core/sectionsacrosscells.h"
#include "generator/reports/changereports.h"
#include "generator/reports/messagereport.h"
#include "generator/core/wordstate.h"
#include "generator/output/blockcache.h"
#include "generator/output/reportdocument.h"
#include "generator/output/reportpictures.h"
#include "platform/win/messagebox.h"
#include "platform/win/registry.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "remote/bridge/session.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcursor.h"
#include "wordops/worddocstate.h"
#include "wordops/worddocuments.h"
#include "wordops/wordextras.h"
#include "wordops/wordselection.h"

namespace vorm::generator {

namespace {

bool SettingIsTrue(const char* name) { return ToUpper(EnvironmentVariable(name).getValue()) == "TRUE"; }

// A numeric setting is the number its leading decimal digits write; a
// value that begins with none ("abc", "") is 0, and what follows them ("3x",
// "2.5") is not read. The base library's number reader takes every
// character for a digit of some value, so "abc" would set a limit of over a
// thousand levels where the user set none.
int SettingNumber(const char* name) {
  const std::string value = EnvironmentVariable(name).getValue().str();
  long long number = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') break;
    number = std::min<long long>(number * 10 + (c - '0'), std::numeric_limits<int>::max());
  }
  return static_cast<int>(number);
}

// The run's Word operation bracket. However the run ends, every bracket
// opened inside it is closed too (a step that raised leaves its own open),
// so the outermost close puts back the user's settings and clipboard.
class RunBracket {
 public:
  RunBracket() : base_(WordOperationDepth()) { BeginWordOperation(); }
  ~RunBracket() { close(); }
  RunBracket(const RunBracket&) = delete;
  RunBracket& operator=(const RunBracket&) = delete;
  void close() {
    while (WordOperationDepth() > base_) {
      try {
        EndWordOperation(false, true);
      } catch (const _com_error& error) {
        std::cerr << "Closing the generation's Word operation: " << error.ErrorMessage() << std::endl;
      }
    }
  }

 private:
  int base_;
};

// The template's batch update, ended on every way out of the run.
class BatchUpdate {
 public:
  explicit BatchUpdate(VormGenDoc& document) : document_(document) {
    VormStatus status;
    document_.beginBatchUpdate(status);
  }
  ~BatchUpdate() {
    try {
      VormStatus status;
      document_.endBatchUpdate(status);
    } catch (const _com_error& error) {
      std::cerr << "Ending the template's batch update: " << error.ErrorMessage() << std::endl;
    }
  }
  BatchUpdate(const BatchUpdate&) = delete;
  BatchUpdate& operator=(const BatchUpdate&) = delete;

 private:
  VormGenDoc& document_;
};

}  // namespace

namespace {

// A tracing run lists what it changed in a report titled with the template's name.
std::unique_ptr<VormChangeReport> NewTraceReport(const VormGenDoc& document, bool trace) {
  if (!trace) return nullptr;
  VormStatus status;
  const VormString name = document.getDocumentFilename(status);
  return std::make_unique<VormChangeReport>(FormatResourceString(kMsgValueChangesTitle, name));
}

}  // namespace

VormDocumentGenerator::VormDocumentGenerator(const VormGenDoc& document, ErrorReport& report, bool trace)
    : document_(document),
      noted_(std::make_unique<NotedErrorReport>(report)),
      errorReport_(*noted_),
      bindings_(noted_.get()),
      traceReport_(NewTraceReport(document, trace)) {
  enableImprove_ = ToUpper(EnvironmentVariable("EnableVormImprove").getValue()) != "FALSE";
}

namespace {

std::unique_ptr<VormMessageReport> NewRunReport(const VormGenDoc& document, bool upgradeTitle) {
  VormStatus status;
  const VormString name = document.getDocumentFilename(status);
  return std::make_unique<VormMessageReport>(
      FormatResourceString(upgradeTitle ? kMsgUpgradeMessagesTitle : kMsgGenerationMessagesTitle, name));
}

}  // namespace

VormDocumentGenerator::VormDocumentGenerator(const VormGenDoc& document, int trace, int, int, int upgradeTitle)
    : document_(document),
      ownReport_(NewRunReport(document, upgradeTitle != 0)),
      ownAdapter_(std::make_unique<MessageReportAdapter>(*ownReport_)),
      noted_(std::make_unique<NotedErrorReport>(*ownAdapter_)),
      errorReport_(*noted_),
      bindings_(noted_.get()),
      traceReport_(NewTraceReport(document, trace != 0)) {
  enableImprove_ = ToUpper(EnvironmentVariable("EnableVormImprove").getValue()) != "FALSE";
}

void VormDocumentGenerator::generate(VormStatus& status, int mode, const VormString& locator) {
  status = generate(mode, locator);
}

VormDocumentGenerator::~VormDocumentGenerator() {
  try {
    if (progress_) progress_->close();
    ShowWordApplication();
  } catch (const _com_error& error) {
    std::cerr << "Closing the generation left an error: " << error.ErrorMessage() << std::endl;
  }
}

void VormDocumentGenerator::setCommandList(std::unique_ptr<AnnotationCommandList> list) {
  commandList_ = std::move(list);
}

void VormDocumentGenerator::setReportMode(int mode) {
  mode_ = mode;
  reportMode_ = mode != kModeDocument;
  runRoad_ = &RunRoad::Of(reportMode_);
  remoteMode_ = mode == kModeRemoteReport;
}

VormStatus VormDocumentGenerator::generate(int mode, const VormString& locator, int unmatchedMode,
                                           bool fieldChangeLines) {
  unmatchedMode_ = unmatchedMode;
  fieldChangeLines_ = fieldChangeLines;
  told_ = discarded_ = commandsWritten_ = false;
  keptDocument_.clear();
  keptReport_.clear();
  cutShortPath_.clear();
  endText_.clear();
  openUnread_.clear();
  const VormStatus status = checkAndGenerate(mode, locator);
  tellRunEnd(mode, status);
  return status;
}

VormStatus VormDocumentGenerator::checkAndGenerate(int mode, const VormString& locator) {
  // Sections an earlier request left open must not bind this one's blocks.
  ResetActiveSections();
  setReportMode(mode);
  status_ = OkStatus();
  if (IsGeneratedReport()) {
    ShowResourceMessage(kMsgGeneratedReportRefused, MB_OK | MB_ICONINFORMATION);
    return status_;
  }
  // A command in a text box, a header, a footer or a note would be passed
  // over on every road: the template is refused before anything is
  // written (commandsoutside.h).
  if (const std::optional<VormString> refused = CommandOutsideTextRefusal()) {
    ShowWarning(*refused);
    return status_;
  }
  if (mode != kModeDocument && !ActiveDocumentHasComments()) {
    ShowResourceMessage(kMsgNoCommentsToGenerate, MB_OK | MB_ICONINFORMATION);
    return status_;
  }
  if (mode != kModeRemoteReport && IsActiveDocumentDirty()) {
    if (!AskYesNo(mode == kModeDocument ? kMsgSaveBeforeGenerateQuestion : kMsgSaveBeforeReportQuestion))
      return status_;
    SaveActiveDocumentUnderItsName();
    if (mode == kModeReport) {
      ResetDocumentMap();
      VormStatus found;
      GetActiveVormGenDoc(document_, found);
    }
    if (IsActiveDocumentDirty()) SaveActiveDocumentAs(GetActiveDocumentFullName(), 0);
  }
  WordStateKeeper wordState;
  RunBracket operation;
  KeepUserClipboard();
  // In the document, the command element around a selection is generated
  // alone; a bare cursor, or a selection in no command, generates it all.
  VormElement element;
  bool wholeDocument = true;
  if (mode == kModeDocument && GetSelectionStart() < GetSelectionEnd()) {
    VormStatus found;
    int elementMode = 0;
    GetElementAtCursor(element, found, 0, false, true, elementMode);
    VormStatus word;
    wholeDocument = !found.isOk() || element.getWordElement(word).isSelection() || !word.isOk();
  }
  {
    Word::CommentsPtr comments;
    GetActiveDocumentComments(comments);
    AnnotationCommandList checks(comments, false);
    PrepareBridgeDomains(checks, status_);
    if (!status_.isOk()) return status_;
  }
  progress_ = NewProgressWindow();
  progress_->open();
  if (mode != kModeRemoteReport && !promptForOpenArguments()) {
    operation.close();
    SetViewFieldCodes(false);
    progress_->close();
    return OkStatus();
  }
  locator_ = locator;
  runGeneration(element, wholeDocument);
  operation.close();
  removeDomainPictures();
  return status_;
}

void VormDocumentGenerator::removeDomainPictures() {
  const VormString userData = EnvironmentVariable(LoadResourceString(kResUserDataVariable)).getValue();
  if (!userData.isEmpty()) {
    const VormString temp(userData.str() + "/temp");
    RemoveDomainPictures(temp, domainPictures_);
    RemoveDomainPicturesOfEndedRuns(temp);
  }
  domainPictures_.clear();
}

void VormDocumentGenerator::runGeneration(const VormElement& element, bool wholeDocument) {
  progressText_ = LoadResourceString(reportMode_ ? kMsgGeneratingReport : kMsgGeneratingDocument);
  progress_->setText(progressText_);
  progressText_ = LoadResourceString(reportMode_ ? kMsgGenerateProgressReport : kMsgGenerateProgressDocument);
  progress_->report(LoadResourceString(kMsgGenerateProgressStart), 1);
  if (isCancelled()) return;
  resetAccounts();
  switchAccount("Pre-Generation");
  SetCurrentDocumentPath(GetActiveDocumentFullName());
  RefreshAllDomains();
  // The domains read afresh may read a LIMIT otherwise.
  limits_.clear();
  markedLimits_.clear();
  if (isCancelled()) return;
  BatchUpdate batch(document_);
  optimizeReport_ = SettingIsTrue("OptimizeReportGeneration");
  // A table section in the rows of another takes the plain road, which
  // writes it right, and the log says so (tableSectionInTableRows).
  if (optimizeReport_ && reportMode_ && tableSectionInTableRows()) optimizeReport_ = false;
  paraReplacementChar_ = EnvironmentVariable("ParaReplacementChar").getValue();
  // The report is named and opened before the list is read: in the
  // same-document road the template's text stays at the start of the
  // report, and the commands are those of that part.
  int start = 0;
  int end = openReport(StoryEndPosition());
  if (!wholeDocument && status_.isOk()) {
    // One element: its commands alone, bound to those before it.
    VormStatus word;
    const VorWordGenericVormElement range = element.getWordElement(word);
    start = range.startPosition();
    end = range.endPosition() + 1;
    if (start > 0) status_ = bindings_.bindAtCursor(element);
  }
  if (status_.isOk() && !isCancelled())
    readCommandsAndGenerate(start, end);
  else
    endBeforeCommands();
  chargeCurrentAccount();
  reportAccounts();
}

int VormDocumentGenerator::openReport(int end) {
  report_ = std::make_unique<VormReportDocument>(mode_);
  const bool masterTables = optimizeReport_ && reportMode_ && SettingIsTrue("OptimizeMasterTableGeneration");
  masterTableText_.rightToLeft = SettingIsTrue("IsRTLPara");
  report_->switchToReport(status_);
  // Naming the report tells the user why it stops there.
  if (!status_.isOk()) told_ = true;
  report_->switchToTemplate();
  if (!report_->sameDocument()) return end;
  if (masterTables && status_.isOk()) prepareMasterTables();
  return report_->reportStart();
}

void VormDocumentGenerator::readCommandsAndGenerate(int start, int end) {
  RememberCommentInRange(status_, start, end);
  commandList_ = std::make_unique<AnnotationCommandList>(RememberedComments(), true);
  NumberMasterTables(*commandList_, savedTables_);
  // A section written as text whose REPEAT reaches across table cells could
  // not be written: the run ends before anything is (sectionsacrosscells.h).
  if (AnnotationCommand* across = RepeatAcrossCells(*commandList_)) {
    status_ = VormStatus(kStatusDocumentNotGenerated, FormatResourceString(kMsgRepeatAcrossCells, CommandAndPlace(*across)));
    commandList_->setCurrent(across);
    failBeforePasses();
    return;
  }
  if (!SettingIsTrue("NoMinimizeOnGenerate")) {
    hideWord_ = true;
    CurrentWordApplication()->PutVisible(VARIANT_FALSE);
  }
  if (remoteMode_) bindLocator(*commandList_, locator_);
  pushAccount("GetDynamicSchemaExtensions");
  LoadDynamicSchemas(*commandList_, status_, true);
  popAccount();
  if (status_.isOk()) promptForConditions(*commandList_, status_);
  if (!status_.isOk()) {
    failBeforePasses();
    return;
  }
  switchAccount("Generation");
  generateBody();
}

void VormDocumentGenerator::failBeforePasses() {
  ShowWordApplication();
  AnnotationCommand& at = commandList_->current();
  errorReport_.markError(status_, "", at.isEmpty() ? 0 : at.position, false);
  discardReport();
  offerSummary(VormString());
}

void VormDocumentGenerator::endBeforeCommands() {
  if (cancelled_ && report_) {
    // Cancelled once the report was made, before its commands were read:
    // it is finished as any cancelled run's report, saying so, not left
    // open with the template's text (and its tables turned into text).
    switchAccount("Post-Generation");
    finishExpansion();
    ShowWordApplication();
  } else if (report_ && report_->named()) {
    // Failed once the report was made, before its commands were read.
    discardReport();
    offerSummary(VormString());
  }
}

bool VormDocumentGenerator::discardsReport() const {
  return mode_ == kModeDocument ? failed_ || cancelled_ || !status_.isOk() : failedBeforeText_;
}

void VormDocumentGenerator::discardReport() {
  if (!report_ || !report_->named()) return;
  discarded_ = true;
  // Nothing reads the command list any more (see finishExpansion).
  if (commandList_) commandList_->clear();
  if (mode_ == kModeDocument) keptDocument_ = report_->sourceName();
  else if (std::filesystem::exists(report_->reportPath().str())) keptReport_ = report_->reportName();
  report_->abandon();
}

VormStatus VormDocumentGenerator::keepCutShortReport() {
  discarded_ = true;
  const bool earlier = std::filesystem::exists(report_->reportPath().str());
  const VormString reportName = report_->reportName();
  const VormStatus kept = report_->finishCutShort(cutShortPath_, cancelled_ ? CutShort::kCancelled : CutShort::kFailed);
  if (kept.isOk() && earlier) keptReport_ = reportName;
  return kept;
}

void VormDocumentGenerator::offerSummary(const VormString& documentFile) {
  if (!errorReport_.hasEntries()) return;
  told_ = true;
  if (!documentFile.isEmpty() && AskYesNo(kMsgAddErrorSummary))
    errorReport_.writeErrorSummary(documentFile, documentFile);
  else
    errorReport_.clearEntries();
}

VormString ReasonAsSentence(const VormString& why) {
  std::string text = why.str();
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  if (text.empty()) return LoadResourceString(kMsgRunStoppedEarly);
  const char last = text.back();
  return last == '.' || last == '!' || last == '?' ? VormString(text) : VormString(text + ".");
}

VormString VormDocumentGenerator::whyNothingWasMade() const {
  if (noted_->count() > 0) return noted_->first();
  return status_.isOk() ? VormString() : StatusLine(status_);
}

VormString VormDocumentGenerator::whyAsSentence() const {
  return ReasonAsSentence(whyNothingWasMade());
}

VormString VormDocumentGenerator::openUnreadEnd(int mode) const {
  const VormString why = ReasonAsSentence(openUnread_);
  if (mode != kModeDocument) return FormatResourceString(kMsgNoReportMade, why);
  return FormatResourceString(kMsgFailedDocumentKept, GetActiveDocumentName(false), why);
}

void VormDocumentGenerator::tellRunEnd(int mode, const VormStatus& status) {
  const bool shown = chooseEndText(mode);
  if (!endText_.isEmpty()) {
    if (shown) ShowMessage(endText_.c_str(), MB_OK | MB_ICONINFORMATION);
    std::cerr << "--- " << endText_.str() << std::endl;
  } else if (!status.isOk() && !told_ && status.getCode() != kStatusCancelled) {
    status.show();
  }
  if (!status.isOk() && endText_.isEmpty()) std::cerr << "*** Generating failed: " << StatusLine(status).str() << std::endl;
  if (noted_->count() > 0) std::cerr << "--- Errors marked in the run: " << noted_->count() << std::endl;
}

bool VormDocumentGenerator::chooseEndText(int mode) {
  if (!openUnread_.isEmpty()) {
    // Its message box and the run's end were shown already.
    endText_ = openUnreadEnd(mode);
    return false;
  }
  if (mode != kModeDocument) return chooseReportEndText();
  // In the document the user learns, last, that a run that did not
  // finish left the document as it was, and why.
  const VormString document = keptDocument_.isEmpty() ? GetActiveDocumentName(false) : keptDocument_;
  if (cancelled_)
    endText_ = FormatResourceString(kMsgCancelledDocumentKept, document, cancelPoint_);
  else if (discarded_)
    endText_ = FormatResourceString(kMsgFailedDocumentKept, document, whyAsSentence());
  return true;
}

bool VormDocumentGenerator::chooseReportEndText() {
  if (cancelled_ && !cutShortPath_.isEmpty()) {
    endText_ = keptReport_.isEmpty()
                   ? FormatResourceString(kMsgCancelledNoReport, cutShortPath_, cancelPoint_)
                   : FormatResourceString(kMsgCancelledEarlierReportKept, keptReport_, cancelPoint_, cutShortPath_);
  } else if (!cutShortPath_.isEmpty()) {
    // Failed once it had written some of the report: kept as a cancelled
    // run's is, beside the earlier report.
    endText_ = keptReport_.isEmpty()
                   ? FormatResourceString(kMsgFailedNoReport, whyAsSentence(), cutShortPath_)
                   : FormatResourceString(kMsgFailedEarlierReportKept, keptReport_, whyAsSentence(), cutShortPath_);
  } else if (discarded_) {
    // No document holds the run's markers: their summary was not offered,
    // and the user learns here why no report was made.
    endText_ = keptReport_.isEmpty()
                   ? FormatResourceString(kMsgNoReportMade, whyAsSentence())
                   : FormatResourceString(kMsgEarlierReportKept, keptReport_, whyAsSentence());
  } else if (cancelled_ && !reportKept()) {
    // Cancelled before the report was made: the user's own answer.
    endText_ = FormatResourceString(kMsgCancelledNothingMade, cancelPoint_);
    return false;
  }
  return true;
}

void VormDocumentGenerator::generateBody() {
  const bool option = GetWordOption93();
  SetWordOption94(false);
  hideWord_ = true;
  maxNumRepeatBlocks_ = SettingNumber("MaxNumRepeatBlocks");
  checkStructure();
  if (!status_.isOk()) failed_ = failedBeforeText_ = true;
  if (!failed_ && !isCancelled()) anchorLeadingLink();
  if (!failed_ && !isCancelled()) {
    maxRecursionLevel_ = SettingNumber("MaxRecursionLevel");
    recursionIndent_ = SettingIsTrue("RecursionIndent");
    paraMarkerAfterRepeat_ = SettingIsTrue("ParaMarkerAfterRepeat");
    evaluateCommands();
    if (!status_.isOk()) failed_ = failedBeforeText_ = true;
  }
  if (!isCancelled()) progress_->report(progressText_, 20);
  if (!failed_ && !isCancelled() && report_) {
    copyPosition_ = 0;
    expandCommands();
    if (!status_.isOk()) failed_ = true;
  }
  switchAccount("Post-Generation");
  if (report_) finishExpansion();
  progress_->report(progressText_, 100);
  SetWordOption94(option);
  RefreshDomainByName("Word");
  ShowWordApplication();
  if (failed_ || cancelled_) SetViewFieldCodes(false);
  // The run's markers are all in the report (or the cancelled report kept
  // beside it), which is the active document again, saved: the summary's
  // lines lead there. A report not kept took them along.
  offerSummary(discarded_ && cutShortPath_.isEmpty() ? VormString() : GetActiveDocumentFullName());
}

}  // namespace vorm::generator
