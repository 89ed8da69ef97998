/*
 * Holds one typed value, compares and matches it, and turns it into text, alone or tied to an
 * attribute. type_ tells which data member counts; the setters clear the data before storing,
 * while the label lives apart and outlasts them. Comparisons demand equal types first and then
 * branch on the type, with text order left to CompareTextLocale. The attribute variant writes
 * "Name=value" items and reads them back one at a time, cutting each from the front of the
 * caller's string. Its mismatches and parse errors go to the error stream only, so a caller has to
 * look at the resulting type or attribute.
 */
#include "domains/value.h"

#include <cmath>
#include <iostream>
#include <utility>

#include "base/messageids.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "base/system/regexmatch.h"
#include "domains/textorder.h"

namespace {

constexpr double kTolerance = 0.0001;

void LogError(const char* text) { std::cerr << "*** Error in VormAttributeValue: " << text << std::endl; }
void LogWarning(const char* text) { std::cerr << "*** Warning in VormAttributeValue: " << text << std::endl; }

// The matcher reads an empty pattern as "the pattern compiled last", which
// would tie one comparison to another; an empty pattern is found everywhere.
// The matcher's pattern ends at its first line feed, so a pattern that
// begins with one is empty too.
bool PatternFound(const VormString& text, const VormString& pattern) {
  if (pattern.str().empty() || pattern.str().front() == '\n') return true;
  return MatchRegularExpression(text, pattern);
}

bool IsText(int type) { return type == VormValue::String || type == VormValue::Filename; }

}  // namespace

VormValue::VormValue(bool value) : type_(Boolean), boolean_(value) {}
VormValue::VormValue(double value) : type_(Number), number_(value) {}
VormValue::VormValue(const VormString& text, bool isFilename) : type_(isFilename ? Filename : String), text_(text) {}
VormValue::VormValue(VormString&& text, bool isFilename)
    : type_(isFilename ? Filename : String), text_(std::move(text)) {}
// A text without the file-name flag becomes a prompt, not a string.
VormValue::VormValue(const VormString& prompt) : type_(Prompt), text_(prompt) {}
VormValue::VormValue(const VormGraphic& graphic) : type_(Graphic), graphic_(graphic) {}
VormValue::VormValue(const VormValue& other) = default;
VormValue::~VormValue() = default;

VormValue& VormValue::operator=(const VormValue& other) {
  // Without this test a self-assignment would lose its data, since clearData would empty the
  // source before it is copied.
  if (this == &other) return *this;
  clearData();
  type_ = other.type_;
  boolean_ = other.boolean_;
  number_ = other.number_;
  text_ = other.text_;
  graphic_ = other.graphic_;
  // A value without label leaves the target's label as it was.
  if (other.label_) label_ = other.label_;
  return *this;
}

// Leaves type_ and label_ alone. Each caller therefore sets the type itself, and a label survives
// a change of value.
void VormValue::clearData() {
  boolean_ = false;
  number_ = 0.0;
  text_.clear();
  graphic_.reset();
}

void VormValue::setBoolean(bool value) {
  clearData();
  type_ = Boolean;
  boolean_ = value;
}

void VormValue::setNumber(double value) {
  clearData();
  type_ = Number;
  number_ = value;
}

void VormValue::setString(const VormString& text) {
  VormString copy(text);  // the text may be our own
  clearData();
  type_ = String;
  text_ = copy;
}

void VormValue::setFilename(const VormString& text) {
  // Copied first as in setString: the argument may refer to text_, which clearData empties.
  VormString copy(text);
  clearData();
  type_ = Filename;
  text_ = copy;
}

void VormValue::setPrompt(const VormString& text) {
  VormString copy(text);
  clearData();
  type_ = Prompt;
  text_ = copy;
}

void VormValue::setGraphic(const VormGraphic& graphic) {
  // The copy keeps the graphic alive if the argument refers to the one held here, which clearData
  // drops.
  VormGraphic copy(graphic);
  clearData();
  type_ = Graphic;
  graphic_ = copy;
}

// Values of different types are never equal, not even a string and a file name with the same text.
// Undefined values and prompts reach the default, so two prompts are equal whatever their texts.
bool VormValue::equals(const VormValue& other, bool ignoreCase) const {
  if (type_ != other.type_) return false;
  switch (type_) {
    case Boolean:
      return boolean_ == other.boolean_;
    case Number: {
      double d = static_cast<double>(number_) - static_cast<double>(other.number_);
      return d > -kTolerance && d < kTolerance;
    }
    case String:
    case Filename:
      return ignoreCase ? vorm::domains::CompareTextLocale(text_, other.text_, true) == 0 : text_ == other.text_;
    case Graphic:
      return getGraphic() == other.getGraphic();
    default:
      return true;
  }
}

// Different types have no order: this and the three operators below all answer false for them. A
// false a < b therefore does not imply a >= b.
bool VormValue::lessThan(const VormValue& other, bool ignoreCase) const {
  if (type_ != other.type_) return false;
  switch (type_) {
    case Boolean:
      return boolean_ != other.boolean_;
    case Number:
      // 1.0 against 2.0 gives -1, below -0.0001, so true; 1.0 against 1.00005 gives about
      // -0.00005, so false.
      return static_cast<double>(number_) - static_cast<double>(other.number_) < -kTolerance;
    case String:
    case Filename:
      return vorm::domains::CompareTextLocale(text_, other.text_, ignoreCase) < 0;
    default:
      return false;
  }
}

// Not the same as !(a > b): for values of different types, for two prompts and for two undefined
// values both are false.
bool VormValue::operator<=(const VormValue& other) const {
  if (type_ != other.type_) return false;
  switch (type_) {
    case Boolean:
      return boolean_ == other.boolean_;
    case Number:
      return static_cast<double>(number_) - static_cast<double>(other.number_) < kTolerance;
    case String:
    case Filename:
      return vorm::domains::CompareTextLocale(text_, other.text_, false) <= 0;
    // Graphics can only be equal or not, so <= and >= come down to equality, while < and > are
    // false.
    case Graphic:
      return getGraphic() == other.getGraphic();
    default:
      return false;
  }
}

bool VormValue::operator>(const VormValue& other) const {
  if (type_ != other.type_) return false;
  switch (type_) {
    case Boolean:
      return boolean_ != other.boolean_;
    case Number:
      return static_cast<double>(number_) - static_cast<double>(other.number_) > kTolerance;
    case String:
    case Filename:
      return vorm::domains::CompareTextLocale(text_, other.text_, false) > 0;
    default:
      return false;
  }
}

bool VormValue::operator>=(const VormValue& other) const {
  if (type_ != other.type_) return false;
  switch (type_) {
    case Boolean:
      return boolean_ == other.boolean_;
    case Number:
      // The tolerance works in favour of the left side: 1.0 against 1.00005 gives about -0.00005,
      // still above -0.0001, so true.
      return static_cast<double>(number_) - static_cast<double>(other.number_) > -kTolerance;
    case String:
    case Filename:
      return vorm::domains::CompareTextLocale(text_, other.text_, false) >= 0;
    case Graphic:
      return getGraphic() == other.getGraphic();
    default:
      return false;
  }
}

// The receiver is the value and the argument the pattern. Equal types compare directly, with texts
// searched as regular expressions; otherwise a string pattern is searched in a text made from the
// value.
bool VormValue::matches(const VormValue& pattern) const {
  // A prompt on either side matches everything, and this has to come before the type tests, which
  // would refuse a prompt against a number.
  if (type_ == Prompt || pattern.type_ == Prompt) return true;
  if (type_ == pattern.type_) {
    switch (type_) {
      case Boolean:
        return boolean_ == pattern.boolean_;
      case Number:
        // Exact on purpose of the match: 1.0 and 1.00005 are equal by == but do not match.
        return number_ == pattern.number_;
      case String:
      case Filename:
        // Decided before the search, so an empty text is refused even by an expression that could
        // match nothing, such as "a*".
        if (text_.isEmpty()) return pattern.text_.isEmpty();
        return PatternFound(text_, pattern.text_);
      case Graphic:
        return getGraphic() == pattern.getGraphic();
      default:
        return true;
    }
  }
  // From here on the types differ, and only a string can act as a pattern. The number 3.0 becomes
  // "3.000", in which the pattern "3" is found.
  if (pattern.type_ != String) return false;
  // These texts are not always those of toString(): a graphic gives its file name, and an
  // undefined value gives "UNDEFINED" without angle brackets. Changing them changes which patterns
  // match.
  VormString text;
  switch (type_) {
    case Boolean:
      text = boolean_ ? "TRUE" : "FALSE";
      break;
    case Number:
      text = FloatToString(number_);
      break;
    case Filename:
      text = text_;
      break;
    case Graphic:
      text = getGraphic().getFilename();
      break;
    default:
      text = "UNDEFINED";
      break;
  }
  return PatternFound(text, pattern.text_);
}

// Two strings that both parse as numbers compare by number, exactly and without tolerance, so
// "1.0" equals "1". If either is no number, or either value is not a string, the ordinary ==
// decides.
bool VormValue::numericEquals(const VormValue& other) const {
  if (type_ == String && other.type_ == String) {
    if (text_ == other.text_) return true;
    bool isNumberA = false;
    bool isNumberB = false;
    float a = ParseDecimal(text_, &isNumberA);
    float b = ParseDecimal(other.text_, &isNumberB);
    if (isNumberA && isNumberB) return a == b;
  }
  return *this == other;
}

// "9" is less than "10" here, although as text '9' sorts after '1'. "10" against "x" falls back to
// the text order, where '1' comes before 'x'.
bool VormValue::numericLess(const VormValue& other) const {
  if (type_ == String && other.type_ == String) {
    if (text_ == other.text_) return false;
    bool isNumberA = false;
    bool isNumberB = false;
    float a = ParseDecimal(text_, &isNumberA);
    float b = ParseDecimal(other.text_, &isNumberB);
    if (isNumberA && isNumberB) return a < b;
  }
  return *this < other;
}

// Ignores the types: the number 1 and the string "1.000" have the same text, though == calls them
// different.
bool VormValue::sameText(const VormValue& other) const { return toString() == other.toString(); }

// Compares version-like texts part by part as integers, on the text forms of both values, so the
// types need not agree.
bool VormValue::dottedLess(const VormValue& other) const {
  VormString first = toString();
  VormString second = other.toString();
  if (first == second) return false;
  // Each round cuts one part off both copies. "1.2" against "1.10" ties on 1 and is then decided
  // by 2 < 10.
  while (!first.isEmpty() && !second.isEmpty()) {
    VormString partA;
    VormString partB;
    SplitFirst(first, partA, '.');
    SplitFirst(second, partB, '.');
    // An empty part counts as 0, so "1..2" is read like "1.0.2".
    int a = partA.isEmpty() ? 0 : StringToInt(partA);
    int b = partB.isEmpty() ? 0 : StringToInt(partB);
    if (a < b) return true;
    if (b < a) return false;
  }
  // All shared parts were equal, so the text that still has parts left is the greater: "1.2" is
  // less than "1.2.1", but not the other way round.
  return !second.isEmpty();
}

VormString VormValue::toString() const {
  switch (type_) {
    case Boolean:
      return boolean_ ? "TRUE" : "FALSE";
    case Number:
      return FloatToString(number_);
    case String:
    case Filename:
    case Prompt:
      return text_;
    case Graphic:
      return "<ILLEGAL ATTRIBUTE TYPE>";
    default:
      return "<UNDEFINED>";
  }
}

// The short form of a value. Booleans shrink to one letter and a graphic gives its file name,
// where toString() has only a placeholder.
VormString VormValue::writeImage(VormStatus& status) const {
  status = OkStatus();
  switch (type_) {
    case Boolean:
      return boolean_ ? "T" : "F";
    case Number:
      // NaN and the infinities have no digits: their texts ("nan", "inf")
      // would read back as other numbers, so they are refused like a prompt.
      if (std::isfinite(number_)) return FloatToString(number_);
      break;
    case String:
    case Filename:
      return text_;
    case Graphic:
      return getGraphic().getFilename();
    default:
      break;
  }
  // Reached by prompts, undefined values and numbers without digits. An empty string value also
  // returns an empty text, but with an OK status, so only the status tells the two apart.
  status = VormStatus(kStatusUnwritableValue, "Value");
  return VormString();
}

// A label takes the place of the value in sorting and turns it into a string: the number 3
// labelled "three" sorts as the text "three". Without a label the copy keeps its type and data.
VormValue VormValue::getSortValue() const {
  VormValue copy(*this);
  if (label_) copy.setString(*label_);
  return copy;
}

// --- VormAttributeValue ---

VormAttributeValue::VormAttributeValue() : attribute_(VormAttribute::undefinedAttribute()) {}

// A mismatch is only reported. The value keeps its own type and is not converted, so a string
// given for a file-name attribute stays a string and differs from the file name that the text
// constructor would produce.
VormAttributeValue::VormAttributeValue(const VormAttribute& attribute, const VormValue& value)
    : VormValue(value), attribute_(attribute) {
  int want = attribute.getType();
  int have = value.getType();
  if (want == have) return;
  if (want == Filename && have == String)
    LogWarning("the attribute is of type FILENAME and the value is of type STRING");
  else
    LogError("the attribute and value are of different types");
}

VormAttributeValue::VormAttributeValue(const VormAttribute& attribute, bool value)
    : VormValue(value), attribute_(attribute) {
  if (attribute.getType() != Boolean) LogError("the value is not of type boolean");
}

VormAttributeValue::VormAttributeValue(const VormAttribute& attribute, double value)
    : VormValue(value), attribute_(attribute) {
  if (attribute.getType() != Number) LogError("the value is not of type number");
}

VormAttributeValue::VormAttributeValue(const VormAttribute& attribute, const VormString& text)
    : VormValue(text, false), attribute_(attribute) {
  // A file-name attribute is accepted without a message, yet the stored type is String in either
  // case.
  if (!IsText(attribute.getType())) LogError("the value is not of type STRING or FILENAME");
}

VormAttributeValue::VormAttributeValue(const VormAttribute& attribute, const VormGraphic& graphic)
    : VormValue(graphic), attribute_(attribute) {
  if (attribute.getType() != Graphic) LogError("the value is not of type graphic");
}

// With the text first, the attribute's type decides how the text is read. For a graphic or
// undefined type the attribute is kept but the value stays undefined.
VormAttributeValue::VormAttributeValue(const VormString& text, const VormAttribute& attribute) : attribute_(attribute) {
  switch (attribute.getType()) {
    case Boolean:
      // Only the first character counts, so both "T" from the short image and "TRUE" from
      // toString() read as true; "true" and the empty text read as false.
      setBoolean(!text.isEmpty() && text.c_str()[0] == 'T');
      break;
    case Number:
      setNumber(StringToFloat(text));
      break;
    case String:
      setString(text);
      break;
    case Filename:
      setFilename(text);
      break;
    case Graphic:
      LogError("Tried to set a graphic value using string constructor");
      break;
    default:
      LogError("Tried to set an undefined value");
      break;
  }
}

// Reads one "Name=value" item for the argument at the given position. The caller passes the same
// string with rising positions; on any failure the attribute stays the undefined one.
VormAttributeValue::VormAttributeValue(VormString& input, const KQ_TCollection<VormAttribute>& arguments, int position,
                                       bool unescape)
    : attribute_(VormAttribute::undefinedAttribute()) {
  VormString item;
  // The item leaves input before it is checked, so a bad item is used up too and the next call
  // starts at the following one.
  SplitFirst(input, item, ',');
  VormString name;
  if (!SplitFirst(item, name, '=')) {
    LogError("can't parse writeImage, no name specified");
    return;
  }
  // Catches an image with more items than the class has arguments, before ItemAt is asked for a
  // position past the end.
  if (position < 0 || static_cast<std::uint32_t>(position) >= arguments.Length()) {
    LogError("the object has more constructor arguments than its class");
    return;
  }
  const VormAttribute& argument = *arguments.ItemAt(static_cast<std::uint32_t>(position));
  if (argument.getName() != name) {
    std::string text = "the '" + name.str() + "' argument doesn't match the corresponding  argument of its class";
    LogError(text.c_str());
    return;
  }
  // Unescaping has to wait until both splits are done: "a\x2Cb" holds no comma while the item is
  // cut out and becomes "a,b" only here.
  VormString valueText = unescape ? UnescapeText(item) : item;
  *this = VormAttributeValue(valueText, argument);
}

VormAttributeValue::VormAttributeValue(const VormAttributeValue& other) = default;

VormAttributeValue& VormAttributeValue::operator=(const VormAttributeValue& other) {
  if (this == &other) return *this;
  // The rule for labels in the base assignment applies here too: the target's label stays when the
  // source has none.
  VormValue::operator=(other);
  attribute_ = other.attribute_;
  return *this;
}

VormAttributeValue::~VormAttributeValue() = default;

bool VormAttributeValue::operator==(const VormAttributeValue& other) const {
  return attribute_ == other.attribute_ && VormValue::operator==(other);
}

// Builds an item that the reading constructor takes back, and replaces whatever output held;
// separators between items are left to the caller.
void VormAttributeValue::writeImage(VormString& output, bool escape) const {
  std::string image = attribute_.getName().str();
  image.push_back('=');
  switch (getType()) {
    case Boolean:
      image += getBoolean() ? "T" : "F";
      break;
    case Number:
      image += FloatToString(getNumber()).str();
      break;
    case Graphic:
      image += getGraphic().getFilename().str();
      break;
    case String:
    case Filename:
      // Escaping turns "a,b" into "a\x2Cb". Unescaped, the comma would end the item early when a
      // list of items is read back.
      image += escape ? EscapeNonAlphanumeric(toString().c_str()).str() : toString().str();
      break;
    default:
      image += "UNDEFINED";
      break;
  }
  output = VormString(image);
}
