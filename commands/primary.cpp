/*
 * Turns the value parts of a command from stored text into objects, and those objects back into
 * text or into values. The reading constructors cut their fields off the front of the text they
 * are given, so several parts can be read one after another from one string. GeneralPrimary looks
 * at the first letter, lets the constant or the attribute reader do the work, and afterwards
 * forwards its calls to the object it holds. Failures travel in the status, so a returned text or
 * value counts only when the status is good. Reading an attribute also depends on the process-wide
 * rename pair.
 */
#include "commands/primary.h"

#include <cmath>

#include "base/messageids.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "domains/domainhandle.h"

Primary::~Primary() = default;

// Shared by the whole process and consulted by the AttributePrimary reader. An empty old name
// switches the renaming off, so it has to be emptied again once the commands are read.
VormString& SourceRenameFrom() {
  static VormString from;
  return from;
}

VormString& SourceRenameTo() {
  static VormString to;
  return to;
}

namespace {

// Takes the field before the next ":" (the whole text when there is none).
VormString TakeField(VormString& text) {
  VormString field;
  SplitFirst(text, field, ':');
  return field;
}

const LocatorHeadForm kAttributeHead{"AttributePrimary/2", "AttributePrimary/3", "AttributePrimary/4",
                                     "AttributePrimary/5", {true, false, "AttributePrimary/6", "AttributePrimary"}};

// Two paths match when both are empty or when their first steps are the same object in memory;
// steps that are merely alike do not match. Head is not asked for on an empty path.
bool SamePath(const RelationPath& a, const RelationPath& b) {
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() && b.IsEmpty();
  return &a.Head() == &b.Head();
}

}  // namespace

// --- ConstantPrimary ---

UniqueId ConstantPrimary::classId() {
  static const UniqueId id;
  return id;
}

ConstantPrimary::ConstantPrimary(VormStatus& status, VormString& text, bool fileName) {
  // Empty text becomes '\0', which no case takes, so it ends as an unreadable form.
  char letter = text.isEmpty() ? '\0' : text.c_str()[0];
  switch (letter) {
    case 'T':
    case 'F':
      // The field is taken only to move the text past its ":"; the letter alone decides the value.
      // From "T:N5:" this gives true and leaves "N5:".
      TakeField(text);
      value_ = VormValue(letter == 'T');
      status = OkStatus();
      return;
    case 'N': {
      text.removeLeading(1);
      VormString number = TakeField(text);
      // A bare "N" is refused, whereas a bare "S" below is a valid empty string.
      if (number.isEmpty()) {
        status = VormStatus(kStatusUnreadableForm, "ConstantPrimary");
        return;
      }
      value_ = VormValue(StringToFloat(number));
      status = OkStatus();
      return;
    }
    case 'S': {
      text.removeLeading(1);
      VormString escaped = TakeField(text);
      // The field is cut before it is unescaped, so an escaped ":" inside the string cannot end it
      // early.
      value_ = VormValue(escaped.isEmpty() ? VormString() : UnescapeText(escaped), fileName);
      status = OkStatus();
      return;
    }
    case 'G': {
      text.removeLeading(1);
      VormString name = TakeField(text);
      if (name.isEmpty()) {
        status = VormStatus(kStatusUnreadableForm, "ConstantPrimary");
        return;
      }
      // The image holds the name alone, so format and size are filled in here and do not survive
      // writing and reading.
      value_ = VormValue(VormGraphic(name, VormGraphic::Wmf, GraphicSize()));
      status = OkStatus();
      return;
    }
    default:
      status = VormStatus(kStatusUnreadableForm, "ConstantPrimary");
      return;
  }
}

bool ConstantPrimary::equals(const Primary& other) const {
  // The type is asked through typeId, so a GeneralPrimary holding a constant compares like the
  // constant itself. After the second test either both sides have a value or neither has.
  if (!(other.typeId() == classId()) || other.isConstant() != isConstant()) return false;
  return !value_ || other.getValue().equals(*value_, false);
}

// Bindings play no part. A constant without a value still reports success and gives the default
// VormValue.
VormValue ConstantPrimary::evaluate(VormStatus& status, const BindingStack&) const {
  status = OkStatus();
  return getValue();
}

VormValue ConstantPrimary::evaluateOn(VormStatus& status, const VormObject&, const BindingStack&) const {
  status = OkStatus();
  return getValue();
}

VormString ConstantPrimary::writeImage(VormStatus& status) const {
  status = OkStatus();
  VormValue value = getValue();
  switch (value.getType()) {
    case VormValue::Boolean:
      return value.getBoolean() ? "T" : "F";
    case VormValue::Number:
      // NaN and the infinities have no digits: their words would not read
      // back as the number.
      if (!std::isfinite(value.getNumber())) {
        status = VormStatus(kStatusUnwritableValue, "ConstantPrimary");
        return VormString();
      }
      return VormString("N" + FloatToString(value.getNumber()).str());
    case VormValue::String:
    case VormValue::Filename:
      // Escaping leaves no bare ":" in the text, which lets the reader cut the field at the first
      // one.
      return VormString("S" + EscapeNonAlphanumeric(value.toString().c_str()).str());
    case VormValue::Graphic: {
      // The name is written as it is: one holding ":" would be cut there.
      VormString name = value.getGraphic().getFilename();
      if (!NameReadsBack(name, ":")) {
        status = VormStatus(kStatusUnwritableValue, "ConstantPrimary");
        return VormString();
      }
      return VormString("G" + name.str());
    }
    default:
      status = VormStatus(kStatusUnwritableValue, "ConstantPrimary");
      return VormString();
  }
}

// Strings and file names are shown as they are, other values in their stored form, so true shows
// as "T".
VormString ConstantPrimary::writeText(VormStatus& status) const {
  VormValue value = getValue();
  if (value.getType() == VormValue::String || value.getType() == VormValue::Filename) {
    status = OkStatus();
    return value.toString();
  }
  return writeImage(status);
}

// --- AttributePrimary ---

UniqueId AttributePrimary::classId() {
  static const UniqueId id;
  return id;
}

AttributePrimary::AttributePrimary(const VormAttribute& attribute, const RelationPath& path,
                                   const VormClass& startClass, const VormString* sourceName)
    : attribute_(attribute), path_(path), class_(startClass) {
  if (sourceName != nullptr) sourceName_ = *sourceName;
}

AttributePrimary::AttributePrimary(VormStatus& status, VormString& text) {
  if (text.isEmpty() || text.c_str()[0] != 'A') {
    status = VormStatus(kStatusUnreadableForm, "AttributePrimary/1");
    return;
  }
  text.removeLeading(1);
  LocatorHead head;
  const bool read = ReadLocatorHead(text, kAttributeHead, head, status);
  // An empty source field leaves sourceName_ unset, which makes evaluateOn work on the object it
  // is given.
  if (head.source && !head.source->isEmpty()) {
    VormString source = *head.source;
    // Only a whole name is replaced: with "a" renamed to "b", the source "a" becomes "b" but "ab"
    // stays.
    if (!SourceRenameFrom().isEmpty() && source == SourceRenameFrom()) source = SourceRenameTo();
    sourceName_ = source;
  }
  // Class and path are stored before the result of the reading is tested, so a failed primary
  // keeps what the head could give.
  class_ = head.startClass;
  path_ = head.path;
  if (!read) return;
  // The attribute is looked up in the class at the end of the path, not in the start class.
  VormClass current = head.endClass;
  VormString name = TakeField(text);
  VormAttribute attribute = current.findAttribute(name, status);
  if (!status.isOk()) {
    // The lookup's own status gives way to one that names the attribute.
    status = VormStatus(kStatusUnusableArgument, "AttributePrimary: ", name);
    return;
  }
  attribute_ = attribute;
  status = OkStatus();
}

void AttributePrimary::setSource(const VormClass& cls, const VormString* sourceName) {
  class_ = cls;
  if (sourceName != nullptr)
    sourceName_ = *sourceName;
  else
    sourceName_.reset();
}

// A part must be present on both sides or missing on both before its contents are compared, so no
// empty optional is read.
bool AttributePrimary::equals(const Primary& other) const {
  if (!(other.typeId() == classId())) return false;
  if (hasAttribute() != other.hasAttribute() || (hasAttribute() && !(*attribute_ == other.getAttribute())))
    return false;
  if (hasPath() != other.hasPath() || (hasPath() && !SamePath(*path_, other.getPath()))) return false;
  if (hasClass() != other.hasClass() || (hasClass() && *class_ != other.getClass())) return false;
  if (hasSourceName() != other.hasSourceName() || (hasSourceName() && !(*sourceName_ == other.getSourceName())))
    return false;
  return true;
}

// Follows the path from the object and reads the attribute where it ends; without steps that is
// the object itself. The status must be good on entry, because the loop does not start on a bad
// one.
VormValue AttributePrimary::walk(VormStatus& status, VormObject object) const {
  if (path_) {
    std::uint32_t length = path_->Length();
    for (std::uint32_t i = 0; i < length && status.isOk(); ++i) {
      const VormRelation& step = path_->ItemAt(i);
      // This step changes the class under which the object is seen, not the object.
      if (step.getKind() == VormRelation::SuperclassIsA) continue;
      // One attribute value needs one object, so a step of another kind, such as an n-ary one,
      // fails.
      if (step.getKind() != VormRelation::Unary) {
        status = VormStatus(kStatusEvaluationFailed, "AttributePrimary");
        break;
      }
      object = object.getUnaryRelatedObject(step, status);
      // Checked after each step, so that an undefined object is not asked for the next step or the
      // attribute.
      if (status.isOk() && object.isUndefined()) status = VormStatus(kStatusNotAvailable, kMsgPathLeadsNowhere);
    }
  }
  if (!status.isOk() || !attribute_) {
    // An error from the path is kept; a missing attribute is reported only when nothing failed
    // before.
    if (status.isOk()) status = VormStatus(kStatusInvalidCommandPart, "AttributePrimary");
    return VormValue();
  }
  VormAttributeValue value = object.getAttributeValue(*attribute_, status);
  if (!status.isOk()) return VormValue();
  return value;
}

VormValue AttributePrimary::evaluate(VormStatus& status, const BindingStack& bindings) const {
  if (!sourceName_) return VormValue();
  status = OkStatus();
  VormObject object;
  if (!FindBoundObject(bindings, *sourceName_, getClass(), object, status)) return VormValue();
  if (object.isUndefined()) {
    status = VormStatus(kStatusNotAvailable, kMsgPathLeadsNowhere);
    return VormValue();
  }
  return walk(status, object);
}

VormValue AttributePrimary::evaluateOn(VormStatus& status, const VormObject& object,
                                       const BindingStack& bindings) const {
  status = OkStatus();
  // The given object counts only when there is no source name; otherwise the bound object is used
  // and the given one is ignored.
  if (!sourceName_) return walk(status, object);
  VormObject bound;
  if (!FindBoundObject(bindings, *sourceName_, getClass(), bound, status)) return VormValue();
  if (bound.isUndefined()) {
    status = VormStatus(kStatusNotAvailable, kMsgPathLeadsNowhere);
    return VormValue();
  }
  return walk(status, bound);
}

VormString AttributePrimary::writeImage(VormStatus& status) const {
  if (!attribute_ || !class_ || !path_) {
    status = VormStatus(kStatusInvalidCommandPart, "AttributePrimary");
    return VormString();
  }
  VormString source = getSourceName();
  VormString domain = class_->getDomain().getName();
  VormString cls = class_->getName();
  VormString attribute = attribute_->getName();
  // Names stand unescaped between the ":" marks, so one that would not read back is refused.
  // Source "p", domain "D", class "C" and attribute "x" give "Ap:D:C:", the steps and ":x".
  if (!NameReadsBack(source, ":") || !NameReadsBack(domain, ":") || !NameReadsBack(cls, ":") ||
      !NameReadsBack(attribute, ":")) {
    status = VormStatus(kStatusUnwritableValue, "AttributePrimary");
    return VormString();
  }
  VormString image("A" + source.str() + ":" + domain.str() + ":" + cls.str() + ":");
  // The unfinished image is returned with the failure status.
  if (!WritePathSteps(*path_, false, image, status, "AttributePrimary")) return image;
  image.append(":");
  image.append(attribute);
  status = OkStatus();
  return image;
}

VormString AttributePrimary::writeText(VormStatus& status) const {
  if (!attribute_) {
    status = VormStatus(kStatusInvalidCommandPart, "AttributePrimary");
    return VormString();
  }
  VormString text;
  if (path_ && !WritePathText(*path_, false, text, status, "AttributePrimary")) return text;
  text.append(attribute_->getName());
  status = OkStatus();
  return text;
}

// --- GeneralPrimary ---

GeneralPrimary::GeneralPrimary(VormStatus& status, VormString& text, bool fileName) {
  // The letter is only looked at, because the chosen reader expects to find it and removes it
  // itself.
  char letter = text.isEmpty() ? '\0' : text.c_str()[0];
  switch (letter) {
    case 'A':
      // The object stays held even when its reader fails, so success shows in the status and not
      // in isEmpty.
      held_ = std::make_unique<AttributePrimary>(status, text);
      break;
    case 'F':
    case 'G':
    case 'N':
    case 'S':
    case 'T':
      held_ = std::make_unique<ConstantPrimary>(status, text, fileName);
      break;
    default:
      status = VormStatus(kStatusUnreadableForm, "GeneralPrimary");
      break;
  }
}

GeneralPrimary::GeneralPrimary(const Primary& primary) : held_(primary.clone()) {}

GeneralPrimary::GeneralPrimary(const GeneralPrimary& other)
    : Primary(), held_(other.held_ ? other.held_->clone() : nullptr) {}

GeneralPrimary& GeneralPrimary::operator=(const GeneralPrimary& other) {
  // The clone is made before the old object is released.
  if (this != &other) held_.reset(other.held_ ? other.held_->clone() : nullptr);
  return *this;
}

// An empty primary equals nothing, not even another empty one.
bool GeneralPrimary::equals(const Primary& other) const { return held_ && held_->equals(other); }

// Passing on the held type lets the equals of a constant or attribute look through the wrapper.
UniqueId GeneralPrimary::typeId() const { return held_ ? held_->typeId() : DefaultUniqueId(); }

VormAttribute GeneralPrimary::getAttribute() const {
  return held_ ? held_->getAttribute() : VormAttribute::undefinedAttribute();
}

void GeneralPrimary::setValue(const VormValue& value) {
  if (held_) held_->setValue(value);
}
void GeneralPrimary::setAttribute(const VormAttribute& attribute) {
  if (held_) held_->setAttribute(attribute);
}
void GeneralPrimary::setPath(const RelationPath& path) {
  if (held_) held_->setPath(path);
}
void GeneralPrimary::setSource(const VormClass& cls, const VormString* sourceName) {
  if (held_) held_->setSource(cls, sourceName);
}

VormValue GeneralPrimary::evaluate(VormStatus& status, const BindingStack& bindings) const {
  if (!held_) {
    status = VormStatus(kStatusInvalidCommandPart, "GeneralPrimary");
    return VormValue();
  }
  return held_->evaluate(status, bindings);
}

VormValue GeneralPrimary::evaluateOn(VormStatus& status, const VormObject& object, const BindingStack& bindings) const {
  if (!held_) {
    status = VormStatus(kStatusInvalidCommandPart, "GeneralPrimary");
    return VormValue();
  }
  return held_->evaluateOn(status, object, bindings);
}

VormString GeneralPrimary::writeImage(VormStatus& status) const {
  if (!held_) {
    status = VormStatus(kStatusInvalidCommandPart, "GeneralPrimary");
    return VormString();
  }
  return held_->writeImage(status);
}

VormString GeneralPrimary::writeText(VormStatus& status) const {
  if (!held_) {
    status = VormStatus(kStatusInvalidCommandPart, "GeneralPrimary");
    return VormString();
  }
  return held_->writeText(status);
}
