/*
 * Loads or formats a text, then hands it to ShowBox, where the public Show and Ask functions all
 * meet. ShowBox picks the owner and caption, notes the text when the box asks nothing, and returns
 * the button pressed. Two pieces of state outlive a call: the noted text, one for the process
 * until ForgetShownMessages clears it, and the caption number, kept per thread and set by
 * MessageCaptionScope. The split and join functions at the end use neither.
 */
#include "base/messagebox.h"

#include <cstring>
#include <string>

#include "base/resources.h"
#include "platform/win/messagebox.h"
#include "platform/win/window.h"

namespace {

// The first box without a question since ForgetShownMessages (boxes are
// shown on the caller's thread).
std::string firstShown;

// The caption's message number of this thread's boxes; 0 for the add-in's.
thread_local unsigned captionId = 0;

// Looks the text up anew for each box, so a change of scope counts from the next box on. A number
// whose text is empty falls back to the add-in's caption.
VormString Caption() {
  VormString caption = captionId != 0 ? LoadResourceString(captionId) : VormString();
  return caption.isEmpty() ? MessageCaption() : caption;
}

// Every box ends here. The owner is made visible first: during a generation
// the word processor's window may be hidden, and a box must not wait behind
// an invisible owner.
int ShowBox(const char* text, unsigned type) {
  HWND owner = GetActiveWindow();
  if (owner != nullptr) ShowWindow(owner, SW_SHOW);
  // MB_OK is 0, so only the masked button bits can be compared with it: a warning's icon bits drop
  // out and leave 0, while a question leaves MB_YESNO. An empty text leaves firstShown empty, so
  // the next box can still take the place.
  if (firstShown.empty() && (type & MB_TYPEMASK) == MB_OK) firstShown = text;
  return MessageBoxA(owner, text, Caption().c_str(), type);
}

// A non-null insert2 requires insert1 as well, since both are then dereferenced. With neither, the
// text is loaded without a formatting step.
VormString Formatted(unsigned id, const VormString* insert1, const VormString* insert2) {
  if (insert2 != nullptr) return FormatResourceString(id, *insert1, *insert2);
  if (insert1 != nullptr) return FormatResourceString(id, *insert1);
  return LoadResourceString(id);
}

constexpr unsigned Information = MB_ICONINFORMATION | MB_OK;
constexpr unsigned Warning = MB_ICONWARNING | MB_OK;
constexpr unsigned Error = MB_ICONERROR | MB_OK;
constexpr unsigned Question = MB_ICONQUESTION | MB_YESNO;

}  // namespace

VormString LoadResourceCString(unsigned id) { return LoadResourceString(id); }

namespace vorm::base {

// Keeps the number it replaces, so scopes nest; each must end on the thread that opened it, in
// reverse order, because captionId is per thread.
MessageCaptionScope::MessageCaptionScope(unsigned id) : outer_(captionId) { captionId = id; }

MessageCaptionScope::~MessageCaptionScope() { captionId = outer_; }

}  // namespace vorm::base

VormString FirstShownMessage() { return VormString(firstShown); }

void ForgetShownMessages() { firstShown.clear(); }

// Null becomes an empty text here because ShowBox may assign it to a std::string, which must not
// be given null.
int ShowMessage(const char* text, unsigned type, int) { return ShowBox(text != nullptr ? text : "", type); }

int ShowResourceMessage(unsigned id, unsigned type, int) { return ShowBox(LoadResourceString(id).c_str(), type); }

int ShowFormattedMessage(unsigned id, const char* insert1, unsigned type, int) {
  return ShowBox(vorm::base::FormatMessageText(LoadResourceString(id), {insert1}).c_str(), type);
}

int ShowFormattedMessage(unsigned id, const char* insert1, const char* insert2, unsigned type, int) {
  return ShowBox(vorm::base::FormatMessageText(LoadResourceString(id), {insert1, insert2}).c_str(), type);
}

int ShowInformation(const VormString& text) { return ShowBox(text.c_str(), Information); }
int ShowInformation(unsigned id) { return ShowBox(Formatted(id, nullptr, nullptr).c_str(), Information); }
int ShowInformation(unsigned id, const VormString& a) { return ShowBox(Formatted(id, &a, nullptr).c_str(), Information); }
int ShowInformation(unsigned id, const VormString& a, const VormString& b) {
  return ShowBox(Formatted(id, &a, &b).c_str(), Information);
}

int ShowWarning(const VormString& text) { return ShowBox(text.c_str(), Warning); }
int ShowWarning(unsigned id) { return ShowBox(Formatted(id, nullptr, nullptr).c_str(), Warning); }
int ShowWarning(unsigned id, const VormString& a) { return ShowBox(Formatted(id, &a, nullptr).c_str(), Warning); }
int ShowWarning(unsigned id, const VormString& a, const VormString& b) {
  return ShowBox(Formatted(id, &a, &b).c_str(), Warning);
}

int ShowError(const VormString& text) { return ShowBox(text.c_str(), Error); }
int ShowError(unsigned id) { return ShowBox(Formatted(id, nullptr, nullptr).c_str(), Error); }
int ShowError(unsigned id, const VormString& a) { return ShowBox(Formatted(id, &a, nullptr).c_str(), Error); }
int ShowError(unsigned id, const VormString& a, const VormString& b) {
  return ShowBox(Formatted(id, &a, &b).c_str(), Error);
}

// False covers every result other than IDYES, a box that could not be shown included.
bool AskYesNo(const VormString& text) { return ShowBox(text.c_str(), Question) == IDYES; }
bool AskYesNo(unsigned id) { return ShowBox(Formatted(id, nullptr, nullptr).c_str(), Question) == IDYES; }
bool AskYesNo(unsigned id, const VormString& a) { return ShowBox(Formatted(id, &a, nullptr).c_str(), Question) == IDYES; }
bool AskYesNo(unsigned id, const VormString& a, const VormString& b) {
  return ShowBox(Formatted(id, &a, &b).c_str(), Question) == IDYES;
}

// Consumes its own copy of the text from the front. With ";", "a;;b" gives "a", "" and "b"; an
// empty text gives one empty piece. Earlier elements of the array stay.
void SplitToStringArray(VormString text, std::vector<VormString>& array, const char* separator) {
  const int length = separator != nullptr ? static_cast<int>(std::strlen(separator)) : 0;
  // An empty separator would be found again at the same place for ever.
  for (int at = length > 0 ? text.indexOf(separator) : -1; at >= 0; at = text.indexOf(separator)) {
    VormString piece;
    piece.assignSubstring(text, 0, at);
    array.push_back(piece);
    text.removeLeading(at + length);
  }
  array.push_back(text);
}

// Earlier text in the target stays and gets no separator after it: "x" joined with "a" and "b" by
// "," becomes "xa,b". An empty array changes nothing.
void JoinStringArray(const std::vector<VormString>& array, VormString& target, const char* separator) {
  for (size_t i = 0; i < array.size(); ++i) {
    if (i > 0) target.append(separator);
    target.append(array[i]);
  }
}
