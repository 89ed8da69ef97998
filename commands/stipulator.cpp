/*
 * Builds, stores and evaluates the LIMIT command. Both stored forms are read by one private
 * constructor: Source takes the header, then come the source name, the start class and either a
 * special mark or a path with an optional condition. writeImage puts the fields back in the long
 * form, whichever form was read. evaluate starts at the object bound under the source name,
 * follows the path and returns the object reached, or an empty set.
 */
#include "commands/stipulator.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "domains/domainhandle.h"

// `condition` may be null; the pointer itself is not kept, so it stays the caller's.
Stipulator::Stipulator(const VormString& name, const VormClass& cls, const VormString& sourceName,
                       const VormClass& startClass, const RelationPath& path, const Predicate* condition)
    : Source('S', name, cls),
      sourceName_(sourceName),
      startClass_(startClass),
      path_(path),
      condition_(condition != nullptr ? std::make_unique<GeneralPredicate>(*condition) : nullptr) {}

// path_ stays unset here, and the mode alone makes the command valid. False for `omit` means
// OTHERWISE, not a plain LIMIT.
Stipulator::Stipulator(const VormString& name, const VormClass& cls, const VormString& sourceName,
                       const VormClass& startClass, bool omit)
    : Source('S', name, cls), sourceName_(sourceName), startClass_(startClass), mode_(omit ? Omit : Otherwise) {}

Stipulator::Stipulator(VormStatus& status, const VormString& text) : Stipulator(status, VormString(text), false) {}

Stipulator Stipulator::fromShortForm(VormStatus& status, const VormString& text) {
  return Stipulator(status, VormString(text), true);
}

// `body` is a copy because reading uses it up: the Source constructor removes the header first, so
// the code below starts at the source name.
Stipulator::Stipulator(VormStatus& status, VormString body, bool shortForm) : Source(status, 'S', body) {
  if (!status.isOk()) return;
  VormString source;
  if (!SplitFirst(body, source, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Stipulator");
    return;
  }
  sourceName_ = source;
  // Needs the class that Source has just read. The short form keeps this domain; the long form
  // names its own.
  VormDomainHandle domain = getClass().getDomain();
  if (!shortForm) {
    VormString domainName;
    if (!SplitFirst(body, domainName, ':')) {
      status = VormStatus(kStatusUnreadableForm, "Stipulator/B1");
      return;
    }
    domain.lookup(domainName, status);
    if (!status.isOk()) return;
  }
  VormString className;
  if (!SplitFirst(body, className, ':')) {
    status = VormStatus(kStatusUnreadableForm, shortForm ? "Stipulator" : "Stipulator/B2");
    return;
  }
  VormClass current(domain, className, status);
  if (!status.isOk()) return;
  startClass_ = current;
  // Tested before the path is split off, because the special mark has no closing colon. An unknown
  // word after the dots fails and leaves the mode Plain with no path, which isValid rejects.
  if (!shortForm && body.length() >= 2 && body.c_str()[0] == '.' && body.c_str()[1] == '.') {
    body.removeLeading(2);
    if (body == "OMIT")
      mode_ = Omit;
    else if (body == "OTHERWISE")
      mode_ = Otherwise;
    else
      status = VormStatus(kStatusUnreadableForm, "Stipulator/Special");
    return;
  }
  VormString pathText;
  if (!SplitFirst(body, pathText, ':')) {
    status = VormStatus(kStatusUnreadableForm, shortForm ? "Stipulator" : "Stipulator/C");
    return;
  }
  // An empty path must still count as set. "S:lim:Shop:Book:b:Shop:Book::" has no steps, yet it is
  // a valid LIMIT that judges the bound object itself.
  path_ = RelationPath();
  PathRules rules{shortForm, false, shortForm ? "Stipulator" : "Stipulator/D", "Stipulator"};
  if (!ReadPathSteps(pathText, current, *path_, rules, status)) return;
  // Whatever follows the path's colon is the condition, its own colons included; with nothing
  // there, condition_ stays null.
  if (!body.isEmpty()) condition_ = std::make_unique<GeneralPredicate>(status, body);
}

// Written by hand because condition_ is a unique_ptr. A new field must be added here and in the
// assignment below, or copies made by clone would lose it.
Stipulator::Stipulator(const Stipulator& other)
    : Source(other),
      sourceName_(other.sourceName_),
      startClass_(other.startClass_),
      path_(other.path_),
      condition_(other.condition_ ? std::make_unique<GeneralPredicate>(*other.condition_) : nullptr),
      mode_(other.mode_) {}

Stipulator& Stipulator::operator=(const Stipulator& other) {
  if (this == &other) return *this;
  Source::operator=(other);
  sourceName_ = other.sourceName_;
  startClass_ = other.startClass_;
  path_ = other.path_;
  condition_ = other.condition_ ? std::make_unique<GeneralPredicate>(*other.condition_) : nullptr;
  mode_ = other.mode_;
  return *this;
}

Stipulator::~Stipulator() = default;

// A path may be missing only for OMIT and OTHERWISE.
bool Stipulator::isValid() const {
  return Source::isValid() && sourceName_ && startClass_ && (path_ || mode_ == Omit || mode_ == Otherwise);
}

void Stipulator::setSource(const VormString& sourceName, const VormClass& startClass) {
  sourceName_ = sourceName;
  startClass_ = startClass;
}

void Stipulator::setCondition(const Predicate* condition) {
  condition_ = condition != nullptr ? std::make_unique<GeneralPredicate>(*condition) : nullptr;
}

VormString Stipulator::writeImage(VormStatus& status) const {
  if (!isValid()) {
    status = VormStatus(kStatusInvalidCommandPart, "Stipulator");
    return VormString();
  }
  VormString image = writeHeader(status);
  if (!status.isOk()) return image;
  VormString domain = startClass_->getDomain().getName();
  VormString cls = startClass_->getName();
  // A failure from here on returns the part already written, so the status has to be checked
  // before the image is used.
  if (!NameReadsBack(*sourceName_, ":") || !NameReadsBack(domain, ":") || !NameReadsBack(cls, ":")) {
    status = VormStatus(kStatusUnwritableValue, "Stipulator");
    return image;
  }
  image.append(*sourceName_);
  image.append(":");
  image.append(domain);
  image.append(":");
  image.append(cls);
  image.append(":");
  // Leaving here keeps *path_ below from being read unset, since isValid demands a path only of a
  // plain LIMIT.
  if (mode_ == Omit || mode_ == Otherwise) {
    image.append(mode_ == Omit ? "..OMIT" : "..OTHERWISE");
    status = OkStatus();
    return image;
  }
  if (!WritePathSteps(*path_, false, image, status, "Stipulator")) return image;
  // Needed even without a condition, because the reader splits the path off at this colon.
  image.append(":");
  if (condition_) {
    image.append(condition_->writeImage(status));
    return image;
  }
  status = OkStatus();
  return image;
}

VormObjectSet Stipulator::evaluate(VormStatus& status, const BindingStack& bindings, bool) const {
  VormObjectSet result;
  if (!isValid()) {
    status = VormStatus(kStatusInvalidCommandPart, "Stipulator");
    return result;
  }
  VormObject current;
  // Takes the copying overload, since the walk below overwrites `current` and the binding has to
  // keep its object.
  if (!FindBoundObject(bindings, *sourceName_, *startClass_, current, status, kMsgPathLeadsNowhere)) return result;
  status = OkStatus();
  // OMIT and OTHERWISE have no path: their object is the bound one.
  const std::uint32_t length = path_ ? path_->Length() : 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    const VormRelation& step = path_->ItemAt(i);
    // A superclass step stays on the same object, so there is nothing to fetch.
    if (step.getKind() == VormRelation::SuperclassIsA) continue;
    if (step.getKind() != VormRelation::Unary) {
      status = VormStatus(kStatusEvaluationFailed, "Stipulator");
      return result;
    }
    current = current.getUnaryRelatedObject(step, status);
    // An undefined object ends the walk with an empty result, and the status stays as the fetch
    // left it.
    if (!status.isOk() || current.isUndefined()) return result;
  }
  VormClass cls = current.getClass(status);
  if (!status.isOk()) return result;
  status = OkStatus();
  // An object of another class is no error: the result is empty and the status OK.
  if (!cls.isKindOf(getClass())) return result;
  result.Append(current);
  if (condition_) result = condition_->select(status, result, bindings);
  return result;
}

VormString ParseStipulatorText(VormStatus&, const VormString&) { return VormString(); }
