/*
 * Implements objects as values: a VormObject owns a VormAbstractObject, clones it when copied, and
 * gets values and related objects from a domain, a script or a relation evaluator. The text
 * "domain:class:rest" is an object's stored form, written by writeImage and read back by the image
 * constructor and ParseObjectImage. When an object of an external domain is asked for something of
 * a class in a non-external one, localObject first makes a matching object of that class. Identity
 * is the class plus the ordered constructor arguments, on which comparison, hashing and images
 * rest. File names are converted against the process-wide current document, which has to be set
 * beforehand.
 */
#include "domains/object.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/messageids.h"
#include "base/stringfunctions.h"
#include "base/system/paths.h"
#include "domains/classdefinition.h"
#include "domains/domain.h"
#include "domains/scriptrunner.h"

namespace {

// `folder` is derived from `path`; SetCurrentDocumentPath changes the two together.
struct CurrentDocument {
  VormString path;
  VormString folder;
};

CurrentDocument& Current() {
  static CurrentDocument current;
  return current;
}

bool IsUndefinedAttribute(const VormAttribute& attribute) {
  return attribute == VormAttribute::undefinedAttribute() && attribute.getType() == 12;
}

// Reads items against one argument list; false when an item does not match.
bool ReadItems(VormString rest, const KQ_TCollection<VormAttribute>& arguments,
               KQ_TCollection<VormAttributeValue>& items) {
  // Each item takes its own text off the front of `rest`, which is what ends the loop. `rest` is a
  // copy, so after a failure the caller can try the same text against another argument list; the
  // items read before the mismatch stay in `items`.
  for (int position = 0;; ++position) {
    VormAttributeValue item(rest, arguments, position, 1);
    if (IsUndefinedAttribute(item.attribute())) return false;
    items.Append(item);
    if (rest.isEmpty()) return true;
  }
}

// An item that the image reader would cut apart cannot be stored: the
// reader parts items at ",", a name from its value at "=" and the image's
// fields at ":", and a picture's file name is written unescaped.
bool ItemReadsBack(const VormAttributeValue& item) {
  if (ContainsAnyOf(item.attribute().getName(), ",=:")) return false;
  return !(item.getType() == VormValue::Graphic && ContainsAnyOf(item.getGraphic().getFilename(), ","));
}

VormString JoinItems(const KQ_TCollection<VormAttributeValue>& items, bool escape) {
  std::string text;
  for (std::uint32_t i = 0; i < items.Length(); ++i) {
    if (i > 0) text.push_back(',');
    VormString image;
    items.ItemAt(i)->writeImage(image, escape);
    text += image.str();
  }
  return VormString(text);
}

// "domain:class:" and the rest: an object's image, written in one piece.
VormString ObjectImage(const VormString& domainName, const VormString& className, const VormString& rest) {
  std::string image;
  // The 2 stands for the two colons: "Folvan", "File" and a rest of 10 characters need 6 + 4 + 10
  // + 2 = 22.
  image.reserve(domainName.str().size() + className.str().size() + rest.str().size() + 2);
  image.append(domainName.str()).append(1, ':').append(className.str()).append(1, ':').append(rest.str());
  return VormString(image);
}

// Only the log line differs from caller to caller; the status is the same one, so an undefined
// object can be recognised whichever method was called.
void ReportUndefined(const char* line, VormStatus& status) {
  std::cerr << line << std::endl;
  status = VormStatus(kStatusNotAvailable, kMsgUndefinedObject);
}

}  // namespace

namespace vorm::domains {

namespace {
// Must be in capitals: the comparisons below raise only the other text.
constexpr std::string_view kPasswordName = "PASSWORD";
}  // namespace

// The word may stand anywhere in the name, so "DbPassword2" is secret too; IsPasswordName, by
// contrast, wants the whole name to match.
bool IsSecretName(std::string_view name) { return MentionsPasswordName(name); }

bool IsPasswordName(const VormString& name) { return ToUpper(name) == kPasswordName.data(); }

bool MentionsPasswordName(std::string_view text) {
  // std::toupper is undefined for negative values other than EOF, which a plain char above 127 can
  // be; hence the cast.
  auto sameLetter = [](char c, char upper) { return std::toupper(static_cast<unsigned char>(c)) == upper; };
  return std::search(text.begin(), text.end(), kPasswordName.begin(), kPasswordName.end(), sameLetter) != text.end();
}

}  // namespace vorm::domains

// --- VormAbstractObject ---

VormAbstractObject::VormAbstractObject(const VormAbstractObject& other) {
  // An object with neither a failure nor cached arguments has no Rare block, and its copy then
  // gets none. Otherwise the status and the cache are duplicated, so the two objects share
  // nothing.
  if (!other.rare_) return;
  if (other.rare_->status) rare().status = std::make_unique<VormStatus>(*other.rare_->status);
  if (other.rare_->cache)
    rare().cache = std::make_unique<KQ_TUnboundedCollection<VormAttributeValue>>(*other.rare_->cache);
}

// The status goes first, and setStatus may already free the block; rare() makes it again if there
// is a cache to copy. The last step frees a block that was left empty.
VormAbstractObject& VormAbstractObject::operator=(const VormAbstractObject& other) {
  if (this == &other) return *this;
  setStatus(other.getStatus());
  if (other.rare_ && other.rare_->cache)
    rare().cache = std::make_unique<KQ_TUnboundedCollection<VormAttributeValue>>(*other.rare_->cache);
  else if (rare_)
    rare_->cache.reset();
  dropRareIfEmpty();
  return *this;
}

VormAbstractObject::~VormAbstractObject() = default;

// Makes the block on demand, so call it only to store something. Readers test rare_ instead, which
// keeps ordinary objects small.
VormAbstractObject::Rare& VormAbstractObject::rare() {
  if (!rare_) rare_ = std::make_unique<Rare>();
  return *rare_;
}

// Keeps the rule that a block exists only while it holds a status or a cache.
void VormAbstractObject::dropRareIfEmpty() {
  if (rare_ && !rare_->status && !rare_->cache) rare_.reset();
}

// A good status is stored as the absence of one, so only a status other than OkStatus() costs
// memory.
void VormAbstractObject::setStatus(const VormStatus& status) {
  if (!(status == OkStatus()))
    rare().status = std::make_unique<VormStatus>(status);
  else if (rare_)
    rare_->status.reset();
  dropRareIfEmpty();
}

// The reference to a stored status ends at the next setStatus or assignment; copy it to keep it
// longer.
const VormStatus& VormAbstractObject::getStatus() const {
  return rare_ && rare_->status ? *rare_->status : OkStatus();
}

// Joins the constructor arguments with commas, unescaped, so the result is meant for people and
// not for reading back. A failure to get the arguments gives "Undefined" with that failure in
// `status`; an object without arguments gives an empty text and kStatusCommandFailed.
VormString VormAbstractObject::getDisplayText(VormStatus& status) {
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  getConstructorArguments(status, arguments);
  if (!status.isOk()) return "Undefined";
  if (arguments.IsEmpty()) {
    status = VormStatus(kStatusCommandFailed, kMsgNoArgumentsToDisplay);
    return VormString();
  }
  std::string text;
  for (std::uint32_t i = 0; i < arguments.Length(); ++i) {
    if (i > 0) text.push_back(',');
    const VormAttributeValue& item = *arguments.ItemAt(i);
    // A secret among the arguments is never shown: the display text goes
    // into dialogs, links and the log.
    if (vorm::domains::IsSecretName(item.attribute().getName().str())) {
      // The mask has four characters whatever the value, so it does not show the length: a name
      // "Password" gives "Password=****".
      text += item.attribute().getName().str() + "=****";
      continue;
    }
    VormString image;
    item.writeImage(image, false);
    text += image.str();
  }
  return VormString(text);
}

// The base answers are an empty id, null artifacts and unchanged arguments, so callers must expect
// null.
VormString VormAbstractObject::getObjectId() { return VormString(); }
IArtifact* VormAbstractObject::getKdviArtifact() { return nullptr; }
IBridgeArtifact* VormAbstractObject::getBridgeObject() { return nullptr; }
void VormAbstractObject::convertFileNameArguments(KQ_TCollection<VormAttributeValue>&, bool) {}

// The first successful call makes the arguments and caches them; later calls copy the cache, so
// the identity stays fixed even if its source changes. The list is cast to KQ_TUnboundedCollection
// for caching, so callers must pass a list of that type.
void VormAbstractObject::getConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) {
  list.Clear();
  if (rare_ && rare_->cache) {
    list = *rare_->cache;
    status = OkStatus();
    return;
  }
  // Preset so that the test below does not see the caller's old status when the making leaves it
  // alone.
  status = OkStatus();
  makeConstructorArguments(status, list);
  // A failed making is not remembered: the next request tries again. A
  // passing failure (a tool that did not answer) would otherwise leave the
  // object with a partial or empty identity for the rest of its life.
  if (status.isOk())
    rare().cache = std::make_unique<KQ_TUnboundedCollection<VormAttributeValue>>(
        static_cast<const KQ_TUnboundedCollection<VormAttributeValue>&>(list));
}

// The result holds a clone and does not depend on the life of this object. An object with a failed
// status gives the undefined object instead.
void VormAbstractObject::makeObject(VormObject& result) const {
  if (!getStatus().isOk()) {
    std::cerr << "***makeObject returning undefined object***" << std::endl;
    result = VormObject();
    return;
  }
  result = VormObject(*this);
}

// --- VormObject ---

VormObject::VormObject(const VormObject& other) : object_(other.object_ ? other.object_->clone() : nullptr) {}

// Clones the argument; the caller keeps its own object.
VormObject::VormObject(const VormAbstractObject& object) : object_(object.clone()) {}

// Checks the whole list before anything is made: a single argument with an empty text leaves the
// object undefined. A class with a factory makes its own objects, and the domain makes those of
// other classes. `mode` tells them which of the class's two argument lists the arguments follow.
VormObject::VormObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, VormStatus& status,
                       int mode) {
  for (std::uint32_t i = 0; i < arguments.Length(); ++i) {
    if (arguments.ItemAt(i)->toString().isEmpty()) {
      status = VormStatus(kStatusCommandFailed, kMsgEmptyArgument);
      return;
    }
  }
  if (ClassConstructor* factory = cls.getFactory()) {
    *this = factory->construct(status, cls, arguments, mode);
    return;
  }
  *this = cls.getDomain().makeObject(cls, arguments, status, mode);
}

// Takes the domain and the class off the front at the first two colons; "Folvan:File:Name=a"
// leaves "Name=a" as the rest. The object stays undefined on each early return, with the reason in
// `status`.
VormObject::VormObject(const VormString& image, VormStatus& status) {
  status = OkStatus();
  VormString rest = image;
  VormString domainName;
  if (!SplitFirst(rest, domainName, ':')) {
    status = VormStatus(kStatusCommandFailed, kMsgNotAnObjectText, rest);
    return;
  }
  VormDomainHandle domain(domainName, status);
  if (!status.isOk()) return;
  VormString className;
  if (!SplitFirst(rest, className, ':')) {
    status = VormStatus(kStatusCommandFailed, kMsgNotAnObjectText, rest);
    return;
  }
  VormClass cls(domain, className, status);
  if (!status.isOk()) return;
  // Both conditions are needed: an image of a class with ids may still hold plain arguments, and
  // the "|" tells the two apart. ParseObjectImage makes the same test, so change them together.
  if (cls.hasObjectIds() && rest.indexOf('|') >= 0) {
    *this = domain.makeObjectFromId(cls, rest, status);
    return;
  }
  KQ_TUnboundedCollection<VormAttributeValue> items;
  // The first argument list is tried first, so a text that fits both lists uses the first
  // constructor.
  int mode = SecondConstructorMode;
  if (ReadItems(rest, cls.getConstructorArguments(), items)) {
    mode = ConstructorMode;
  } else {
    // A failed reading may have left items that matched; without this they would stand before
    // those of the second list.
    items.Clear();
    if (!ReadItems(rest, cls.getConstructor2Arguments(), items)) {
      status = VormStatus(kStatusObjectNotBuilt, kMsgNoConstructorFits);
      return;
    }
  }
  *this = VormObject(cls, items, status, mode);
}

VormObject& VormObject::operator=(const VormObject& other) {
  // The pointer test also covers two undefined objects, which both hold null.
  if (this == &other || object_.get() == other.object_.get()) return *this;
  // The clone is made before the old object is released, so if cloning throws, this object is
  // unchanged.
  object_.reset(other.object_ ? other.object_->clone() : nullptr);
  return *this;
}

VormObject::~VormObject() = default;

const VormObject& VormObject::undefinedObject() {
  static const VormObject undefined;
  return undefined;
}

// Two undefined objects are equal, and an undefined one never equals a defined one. Otherwise the
// classes and then the arguments, position by position, must match. HashObject follows the same
// steps: objects equal here must get the same hash there.
bool VormObject::operator==(const VormObject& other) const {
  if (isUndefined() || other.isUndefined()) return isUndefined() && other.isUndefined();
  VormStatus ignored;
  if (object_->getClass(ignored) != other.object_->getClass(ignored)) return false;
  KQ_TUnboundedCollection<VormAttributeValue> mine;
  KQ_TUnboundedCollection<VormAttributeValue> theirs;
  object_->getConstructorArguments(ignored, mine);
  other.object_->getConstructorArguments(ignored, theirs);
  if (mine.Length() != theirs.Length()) return false;
  for (std::uint32_t i = 0; i < mine.Length(); ++i)
    if (*mine.ItemAt(i) != *theirs.ItemAt(i)) return false;
  return true;
}

VormClass VormObject::getClass(VormStatus& status) const {
  if (isUndefined()) {
    ReportUndefined("***ERROR, getClass() called on undefined object***", status);
    return VormClass::undefinedClass();
  }
  return object_->getClass(status);
}

void VormObject::getConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) const {
  if (isUndefined()) {
    ReportUndefined("***ERROR, getConstructorArguments() called on undefined object***", status);
    // Leaves no arguments of an earlier call in the caller's list.
    list.Clear();
    return;
  }
  object_->getConstructorArguments(status, list);
}

VormAttributeValue VormObject::getAttributeValue(const VormAttribute& attribute, VormStatus& status) const {
  status = OkStatus();
  if (isUndefined()) {
    ReportUndefined("***ERROR, getAttributeValue() called on undefined object***", status);
    return VormAttributeValue();
  }
  // Scripts come before localObject because they need no converted object: each script argument
  // comes back through this method and converts the object for itself if it has to.
  if (attribute.isScript()) return evaluateScriptAttribute(attribute, status);
  // Must live as long as `local`, which may point to the object held inside it.
  VormObject made;
  const VormClass cls = attribute.getClass();
  VormAbstractObject* local = localObject(cls, made, status);
  if (local == nullptr) return VormAttributeValue();
  if (!attribute.isKeyword()) return cls.getDomain().getAttributeValue(attribute, *local, status);
  // A keyword attribute has no value of its own: the base attribute is read from the domain of its
  // own class, and the piece between the keywords is cut out of that text.
  const VormAttribute& base = attribute.getBaseAttribute();
  VormAttributeValue source = base.getClass().getDomain().getAttributeValue(base, *local, status);
  if (!status.isOk()) return VormAttributeValue();
  return evaluateKeywordAttribute(source, attribute);
}

VormValue VormObject::getValue(const VormAttribute& attribute, VormStatus& status) const {
  // These cases go the full way, which reports the undefined object, runs the script or cuts the
  // keyword text. A plain attribute skips the VormAttributeValue and gets the bare value from the
  // domain.
  if (isUndefined() || attribute.isScript() || attribute.isKeyword()) return getAttributeValue(attribute, status);
  status = OkStatus();
  VormObject made;
  const VormClass cls = attribute.getClass();
  VormAbstractObject* local = localObject(cls, made, status);
  if (local == nullptr) return VormValue();
  return cls.getDomain().getValue(attribute, *local, status);
}

VormAttributeValue VormObject::getGraphicAttributeValue(const VormAttribute& attribute, const VormGraphic& graphic,
                                                        VormStatus& status) const {
  status = OkStatus();
  if (isUndefined()) {
    ReportUndefined("***ERROR graphic getAttributeValue called with undefined object***", status);
    return VormAttributeValue();
  }
  // Keyword and script attributes are texts: they have no picture.
  if (attribute.isKeyword() || attribute.isScript()) {
    status = VormStatus(kStatusCommandFailed, kMsgNotSupported);
    return VormAttributeValue();
  }
  VormObject made;
  VormAbstractObject* local = localObject(attribute.getClass(), made, status);
  if (local == nullptr) return VormAttributeValue();
  return attribute.getClass().getDomain().getGraphicAttributeValue(attribute, *local, graphic, status);
}

VormObject VormObject::getUnaryRelatedObject(const VormRelation& relation, VormStatus& status) const {
  status = OkStatus();
  if (isUndefined()) {
    ReportUndefined("***ERROR - getUnaryRelatedObject called with undefined object", status);
    return VormObject();
  }
  VormObject made;
  VormAbstractObject* local = localObject(relation.getFromClass(), made, status);
  if (local == nullptr) {
    std::cerr << "***Bad status in getUnaryRelatedObject:" << status.getText().c_str() << " - returning null object**"
              << std::endl;
    return VormObject();
  }
  // An evaluator takes precedence over the domain. It gets this object itself, while the domain
  // gets the local one; a failed conversion returns above, before either is asked.
  if (const VormRelationEvaluator* evaluator = relation.getEvaluatorObject()) {
    VormObject result;
    evaluator->getUnaryRelatedObject(status, relation, *this, result);
    return result;
  }
  return relation.getFromClass().getDomain().getUnaryRelatedObject(relation, *local, status);
}

VormObjectSet& VormObject::getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation,
                                                 VormStatus& status, const VormString& text1,
                                                 const VormString& text2) const {
  // Cleared before any check, so that every early return hands back an empty set and not the
  // caller's old contents.
  result.Clear();
  status = OkStatus();
  if (isUndefined()) {
    ReportUndefined("***ERROR - getNaryRelatedObjects called with undefined object", status);
    return result;
  }
  VormObject made;
  VormAbstractObject* local = localObject(relation.getFromClass(), made, status);
  if (local == nullptr) {
    std::cerr << "*** Bad status in getNaryRelatedObjects: " << status.getText().c_str() << " - returning empty set**"
              << std::endl;
    return result;
  }
  if (const VormRelationEvaluator* evaluator = relation.getEvaluatorObject()) {
    evaluator->getNaryRelatedObjects(status, relation, *this, result);
  } else {
    // The two texts reach the domain only; an evaluator does not receive them.
    relation.getFromClass().getDomain().getNaryRelatedObjects(result, relation, *local, status, text1, text2);
  }
  // A failure leaves nothing half-filled behind.
  if (!status.isOk()) result.Clear();
  return result;
}

// Returns a borrowed pointer, either to this object's own content or into `made`, so both must
// outlive its use. A conversion takes place only when this object's domain is external and the
// target's is not. Null always comes with a failed status. The object must not be undefined, which
// the callers check first.
VormAbstractObject* VormObject::localObject(const VormClass& target, VormObject& made, VormStatus& status) const {
  status = OkStatus();
  // The common case, asked per value: the object itself, not a copy of it.
  // The target's domain is asked first, as a report's values are members of
  // outside domains: the object's class (a pure read) is then not copied.
  if (target.getDomain().isExternal()) return object_.get();
  // Kept apart from `status`, so a failure to get the class is not reported as a failure of the
  // conversion.
  VormStatus classStatus;
  if (!object_->getClass(classStatus).getDomain().isExternal()) return object_.get();
  staticGetLocalObject(made, target, *this, status);
  // A good status with an undefined result would give the caller null without a reason, so it is
  // turned into a failure.
  if (status.isOk() && made.isUndefined()) status = VormStatus(kStatusNotAvailable, kMsgUndefinedObject);
  return status.isOk() ? made.get() : nullptr;
}

// The status has to be checked, as the text alone does not tell success from failure. Failures to
// get the class, id or arguments give "Undefined", a colon in a name gives an empty text, and
// missing or unwritable arguments give only the front part, such as "Folvan:File:".
VormString VormObject::writeImage(VormStatus& status) const {
  status = OkStatus();
  if (isUndefined()) {
    ReportUndefined("***ERROR - writeImage called with undefined object", status);
    return "Undefined";
  }
  VormClass cls = object_->getClass(status);
  if (!status.isOk()) return "Undefined";
  const VormString domainName = cls.getDomain().getName();
  const VormString className = cls.getName();
  // Names holding the separator could not be read back: the image is
  // refused (36) rather than stored in a LINK that would later name another
  // class or none.
  if (domainName.str().find(':') != std::string::npos || className.str().find(':') != std::string::npos) {
    status = VormStatus(kStatusUnwritableValue, "VormObject");
    return VormString();
  }
  // An id takes the place of the arguments. The reading side recognises an id by a "|" in it, so
  // an id without one would be read as arguments.
  if (cls.hasObjectIds()) {
    // A domain that cannot read an object's id throws that failure; here it
    // is the image's status, so that the one section whose object cannot be
    // named is marked and the run goes on with the others.
    try {
      return ObjectImage(domainName, className, object_->getObjectId());
    } catch (const VormStatus& failure) {
      status = failure;
      return "Undefined";
    }
  }
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  object_->getConstructorArguments(status, arguments);
  if (!status.isOk()) return "Undefined";
  if (arguments.IsEmpty()) {
    status = VormStatus(kStatusCommandFailed, kMsgNoArgumentsToWrite);
    return ObjectImage(domainName, className, VormString());
  }
  // So is an argument the reader would cut apart (see ItemReadsBack).
  for (std::uint32_t i = 0; i < arguments.Length(); ++i) {
    if (!ItemReadsBack(*arguments.ItemAt(i))) {
      status = VormStatus(kStatusUnwritableValue, "VormObject");
      return ObjectImage(domainName, className, VormString());
    }
  }
  return ObjectImage(domainName, className, JoinItems(arguments, true));
}

VormString VormObject::getDisplayText(VormStatus& status) const {
  if (isUndefined()) {
    ReportUndefined("***ERROR display called with undefined object", status);
    return "Undefined";
  }
  return object_->getDisplayText(status);
}

void VormObject::display(VormStatus& status) const {
  if (isUndefined()) {
    ReportUndefined("***ERROR display called with undefined object", status);
    return;
  }
  object_->display(status);
}

// These three have no status to set: an undefined object answers empty or null without a word in
// the log.
VormString VormObject::getObjectId() const { return isUndefined() ? VormString() : object_->getObjectId(); }
IArtifact* VormObject::getKdviArtifact() const { return isUndefined() ? nullptr : object_->getKdviArtifact(); }
IBridgeArtifact* VormObject::getBridgeObject() const { return isUndefined() ? nullptr : object_->getBridgeObject(); }

// Runs the script as a program and takes its output as the value. The program's name comes first,
// then the text of each argument attribute in declared order, so one argument holding "a b" gives
// a list of two entries, not three.
VormAttributeValue VormObject::evaluateScriptAttribute(const VormAttribute& attribute, VormStatus& status) const {
  status = OkStatus();
  // The script and its arguments go to the program as they are: a value can
  // never add a command of its own.
  std::vector<std::string> arguments{attribute.getScriptName().str()};
  const KQ_TUnboundedCollection<VormAttribute>& scriptArguments = attribute.getScriptArguments();
  for (std::uint32_t i = 0; i < scriptArguments.Length(); ++i) {
    const VormAttribute& argument = *scriptArguments.ItemAt(i);
    // An argument may itself be a keyword or script attribute, as it is evaluated by the general
    // method. The first failure returns before the program is started.
    VormAttributeValue value = getAttributeValue(argument, status);
    if (!status.isOk()) {
      std::cerr << "Error evaluating attribute argument " << argument.getName().c_str() << " in script attribute "
                << attribute.getName().c_str() << std::endl;
      return VormAttributeValue();
    }
    arguments.push_back(value.toString().str());
  }
  std::string output;
  vorm::domains::RunProgram(arguments, output, status);
  if (!status.isOk()) {
    std::cerr << "Error in executing " << attribute.getScriptName().c_str() << std::endl;
    return VormAttributeValue();
  }
  // At most one line feed and then one space are removed, in this order: "42 \n" becomes "42", but
  // "42\n\n" keeps one line feed.
  if (!output.empty() && output.back() == '\n') output.pop_back();
  if (!output.empty() && output.back() == ' ') output.pop_back();
  return VormAttributeValue(attribute, VormString(output));
}

// Cuts out what follows the first start keyword, up to the end keyword or, without one, to the end
// of the line. With the start "Author:" in "Author: Ann\nDate", `from` is 7 and the line feed
// stands at 11, so positions 7 to 10 are taken, the space included. A missing start keyword gives
// an empty value and no failure.
VormAttributeValue VormObject::evaluateKeywordAttribute(const VormValue& source, const VormAttribute& attribute) const {
  VormString text = source.toString();
  VormString start = attribute.getStartKeyword();
  VormString end = attribute.getEndKeyword();
  VormString value;
  // The text must be longer than both keywords together: "<b>" and "</b>" need at least 8
  // characters.
  if (!start.isEmpty() && text.length() > start.length() + end.length()) {
    int found = text.indexOf(start);
    if (found >= 0) {
      int from = found + start.length();
      // The search begins behind the start keyword, so start and end may be the same word.
      int stop = end.isEmpty() ? text.indexOf('\n', from) : text.indexOf(end, from);
      // Without an end mark the value runs to the end of the text.
      if (stop < 0) stop = text.length();
      value.assignRange(text, from, stop - 1);
    }
  }
  return VormAttributeValue(attribute, value);
}

// --- VormObjectSet ---

VormObjectSet& VormObjectSet::operator=(const VormObjectSet& other) { return assign(other); }

VormObjectSet& VormObjectSet::operator=(VormObjectSet&& other) noexcept {
  KQ_TUnboundedCollection<VormObject>::operator=(std::move(other));
  return *this;
}

VormObjectSet& VormObjectSet::assign(const VormObjectSet& other) {
  // Without this test, Clear() would empty the source of a self-assignment before it is copied.
  if (this == &other) return *this;
  Clear();
  for (std::uint32_t i = 0; i < other.Length(); ++i) Append(*other.ItemAt(i));
  return *this;
}

// Removes the first object that is equal by value, not by address; later duplicates stay, and a
// set without a match is unchanged.
void VormObjectSet::removeObject(const VormObject& object) {
  for (std::uint32_t i = 0; i < Length(); ++i) {
    if (*ItemAt(i) == object) {
      Remove(i);
      return;
    }
  }
}

// --- VormRelationEvaluator and ClassConstructor ---

VormRelationEvaluator::VormRelationEvaluator(const VormAttribute& attribute, const VormString& text)
    : attribute_(attribute), text_(text) {}

VormRelationEvaluator::~VormRelationEvaluator() = default;

// The base evaluator relates nothing: it succeeds with the undefined object, so a good status does
// not promise a defined result.
void VormRelationEvaluator::getUnaryRelatedObject(VormStatus& status, const VormRelation&, const VormObject&,
                                                  VormObject& result) const {
  result = VormObject();
  status = OkStatus();
}

void VormRelationEvaluator::getNaryRelatedObjects(VormStatus& status, const VormRelation&, const VormObject&,
                                                  VormObjectSet& result) const {
  result.Clear();
  status = OkStatus();
}

// The caller owns the copy. A derived evaluator needs its own clone, or only its base part would
// be copied.
VormRelationEvaluator* VormRelationEvaluator::clone() const { return new VormRelationEvaluator(*this); }

ClassConstructor::~ClassConstructor() = default;

// --- Free functions ---

void staticGetLocalObject(VormObject& result, const VormClass& target, const VormObject& object, VormStatus& status) {
  status = OkStatus();
  VormStatus classStatus;
  VormClass objectClass = object.isUndefined() ? VormClass::undefinedClass() : object.get()->getClass(classStatus);
  // Only the step from an external domain to a non-external one needs a new object; in the other
  // cases the result is a copy of the object itself.
  if (!objectClass.getDomain().isExternal() || target.getDomain().isExternal()) {
    result = object;
    return;
  }
  // The file-system domain is the only target, because a single text, used as a file, is all that
  // is carried over.
  if (!(target.getDomain().getName() == "Folvan")) {
    status = VormStatus(kStatusNotAvailable, kMsgNotAFileSystemClass, target.getName());
    result = VormObject();
    return;
  }
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  object.getConstructorArguments(status, arguments);
  if (!status.isOk()) {
    result = VormObject();
    return;
  }
  const KQ_TUnboundedCollection<VormAttribute>& targetArguments = target.getConstructorArguments();
  if (arguments.IsEmpty() || targetArguments.IsEmpty()) {
    status = VormStatus(kStatusNotAvailable, kMsgObjectWithoutArguments);
    result = VormObject();
    return;
  }
  // Only the first argument counts: an object with the arguments Path and Version is converted by
  // its Path alone, and Version is dropped.
  const VormAttributeValue& first = *arguments.ItemAt(0);
  if (first.getType() != VormValue::String && first.getType() != VormValue::Filename) {
    std::cerr << "Bad status in staticGetLocalObject" << std::endl;
    status = VormStatus(kStatusNotAvailable, kMsgFirstArgumentNotAFile, "Folvan");
    result = VormObject();
    return;
  }
  KQ_TUnboundedCollection<VormAttributeValue> local;
  // The cast takes the bare value without its old attribute, so the new item carries the target's
  // first constructor attribute.
  local.Append(VormAttributeValue(*targetArguments.ItemAt(0), static_cast<const VormValue&>(first)));
  result = VormObject(target, local, status, VormObject::ConstructorMode);
}

// Splits an image as the image constructor does, but makes no object and tries only the class's
// first argument list. Arguments are appended and `objectId` is set only for an id, so callers
// should pass both empty. An image with nothing after the class gives no arguments and a good
// status.
void ParseObjectImage(const VormString& image, VormDomainHandle& domain, VormClass& cls,
                      KQ_TCollection<VormAttributeValue>& arguments, VormString& objectId, VormStatus& status) {
  status = OkStatus();
  VormString rest = image;
  VormString domainName;
  if (!SplitFirst(rest, domainName, ':')) {
    status = VormStatus(kStatusCommandFailed, kMsgNotAnObjectText, rest);
    return;
  }
  domain.lookup(domainName, status);
  if (!status.isOk()) return;
  VormString className;
  if (!SplitFirst(rest, className, ':')) {
    status = VormStatus(kStatusCommandFailed, kMsgNotAnObjectText, rest);
    return;
  }
  cls = VormClass(domain, className, status);
  if (!status.isOk()) return;
  if (cls.hasObjectIds() && rest.indexOf('|') >= 0) {
    objectId = rest;
    return;
  }
  for (int position = 0; !rest.isEmpty(); ++position)
    arguments.Append(VormAttributeValue(rest, cls.getConstructorArguments(), position, true));
}

VormString WriteRelativeObjectImage(const VormDomainHandle& domain, const VormClass& cls,
                                    const KQ_TCollection<VormAttributeValue>& arguments, const VormString& objectId) {
  VormString image = domain.getName();
  image.append(":");
  image.append(cls.getName());
  image.append(":");
  // A given id is written as it is; only arguments have their file names made relative.
  if (cls.hasObjectIds() && !objectId.isEmpty()) {
    image.append(objectId);
    return image;
  }
  KQ_TUnboundedCollection<VormAttributeValue> relative;
  // The conversion changes its list in place, so it works on a copy and the caller's arguments
  // stay as they are.
  relative = arguments;
  ConvertFileNameArguments(relative, true);
  image.append(JoinItems(relative, true));
  return image;
}

// Selects by the attribute's type being Filename, whereas ConvertFileNameKindArguments asks
// isFileNameKind(). Both replace an item at its own position, since the order of the arguments is
// part of an object's identity.
void ConvertFileNameArguments(KQ_TCollection<VormAttributeValue>& list, bool relative) {
  for (std::uint32_t i = 0; i < list.Length(); ++i) {
    const VormAttributeValue& item = *list.ItemAt(i);
    if (item.attribute().getType() != VormValue::Filename) continue;
    VormAttribute attribute = item.getAttribute();
    VormString converted = ConvertFileName(item.toString(), relative);
    list.Replace(i, VormAttributeValue(converted, attribute));
  }
}

void ConvertFileNameKindArguments(KQ_TCollection<VormAttributeValue>& list, bool relative) {
  for (std::uint32_t i = 0; i < list.Length(); ++i) {
    const VormAttributeValue& item = *list.ItemAt(i);
    if (!item.attribute().isFileNameKind()) continue;
    VormAttribute attribute = item.getAttribute();
    list.Replace(i, VormAttributeValue(ConvertFileName(item.toString(), relative), attribute));
  }
}

// Uses the document folder of the moment: a name made relative under one document must be made
// absolute under the same one. Without a document the folder is empty.
VormString ConvertFileName(const VormString& text, bool relative) {
  return relative ? MakeRelativePath(GetCurrentDocumentFolder(), text)
                  : MakeAbsolutePath(GetCurrentDocumentFolder(), text);
}

VormString ArgumentText(const VormAttributeValue& value) {
  if (value.attribute().isFileNameKind()) return MakeAbsolutePath(GetCurrentDocumentFolder(), value.toString());
  return value.toString();
}

// Names compare in capitals and values by their type first, as operator==
// compares them; the class by its definition.
unsigned HashObject(const VormObject& object) {
  // Undefined objects are equal to each other, so they share one hash.
  if (object.isUndefined()) return 0;
  VormStatus ignored;
  std::size_t hash = std::hash<const void*>()(object.getClass(ignored).definition());
  // The result depends on the order of the parts, which fits the comparison of arguments by
  // position.
  const auto mix = [&hash](std::size_t part) { hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  object.getConstructorArguments(ignored, arguments);
  mix(arguments.Length());
  for (std::uint32_t i = 0; i < arguments.Length(); ++i) {
    const VormAttributeValue& argument = *arguments.ItemAt(i);
    mix(HashString(ToUpper(argument.attribute().getName())));
    const int type = argument.getType();
    mix(static_cast<std::size_t>(type));
    // Values of other types add only their type. That can make different objects share a hash,
    // which operator== settles later, but it cannot give equal objects different hashes.
    if (type == VormValue::Boolean || type == VormValue::String || type == VormValue::Filename)
      mix(HashString(argument.toString()));
  }
  // Folds the upper half of a 64-bit hash into the lower one, so the narrowing does not simply
  // lose it.
  return static_cast<unsigned>(hash ^ (hash >> 32));
}

// Builds the index at the first call and never again, so objects_ must not change after that.
// Although the method is const, this first call writes to the index, so threads sharing one need a
// lock.
bool VormObjectIndex::contains(const VormObject& object) const {
  if (!built_) {
    index_.reserve(objects_.Length());
    for (std::uint32_t i = 0; i < objects_.Length(); ++i) index_.emplace(HashObject(objects_[i]), i);
    built_ = true;
  }
  // Different objects may share a hash, so each candidate is compared in full before the answer is
  // true.
  const auto range = index_.equal_range(HashObject(object));
  for (auto it = range.first; it != range.second; ++it)
    if (objects_[it->second] == object) return true;
  return false;
}

// The folder is worked out once here and not at each conversion. An empty path clears both, which
// means that no document is current.
void SetCurrentDocumentPath(const VormString& path) {
  Current().path = path;
  Current().folder = path.isEmpty() ? VormString() : DirectoryPart(path);
}

VormString GetCurrentDocumentPath() { return Current().path; }
VormString GetCurrentDocumentFolder() { return Current().folder; }
