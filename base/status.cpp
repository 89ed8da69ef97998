#include "base/status.h"

#include "base/messagebox.h"
#include "base/resources.h"
#include "platform/win/messagebox.h"

namespace {

VormString Joined(std::initializer_list<const VormString*> pieces) {
  VormString text;
  for (const VormString* piece : pieces) text.append(*piece);
  return text;
}

// Message number of each code from 0 to 66.
const unsigned CodeMessages[] = {
    40518, 40498, 40514, 40515, 40485, 40497, 40502, 40500, 40513, 40517, 40464, 40482, 40507, 40506,
    40510, 40486, 40478, 40465, 40512, 40508, 40494, 40467, 40468, 40520, 40516, 40495, 40524, 40501,
    40477, 40474, 40475, 40473, 40472, 40469, 40492, 40471, 40525, 40491, 40490, 40488, 40476, 40487,
    40483, 40499, 40496, 40521, 40504, 40470, 40484, 40524, 40524, 40511, 40466, 40522, 40503, 40505,
    40519, 40493, 40481, 40479, 40480, 40509, 40523, 40489, 40624, 57649, 57650,
};

}  // namespace

VormStatus::VormStatus(int code, const VormString& text) : code_(code), text_(text) {}

VormStatus::VormStatus(int code, const VormString& a, const VormString& b) : code_(code), text_(Joined({&a, &b})) {}

VormStatus::VormStatus(int code, const VormString& a, const VormString& b, const VormString& c)
    : code_(code), text_(Joined({&a, &b, &c})) {}

VormStatus::VormStatus(int code, const VormString& a, const VormString& b, const VormString& c, const VormString& d)
    : code_(code), text_(Joined({&a, &b, &c, &d})) {}

VormStatus::VormStatus(int code, unsigned messageId) : code_(code), text_(LoadResourceString(messageId)) {}

VormStatus::VormStatus(int code, unsigned messageId, const VormString& insert1)
    : code_(code), text_(FormatResourceString(messageId, insert1)) {}

VormStatus::VormStatus(int code, unsigned messageId, const VormString& insert1, const VormString& insert2)
    : code_(code), text_(FormatResourceString(messageId, insert1, insert2)) {}

VormStatus::~VormStatus() {
  code_ = 0;
  text_.clear();
}

VormString VormStatus::getCodeMessage() const { return StatusCodeMessage(static_cast<unsigned>(code_)); }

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
  text.append(FormatResourceString(40007, getCodeMessage()));
  ShowMessage(text.c_str(), MB_ICONWARNING | MB_OK);
}

VormString StatusCodeMessage(unsigned code) {
  constexpr unsigned count = sizeof CodeMessages / sizeof CodeMessages[0];
  return LoadResourceString(code < count ? CodeMessages[code] : 40524);
}

const VormStatus& OkStatus() {
  static const VormStatus ok;
  return ok;
}

const VormStatus& NotImplementedStatus() {
  static const VormStatus notImplemented(61, VormString("This method has not been implemented yet."));
  return notImplemented;
}
