// Source visiting from the element at the cursor, or from the comment mark
// before it.
#include "generator/passes/sourcevisit.h"

#include "base/messagebox.h"
#include "base/messageids.h"
#include "commands/connector.h"
#include "commands/field.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "document/elementlookup.h"
#include "document/gendoc.h"
#include "document/marker.h"
#include "domains/object.h"
#include "generator/core/annotationcommandlist.h"
#include "generator/core/bindingcontext.h"
#include "generator/core/dynamicschemas.h"
#include "generator/passes/documentpath.h"
#include "platform/win/messagebox.h"
#include "wordops/wordcursor.h"

namespace vorm::generator {

namespace {

constexpr const char* kNoLinkText = "Source object link not found";
constexpr const char* kRepeatMarkPart = "REP";

void Show(VormStatus& status, const VormObject& object, const VormElement* select) {
  if (select != nullptr) {
    VormStatus selected;
    VormElement(*select).select(selected, true);
  }
  status = OkStatus();
  object.display(status);
}

// Why no binding serves a DISPLAY: binding the commands around it failed
// (it lies in a REPEAT of the template, say), or none names its source. The
// binding's own failure comes first: "no binding for its source" would send
// the user looking for a misspelt name (generator/README.md).
VormStatus NoBindingReason(const VormStatus& bound) {
  return bound.isOk() ? VormStatus(kStatusSourceNotFound, kMsgFieldSourceNotBound) : bound;
}

void VisitField(VormStatus& status, const VormElement& element) {
  const VormString text = element.getCommandText(status);
  if (!status.isOk()) return;
  const Field field(status, text);
  if (!status.isOk()) return;
  BindingContext context;
  status = NoBindingReason(context.bindAtCursor(element));
  if (const SourceBinding* binding = FindBinding(context.bindings(), field.getSourceName()))
    Show(status, binding->getObject(), &element);
}

void VisitOpen(VormStatus& status, const VormElement& element) {
  const VormString text = element.getCommandText(status);
  if (!status.isOk()) return;
  const Connector open(status, text);
  if (!status.isOk()) return;
  const BindingContext context;
  const VormObjectSet opened = open.evaluate(status, context.bindings(), false);
  if (!status.isOk()) return;
  Show(status, opened.Length() > 0 ? opened[0] : VormObject::undefinedObject(), nullptr);
}

// The object recorded in the REPEAT mark before the cursor.
void VisitMarkBeforeCursor(VormStatus& status, int selectionStart) {
  SetSelectionRange(selectionStart, selectionStart);
  status = OkStatus();
  VormWordMarker marker = PreviousMarkerFromCursor(status);
  VormString image;
  if (status.isOk()) {
    const size_t at = marker.markText().str().find(kRepeatMarkPart);
    if (at != std::string::npos && at > 0) image = marker.text(status);
  }
  if (status.isOk()) {
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    if (status.isOk()) {
      VormStatus named;
      const DocumentPath path(document.getDocumentFilename(named));
      const VormObject object(image, status);
      if (status.isOk()) object.display(status);
      if (status.isOk()) return;
    }
  }
  ShowResourceMessage(kMsgSourceNotShown, MB_OK | MB_ICONINFORMATION);
}

// A region that no LINK encloses answered success with this text.
bool NothingEncloses(const VormStatus& status) { return status.isOk() && status.getText().str() == kNoLinkText; }

// The cursor stands just before a command's mark: true, with the cursor
// moved past the mark, where the element lookup finds that command.
bool StepOntoTouchedMark(int start) {
  SetSelectionRange(start, start);
  VormStatus status;
  const VormWordMarker marker = MarkerAtCursor(status);
  if (!status.isOk() || marker.isEmpty()) return false;
  SetSelectionRange(start + 1, start + 1);
  return true;
}

// Nothing encloses the cursor: the command whose mark it touches, else the
// reason nothing is shown (61204). Ending as a success that showed nothing
// would look like a lost click (generator/README.md).
void VisitTouchedCommand(VormStatus& status, int start) {
  if (StepOntoTouchedMark(start)) {
    VormElement element;
    VormStatus lookup;
    int mode = 0;
    GetElementAtCursor(element, lookup, 1, true, false, mode);
    if (lookup.isOk() && !element.isNull()) VisitElementSource(status, element);
  }
  if (NothingEncloses(status)) status = VormStatus(kStatusNotAvailable, kMsgNoSourceAtCursor);
}

}  // namespace

VormStatus LoadDocumentSchemas() {
  const int start = GetSelectionStart();
  const int end = GetSelectionEnd();
  GoToTarget("\\EndOfDoc");
  RememberCommentsBeforeCursor();
  SetSelectionRange(start, end);
  AnnotationCommandList list(RememberedComments(), false);
  VormStatus loaded;
  LoadDynamicSchemas(list, loaded, true);
  return loaded;
}

void VisitElementSource(VormStatus& status, const VormElement& element) {
  VormStatus named;
  const DocumentPath path(element.getDocumentFilename(named));
  if (element.isReplicator()) {
    status = VormStatus(kStatusNotAvailable, kMsgNoSourceOfRepeat);
  } else if (element.isStipulator()) {
    status = VormStatus(kStatusNotAvailable, kMsgNoSourceOfLimit);
  } else if (element.isLink()) {
    const VormString text = element.getCommandText(status);
    if (!status.isOk()) return;
    const VormObject object(text, status);
    if (status.isOk()) Show(status, object, &element);
  } else if (element.isNodeElement()) {
    VormElement parent;
    status = OkStatus();
    VormElement(element).getParent(parent, status);
    // The document element encloses everything: nothing encloses it.
    if (status.getCode() == kStatusNotAvailableHere) status = OkStatus();
    if (parent.isNull()) {
      status.setText(VormString(kNoLinkText));
      return;
    }
    VisitElementSource(status, parent);
  } else if (element.isFieldElement()) {
    VisitField(status, element);
  } else if (element.isConnectorElement()) {
    VisitOpen(status, element);
  } else {
    status = VormStatus(kStatusNotAvailable, kMsgNoSourceOfElement);
  }
}

void VisitSourceAtCursor(VormStatus& status) {
  status = OkStatus();
  // A log-in the user cancelled leaves the classes unread: that is what to
  // tell, as a cancelled operation (its own code speaks of remote reports).
  const VormStatus schemas = LoadDocumentSchemas();
  if (schemas.getCode() == kStatusRemoteReportNotPrepared) {
    status = VormStatus(kStatusCancelled, schemas.getText());
    return;
  }
  const int start = GetSelectionStart();
  VormElement element;
  VormStatus lookup;
  int mode = 0;
  GetElementAtCursor(element, lookup, 1, true, false, mode);
  if (lookup.isOk() && !element.isNull()) {
    VisitElementSource(status, element);
    if (NothingEncloses(status)) VisitTouchedCommand(status, start);
    return;
  }
  VisitMarkBeforeCursor(status, start);
}

}  // namespace vorm::generator
