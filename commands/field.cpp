/*
 * Turns a display command between its stored text, its readable text and the value it shows. The
 * reading constructor takes the stored parts off the front of the text in order and sets the
 * modifier last but for the trailing text, so a failed reading leaves a field for which isValid()
 * is false. writeImage, writeText and evaluate start with that check and rely on it when they
 * dereference the optional members. evaluate goes from the bound object along the path to the
 * object holding the attribute, reads the value there and hands it to the modifier. FieldImageText
 * works on the stored text alone and builds no Field.
 */
#include "commands/field.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "domains/domainhandle.h"

namespace {

// Superclass and unary steps are accepted because evaluate can follow them to a single object;
// another kind of step makes the field invalid. An empty path passes, and the attribute is then
// read from the bound object itself.
bool PathIsReadable(const RelationPath& path) {
  std::uint32_t length = path.Length();
  for (std::uint32_t i = 0; i < length; ++i) {
    int kind = path.ItemAt(i).getKind();
    if (kind != VormRelation::SuperclassIsA && kind != VormRelation::Unary) return false;
  }
  return true;
}

const LocatorHeadForm kFieldHead{"Field", "Field", "Field", "Field", {false, false, "Field", "Field"}};

}  // namespace

// The modifier is copied into a GeneralModifier the field owns. A null `trailingText` leaves the
// field without trailing text, which hasTrailingText() tells apart from an empty one.
Field::Field(const VormString& sourceName, const VormClass& cls, const VormAttribute& attribute,
             const RelationPath& path, const Modifier& modifier, const VormString* trailingText)
    : sourceName_(sourceName),
      class_(cls),
      attribute_(attribute),
      path_(path),
      modifier_(std::make_unique<GeneralModifier>(modifier)) {
  if (trailingText != nullptr) trailing_ = *trailingText;
}

Field::Field(VormStatus& status, const VormString& stored) {
  VormString text = stored;
  if (text.length() < 2 || (text.c_str()[0] != 'F' && text.c_str()[0] != 'X') || text.c_str()[1] != ':') {
    status = VormStatus(kStatusUnreadableForm, "Field");
    return;
  }
  // The letter is noted before it is cut off, since it alone carries kind 1: writeImage stores the
  // modifier behind an "X" with kind 0.
  bool xForm = text.c_str()[0] == 'X';
  text.removeLeading(2);
  LocatorHead head;
  const bool read = ReadLocatorHead(text, kFieldHead, head, status);
  sourceName_ = head.source;
  class_ = head.startClass;
  path_ = head.path;
  // Whatever the head gave is kept even when it could not be read in full, so the getters can
  // still show it; without a modifier the field stays invalid.
  if (!read) return;
  VormClass current = head.endClass;
  VormString name;
  if (!SplitFirst(text, name, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Field");
    return;
  }
  // The attribute is looked up in the class at the end of the path, not in the class of the bound
  // object.
  VormAttribute attribute = current.findAttribute(name, status);
  if (!status.isOk()) {
    status = VormStatus(kStatusUnknownAttribute, FormatResourceString(kMsgNoAttributeNamed, current.getName()), name);
    return;
  }
  attribute_ = attribute;
  VormString image;
  if (!SplitFirst(text, image, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Field");
    return;
  }
  // The attribute's type goes along because a string image on a boolean, number or graphic
  // attribute is read as a modifier of that type.
  auto modifier = std::make_unique<GeneralModifier>(status, image, attribute.getType());
  // A field whose format cannot be read is not usable: it stays invalid.
  if (!status.isOk() || modifier->isEmpty()) {
    if (status.isOk()) status = VormStatus(kStatusUnreadableForm, "GeneralModifier");
    return;
  }
  // This has to follow the reading, which sets the kind itself.
  if (xForm) modifier->setKind(1);
  modifier_ = std::move(modifier);
  // What is left is taken as it stands, further colons included. An empty rest counts as no
  // trailing text.
  if (!text.isEmpty()) trailing_ = text;
  status = OkStatus();
}

// The modifier has one owner, so a copy clones it; a field without a modifier copies to one
// without.
Field::Field(const Field& other)
    : sourceName_(other.sourceName_),
      class_(other.class_),
      attribute_(other.attribute_),
      path_(other.path_),
      modifier_(other.modifier_ ? std::make_unique<GeneralModifier>(*other.modifier_) : nullptr),
      trailing_(other.trailing_) {}

Field& Field::operator=(const Field& other) {
  if (this == &other) return *this;
  sourceName_ = other.sourceName_;
  class_ = other.class_;
  attribute_ = other.attribute_;
  path_ = other.path_;
  modifier_ = other.modifier_ ? std::make_unique<GeneralModifier>(*other.modifier_) : nullptr;
  trailing_ = other.trailing_;
  return *this;
}

Field::~Field() = default;

bool Field::isValid() const {
  return sourceName_ && class_ && attribute_ && path_ && modifier_ && !modifier_->isEmpty() && PathIsReadable(*path_);
}

void Field::setSource(const VormString& sourceName, const VormClass& cls) {
  sourceName_ = sourceName;
  class_ = cls;
}

void Field::setModifier(const Modifier& modifier) { modifier_ = std::make_unique<GeneralModifier>(modifier); }

void Field::setTrailingText(const VormString* text) {
  if (text != nullptr)
    trailing_ = *text;
  else
    trailing_.reset();
}

// For source "a", domain "d", class "c", an empty path, attribute "name" and a plain string
// modifier the parts join to "F:a:d:c::name:SAAA:". After a failure past the name checks the part
// written so far is returned, so the status has to be looked at before the text is used.
VormString Field::writeImage(VormStatus& status) const {
  if (!isValid()) {
    status = VormStatus(kStatusInvalidCommandPart, "Field");
    return VormString();
  }
  bool xForm = modifier_->getKind() == 1;
  VormString domain = class_->getDomain().getName();
  VormString cls = class_->getName();
  VormString attribute = attribute_->getName();
  // A colon inside one of these names would shift the parts behind it when the text is read again,
  // so such a field is refused.
  if (!NameReadsBack(*sourceName_, ":") || !NameReadsBack(domain, ":") || !NameReadsBack(cls, ":") ||
      !NameReadsBack(attribute, ":")) {
    status = VormStatus(kStatusUnwritableValue, "Field");
    return VormString();
  }
  VormString image(std::string(xForm ? "X:" : "F:") + sourceName_->str() + ":" + domain.str() + ":" + cls.str() + ":");
  if (!WritePathSteps(*path_, false, image, status, "Field")) return image;
  image.append(":");
  image.append(attribute);
  image.append(":");
  // The kind is cleared on a copy, so that writing leaves the field's own modifier unchanged.
  GeneralModifier modifier(*modifier_);
  if (xForm) modifier.setKind(0);
  VormString modifierImage = modifier.writeImage(status);
  if (!status.isOk()) return image;
  image.append(modifierImage);
  image.append(":");
  // Being the last part, the trailing text may hold colons and needs no check.
  if (trailing_) image.append(*trailing_);
  status = OkStatus();
  return image;
}

VormString Field::writeText(VormStatus& status) const {
  if (!isValid()) {
    status = VormStatus(kStatusInvalidCommandPart, "Field");
    return "<INVALID FIELD>";
  }
  VormString text("<" + sourceName_->str() + ".");
  if (!WritePathText(*path_, true, text, status, "Field")) return text;
  text.append(attribute_->getAlias());
  text.append(">");
  status = OkStatus();
  return text;
}

VormValue Field::evaluate(VormStatus& status, const BindingStack& bindings, const VormGraphic* graphic,
                          VormString& objectImage, bool formatted) const {
  if (!isValid()) {
    status = VormStatus(kStatusInvalidCommandPart, "Field");
    return VormValue();
  }
  const VormObject* bound = FindBoundObject(bindings, *sourceName_, *class_, status);
  if (bound == nullptr) return VormValue();
  // The bound object is read where its binding holds it; a path's steps
  // lead to objects of their own.
  VormObject reached;
  std::uint32_t length = path_->Length();
  for (std::uint32_t i = 0; i < length; ++i) {
    const VormRelation& step = path_->ItemAt(i);
    // A superclass step stays on the same object, so there is nothing to fetch.
    if (step.getKind() == VormRelation::SuperclassIsA) continue;
    if (step.getKind() != VormRelation::Unary) {
      status = VormStatus(kStatusEvaluationFailed, "Field");
      return VormValue();
    }
    // From the second related object on, `bound` points to `reached` itself; the call finishes on
    // the old object before the assignment replaces it.
    reached = bound->getUnaryRelatedObject(step, status);
    bound = &reached;
    if (!status.isOk()) return VormValue();
    if (reached.isUndefined()) {
      status = VormStatus(kStatusNotAvailable, kMsgPathLeadsNowhere);
      return VormValue();
    }
  }
  const VormObject& object = *bound;
  if (modifier_->getKind() != 0) {
    // A status of its own keeps a failure to write the object's image from failing the value.
    VormStatus imageStatus;
    objectImage = object.writeImage(imageStatus);
  }
  const bool picture = attribute_->getType() == VormValue::Graphic;
  if (picture && graphic == nullptr) {
    status = VormStatus(kStatusInvalidAttribute, "Field");
    return VormValue();
  }
  // Only the value is formatted: a text's comes without its attribute.
  const VormValue value = picture ? VormValue(object.getGraphicAttributeValue(*attribute_, *graphic, status))
                                  : object.getValue(*attribute_, status);
  if (!status.isOk() || !formatted) return value;
  return modifier_->format(status, value);
}

// "F:a:d:c:U=owner:name:SAA:" gives "a.owner.name"; with an empty path it gives "a.name". On a
// failure after the source was read, the name gathered so far is returned with the failing status.
VormString FieldImageText(VormStatus& status, const VormString& stored) {
  VormString text = stored;
  if (text.length() < 2 || (text.c_str()[0] != 'F' && text.c_str()[0] != 'X') || text.c_str()[1] != ':') {
    status = VormStatus(kStatusUnreadableForm, "Field");
    return VormString();
  }
  text.removeLeading(2);
  VormString source;
  if (!SplitFirst(text, source, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Field");
    return VormString();
  }
  VormString result = source;
  result.append(".");
  VormString skipped;
  // Domain and class are split off just to reach the path; they do not show in the name.
  if (!SplitFirst(text, skipped, ':') || !SplitFirst(text, skipped, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Field");
    return result;
  }
  VormString pathText;
  if (!SplitFirst(text, pathText, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Field");
    return result;
  }
  while (!pathText.isEmpty()) {
    VormString step;
    SplitFirst(pathText, step, '.');
    VormString letter;
    if (!SplitFirst(step, letter, '=')) {
      status = VormStatus(kStatusUnreadableForm, "Field");
      return result;
    }
    // Steps with another letter are passed over without a trace in the name.
    if (letter == "U") {
      result.append(step);
      result.append(".");
    }
  }
  VormString attribute;
  if (!SplitFirst(text, attribute, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Field");
    return result;
  }
  result.append(attribute);
  status = OkStatus();
  return result;
}
