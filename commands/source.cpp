/*
 * Reads and writes the header that stored commands begin with, and finds the object a named
 * command is bound to. The reading constructor takes the header off the caller's text and leaves
 * the body to the derived command; writeHeader joins the same fields again. GeneralSource owns a
 * clone and answers through it, so the fields it inherits from Source stay unused. FindBoundObject
 * relies on FindBinding and reports a missing name or a wrong class through the status.
 */
#include "commands/source.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "commands/connector.h"
#include "commands/path.h"
#include "domains/domainhandle.h"

// The status is reset and the command read whatever it held: a caller may
// pass its running status, which can carry an earlier failure already
// reported, and a command left unread for that would drop a region for an
// unrelated error.
Source::Source(VormStatus& status, char kind, VormString& text) : kind_(kind) {
  status = OkStatus();
  // The length is tested first, so both characters exist when they are read: an empty text or a
  // lone tag letter is unreadable.
  if (text.length() < 2 || text.c_str()[0] != kind || text.c_str()[1] != ':') {
    status = VormStatus(kStatusUnreadableForm, "Source");
    return;
  }
  // From here the fields leave the caller's text one by one. "S:lim:Shop:Person:b:Shop:" gives
  // lim, Shop and Person and leaves "b:Shop:"; after a failure the text stays partly read.
  text.removeLeading(2);
  VormString name;
  if (!SplitFirst(text, name, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Source");
    return;
  }
  // Kept before the domain and class are known. If either lookup fails, class_ stays empty and
  // isValid is false.
  name_ = name;
  VormString domainName;
  if (!SplitFirst(text, domainName, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Source");
    return;
  }
  VormDomainHandle domain = RegisteredDomain(domainName, status);
  if (!status.isOk()) return;
  VormString className;
  if (!SplitFirst(text, className, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Source");
    return;
  }
  VormClass cls(domain, className, status);
  // Only kinds C and N get a second try: when ResolveDataServicesOpenClass succeeds with the
  // domain and the remaining text, the class is looked up again and the status of that lookup
  // decides.
  if (!status.isOk() && (kind == 'C' || kind == 'N') && ResolveDataServicesOpenClass(domain, text)) {
    status = OkStatus();
    cls = VormClass(domain, className, status);
  }
  if (!status.isOk()) return;
  class_ = cls;
}

Source::~Source() = default;

bool Source::isValid() const { return kind_ != 0 && name_.has_value() && class_.has_value(); }

VormString Source::writeHeader(VormStatus& status) const {
  status = OkStatus();
  VormClass cls = getClass();
  VormString domain = cls.getDomain().getName();
  VormString className = cls.getName();
  VormString name = getName();
  // A name holding the separator would shift every later field.
  if (!NameReadsBack(name, ":") || !NameReadsBack(domain, ":") || !NameReadsBack(className, ":")) {
    status = VormStatus(kStatusUnwritableValue, "Source");
    return VormString();
  }
  // Kind S, name lim, domain Shop and class Person give "S:lim:Shop:Person:"; the closing colon
  // lets a derived command append its body directly.
  std::string header(1, getKind());
  header += ":" + name.str() + ":" + domain.str() + ":" + className.str() + ":";
  return VormString(header);
}

// An invalid source equals nothing, not even itself. Bodies are not compared, so two LIMITs with
// the same header but different paths are equal.
bool Source::operator==(const Source& other) const {
  return isValid() && other.isValid() && getKind() == other.getKind() && getName() == other.getName() &&
         getClass() == other.getClass();
}

// --- GeneralSource ---

GeneralSource::GeneralSource(const Source& source) : source_(source.clone()) {}

GeneralSource::GeneralSource(const GeneralSource& other)
    : Source(), source_(other.source_ ? other.source_->clone() : nullptr) {}

GeneralSource& GeneralSource::operator=(const GeneralSource& other) {
  if (this != &other) source_.reset(other.source_ ? other.source_->clone() : nullptr);
  return *this;
}

GeneralSource::~GeneralSource() = default;

bool GeneralSource::isValid() const { return source_ && source_->isValid(); }
// An empty holder answers like a default-constructed Source: kind 0, an empty name, the undefined
// class.
char GeneralSource::getKind() const { return source_ ? source_->getKind() : 0; }
VormString GeneralSource::getName() const { return source_ ? source_->getName() : VormString(); }
VormClass GeneralSource::getClass() const { return source_ ? source_->getClass() : VormClass::undefinedClass(); }
void GeneralSource::setKind(char kind) {
  if (source_) source_->setKind(kind);
}
void GeneralSource::setName(const VormString& name) {
  if (source_) source_->setName(name);
}
void GeneralSource::setClass(const VormClass& cls) {
  if (source_) source_->setClass(cls);
}

VormString GeneralSource::writeImage(VormStatus& status) const {
  if (!source_) {
    status = VormStatus(kStatusInvalidCommandPart, "GeneralSource");
    return VormString();
  }
  return source_->writeImage(status);
}

VormObjectSet GeneralSource::evaluate(VormStatus& status, const BindingStack& bindings, bool sort) const {
  if (!source_) {
    status = VormStatus(kStatusInvalidCommandPart, "GeneralSource");
    return VormObjectSet();
  }
  return source_->evaluate(status, bindings, sort);
}

bool GeneralSource::operator==(const GeneralSource& other) const {
  if (!source_ || !other.source_) return false;
  return *source_ == *other.source_;
}

// --- Bindings ---

bool SourceBinding::operator==(const SourceBinding& other) const {
  // The flag takes no part: the same command and object with another flag is an equal binding.
  return source_.held() != nullptr && other.source_.held() != nullptr && source_ == other.source_ &&
         object_ == other.object_;
}

const SourceBinding* FindBinding(const BindingStack& bindings, const VormString& name) {
  // Index 0 is the binding pushed last, so an inner command hides an outer one of the same name.
  for (std::uint32_t i = 0; i < bindings.Length(); ++i) {
    const SourceBinding* binding = bindings.ItemAt(i);
    if (binding->getSource().getName() == name) return binding;
  }
  return nullptr;
}

const VormObject* FindBoundObject(const BindingStack& bindings, const VormString& name, const VormClass& startClass,
                                  VormStatus& status, unsigned mismatchMessage) {
  const SourceBinding* binding = FindBinding(bindings, name);
  if (binding == nullptr) {
    status = VormStatus(kStatusSourceNotFound, name);
    return nullptr;
  }
  // The class tested is the one the command declares, not that of its current object.
  if (!binding->getSource().getClass().isKindOf(startClass)) {
    status = VormStatus(kStatusEvaluationFailed, "Replicator: ", LoadResourceString(mismatchMessage));
    return nullptr;
  }
  return &binding->getObject();
}

bool FindBoundObject(const BindingStack& bindings, const VormString& name, const VormClass& startClass,
                     VormObject& object, VormStatus& status, unsigned mismatchMessage) {
  const VormObject* bound = FindBoundObject(bindings, name, startClass, status, mismatchMessage);
  // On failure `object` keeps its old value. On success the status is not touched, so a caller
  // that needs it OK must set it.
  if (bound == nullptr) return false;
  object = *bound;
  return true;
}
