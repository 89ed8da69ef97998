// Message boxes: the one family of modal boxes through which the add-in
// informs the user and asks yes-or-no questions. Every box has the caption
// of kMsgBoxCaption and the process's active window as its owner. Also two
// small conversions between a separated text and a list of texts.
#pragma once

#include <vector>

#include "base/vormstring.h"

// The message as text (for captions and dialog texts).
VormString LoadResourceCString(unsigned id);

// Each returns the answer (IDOK, IDYES, ...). `type` is the box's style
// bits, passed on unchanged; the help context is not used.
int ShowMessage(const char* text, unsigned type, int helpContext = -1);
int ShowResourceMessage(unsigned id, unsigned type, int helpContext = -1);
int ShowFormattedMessage(unsigned id, const char* insert1, unsigned type, int helpContext = -1);
int ShowFormattedMessage(unsigned id, const char* insert1, const char* insert2, unsigned type, int helpContext = -1);

// An information, warning or error box with the OK button.
int ShowInformation(const VormString& text);
int ShowInformation(unsigned id);
int ShowInformation(unsigned id, const VormString& insert1);
int ShowInformation(unsigned id, const VormString& insert1, const VormString& insert2);
int ShowWarning(const VormString& text);
int ShowWarning(unsigned id);
int ShowWarning(unsigned id, const VormString& insert1);
int ShowWarning(unsigned id, const VormString& insert1, const VormString& insert2);
int ShowError(const VormString& text);
int ShowError(unsigned id);
int ShowError(unsigned id, const VormString& insert1);
int ShowError(unsigned id, const VormString& insert1, const VormString& insert2);
// A question with Yes and No; true when the answer is Yes.
bool AskYesNo(const VormString& text);
bool AskYesNo(unsigned id);
bool AskYesNo(unsigned id, const VormString& insert1);
bool AskYesNo(unsigned id, const VormString& insert1, const VormString& insert2);

// The text of the first box shown since ForgetShownMessages that asked
// nothing (its only button OK); "" when none was. What a command that gave
// up told the user, for the command to tell its caller too.
VormString FirstShownMessage();
void ForgetShownMessages();

namespace vorm::base {

// The boxes this thread shows while a scope lives take the text of
// `captionId` as their caption instead of the add-in's (kMsgBoxCaption),
// which stays the caption when that text is empty. A component that shares
// the process with the add-in (the web-page generator) opens one around
// each of its calls, so that its boxes say whose they are.
class MessageCaptionScope {
 public:
  explicit MessageCaptionScope(unsigned captionId);
  ~MessageCaptionScope();
  MessageCaptionScope(const MessageCaptionScope&) = delete;
  MessageCaptionScope& operator=(const MessageCaptionScope&) = delete;

 private:
  unsigned outer_;
};

}  // namespace vorm::base

// Appends the pieces of `text` between separators to `array`, empty pieces
// included, then the rest. An empty separator splits nothing.
void SplitToStringArray(VormString text, std::vector<VormString>& array, const char* separator);
// Appends the elements to `target` with the separator between two of them.
void JoinStringArray(const std::vector<VormString>& array, VormString& target, const char* separator);
