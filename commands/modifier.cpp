/*
 * Reads, writes and applies the formats of displayed values. A GeneralModifier holds one concrete
 * modifier, chosen by the first letter of the stored image, and passes calls on to it. Reading
 * consumes the image from the front: the concrete modifier takes its tag and option letters, then
 * the holder takes two hex digits for the kind and, for some kinds, a text. A link holds a further
 * GeneralModifier, so the same reading runs nested inside it. Writing goes the opposite way and
 * reads its result back when a kind is stored. Booleans, numbers and strings are formatted to
 * text, while graphics and links return the value unchanged.
 */
#include "commands/modifier.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "base/messageids.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "commands/path.h"

namespace {

// In these lists a letter's position is the option's code: "U" at index 2 is the case that
// ApplyCase turns into upper case. Reordering or inserting letters would change the meaning of
// stored images.
constexpr char kCaseLetters[] = "ACUL";
constexpr char kFormLetters[] = "FIRW";
constexpr char kSizeLetters[] = "AS";
constexpr char kPunctuationLetters[] = "AN";
constexpr char kWhiteSpaceLetters[] = "AP";
constexpr char kLinkLetters[] = "ISP";

// Reads one option letter from the front of `text`; -1 when it is none of
// `letters`.
int TakeOption(VormString& text, const char* letters) {
  if (text.isEmpty()) return -1;
  const char* found = std::strchr(letters, text.c_str()[0]);
  // strchr also finds the terminating zero, so a zero character in the text would otherwise count
  // as a letter.
  if (found == nullptr || *found == '\0') return -1;
  text.removeLeading(1);
  return static_cast<int>(found - letters);
}

// Appends the letter of an option; false for a code without one.
bool PutOption(std::string& image, int code, const char* letters) {
  // The check also guards the index, as option codes can be set from outside without one.
  if (code < 0 || code >= static_cast<int>(std::strlen(letters))) return false;
  image.push_back(letters[code]);
  return true;
}

// Reads the tag and the options; false (kStatusUnreadableForm `who`) on a
// wrong letter.
bool ReadOptions(VormStatus& status, VormString& text, char tag, std::initializer_list<const char*> sets,
                 std::initializer_list<int*> options, const char* who) {
  if (text.isEmpty() || text.c_str()[0] != tag) {
    status = VormStatus(kStatusUnreadableForm, who);
    return false;
  }
  text.removeLeading(1);
  // Letter sets and targets are paired by position, so both lists need the same length and the
  // order of the image. "NIU" with the number modifier's lists sets the form to 1 and the case to
  // 2. Options read before a wrong letter keep their new values.
  auto option = options.begin();
  for (const char* letters : sets) {
    int code = TakeOption(text, letters);
    if (code < 0) {
      status = VormStatus(kStatusUnreadableForm, who);
      return false;
    }
    **option++ = code;
  }
  status = OkStatus();
  return true;
}

VormString WriteOptions(VormStatus& status, char tag, std::initializer_list<std::pair<int, const char*>> options,
                        const char* who) {
  // The options have to be listed in the order ReadOptions takes them. On a code without a letter
  // the part written so far is returned with the failing status.
  std::string image(1, tag);
  for (const auto& [code, letters] : options) {
    if (!PutOption(image, code, letters)) {
      status = VormStatus(kStatusUnwritableValue, who);
      return VormString(image);
    }
  }
  status = OkStatus();
  return VormString(image);
}

// Applies the case option; false for a code out of range.
bool ApplyCase(int letterCase, VormString& text) {
  // Code 0 leaves the text as it is. An unknown code leaves it unchanged too, but is reported to
  // the caller.
  switch (letterCase) {
    case 0:
      return true;
    case 1:
      text = InLetterCase(text, LetterCase::Title);
      return true;
    case 2:
      text = InLetterCase(text, LetterCase::Upper);
      return true;
    case 3:
      text = InLetterCase(text, LetterCase::Lower);
      return true;
    default:
      return false;
  }
}

// The number truncated toward zero, written without decimals. Numbers held
// at an integer's ends would show another value than the domain gave, so a
// number beyond 32 bits is written with all its digits; a number without
// digits (NaN, an infinity) is written as the number form writes it.
VormString WholeNumberText(double number) {
  if (!std::isfinite(number)) return FloatToString(number);
  const double whole = std::trunc(number);
  // The range is tested before the cast, because converting a double outside the range of int is
  // undefined. 3.9 gives 3 and -3.9 gives -3; 2147483648.5 goes on below and is written from its
  // double, cut at the point.
  if (whole > std::numeric_limits<int>::min() && whole < std::numeric_limits<int>::max())
    return IntToString(static_cast<int>(whole));
  VormString text = FloatToString(whole);
  const int point = text.indexOf('.');
  if (point >= 0) text.truncateAt(point);
  return text;
}

}  // namespace

Modifier::~Modifier() = default;

// A modifier that is not a link is its own value format and returns a copy of itself; LinkModifier
// overrides this.
GeneralModifier Modifier::getValueModifier() const { return GeneralModifier(*this); }

// --- GeneralModifier ---

GeneralModifier::GeneralModifier(VormStatus& status, VormString& text, int valueType) {
  // The letter is only looked at here, as the concrete constructor checks and removes it. An empty
  // text gives the zero character and ends in the default case.
  char letter = text.isEmpty() ? '\0' : text.c_str()[0];
  bool graphic = false;
  switch (letter) {
    case 'B':
      held_ = std::make_unique<BooleanModifier>(status, text);
      break;
    case 'G':
      held_ = std::make_unique<GraphicModifier>(status, text);
      graphic = true;
      break;
    case 'L':
      held_ = std::make_unique<LinkModifier>(status, text, valueType);
      break;
    case 'N':
      held_ = std::make_unique<NumberModifier>(status, text);
      break;
    case 'S': {
      // The string options are read first, so their letters are gone from the text whatever the
      // type. For a boolean, number or graphic value they are then dropped for a modifier of that
      // type, whose format would otherwise fail with kStatusModifierMismatch.
      auto string = std::make_unique<StringModifier>(status, text);
      if (!status.isOk()) break;
      switch (valueType) {
        case VormValue::Boolean:
          held_ = std::make_unique<BooleanModifier>(0);
          break;
        case VormValue::Number:
          held_ = std::make_unique<NumberModifier>(1, 0);
          break;
        case VormValue::String:
          held_ = std::move(string);
          break;
        case VormValue::Graphic:
          held_ = std::make_unique<GraphicModifier>(0, 0);
          graphic = true;
          break;
        default:
          status = VormStatus(kStatusUnreadableForm, "GeneralModifier");
          return;
      }
      break;
    }
    default:
      status = VormStatus(kStatusUnreadableForm, "GeneralModifier");
      return;
  }
  if (!status.isOk()) {
    // A modifier whose options were read halfway is dropped, so that a failed reading leaves the
    // holder empty.
    held_.reset();
    return;
  }
  held_->setText(VormString());
  held_->setKind(0);
  // A graphic image takes no kind digits. Inside a link they are left in the text for the link
  // itself: "LIGAA02" gives the link kind 2.
  if (graphic) return;
  const char* rest = text.c_str();
  // "SAA02Hi" reads as kind 2 with the text "Hi". Two characters are removed even if they are no
  // hex digits, and the kind then stays 0.
  if (text.length() >= 2 && rest[0] != ':' && rest[1] != ':') {
    unsigned kind = 0;
    char digits[3] = {rest[0], rest[1], '\0'};
    std::sscanf(digits, "%x", &kind);
    text.removeLeading(2);
    held_->setKind(static_cast<int>(kind));
    // Kinds whose low three bits are 2, such as 2 and 10, carry a text. It has to be two
    // characters or longer and takes the whole rest.
    if (text.length() >= 2 && text.c_str()[0] != ':' && (kind & 7) == 2) {
      held_->setText(text);
      text.clear();
    }
  }
}

// The holder owns a clone, so later changes to the modifier passed in do not reach it.
GeneralModifier::GeneralModifier(const Modifier& modifier) : held_(modifier.clone()) {}

GeneralModifier::GeneralModifier(const GeneralModifier& other)
    : Modifier(), held_(other.held_ ? other.held_->clone() : nullptr) {}

GeneralModifier& GeneralModifier::operator=(const GeneralModifier& other) {
  if (this != &other) held_.reset(other.held_ ? other.held_->clone() : nullptr);
  return *this;
}

GeneralModifier::~GeneralModifier() = default;

UniqueId GeneralModifier::typeId() const { return held_ ? held_->typeId() : DefaultUniqueId(); }
GeneralModifier GeneralModifier::getValueModifier() const {
  return held_ ? held_->getValueModifier() : GeneralModifier();
}
// On an empty holder this and the setters below do nothing and report nothing.
void GeneralModifier::setText(const VormString& text) {
  if (held_) held_->setText(text);
}
void GeneralModifier::setCase(int value) {
  if (held_) held_->setCase(value);
}
void GeneralModifier::setNumberForm(int value) {
  if (held_) held_->setNumberForm(value);
}
void GeneralModifier::setPunctuation(int value) {
  if (held_) held_->setPunctuation(value);
}
void GeneralModifier::setWhiteSpace(int value) {
  if (held_) held_->setWhiteSpace(value);
}
void GeneralModifier::setSizeMode(int value) {
  if (held_) held_->setSizeMode(value);
}
void GeneralModifier::setLinkKind(int value) {
  if (held_) held_->setLinkKind(value);
}
void GeneralModifier::setValueModifier(const GeneralModifier& modifier) {
  if (held_) held_->setValueModifier(modifier);
}
void GeneralModifier::setKind(int kind) {
  if (held_) held_->setKind(kind);
}

VormString GeneralModifier::writeImage(VormStatus& status) const {
  if (!held_) {
    status = VormStatus(kStatusInvalidCommandPart, "GeneralModifier");
    return VormString();
  }
  VormString image = held_->writeImage(status);
  if (!status.isOk()) return image;
  int kind = held_->getKind();
  // Kind 0 is stored by leaving the suffix out, which the reader takes as 0.
  if (kind == 0) return image;
  VormString text = held_->getText();
  bool textStored = (kind & 7) == 2 && !text.isEmpty();
  char digits[16];
  // Two digits are the least written, to match the two the reader takes: kind 2 gives "02". Kind
  // 256 would give "100" and is refused below.
  std::snprintf(digits, sizeof digits, "%.2x", static_cast<unsigned>(kind));
  std::string suffix = digits;
  if (textStored) suffix += text.str();
  const std::string& written = image.str();
  VormString full = image;
  if (written.size() < suffix.size() || written.compare(written.size() - suffix.size(), suffix.size(), suffix) != 0)
    full.append(suffix.c_str());
  // Nothing is stored that the reader would not give back: a kind beyond
  // two hex digits, a text it would cut or skip, a kind it would take as
  // the link's value format's.
  VormStatus probeStatus;
  // Reading consumes its text, so the probe works on a text of its own and `full` stays whole for
  // the return.
  VormString probeText = full;
  // The type String keeps an "S" image a string modifier; another type would swap it. Refused here
  // are, for instance, kind 2 with the one-character text "x", which the reader skips, and kind 2
  // on a link over a boolean format, where the digits would go to the boolean.
  GeneralModifier probe(probeStatus, probeText, VormValue::String);
  // A field's modifier image ends at the first ":".
  if (kind < 0 || kind > 255 || !NameReadsBack(full, ":") || !probeStatus.isOk() || probe.getKind() != kind ||
      !(probe.getText() == (textStored ? text : VormString()))) {
    status = VormStatus(kStatusUnwritableValue, "GeneralModifier");
    return image;
  }
  return full;
}

VormValue GeneralModifier::format(VormStatus& status, const VormValue& value) const {
  if (!held_) {
    status = VormStatus(kStatusInvalidCommandPart, "GeneralModifier");
    return value;
  }
  return held_->format(status, value);
}

// --- BooleanModifier ---

UniqueId BooleanModifier::classId() {
  // Built on the first call and the same object on later ones, so it can serve as the identity of
  // the class.
  static const UniqueId id;
  return id;
}

// The status set by ReadOptions is the result; GeneralModifier drops the object when it is a
// failure.
BooleanModifier::BooleanModifier(VormStatus& status, VormString& text) {
  ReadOptions(status, text, 'B', {kCaseLetters}, {&case_}, "BooleanModifier");
}

VormString BooleanModifier::writeImage(VormStatus& status) const {
  return WriteOptions(status, 'B', {{case_, kCaseLetters}}, "BooleanModifier");
}

VormValue BooleanModifier::format(VormStatus& status, const VormValue& value) const {
  // On a failure the value comes back unformatted, so a caller has to look at the status to tell
  // the two apart.
  if (value.getType() != VormValue::Boolean) {
    status = VormStatus(kStatusModifierMismatch, "BooleanModifier");
    return value;
  }
  VormString text = value.getBoolean() ? "true" : "false";
  if (!ApplyCase(case_, text)) {
    status = VormStatus(kStatusNotAvailable, "BooleanModifier");
    return value;
  }
  status = OkStatus();
  return VormValue(text, false);
}

// --- NumberModifier ---

UniqueId NumberModifier::classId() {
  static const UniqueId id;
  return id;
}

NumberModifier::NumberModifier(VormStatus& status, VormString& text) {
  ReadOptions(status, text, 'N', {kFormLetters, kCaseLetters}, {&form_, &case_}, "NumberModifier");
}

VormString NumberModifier::writeImage(VormStatus& status) const {
  return WriteOptions(status, 'N', {{form_, kFormLetters}, {case_, kCaseLetters}}, "NumberModifier");
}

VormValue NumberModifier::format(VormStatus& status, const VormValue& value) const {
  if (value.getType() != VormValue::Number) {
    status = VormStatus(kStatusModifierMismatch, "NumberModifier");
    return value;
  }
  double number = value.getNumber();
  VormString text;
  // Forms 2 and 3 are formatted alike: the number is truncated toward zero but written by
  // FloatToString. Form 1 goes through WholeNumberText, which cuts off decimals.
  switch (form_) {
    case 0:
      text = FloatToString(number);
      break;
    case 1:
      text = WholeNumberText(number);
      break;
    case 2:
    case 3:
      text = FloatToString(std::isfinite(number) ? std::trunc(number) : number);
      break;
    default:
      status = VormStatus(kStatusNotAvailable, "NumberModifier");
      return value;
  }
  if (!ApplyCase(case_, text)) {
    status = VormStatus(kStatusNotAvailable, "NumberModifier");
    return value;
  }
  status = OkStatus();
  return VormValue(text, false);
}

// --- GraphicModifier ---

UniqueId GraphicModifier::classId() {
  static const UniqueId id;
  return id;
}

// The size letter comes before the case letter, and the writer below keeps that order.
GraphicModifier::GraphicModifier(VormStatus& status, VormString& text) {
  ReadOptions(status, text, 'G', {kSizeLetters, kCaseLetters}, {&size_, &case_}, "GraphicModifier");
}

VormString GraphicModifier::writeImage(VormStatus& status) const {
  return WriteOptions(status, 'G', {{size_, kSizeLetters}, {case_, kCaseLetters}}, "GraphicModifier");
}

// Neither the type nor the options are looked at here; the picture passes through as it came.
VormValue GraphicModifier::format(VormStatus& status, const VormValue& value) const {
  status = OkStatus();
  return value;
}

// --- StringModifier ---

UniqueId StringModifier::classId() {
  static const UniqueId id;
  return id;
}

StringModifier::StringModifier(VormStatus& status, VormString& text) {
  if (!ReadOptions(status, text, 'S', {kCaseLetters, kPunctuationLetters}, {&case_, &punctuation_}, "StringModifier"))
    return;
  // The white-space letter is optional.
  int whiteSpace = TakeOption(text, kWhiteSpaceLetters);
  whiteSpace_ = whiteSpace < 0 ? 0 : whiteSpace;
}

VormString StringModifier::writeImage(VormStatus& status) const {
  return WriteOptions(status, 'S',
                      {{case_, kCaseLetters}, {punctuation_, kPunctuationLetters}, {whiteSpace_, kWhiteSpaceLetters}},
                      "StringModifier");
}

VormValue StringModifier::format(VormStatus& status, const VormValue& value) const {
  if (value.getType() != VormValue::String) {
    status = VormStatus(kStatusModifierMismatch, "StringModifier");
    return value;
  }
  // Checked before any work on the text; the case code is checked by ApplyCase.
  if (punctuation_ < 0 || punctuation_ > 1 || whiteSpace_ < 0 || whiteSpace_ > 1) {
    status = VormStatus(kStatusNotAvailable, "StringModifier");
    return value;
  }
  VormString text = value.toString();
  if (text.str().find("\r\n") != std::string::npos) text = RemoveLineFeedsAfterReturns(text);
  if (punctuation_ == 1) text = BlankPunctuation(text);
  if (!ApplyCase(case_, text)) {
    status = VormStatus(kStatusNotAvailable, "StringModifier");
    return value;
  }
  // Comes after the punctuation step, so that blanks left by it are collapsed as well.
  if (whiteSpace_ == 1) text = CollapseWhiteSpace(text);
  status = OkStatus();
  return VormValue(std::move(text), false);
}

// --- LinkModifier ---

UniqueId LinkModifier::classId() {
  static const UniqueId id;
  return id;
}

LinkModifier::LinkModifier(const Modifier& valueModifier, int linkKind)
    : link_(linkKind), value_(std::make_unique<GeneralModifier>(valueModifier)) {}

LinkModifier::LinkModifier(VormStatus& status, VormString& text, int valueType) {
  if (text.isEmpty() || text.c_str()[0] != 'L') {
    status = VormStatus(kStatusUnreadableForm, "LinkModifier");
    return;
  }
  text.removeLeading(1);
  link_ = TakeOption(text, kLinkLetters);
  if (link_ < 0) {
    // -1 is no link kind, so the member goes back to 0 before the failure is reported.
    link_ = 0;
    status = VormStatus(kStatusUnreadableForm, "LinkModifier");
    return;
  }
  // The value format reads everything it can, kind digits and text included: in "LIBA02abc" the
  // boolean format gets kind 2 and "abc", and the link keeps kind 0. `valueType` goes along so
  // that an "S" image fits the attribute. The status left by this reading is the link's result.
  value_ = std::make_unique<GeneralModifier>(status, text, valueType);
}

// Copies the base part, and with it the link's own kind and text, and clones the value format.
LinkModifier::LinkModifier(const LinkModifier& other)
    : Modifier(other),
      link_(other.link_),
      value_(other.value_ ? std::make_unique<GeneralModifier>(*other.value_) : nullptr) {}

LinkModifier& LinkModifier::operator=(const LinkModifier& other) {
  if (this == &other) return *this;
  Modifier::operator=(other);
  link_ = other.link_;
  value_ = other.value_ ? std::make_unique<GeneralModifier>(*other.value_) : nullptr;
  return *this;
}

LinkModifier::~LinkModifier() = default;

// Gives the format held inside, unlike other modifiers, which return themselves. Without one the
// result is an empty GeneralModifier.
GeneralModifier LinkModifier::getValueModifier() const { return value_ ? *value_ : GeneralModifier(); }

void LinkModifier::setValueModifier(const GeneralModifier& modifier) {
  value_ = std::make_unique<GeneralModifier>(modifier);
}

VormString LinkModifier::writeImage(VormStatus& status) const {
  std::string image = "L";
  if (!PutOption(image, link_, kLinkLetters)) {
    status = VormStatus(kStatusUnwritableValue, "LinkModifier");
    return VormString(image);
  }
  if (!value_) {
    status = VormStatus(kStatusUnwritableValue, "LinkModifier");
    return VormString(image);
  }
  // The inner image brings its own kind digits and text. Its status is left as the link's result,
  // so a value format that cannot be written makes the link fail too.
  VormString inner = value_->writeImage(status);
  image += inner.str();
  return VormString(image);
}

// The held value format is not applied here; a caller reaches it through getValueModifier().
VormValue LinkModifier::format(VormStatus& status, const VormValue& value) const {
  status = OkStatus();
  return value;
}
