// The upgrade walk over the template's command list.
#include "generator/passes/documentupgrade.h"

#include <string>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/stringfunctions.h"
#include "commands/connector.h"
#include "commands/field.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "commands/tableinfotext.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "document/wordoperation.h"
#include "domains/object.h"
#include "generator/core/annotationcommandlist.h"
#include "generator/core/bridgereload.h"
#include "generator/core/dynamicschemas.h"
#include "generator/core/messagereportadapter.h"
#include "generator/passes/strayend.h"
#include "generator/reports/messagereport.h"

namespace vorm::generator {

namespace {

constexpr int kProgressSpan = 80;
constexpr int kProgressBase = 20;

// The new stored text of a MASTER or REPEAT: the master's text read as a
// REPEAT's, its TABLEINFO part kept as it stands.
bool UpgradedRepeatText(const AnnotationCommand& entry, VormString& result, VormStatus& status) {
  std::string text = entry.textString().str();
  std::string tableInfo;
  const TableInfoPart info = TableInfoIn(text);
  if (info.found()) {
    tableInfo = text.substr(info.at);
    text.resize(info.at);
  }
  if (entry.isMaster() && !text.empty()) text[0] = 'R';
  Replicator repeat(status, VormString(text));
  if (!status.isOk()) return false;
  std::string image = repeat.writeImage(status).str();
  if (!status.isOk()) return false;
  if (entry.isMaster() && !image.empty()) image[0] = 'M';
  result = VormString(image + tableInfo);
  return true;
}

// A LINK's text that reads yet names no object does not read either.
bool UpgradedLinkText(const AnnotationCommand& entry, VormString& result, VormStatus& status) {
  const VormObject object(entry.textString(), status);
  if (!status.isOk()) return false;
  if (object.isUndefined()) {
    status = VormStatus(kStatusInvalidObject, kMsgUpgradeLinkNotRead);
    return false;
  }
  result = object.writeImage(status);
  return status.isOk();
}

// The new stored text of a command read by `Command` (LIMIT, DISPLAY, OPEN).
template <class Command>
bool UpgradedCommandText(const AnnotationCommand& entry, VormString& result, VormStatus& status) {
  const Command command(status, entry.textString());
  if (status.isOk()) result = command.writeImage(status);
  return status.isOk();
}

// The new stored text of one command; false (the status set) when it does
// not read. `message` names the failure for the error report.
bool UpgradedText(const AnnotationCommand& entry, VormString& result, unsigned& message, VormStatus& status) {
  if (entry.isMaster() || entry.isRepeat()) {
    message = entry.isMaster() ? kMsgUpgradeMasterNotRead : kMsgUpgradeRepeatNotRead;
    return UpgradedRepeatText(entry, result, status);
  }
  if (entry.isLink()) {
    message = kMsgUpgradeLinkNotRead;
    return UpgradedLinkText(entry, result, status);
  }
  if (entry.isLimit()) {
    message = kMsgUpgradeLimitNotRead;
    return UpgradedCommandText<Stipulator>(entry, result, status);
  }
  if (entry.isDisplay()) {
    message = kMsgUpgradeDisplayNotRead;
    return UpgradedCommandText<Field>(entry, result, status);
  }
  message = kMsgUpgradeOpenNotRead;
  return UpgradedCommandText<Connector>(entry, result, status);
}

// The progress of the walk, shown when it grew (or after every command when
// the improved generation is off).
class UpgradeProgress {
 public:
  explicit UpgradeProgress(ProgressWindow& window)
      : window_(window), improve_(ToUpper(EnvironmentVariable("EnableVormImprove").getValue()) != "FALSE") {}
  void step(int done, int count) {
    const int value = count > 0 ? done * kProgressSpan / count : kProgressSpan;
    if (improve_ && value <= last_) return;
    last_ = value;
    window_.report(LoadResourceString(kMsgUpgradingCommands), value + kProgressBase);
  }

 private:
  ProgressWindow& window_;
  bool improve_;
  // Per run: a later upgrade shows its progress from the start again, as
  // its own bar; a value kept from an earlier upgrade would leave the bar
  // still until the new one passed where the old one ended.
  int last_ = 0;
};

void RewriteEntries(AnnotationCommandList& list, const VormString& path, ErrorReport& errors,
                    ProgressWindow& window, VormStatus& status) {
  UpgradeProgress progress(window);
  int done = 0;
  for (AnnotationCommand* entry = list.head(); entry != nullptr && !window.cancelRequested(); entry = entry->next) {
    ++done;
    if (entry->isEmpty() || entry->isEnd) {
      progress.step(done, list.count());
      continue;
    }
    status = OkStatus();
    if (entry->isLink()) SetCurrentDocumentPath(path);
    VormString text;
    unsigned message = 0;
    if (UpgradedText(*entry, text, message, status)) {
      // A command already in its current form is left alone.
      if (text == entry->textString()) {
        progress.step(done, list.count());
        continue;
      }
      SetCommentTextAt(status, entry->position, text);
      if (!entry->isOpen() && entry->partner != nullptr) SetCommentTextAt(status, entry->partner->position, text);
    } else {
      // The command's failure is the marker's, and the run goes on and ends
      // as a success even when this is the last command. Ending in the last
      // command's failure alone would show the user a second message for a
      // failure the report already lists, and for the last command only: a
      // failure anywhere else ends in success. Every command is treated
      // alike, and the report is where each failure is told.
      errors.markError(status, LoadResourceString(message), entry->position, false);
      status = OkStatus();
    }
    progress.step(done, list.count());
  }
}

// The summary of the markers goes into a message report of its own, not
// into the template, so the template's field-code view need not be put
// back first; the Word operation puts it back when it ends.
void OfferErrorSummary(ErrorReport& errors, const VormString& path) {
  if (!errors.hasEntries()) return;
  if (AskYesNo(kMsgAddErrorSummary))
    errors.writeErrorSummary(path, VormString());
  else
    errors.clearEntries();
}

// The upgrade of a whole command list; false when the bridge's domains
// could not be prepared (the status says why).
bool UpgradeList(AnnotationCommandList& list, const VormString& path, ErrorReport& errors, ProgressWindow& window,
                 VormStatus& status) {
  PrepareBridgeDomains(list, status);
  if (!status.isOk()) return false;
  VormStatus schemas;
  LoadDynamicSchemas(list, schemas, true);
  if (!schemas.isOk()) {
    // The caller shows the failure; a remote report that was not prepared
    // has said so already.
    if (schemas.getCode() != kStatusRemoteReportNotPrepared) status = schemas;
    return true;
  }
  RewriteEntries(list, path, errors, window, status);
  SetCurrentDocumentPath("");
  OfferErrorSummary(errors, path);
  return true;
}

}  // namespace

VormStatus UpgradeDocumentCommands(const VormGenDoc& document, ErrorReport& errors, ProgressWindow& window) {
  window.open();
  window.setText(LoadResourceString(kMsgUpgradeProgressTitle));
  struct Closing {
    ProgressWindow& window;
    ~Closing() { window.close(); }
  } closing{window};
  VormStatus status;
  if (window.cancelRequested()) return status;
  VormStatus ignored;
  const VormString path = document.getDocumentFilename(ignored);
  {
    WordOperation operation(false, true);
    GoToTarget("\\EndOfDoc");
    RememberCommentsBeforeCursor();
    AnnotationCommandList list(RememberedComments(), true);
    // The list ends at a stray END mark: the commands after it would stay
    // as they were while the upgrade said it was done. Nothing is rewritten;
    // the mark is marked, as a run marks it.
    if (const StrayEndFault stray = FindStrayEnd(list); stray.at != nullptr) {
      errors.markError(VormStatus(kStatusDocumentNotGenerated, ""), stray.text, stray.at->position, false);
      OfferErrorSummary(errors, path);
      status = StrayEndStatus(stray);
    } else if (!UpgradeList(list, path, errors, window, status)) {
      return status;
    }
  }
  GoToTarget("\\StartOfDoc");
  return status;
}

VormStatus UpgradeActiveTemplate(const VormGenDoc& document) {
  VormStatus ignored;
  VormMessageReport report(FormatResourceString(kMsgUpgradeMessagesTitle, document.getDocumentFilename(ignored)));
  MessageReportAdapter errors(report);
  const std::unique_ptr<ProgressWindow> window = NewProgressWindow();
  return UpgradeDocumentCommands(document, errors, *window);
}

}  // namespace vorm::generator
