/*
 * Pairs a numeric status code with a detail text and turns the two into messages for the user. The
 * detail text is resolved from its message number and stored when it is set, while the code's own
 * message is looked up again at each request, so only the latter follows a later change of the
 * loaded resources. The message-number overloads of the setters hand their finished text to the
 * plain-text ones. A message box shows the detail first and the code's message in brackets; the
 * one-line form puts the code's message first.
 */
#include "base/status.h"

#include <string>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "platform/win/messagebox.h"

namespace {

// The pieces run together in the order given with no separator, so callers supply their own
// spaces. The list holds pointers, which spares a copy of each piece; none may be null.
VormString Joined(std::initializer_list<const VormString*> pieces) {
  VormString text;
  for (const VormString* piece : pieces) text.append(*piece);
  return text;
}

// Message number of each code from 0 to 66.
const unsigned CodeMessages[] = {
    kMsgStatusOk, kMsgStatusNothingFurther, kMsgStatusInvalidInput, kMsgStatusFileRefused, kMsgStatusDocumentNotOpened,
    kMsgStatusNoActiveDocument, kMsgStatusSelectionRequired, kMsgStatusSelectionNotAllowed, kMsgStatusUnreadableFile,
    kMsgStatusCancelled, kMsgStatusInvalidList, kMsgStatusOutOfRange, kMsgStatusNothingFound, kMsgStatusEmpty,
    kMsgStatusDataNotRead, kMsgStatusDataNotWritten, kMsgStatusNotAvailableHere, kMsgStatusElementNotChanged,
    kMsgStatusInvalidCommand, kMsgStatusCommandNotBuilt, kMsgStatusTemplateNotRead, kMsgStatusInvalidDomainEntry,
    kMsgStatusInvalidCommandContext, kMsgStatusDocumentNotGenerated, kMsgStatusInvalidRepeatedSection,
    kMsgStatusInvalidMasterSection, kMsgStatusError, kMsgStatusEditorError, kMsgStatusItemNotRead,
    kMsgStatusInvalidField, kMsgStatusInvalidRow, kMsgStatusInvalidKey, kMsgStatusInvalidTable, kMsgStatusLineNotRead,
    kMsgStatusValueNotConverted, kMsgStatusUnreadableForm, kMsgStatusUnwritableValue, kMsgStatusUnknownAttribute,
    kMsgStatusUnusableArgument, kMsgStatusInvalidCommandPart, kMsgStatusEvaluationFailed, kMsgStatusInvalidClass,
    kMsgStatusSourceNotFound, kMsgStatusInvalidAttribute, kMsgStatusModifierMismatch, kMsgStatusInvalidRelation,
    kMsgStatusInvalidObject, kMsgStatusInvalidSet, kMsgStatusDomainNotCreated, kMsgStatusError, kMsgStatusError,
    kMsgStatusNotOfClass, kMsgStatusInvalidRequest, kMsgStatusUnknownClass, kMsgStatusRegionUnavailable,
    kMsgStatusValueNotBound, kMsgStatusInvalidLimit, kMsgStatusNoContext, kMsgStatusServerError,
    kMsgStatusWordProcessorError, kMsgStatusOperationFailed, kMsgStatusNotImplemented, kMsgStatusCommandFailed,
    kMsgStatusNotAvailable, kMsgStatusRemoteReportNotPrepared, kMsgStatusUnsupportedValueType, kMsgStatusExchangeFailed,
};
// The table is indexed by the code itself, so a new code needs its entry at the same position.
// This stops the build when the counts differ, but two entries swapped would still pass.
static_assert(sizeof CodeMessages / sizeof CodeMessages[0] == kStatusExchangeFailed + 1);

}  // namespace

VormStatus::VormStatus(int code, const VormString& text) : code_(code), text_(text) {}

VormStatus::VormStatus(int code, const VormString& a, const VormString& b) : code_(code), text_(Joined({&a, &b})) {}

VormStatus::VormStatus(int code, const VormString& a, const VormString& b, const VormString& c)
    : code_(code), text_(Joined({&a, &b, &c})) {}

VormStatus::VormStatus(int code, const VormString& a, const VormString& b, const VormString& c, const VormString& d)
    : code_(code), text_(Joined({&a, &b, &c, &d})) {}

// A number with no text anywhere leaves the detail text empty; the code is kept all the same.
VormStatus::VormStatus(int code, unsigned messageId) : code_(code), text_(LoadResourceString(messageId)) {}

VormStatus::VormStatus(int code, unsigned messageId, const VormString& insert1)
    : code_(code), text_(FormatResourceString(messageId, insert1)) {}

VormStatus::VormStatus(int code, unsigned messageId, const VormString& insert1, const VormString& insert2)
    : code_(code), text_(FormatResourceString(messageId, insert1, insert2)) {}

VormStatus::~VormStatus() {
  code_ = 0;
  text_.clear();
}

// A negative code turns into a very large unsigned number here, so -1 falls outside the table and
// gets the general error message.
VormString VormStatus::getCodeMessage() const { return StatusCodeMessage(static_cast<unsigned>(code_)); }

// Replaces the code alone: a detail text set earlier stays and is shown with the new code. The
// result is always true, as with the text setters.
bool VormStatus::setCode(int code) {
  code_ = code;
  return true;
}

bool VormStatus::setText(const VormString& text) {
  text_ = text;
  return true;
}

bool VormStatus::setText(unsigned messageId) { return setText(LoadResourceString(messageId)); }

bool VormStatus::setText(unsigned messageId, const VormString& insert1) {
  return setText(FormatResourceString(messageId, insert1));
}

bool VormStatus::setText(unsigned messageId, const VormString& insert1, const VormString& insert2) {
  return setText(FormatResourceString(messageId, insert1, insert2));
}

// Adds no space or line break before the new text.
bool VormStatus::appendText(const VormString& text) {
  text_.append(text);
  return true;
}

bool VormStatus::appendText(unsigned messageId) { return appendText(LoadResourceString(messageId)); }

bool VormStatus::appendText(unsigned messageId, const VormString& insert1) {
  return appendText(FormatResourceString(messageId, insert1));
}

bool VormStatus::appendText(unsigned messageId, const VormString& insert1, const VormString& insert2) {
  return appendText(FormatResourceString(messageId, insert1, insert2));
}

void VormStatus::show() const {
  VormString text = text_;
  text.append(' ');
  // The code's message goes in as an insert, and inserts are not scanned again, so a "%1" inside
  // it would appear as written.
  text.append(FormatResourceString(kMsgInBrackets, getCodeMessage()));
  ShowMessage(text.c_str(), MB_ICONWARNING | MB_OK);
}

VormString StatusCodeMessage(unsigned code) {
  // Taken from the table's size, so the range check follows when codes are added.
  constexpr unsigned count = sizeof CodeMessages / sizeof CodeMessages[0];
  return LoadResourceString(code < count ? CodeMessages[code] : kMsgStatusError);
}

VormString StatusLine(const VormStatus& status) {
  std::string text = status.getCodeMessage().str();
  if (status.getText().isEmpty()) return VormString(text);
  // One final full stop gives way to the colon: "Cancelled." with the detail "no file" becomes
  // "Cancelled: no file". Without a detail the full stop stays, because the function has already
  // returned.
  if (!text.empty() && text.back() == '.') text.pop_back();
  return VormString(text + ": " + status.getText().str());
}

// Built on the first call and kept until the program ends, so callers may hold the reference; all
// of them share the one object.
const VormStatus& OkStatus() {
  static const VormStatus ok;
  return ok;
}

const VormStatus& NotImplementedStatus() {
  // The detail is a literal, so it reads the same whether or not the resource library was loaded
  // at the first call.
  static const VormStatus notImplemented(kStatusNotImplemented,
                                         VormString("This method has not been implemented yet."));
  return notImplemented;
}
