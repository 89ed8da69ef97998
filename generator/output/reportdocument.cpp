// The report document: options, naming, turning the template into the
// report, switching between the two sides and finishing the run.
//
// Windows are found by name (a missing one is passed over); saving the
// report is the one step whose failure is returned. An open document that
// the new report would replace is never thrown away with unsaved changes
// without the user's Yes, and the file of an earlier report is replaced
// only by the finished report.
//
// The word-processor steps go through the add-in's operations under their
// own names: activating a document's window by name is
// ActivateDocumentWindow, saving under a path SaveDocumentConfirmingOverwrite
// (never asking), Word's documents folder GetWordDocumentFolder, the
// language font SetFontFromLanguageId, a hyperlink to a bookmark
// InsertHyperlinkAtSelection, a picture's placement ApplyPictureFormat, a
// linked picture made part of the document EmbedInlinePicture, the files of
// the linked pictures LinkedPictureFiles, the number of
// windows GetWindowCount, the table at the selection SelectionTableCount, a
// table's extent and size TableRangeAt and TableSizeAt.
#include "generator/output/reportdocument.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/stringfunctions.h"
#include "document/checks.h"
#include "document/cursorhelpers.h"
#include "domains/object.h"
#include "generator/output/previouscopy.h"
#include "generator/output/reportnaming.h"
#include "generator/output/reportpictures.h"
#include "generator/output/wordsteps.h"
#include "platform/com/comdef.h"
#include "platform/win/messagebox.h"
#include "platform/win/filecontent.h"
#include "wordops/wordcommands.h"
#include "wordops/worddocstate.h"
#include "wordops/worddocuments.h"
#include "wordops/wordpictures.h"
#include "wordops/wordextras.h"
#include "wordops/wordproperties.h"
#include "wordops/wordselection.h"
#include "wordops/wordviews.h"
#include "wordops/wordwindows.h"

using namespace vorm::generator;

namespace {

// The word processor's SaveChanges values.
constexpr short kDiscardChanges = 0;
constexpr short kSaveChanges = -1;

VormString Setting(const char* name) { return EnvironmentVariable(name).getValue(); }

// On unless the value says false (letter case aside); unset counts as on.
bool SettingOnUnlessFalse(const char* name) { return !(ToUpper(Setting(name)) == "FALSE"); }
// On when the upper-cased value is exactly TRUE.
bool SettingTrue(const char* name) { return ToUpper(Setting(name)) == "TRUE"; }

VormString Joined(const VormString& folder, const VormString& name) {
  VormString path = folder;
  path.append('/');
  path.append(name);
  return path;
}

// The TAG of the run's working files (WorkingPathOf).
constexpr char kRunTag[] = "run";

// The report's working path: a save file of the report's, named as the word
// processor's saves name theirs (".NAME.PID.TAG.tmp"), so that one a killed
// run left behind is removed by the next save beside the report.
VormString WorkingPathOf(const VormString& reportPath) {
  const std::filesystem::path path(reportPath.str());
  const std::string name = "." + path.filename().string() + "." + std::to_string(::getpid()) + "." + kRunTag + ".tmp";
  return VormString((path.parent_path() / name).string());
}

// Tells the user that a previous copy could not take its name `copy`
// (`why`) and where the document as it was is instead.
void TellCopyNotInPlace(const std::string& copy, const std::string& why, const std::string& where) {
  const VormString text = FormatResourceString(kMsgCopyNotInPlace, copy.c_str(), why.c_str(), where.c_str());
  std::cerr << "*** " << text.str() << std::endl;
  ShowMessage(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Says what became of the working copies of previous copies that runs which
// ended early left: one kept is the document as it was before such a run,
// which the user is told where to find; one removed held what its document
// still holds.
void TellLeftCopies(const std::vector<LeftCopy>& copies) {
  for (const LeftCopy& copy : copies) {
    const std::string document = copy.document.empty() ? copy.left : copy.document;
    if (copy.error != 0) {
      TellCopyNotInPlace(copy.copy, std::strerror(copy.error), copy.left);
    } else if (copy.keptAs.empty()) {
      std::cerr << "--- " << copy.left << ", left by a run that ended early (process " << copy.process
                << "), was removed: " << document << " was not written after it." << std::endl;
    } else {
      const VormString text = FormatResourceString(kMsgLeftCopyKept, std::to_string(copy.process).c_str(),
                                                   document.c_str(), copy.keptAs.c_str());
      std::cerr << "--- " << text.str() << std::endl;
      ShowMessage(text.c_str(), MB_OK | MB_ICONINFORMATION);
    }
  }
}

}  // namespace

VormReportDocument::VormReportDocument(int mode)
    : mode_(mode),
      improve_(SettingOnUnlessFalse("EnableVormImprove")),
      optimize_(SettingTrue("OptimizeReportGeneration")),
      paraReplacement_(EnvironmentVariable("ParaReplacementChar").getValue()),
      fontFromLanguage_(FontFromLanguageIdWanted()) {}

VormReportDocument::~VormReportDocument() {
  // A run that ends on an error the word processor raised (out of memory,
  // say) neither finished nor abandoned its report. Only files are touched
  // here: the working copy goes, or takes its name when the run wrote the
  // document after it; the pictures the run made go unless its result was
  // saved, which links to them.
  if (!named()) return;
  if (!copyWorkingPath_.isEmpty()) {
    const LeftCopy copy = SettleWorkingCopy(copyWorkingPath_.str());
    if (!copy.keptAs.empty())
      std::cerr << "--- The copy of " << copy.document << " as it was before the run is " << copy.keptAs << "."
                << std::endl;
    else if (copy.error != 0)
      std::cerr << "*** The copy of " << copy.document << " as it was before the run stays in " << copy.left << ": "
                << std::strerror(copy.error) << "." << std::endl;
  }
  if (!resultSaved_) RemoveMadePictures(madePictures_);
}

bool VormReportDocument::activate(const VormString& name) {
  VormStatus status;
  ActivateDocumentWindow(status, name);
  return status.isOk();
}

VormString VormReportDocument::reportFolder() const {
  if (mode_ == kRemoteMode) {
    const VormString folder = Setting("GeneratedRptDir");
    return folder.isEmpty() ? GetWordDocumentFolder() : folder;
  }
  return GetCurrentDocumentFolder();
}

VormStatus VormReportDocument::nameReport() {
  const VormString caption = GetActiveWindowCaption();
  const VormString document = GetActiveDocumentName(false);
  VormString suffix;
  if (mode_ == kBatchMode) {
    suffix = Setting("GenSuffix");
  } else {
    suffix = Setting("RptSuffix");
    if (suffix.isEmpty()) suffix = "Rpt";
  }
  const ReportNaming names = NameReportFiles(caption, document, suffix);
  StripReportExtension = names.stripExtension;
  previousCopy_ = names.previousCopy;
  templateName_ = names.templateName;
  reportName_ = names.reportName;
  sourceName_ = document;
  templatePath_ = GetActiveDocumentFullName();
  reportPath_ = Joined(reportFolder(), reportName_);
  const VormString copyPath = Joined(GetCurrentDocumentFolder(), names.copyName);
  // The document the report is made from may stay as its previous copy:
  // the pictures beside the report that it shows are not stale.
  keptPictures_.clear();
  if (std::filesystem::is_directory(ReportPictureFolder(reportPath_).str())) keptPictures_ = LinkedPictureFiles();

  VormStatus status = refuseNameOpenElsewhere(templatePath_);
  if (status.isOk()) status = turnTemplateIntoReport(reportPath_, copyPath);
  if (!status.isOk()) {
    // The report stays unnamed: a later switch starts again.
    reportName_.clear();
    reportPath_.clear();
    return status;
  }
  if (optimize_ && mode_ != kBatchMode) SetShowFieldCodes(false);
  GoToTarget("\\EndOfDoc");
  prepareReportPart();
  markAsReport();
  return OkStatus();
}

VormStatus VormReportDocument::refuseNameOpenElsewhere(const VormString& path) const {
  namespace fs = std::filesystem;
  const fs::path ours = fs::path(path.str()).lexically_normal();
  const VormString name = ToLower(VormString(ours.filename().string()));
  std::vector<VormString> open;
  ListOpenDocuments(open);
  for (const VormString& other : open) {
    const fs::path otherPath = fs::path(other.str()).lexically_normal();
    if (otherPath == ours || ToLower(VormString(otherPath.filename().string())) != name) continue;
    if (mode_ != kBatchMode && !OpenDocumentHasChanges(other.c_str())) continue;
    ShowFormattedMessage(kMsgSameNameOpenElsewhere, other.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return VormStatus(kStatusDocumentNotGenerated, kMsgSameNameOpenElsewhere, other);
  }
  return OkStatus();
}

VormStatus VormReportDocument::closeReplacedDocument(const VormString& name, const VormString& thenActivate) {
  if (!activate(name)) return OkStatus();
  if (IsActiveDocumentDirty() && !AskYesNo(kMsgDiscardOpenReport, name)) {
    activate(thenActivate);
    return VormStatus(kStatusCancelled, kMsgOpenReportKept, name);
  }
  replacedPath_ = GetActiveDocumentFullName();
  CloseActiveDocument(kDiscardChanges);
  activate(thenActivate);
  return OkStatus();
}

VormStatus VormReportDocument::turnTemplateIntoReport(const VormString& reportPath, const VormString& copyPath) {
  // Without a previous copy the template becomes the report under its
  // working name and is opened again from its file; with one, the document
  // is saved under the previous copy's working name (that copy serves as
  // the template) and the report file, not written before the run's end,
  // opened again. The previous copy takes its own name only once the report
  // is saved (keepPreviousCopy): a run that is cancelled, fails or is killed
  // before leaves the earlier copy as it was.
  const VormString& replaced = previousCopy_ ? templateName_ : reportName_;
  const VormString& current = previousCopy_ ? reportName_ : templateName_;
  const VormString savePath = previousCopy_ ? PreviousCopyWorkingPath(copyPath) : WorkingPathOf(reportPath);
  const VormString& reopenPath = previousCopy_ ? reportPath : copyPath;
  // A previous copy another program holds, or a read-only one, is not
  // replaced, as a saved document is not: the run is refused before it
  // closes, saves or clears anything.
  if (previousCopy_) {
    if (const std::string why = PreviousCopyRefusal(copyPath.str()); !why.empty()) {
      VormStatus refused = SaveFailure(SaveStep::kPreviousCopy, copyPath, VormString(why));
      refused.show();
      return refused;
    }
  }
  VormStatus status = closeReplacedDocument(replaced, current);
  if (!status.isOk()) return status;
  // What runs that ended early left in the folders of this run: a previous
  // copy's working copy may be the only copy of a document as it was, and
  // is kept; the report's working files and the pictures they were writing
  // go, whatever run left them.
  const std::string reportFolder = std::filesystem::path(reportPath.str()).parent_path().string();
  const std::string copyFolder = std::filesystem::path(copyPath.str()).parent_path().string();
  const std::string taken = previousCopy_ ? copyPath.str() : std::string();
  TellLeftCopies(KeepCopiesOfEndedRuns(copyFolder, taken));
  if (reportFolder != copyFolder) TellLeftCopies(KeepCopiesOfEndedRuns(reportFolder, taken));
  vorm::win::RemoveStaleTaggedSaveFiles(std::filesystem::path(reportPath.str()).parent_path().string(), kRunTag);
  vorm::win::RemoveStaleTaggedSaveFiles(std::filesystem::path(copyPath.str()).parent_path().string(), kRunTag);
  if (previousCopy_) vorm::win::RemoveStaleSaveFiles(copyPath.str());
  RemoveHalfWrittenPicturesOfEndedRuns(reportPath);
  if (!(copyPath == reportPath)) RemoveHalfWrittenPicturesOfEndedRuns(copyPath);
  SaveDocumentConfirmingOverwrite(savePath, status, false);
  if (!status.isOk()) {
    // Said here, as the naming's other refusals are.
    status = SaveFailure(previousCopy_ ? SaveStep::kPreviousCopy : SaveStep::kReport,
                         previousCopy_ ? copyPath : reportPath, status.getText());
    status.show();
    return status;
  }
  if (previousCopy_) {
    copyPath_ = copyPath;
    copyWorkingPath_ = savePath;
  } else {
    // Only the name was wanted: the report's file is written whole at the end.
    workingPath_ = savePath;
    std::error_code ignored;
    std::filesystem::remove(savePath.str(), ignored);
  }
  OpenDocumentByName(reopenPath, false);
  activate(reportWindowName());
  return OkStatus();
}

VormString VormReportDocument::reportWindowName() const {
  if (workingPath_.isEmpty()) return reportName_;
  return VormString(std::filesystem::path(workingPath_.str()).filename().string());
}

VormString VormReportDocument::templateWindowName() const {
  if (copyWorkingPath_.isEmpty()) return templateName_;
  return VormString(std::filesystem::path(copyWorkingPath_.str()).filename().string());
}

const VormString& VormReportDocument::userPath(const VormString& fullName) const {
  if (!workingPath_.isEmpty() && fullName == workingPath_) return reportPath_;
  return !copyWorkingPath_.isEmpty() && fullName == copyWorkingPath_ ? copyPath_ : fullName;
}

VormStatus VormReportDocument::keepPictureBeside(const VormString& picture, VormString& link) {
  MadePictures made;
  const VormStatus status = KeepPictureBesideReport(userPath(GetActiveDocumentFullName()), picture, link, &made);
  if (!made.folder.isEmpty() || !made.copy.isEmpty()) madePictures_.push_back(made);
  return status;
}

void VormReportDocument::keepPreviousCopy() {
  if (copyWorkingPath_.isEmpty()) return;
  // The copy, open as the template, is not written again: its file holds
  // the document as it was when the run began.
  const VormString active = GetActiveDocumentFullName();
  if (activate(templateWindowName())) {
    CloseActiveDocument(kDiscardChanges);
    if (!(active == copyWorkingPath_)) OpenDocumentByName(active, false);
  }
  // One that cannot take its name goes beside it, or stays under its
  // working name, which the next run in the folder keeps.
  std::string keptAs, why;
  if (PutPreviousCopyInPlace(copyWorkingPath_, copyPath_, keptAs, &why) != 0)
    TellCopyNotInPlace(copyPath_.str(), why, keptAs.empty() ? copyWorkingPath_.str() : keptAs);
  copyWorkingPath_.clear();
}

void VormReportDocument::dropPreviousCopy() {
  if (copyWorkingPath_.isEmpty()) return;
  std::error_code ignored;
  std::filesystem::remove(copyWorkingPath_.str(), ignored);
  copyWorkingPath_.clear();
}

VormStatus VormReportDocument::saveReportWhole() {
  if (workingPath_.isEmpty()) return OkStatus();
  if (!(GetActiveDocumentFullName() == workingPath_)) activate(reportWindowName());
  VormStatus status;
  SaveDocumentConfirmingOverwrite(reportPath_, status, false);
  if (!status.isOk()) return SaveFailure(SaveStep::kReport, reportPath_, status.getText());
  workingPath_.clear();
  resultSaved_ = true;
  return status;
}

void VormReportDocument::prepareReportPart() {
  if (sameDocument()) {
    // A new empty paragraph with the last paragraph's formatting ends the
    // document; the report grows from its start.
    reportStart_ = Cursor();
    Select(reportStart_, reportStart_ + 1);
    CopySelection();
    MoveTo(reportStart_);
    Paste();
    MoveTo(reportStart_ + 1);
    reportStart_ = SelectionEnd();
    handingOn_ = true;
    handOnBookmarks();
  } else {
    // The report starts empty but keeps its last paragraph mark, styles,
    // headers and footers.
    Select(0, Cursor());
    DeleteSelection();
  }
}

void VormReportDocument::markAsReport() {
  const VormString property = LoadResourceString(kResReportPropertyName);
  if (!GetCustomDocumentProperty(property).isEmpty()) return;
  AddCustomDocumentProperty(property, LoadResourceString(mode_ == kBatchMode ? kResBatchReportPropertyValue
                                                                             : kResReportPropertyValue));
}

VormStatus VormReportDocument::switchToReport(VormStatus& status, bool keepTemplatePosition) {
  if (reportName_.isEmpty()) {
    status = nameReport();
    if (!status.isOk()) return status;
    if (sameDocument()) {
      templateSelStart_ = templateSelEnd_ = 0;
      reportSelStart_ = reportSelEnd_ = reportAnchor_ = reportStart_;
      WordBasicSetSelRange(reportStart_, reportStart_);
      return status;
    }
  }
  enterNamedReport(keepTemplatePosition);
  status = OkStatus();
  return status;
}

void VormReportDocument::enterNamedReport(bool keepTemplatePosition) {
  if (sameDocument()) {
    // The optimised mode may keep the template position the caller set; the
    // improved mode always remembers where the template side stood.
    const bool remember = !(optimize_ && mode_ != kBatchMode) || !keepTemplatePosition;
    if (remember) {
      LONG start = 0, end = 0;
      ExchangeSelectionRange(reportSelStart_, reportSelEnd_, start, end);
      templateSelStart_ = start;
      templateSelEnd_ = end;
    } else {
      WordBasicSetSelRange(reportSelStart_, reportSelEnd_);
    }
  } else {
    activate(reportWindowName());
  }
}

void VormReportDocument::switchToTemplate() {
  if (sameDocument()) {
    LONG start = 0, end = 0;
    ExchangeSelectionRange(templateSelStart_, templateSelEnd_, start, end);
    reportSelStart_ = start;
    reportSelEnd_ = end;
  } else {
    activate(templateWindowName());
  }
}

void VormReportDocument::getReportPosition(int& start, int& end) {
  if (sameDocument()) {
    start = reportSelStart_;
    end = reportSelEnd_;
  } else {
    start = Cursor();
    end = SelectionEnd();
  }
}

void VormReportDocument::setReportPosition(int start, int end) {
  if (sameDocument()) {
    reportSelStart_ = start;
    reportSelEnd_ = end;
  } else {
    Select(start, end);
  }
}

void VormReportDocument::activateTemplate() { activate(templateWindowName()); }

void VormReportDocument::selectReportAndActivate() {
  WordBasicSetSelRange(reportSelStart_, reportSelEnd_);
  activate(reportWindowName());
}

bool VormReportDocument::holdTemplateBookmarks(bool hold) {
  const bool before = handOnHeld_;
  if (hold == before) return before;
  handOnHeld_ = hold;
  handOnBookmarks();
  return before;
}

void VormReportDocument::handOnBookmarks() {
  if (handingOn_) HandOnBookmarksBefore(handOnHeld_ ? -1 : reportStart_);
}

void VormReportDocument::removeTemplatePart() {
  // An empty selection would take the report's first character with it.
  if (!sameDocument()) return;
  if (handingOn_) HandOnBookmarksBefore(-1);
  handingOn_ = false;
  WordBasicSetSelRange(0, reportStart_);
  WordBasicCommand32897();
  GoToTarget("\\EndOfDoc");
}

int VormReportDocument::templateTextEnd() {
  if (sameDocument()) return reportAnchor_ - 1;
  activate(templateWindowName());
  GoToTarget("\\EndOfDoc");
  return Cursor();
}

VormStatus VormReportDocument::saveActive(bool close) {
  // Generated within itself, the user's document is the template.
  const SaveStep step = previousCopy_ ? SaveStep::kTemplate : SaveStep::kReport;
  const VormString file = userPath(GetActiveDocumentFullName());
  try {
    if (close)
      CloseActiveDocument(kSaveChanges);
    else
      SaveActiveDocument();
    resultSaved_ = true;
    return OkStatus();
  } catch (const _com_error& error) {
    // Its file stays as it was; the run's documents go as a failed run's do.
    const VormStatus failed = SaveFailure(step, file, VormString(static_cast<const char*>(error.Description())));
    abandon();
    return failed;
  }
}

VormStatus VormReportDocument::finishReport() {
  SetShowAll(false);
  MoveTo(1);
  if (!IsActiveDocumentReadOnly() && !(GetActiveDocumentFullName() == workingPath_)) {
    const bool documentReplaced = previousCopy_ && GetActiveDocumentFullName() == reportPath_;
    if (VormStatus saved = saveActive(false); !saved.isOk()) return saved;
    // The user's document is the run's result on disk now: the copy of it
    // as it was takes its name before anything else of the run's end, which
    // may fail (opening the saved document again needs its memory) or be
    // killed; left under its working name it would be the only copy.
    if (documentReplaced) keepPreviousCopy();
  }
  VormStatus saved = saveReportWhole();
  if (!saved.isOk()) {
    // The report's file could not be written: whatever stood there stays,
    // and the unsaved report goes as a failed run's does.
    abandon();
    return saved;
  }
  if (!reportName_.isEmpty()) {
    if (sameDocument()) {
      activateTemplate();
      selectReportAndActivate();
    } else {
      switchToTemplate();
      enterNamedReport();
    }
    if (VormStatus closed = saveActive(true); !closed.isOk()) return closed;
    OpenDocumentByName(reportPath_, false);
  }
  // The template's window went with keepPreviousCopy when the document was
  // saved above; the report is open once already.
  if (previousCopy_ && !copyWorkingPath_.isEmpty() && GetWindowCount() > 1) {
    CloseActiveDocumentWindow();
    // The other of the two windows goes on, though the word processor may
    // show a third (the change report a tracing run opened).
    if (!activate(templateWindowName())) activate(reportWindowName());
    if (improve_) {
      selectReportAndActivate();
    } else {
      enterNamedReport();
    }
    if (VormStatus closed = saveActive(true); !closed.isOk()) return closed;
    OpenDocumentByName(reportPath_, false);
  }
  finishedPath_ = reportName_.isEmpty() ? VormString() : GetActiveDocumentFullName();
  keepPreviousCopy();
  forgetNames();
  return OkStatus();
}

VormStatus VormReportDocument::finishCutShort(VormString& keptAs, CutShort why) {
  SetShowAll(false);
  MoveTo(1);
  const VormString name = CutShortReportName(reportName_, why);
  keptAs = Joined(VormString(std::filesystem::path(reportPath_.str()).parent_path().string()), name);
  // A report an earlier run cut short left there is replaced, as an earlier
  // report is.
  const VormString replaced = replacedPath_;
  VormStatus status = closeReplacedDocument(name, reportWindowName());
  replacedPath_ = replaced;
  if (status.isOk()) {
    activate(reportWindowName());
    SaveDocumentConfirmingOverwrite(keptAs, status, false);
    if (!status.isOk()) status = SaveFailure(SaveStep::kReport, keptAs, status.getText());
  }
  if (!status.isOk()) {
    keptAs.clear();
    abandon();
    return status;
  }
  workingPath_.clear();
  resultSaved_ = true;
  // With a previous copy the user's document served as the report: it is
  // opened again as it is on disk, and the copy's working file goes.
  if (previousCopy_) {
    if (activate(templateWindowName())) CloseActiveDocument(kDiscardChanges);
    dropPreviousCopy();
    OpenDocumentByName(templatePath_, false);
  }
  if (!replacedPath_.isEmpty()) OpenDocumentByName(replacedPath_, false);
  activate(name);
  forgetNames();
  return OkStatus();
}

void VormReportDocument::forgetNames() {
  reportName_.clear();
  templateName_.clear();
  sourceName_.clear();
  reportPath_.clear();
  templatePath_.clear();
  workingPath_.clear();
  replacedPath_.clear();
  copyPath_.clear();
  copyWorkingPath_.clear();
  madePictures_.clear();
  resultSaved_ = false;
}

void VormReportDocument::abandon() {
  if (!named()) return;
  if (activate(reportWindowName())) CloseActiveDocument(kDiscardChanges);
  // The template side may hold what the run did to it, and with a previous
  // copy it goes by that copy's name: it closes too, and the template's
  // file is opened again, last, so that it is the active document.
  if (activate(templateWindowName())) CloseActiveDocument(kDiscardChanges);
  dropPreviousCopy();
  RemoveMadePictures(madePictures_);
  if (!replacedPath_.isEmpty()) OpenDocumentByName(replacedPath_, false);
  OpenDocumentByName(templatePath_, false);
  forgetNames();
}

void VormReportDocument::removeStalePictures() {
  if (finishedPath_.isEmpty() || !(GetActiveDocumentFullName() == finishedPath_)) return;
  if (!std::filesystem::is_directory(ReportPictureFolder(finishedPath_).str())) return;
  std::vector<VormString> linked = LinkedPictureFiles();
  linked.insert(linked.end(), keptPictures_.begin(), keptPictures_.end());
  RemoveStalePictures(finishedPath_, linked);
}

void VormReportDocument::closeAndReopenDocument() {
  // The previous-copy flag, not the template's name, says whether the
  // template side is a copy the run closes itself (see the declaration).
  if (!named() || sameDocument() || previousCopy_ || !activate(templateWindowName())) return;
  if (IsActiveDocumentDirty()) {
    CloseActiveDocument(kDiscardChanges);
    OpenDocumentByName(templatePath_, false);
  }
  activate(reportWindowName());
}
