// The document process: construction, the pass, the walk of an element's
// children and the check of one DISPLAY. The region steps (REPEAT, LIMIT)
// are in processregions.cpp.
#include "generator/process/documentprocess.h"

#include "platform/com/comdef.h"

#include <iostream>
#include <optional>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/system/timers.h"
#include "commands/field.h"
#include "document/checks.h"
#include "document/commentcommands.h"
#include "document/wordoperation.h"
#include "domains/domainhandle.h"
#include "domains/object.h"
#include "generator/core/commandsoutside.h"
#include "generator/core/dynamicschemas.h"
#include "generator/core/messagereportadapter.h"
#include "generator/tables/tableinfoconverter.h"
#include "platform/word/om/range.h"
#include "platform/word/om/selection.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcursor.h"

namespace vorm::generator {

namespace {

constexpr int kGraphicAttributeType = 4;

// A report's title: its heading immediately followed by the document's file name.
VormString WithFileName(VormString heading, const VormGenDoc& document) {
  VormStatus status;
  heading.append(document.getDocumentFilename(status));
  return heading;
}

// What the pass changes in the word processor and the process-wide state,
// given back however the pass ends, a cancel before the walk included: a
// document path left set would make the next command resolve relative file
// names against this document.
class PassState {
 public:
  explicit PassState(VormGenDoc& document) : document_(document) {}
  PassState(const PassState&) = delete;
  PassState& operator=(const PassState&) = delete;
  ~PassState() {
    try {
      restore();
    } catch (const _com_error& error) {
      std::cerr << "Ending the document process left an error: " << error.ErrorMessage() << std::endl;
    }
  }
  void setPath(const VormString& path) {
    SetCurrentDocumentPath(path);
    pathSet_ = true;
  }
  void beginBatch(VormStatus& status) {
    document_.beginBatchUpdate(status);
    batch_ = true;
  }
  // The selection is kept as a range of the document, which moves with the
  // text the pass changes: the table capture after the walk turns a table
  // REPEAT's rows into shorter text, and the positions the selection had
  // before would then select other text, or lie past the document's end.
  void saveSelection() { selection_ = CurrentWordSelection()->GetRange(); }
  // Selection, document path, batch update: in that order.
  void restore() {
    if (selection_) {
      const Word::RangePtr kept = selection_;
      selection_ = nullptr;
      SetSelectionRange(kept->GetStart(), kept->GetEnd());
    }
    VormStatus ignored;
    if (pathSet_) SetCurrentDocumentPath("");
    pathSet_ = false;
    if (batch_) document_.endBatchUpdate(ignored);
    batch_ = false;
  }

 private:
  VormGenDoc& document_;
  bool pathSet_ = false;
  bool batch_ = false;
  Word::RangePtr selection_;
};

// The converter keeps the region's end in a bookmark from applying the table
// formats to capturing them; when the capture does not come (a failure, a
// stop, an exception) the bookmark goes here.
struct TableEndMark {
  TableEndMark() = default;
  TableEndMark(const TableEndMark&) = delete;
  TableEndMark& operator=(const TableEndMark&) = delete;
  ~TableEndMark() {
    if (!captured) BookmarkCommand11(SelectionEndBookmark());
  }
  bool captured = false;
};

}  // namespace

// The progress window as the progress lines see it; the window is the
// process's, set for each pass.
class VormAbstractDocumentProcess::WindowLines : public ProgressLineWindow {
 public:
  explicit WindowLines(ProgressWindow*& window) : window_(window) {}
  void report(VormStatus& status, const VormString& text, int position) override {
    if (window_ != nullptr) status = window_->report(text, position);
  }

 private:
  ProgressWindow*& window_;
};

VormAbstractDocumentProcess::VormAbstractDocumentProcess(const VormGenDoc& document,
                                                         std::unique_ptr<VormMessageReport> errors)
    : document_(document),
      errors_(std::move(errors)),
      observer_(std::make_unique<MessageReportAdapter>(*errors_)),
      context_(observer_.get()),
      window_(std::make_unique<WindowLines>(progress_)),
      lines_(std::make_unique<VormProgressLines>("VormDocumentProcess", window_.get(), *errors_)) {}

VormAbstractDocumentProcess::~VormAbstractDocumentProcess() = default;

bool VormAbstractDocumentProcess::checkStop() {
  if (!stop_ && progress_ != nullptr && progress_->cancelRequested()) stop_ = true;
  return stop_;
}

VormStatus VormAbstractDocumentProcess::pass(const VormElement& element, ProgressWindow* progress) {
  progress_ = progress;
  stop_ = false;
  lines().logMessage(kMsgProcessStarting, nullptr);
  if (checkStop()) return status_;
  resetAccounts();
  switchAccount("Pre-Generation");
  PassState state(document_);
  VormStatus ignored;
  state.setPath(document_.getDocumentFilename(ignored));
  RefreshAllDomains();
  lines().logMessage(kMsgGenerateProgressStart, nullptr);
  if (checkStop()) return status_;
  WordOperation operation;
  state.beginBatch(work_);
  lines().logMessage(kMsgProcessCheckingCommands, nullptr);
  if (checkStop()) return status_;
  switchAccount("Generation");
  state.saveSelection();
  dispatch(element);
  state.restore();
  switchAccount("Post-Generation");
  chargeCurrentAccount();
  reportAccounts();
  return status_;
}

void VormAbstractDocumentProcess::dispatch(const VormElement& original) {
  VormElement element(original);
  if (element.isNull()) {
    status_ = VormStatus(kStatusNoActiveDocument, kMsgProcessNoElement);
    status_.appendText(";");
    status_.appendText(kMsgProcessSelectElement);
  } else if (element.isFieldElement()) {
    VormFieldElement field = element.asFieldElement(status_);
    if (status_.isOk()) status_ = context_.bindAtCursor(element);
    if (status_.isOk()) processField(field);
  } else if (!element.isNodeElement() || element.isReplicator()) {
    status_ = VormStatus(kStatusNoContext, kMsgProcessNotOnRepeatOrOpen);
  } else {
    TableInfoConverter converter;
    TableEndMark tableEnd;
    lines().logMessage(kMsgTableFormatsRestored, nullptr);
    converter.applyTableFormats(status_, element);
    lines().logMessage(kMsgProcessCheckingCommands, nullptr);
    if (!checkStop()) {
      status_ = bindAround(element);
      if (status_.isOk()) walkChildren(element);
    }
    if (status_.isOk()) {
      lines().logMessage(kMsgTableFormatsRecorded, nullptr);
      tableEnd.captured = true;
      converter.captureTableFormats(status_);
    }
  }
}

VormStatus VormAbstractDocumentProcess::bindAround(const VormElement& element) {
  const VorWordGenericVormElement* word = element.element()->wordElement();
  if (word == nullptr || !word->isSelection()) return context_.bindAtCursor(element);
  // A plain selection (the whole document among them) is checked with every
  // command bound that is open at its end: the OPEN commands inside it
  // stand before the fields that read them, and the walk passes OPENs over,
  // so bound from before its start a whole document would bind none.
  VormStatus ignored;
  RememberCommentInRange(ignored, 0, word->endPosition() + 1);
  AnnotationCommandList list(RememberedComments(), false);
  if (list.count() == 0) return OkStatus();
  VormStatus schemas;
  LoadDynamicSchemas(list, schemas, true);
  VormStatus walk;
  return context_.bindEnclosingCommands(walk, element, list);
}

void VormAbstractDocumentProcess::walkChildren(const VormElement& element) {
  VormStatus step;
  VormElement child;
  VormElement(element).getLastChild(child, step);
  if (!step.isOk()) {
    lines().reportErrorWithoutElement(step, kMsgProcessChildrenNotListed);
    return;
  }
  while (!child.isNull() && !stop_) {
    if (checkStop()) break;
    if (child.isReplicator()) {
      // The REPEAT deals with every sibling before it.
      evaluateReplicator(child);
      break;
    }
    if (child.isStipulator()) {
      VormNodeElement node = child.asNodeElement(work_);
      evaluateLimit(child, node);
    } else if (child.isNodeElement()) {
      walkChildren(child);
    } else if (child.isFieldElement()) {
      VormFieldElement field = child.asFieldElement(work_);
      processField(field);
    }
    VormElement previous;
    child.getPreviousSibling(previous, step);
    if (!step.isOk()) {
      lines().reportErrorWithoutElement(step, kMsgProcessSiblingNotReached);
      stop_ = true;
      break;
    }
    child = previous;
  }
}

void VormAbstractDocumentProcess::processField(VormFieldElement& element) {
  if (checkStop()) return;
  status_ = OkStatus();
  const VormString text = element.getCommandText(status_);
  // An empty text is told with a message of its own: the message number
  // this check was once given (40284) says that no source is in scope, the
  // command editors' words, which would send the user to add an OPEN where
  // the DISPLAY itself lost its text.
  if (status_.isOk() && text.isEmpty()) status_ = VormStatus(kStatusInvalidCommandPart, kMsgEmptyFieldText);
  if (!status_.isOk()) {
    lines().reportError(status_, kMsgProcessFieldTextNotRead, element);
    return;
  }
  Field field(status_, text);
  if (!status_.isOk()) {
    lines().reportError(status_, kMsgProcessFieldNotRead, element);
    return;
  }
  if (field.getAttribute().getType() != kGraphicAttributeType)
    updateTextField(field, element);
  else if (element.isGraphic())
    updateGraphicField(field, element);
  else
    lines().reportNote(kMsgProcessPictureOnText, element);
}

VormDocumentProcess::VormDocumentProcess(const VormGenDoc& document)
    : VormDocumentProcess(document, std::make_unique<VormUpgradeReport>(WithFileName(LoadResourceString(kMsgUpdateChangesTitle), document)),
                          std::make_unique<VormMessageReport>(WithFileName(LoadResourceString(kMsgUpdateMessagesTitle), document))) {}

VormDocumentProcess::VormDocumentProcess(const VormGenDoc& document, std::unique_ptr<VormUpgradeReport> updates,
                                         std::unique_ptr<VormMessageReport> errors)
    : VormAbstractDocumentProcess(document, std::move(errors)), updates_(std::move(updates)) {}

VormDocumentProcess::~VormDocumentProcess() = default;

VormStatus VormDocumentProcess::run(const VormElement& element, ProgressWindow* progress) {
  const VormStatus result = generate(element, progress);
  lines().logMessage(kMsgProcessDone, nullptr);
  return result;
}

VormStatus VormDocumentProcess::generate(const VormElement& element, ProgressWindow* progress) {
  // A command in a text box, a header, a footer or a note would be passed
  // over: nothing is checked or changed (commandsoutside.h).
  if (const std::optional<VormString> refused = CommandOutsideTextRefusal()) {
    status_ = VormStatus(kStatusCommandFailed, *refused);
    return status_;
  }
  return pass(element, progress);
}

void VormDocumentProcess::addSection(const VormObject& object, VormNodeElement&, VormNodeElement&) {
  updates_->added(object);
}

void VormDocumentProcess::removeSection(const VormElement&, VormNodeElement& node) { updates_->deleted(node); }

void VormDocumentProcess::updateTextField(const Field& field, VormFieldElement& element) {
  VormString image;
  const VormValue value = field.evaluate(status_, context_.bindings(), nullptr, image);
  if (!status_.isOk()) {
    lines().reportError(status_, kMsgProcessFieldNotEvaluated, element);
    return;
  }
  const VormString text = value.toString();
  if (text.str() != element.valueText().str()) updates_->changed(element, text, VormObject::undefinedObject());
}

}  // namespace vorm::generator
