/*
 * Turns the stored text of an OPEN command into a class with argument assignments, writes it back,
 * and opens the object it describes. Reading builds the Source base first and then takes one
 * Assignment after another off the same text, each matched against the argument list of the class,
 * so the base must have succeeded before the arguments are touched. Evaluating and schema loading
 * both gather their values through one helper, then go separate ways: one constructs an object,
 * the other calls a loader chosen by domain. The argument mode found while reading travels with
 * the command to both. Setting references are expanded only when values are used, so a written
 * command keeps them as references.
 */
#include "commands/connector.h"

#include <string>

#include "base/messageids.h"
#include "base/settings.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "base/system/paths.h"
#include "commands/remoteschema.h"
#include "domains/domainhandle.h"

namespace {

// File names count as text here, so they too have their setting references expanded and are
// counted when empty.
bool IsText(const VormValue& value) {
  return value.getType() == VormValue::String || value.getType() == VormValue::Filename;
}

// Reading accepts three spellings of an argument, while writeImage writes only getName. A command
// read by its alias therefore changes its text when it is written again.
bool NameMatches(const VormAttribute& attribute, const VormString& name) {
  return name == attribute.getName() || name == attribute.getAlias() || name == attribute.getAka();
}

// Assignments to classes of these two domains are written with the class name as a prefix.
bool OutsideDomain(const VormClass& cls) {
  VormDomainHandle domain = cls.getDomain();
  return domain.isKdviDomain() || domain.isDaskinDomain();
}

}  // namespace

// --- Assignment ---

Assignment::Assignment(const VormAttribute& attribute, const Primary& value)
    : attribute_(attribute), value_(std::make_unique<GeneralPrimary>(value)) {}

// The value is held by a unique pointer, so a copy gets a new primary of its own. A missing value
// stays missing.
Assignment::Assignment(const Assignment& other)
    : attribute_(other.attribute_), value_(other.value_ ? std::make_unique<GeneralPrimary>(*other.value_) : nullptr) {}

Assignment& Assignment::operator=(const Assignment& other) {
  if (this == &other) return *this;
  attribute_ = other.attribute_;
  value_ = other.value_ ? std::make_unique<GeneralPrimary>(*other.value_) : nullptr;
  return *this;
}

// Takes one item off the front of text and leaves the rest for the next call: from
// "Host=^x,Port=5" it reads "Host=^x" and leaves "Port=5". The part before "=" may carry a class
// prefix, as in "Class.Host". On an early failure the assignment has no value, so the caller must
// look at the status before using it.
Assignment::Assignment(VormStatus& status, VormString& text, const KQ_TCollection<VormAttribute>& arguments) {
  if (arguments.IsEmpty()) {
    status = VormStatus(kStatusNoArguments, "Assignment");
    return;
  }
  VormString item;
  SplitFirst(text, item, ',');
  VormString attributePart;
  if (!SplitFirst(item, attributePart, '=')) {
    status = VormStatus(kStatusUnreadableForm, "Assignment");
    return;
  }
  VormString name = attributePart;
  VormString prefix;
  bool prefixed = SplitFirst(name, prefix, '.');
  // Without a dot there is no prefix, and the whole part before "=" is put back as the name.
  if (!prefixed) name = attributePart;
  const VormAttribute* found = nullptr;
  for (std::uint32_t i = 0; found == nullptr && i < arguments.Length(); ++i) {
    const VormAttribute& candidate = *arguments.ItemAt(i);
    if (!NameMatches(candidate, name)) continue;
    // An unprefixed name takes the first argument that matches, so the order of the list decides
    // between equal names.
    if (!prefixed) {
      found = &candidate;
      break;
    }
    // The prefix is looked up in the domain of the candidate, and the class found must be the
    // candidate's own; otherwise the search goes on. A prefix that names no class ends the parse
    // at once, without trying later candidates.
    VormStatus lookup;
    VormClass named(candidate.getClass().getDomain(), prefix, lookup);
    if (!lookup.isOk()) {
      status = VormStatus(kStatusUnreadableForm, "Assignment");
      return;
    }
    if (candidate.getClass().getName() == named.getName()) found = &candidate;
  }
  if (found == nullptr) {
    status = VormStatus(kStatusUnreadableForm, "Assignment");
    return;
  }
  attribute_ = *found;
  // A caret marks a value in the written form of a primary, which may be a constant or computed.
  // Without it the rest is a bare literal, read by the type of the argument. writeImage produces
  // only the caret form.
  if (!item.isEmpty() && item.c_str()[0] == '^') {
    item.removeLeading(1);
    value_ = std::make_unique<GeneralPrimary>(status, item, found->getType() == VormValue::Filename);
    return;
  }
  VormValue literal;
  switch (found->getType()) {
    case VormValue::Boolean:
      // Only a capital T at the start means true: "T" and "True" are true, while "true" and an
      // empty item are false.
      literal = VormValue(!item.isEmpty() && item.c_str()[0] == 'T');
      break;
    case VormValue::Number:
      literal = VormValue(StringToFloat(item));
      break;
    case VormValue::String:
      literal = VormValue(item, false);
      break;
    case VormValue::Filename:
      literal = VormValue(item, true);
      break;
    // Other argument types have no bare literal form and can be given only with the caret.
    default:
      status = VormStatus(kStatusUnreadableForm, "Assignment");
      return;
  }
  value_ = std::make_unique<GeneralPrimary>(ConstantPrimary(literal));
  status = OkStatus();
}

namespace {

// True for a text that is one setting reference and nothing else: "${Name}".
bool IsSettingReference(const std::string& text) {
  if (text.size() < 4 || text.compare(0, 2, "${") != 0 || text.back() != '}') return false;
  return text.find_first_of("${}", 2) == text.size() - 1;
}

}  // namespace

// Produces "Name=^value", or "Class.Name=^value" for the two domains above. The text must survive
// the splitting done by the parsing constructor, so a name or value that would not read back is
// refused with an error instead of being written.
VormString Assignment::writeImage(VormStatus& status) const {
  if (!isValid()) {
    status = VormStatus(kStatusInvalidCommandPart, "Assignment");
    return VormString();
  }
  VormString image;
  VormClass cls = attribute_->getClass();
  if (OutsideDomain(cls)) {
    if (!NameReadsBack(cls.getName(), ":,.=")) {
      status = VormStatus(kStatusUnwritableValue, "Assignment");
      return VormString();
    }
    image.append(cls.getName());
    image.append(".");
  }
  if (!NameReadsBack(attribute_->getName(), ":,.=")) {
    status = VormStatus(kStatusUnwritableValue, "Assignment");
    return VormString();
  }
  image.append(attribute_->getName());
  image.append("=^");
  VormString value = value_->writeImage(status);
  if (!status.isOk()) return VormString();
  // A password (the value of every argument whose name holds the word) is
  // never stored: written empty, it is asked for at generation. The template
  // is an ordinary document that is copied and sent around; a password in
  // its comments would be readable by anyone. A setting reference alone
  // ("${DbPassword}") is no password but where to find one, the way to keep
  // it out of the template: it is written as it stands.
  if (vorm::domains::IsSecretName(attribute_->getName().str()) && value_->isConstant() &&
      !IsSettingReference(value_->getValue().toString().str()))
    value = "S";
  // Only the comma matters in a value, because an item ends at a comma and is split just once at
  // "=". The check comes after the password step, so it looks at the text that will really be
  // written.
  if (!NameReadsBack(value, ",")) {
    status = VormStatus(kStatusUnwritableValue, "Assignment");
    return VormString();
  }
  image.append(value);
  return image;
}

// An argument has no current object to read from, so it is evaluated on the undefined object and
// only the bindings can supply data. The result is returned even if evaluation fails; the caller
// has to check the status.
VormAttributeValue Assignment::evaluate(VormStatus& status, const BindingStack& bindings) const {
  if (!isValid()) {
    status = VormStatus(kStatusInvalidCommandPart, "Assignment");
    return VormAttributeValue();
  }
  VormValue value = value_->evaluateOn(status, VormObject::undefinedObject(), bindings);
  return VormAttributeValue(*attribute_, value);
}

// An incomplete assignment equals nothing, not even itself.
bool Assignment::operator==(const Assignment& other) const {
  return isValid() && other.isValid() && *attribute_ == *other.attribute_ && value_->equals(*other.value_);
}

// --- Connector ---

Connector::Connector(const VormString& sourceName, const VormClass& cls, const KQ_TCollection<Assignment>& assignments,
                     bool nested)
    : Source(nested ? 'N' : 'C', sourceName, cls),
      assignments_(std::make_unique<KQ_TUnboundedCollection<Assignment>>()) {
  *assignments_ = assignments;
}

namespace {

// Anything but a leading N, an empty text included, is read as a plain C.
char OpenKind(const VormString& text) { return (!text.isEmpty() && text.c_str()[0] == 'N') ? 'N' : 'C'; }

}  // namespace

// Hands a copy to the private constructor, because parsing eats the text away. The extra int only
// tells the two overloads apart.
Connector::Connector(VormStatus& status, const VormString& text) : Connector(status, VormString(text), 0) {}

Connector::Connector(VormStatus& status, VormString body, int) : Source(status, OpenKind(body), body) {
  if (!status.isOk()) return;
  KQ_TUnboundedCollection<VormAttribute> arguments = getArgumentList();
  // Mode 1 means the connector arguments of the class are used, 2 that its constructor arguments
  // stand in for them. If both lists are empty they compare equal, which gives mode 1.
  argumentMode_ = arguments == getClass().getConnectorArguments() ? 1 : 2;
  assignments_ = std::make_unique<KQ_TUnboundedCollection<Assignment>>();
  // Has to return before the loop, which reads an assignment before it tests the text; Assignment
  // fails on an empty argument list.
  if (arguments.IsEmpty()) return;
  do {
    Assignment assignment(status, body, arguments);
    // Assignments read before the failing one stay in the collection, so a failed status does not
    // mean an empty list.
    if (!status.isOk()) return;
    assignments_->Append(assignment);
  } while (!body.isEmpty());
}

Connector::Connector(const Connector& other)
    : Source(other),
      assignments_(other.assignments_ ? std::make_unique<KQ_TUnboundedCollection<Assignment>>(*other.assignments_)
                                      : nullptr),
      argumentMode_(other.argumentMode_) {}

Connector& Connector::operator=(const Connector& other) {
  if (this == &other) return *this;
  Source::operator=(other);
  assignments_ =
      other.assignments_ ? std::make_unique<KQ_TUnboundedCollection<Assignment>>(*other.assignments_) : nullptr;
  argumentMode_ = other.argumentMode_;
  return *this;
}

Connector::~Connector() = default;

// Creates the collection on first use, so the reference can always be filled. The const methods
// below treat a missing collection as no arguments.
KQ_TUnboundedCollection<Assignment>& Connector::getAssignments() {
  if (!assignments_) assignments_ = std::make_unique<KQ_TUnboundedCollection<Assignment>>();
  return *assignments_;
}

void Connector::setAssignments(const KQ_TCollection<Assignment>& assignments) { getAssignments() = assignments; }

// Returns a copy of the first assignment to the attribute, so changing it does not change the
// command. The status is set on both outcomes, and a failed search returns an assignment without
// attribute or value.
Assignment Connector::findAssignment(VormStatus& status, const VormAttribute& attribute) const {
  if (assignments_) {
    for (std::uint32_t i = 0; i < assignments_->Length(); ++i) {
      const Assignment& assignment = *assignments_->ItemAt(i);
      if (assignment.hasAttribute() && assignment.getAttribute() == attribute) {
        status = OkStatus();
        return assignment;
      }
    }
  }
  status = VormStatus(kStatusUnusableArgument, "Connector");
  return Assignment();
}

// Counts only constants of a text type. Computed arguments are left out, as their value is not
// known before evaluation.
int Connector::countEmptyTextArguments() const {
  int count = 0;
  if (!assignments_) return count;
  for (std::uint32_t i = 0; i < assignments_->Length(); ++i) {
    const Assignment& assignment = *assignments_->ItemAt(i);
    if (!assignment.hasValue()) continue;
    GeneralPrimary value = assignment.getValue();
    if (value.isConstant() && IsText(value.getValue()) && value.getValue().toString().isEmpty()) ++count;
  }
  return count;
}

bool Connector::hasComputedArguments() const {
  if (!assignments_) return false;
  for (std::uint32_t i = 0; i < assignments_->Length(); ++i) {
    const Assignment& assignment = *assignments_->ItemAt(i);
    if (assignment.hasValue() && !assignment.getValue().isConstant()) return true;
  }
  return false;
}

// The connector arguments win whenever the class has any. The parsing constructor compares its
// mode against this same choice, so the two must be changed together.
KQ_TUnboundedCollection<VormAttribute> Connector::getArgumentList() const {
  VormClass cls = getClass();
  if (!cls.getConnectorArguments().IsEmpty()) return cls.getConnectorArguments();
  return cls.getConstructorArguments();
}

// Finds the first complete, constant argument of a file name kind and makes its path absolute
// against the folder of the current document. Without such an argument the result is empty.
VormString Connector::getArgumentPath() const {
  if (!assignments_) return VormString();
  for (std::uint32_t i = 0; i < assignments_->Length(); ++i) {
    const Assignment& assignment = *assignments_->ItemAt(i);
    if (!assignment.isValid()) continue;
    GeneralPrimary value = assignment.getValue();
    if (!(value.typeId() == ConstantPrimary::classId()) || !value.isConstant() ||
        !assignment.getAttribute().isFileNameKind())
      continue;
    VormString text = value.getValue().toString();
    // A local status keeps an undefined setting from reaching the caller: the path is then built
    // from the text with the reference still in it.
    VormStatus status;
    VormString expanded = ExpandSettingReference(status, text);
    return MakeAbsolutePath(GetCurrentDocumentFolder(), status.isOk() ? expanded : text);
  }
  return VormString();
}

// Writes the header, then the assignments with commas between them. If one fails, the image built
// so far is returned, so the text is usable only when the status is good.
VormString Connector::writeImage(VormStatus& status) const {
  if (!isValid()) {
    status = VormStatus(kStatusInvalidCommandPart, "Connector");
    return VormString();
  }
  VormString image = writeHeader(status);
  if (!status.isOk()) return image;
  if (!assignments_) return image;
  for (std::uint32_t i = 0; i < assignments_->Length(); ++i) {
    VormString item = assignments_->ItemAt(i)->writeImage(status);
    if (!status.isOk()) return image;
    if (i > 0) image.append(",");
    image.append(item);
  }
  return image;
}

namespace {

// The argument values of the assignments, setting references expanded.
// `constantsOnly` stops at the first computed or incomplete assignment.
bool ArgumentValues(const KQ_TUnboundedCollection<Assignment>* assignments, const BindingStack& bindings,
                    bool constantsOnly, KQ_TUnboundedCollection<VormAttributeValue>& values, VormStatus& status) {
  // A command without a collection simply has no arguments, which counts as success.
  if (assignments == nullptr) return true;
  for (std::uint32_t i = 0; i < assignments->Length(); ++i) {
    const Assignment& assignment = *assignments->ItemAt(i);
    VormAttributeValue value;
    if (constantsOnly) {
      // This is the one way to return false without setting an error. Callers that ask for
      // constants must therefore go by the return value and not by the status.
      if (!assignment.isValid() || !assignment.getValue().isConstant()) return false;
      value = VormAttributeValue(assignment.getAttribute(), assignment.getValue().getValue());
    } else {
      value = assignment.evaluate(status, bindings);
      if (!status.isOk()) return false;
    }
    if (IsText(value)) {
      // The expanded text is wrapped with its attribute again, since the object constructor and
      // the loaders receive values paired with attributes.
      VormString expanded = ExpandSettingReference(status, value.toString());
      if (!status.isOk()) return false;
      value = VormAttributeValue(assignment.getAttribute(), expanded);
    }
    values.Append(value);
  }
  return true;
}

}  // namespace

// Returns a set with exactly one object on success and an empty set on every failure.
VormObjectSet Connector::evaluate(VormStatus& status, const BindingStack& bindings, bool) const {
  VormObjectSet result;
  if (!isValid()) {
    status = VormStatus(kStatusInvalidCommandPart, "Connector");
    return result;
  }
  // ArgumentValues tests the status after each evaluation, so a failure left over from the caller
  // must not be carried in.
  status = OkStatus();
  KQ_TUnboundedCollection<VormAttributeValue> values;
  if (!ArgumentValues(assignments_.get(), bindings, false, values, status)) return result;
  VormObject object(getClass(), values, status, argumentMode_);
  if (!status.isOk()) return result;
  // A domain that answers success but makes no object has opened nothing:
  // the OPEN fails with "undefined object" and an empty set, rather than
  // handing on an undefined object whose every attribute would read empty
  // and hide the fault from the template's user.
  if (object.isUndefined()) {
    status = VormStatus(kStatusNotAvailable, kMsgUndefinedObject);
    return result;
  }
  result.Append(object);
  return result;
}

// Gathers the arguments without bindings and passes them to the schema loader of the domain,
// without opening an object.
void Connector::resolveArguments(VormStatus& status) const {
  status = OkStatus();
  KQ_TUnboundedCollection<VormAttributeValue> values;
  BindingStack none;
  // A computed argument cannot be known without bindings, so the method then ends with a good
  // status and no schema loaded. A setting that cannot be expanded ends it with an error.
  if (!ArgumentValues(assignments_.get(), none, true, values, status)) return;
  const RemoteSchemaServices& services = GetRemoteSchemaServices();
  VormClass cls = getClass();
  VormDomainHandle domain = cls.getDomain();
  // Each of the two special domains has its own loader and all others share the legacy one. A
  // loader that is not registered is null and is reported as not implemented.
  RemoteSchemaServices::SchemaLoader loader = domain.isKdviDomain()     ? services.loadKdviClassSchema
                                              : domain.isDaskinDomain() ? services.loadDaskinClassSchema
                                                                        : services.loadLegacySchema;
  if (loader == nullptr) {
    status = NotImplementedStatus();
    return;
  }
  loader(cls, values, argumentMode_, status);
}

// Replaces the first "${Name}" in the text and leaves later ones as they are. A text without a
// complete reference comes back unchanged with a good status; an undefined setting gives back the
// original text and an error.
VormString ExpandSettingReference(VormStatus& status, const VormString& text) {
  status = OkStatus();
  const std::string& s = text.str();
  std::size_t open = s.find("${");
  if (open == std::string::npos) return text;
  std::size_t close = s.find('}', open + 2);
  if (close == std::string::npos) return text;
  // The name lies between the braces: in "x${AB}y" open is 1 and close is 5, so two characters are
  // taken from index 3, and the tail starts at index 6.
  EnvironmentVariable setting(VormString(s.substr(open + 2, close - open - 2)));
  VormString value = setting.getValue();
  if (!setting.isDefined()) {
    status = VormStatus(kStatusInvalidRelation, "Connector args");
    return text;
  }
  return VormString(s.substr(0, open) + value.str() + s.substr(close + 1));
}

// Looks only at the first assignment in the body and asks the resolver of the domain about its
// constant value; the name before "=" is not compared with anything. Every obstacle on the way,
// from another domain to an empty value, gives a plain false with no status.
bool ResolveDataServicesOpenClass(const VormDomainHandle& domain, const VormString& body) {
  bool kdvi = domain.isKdviDomain();
  if (!kdvi && !domain.isDaskinDomain()) return false;
  VormString rest = body;
  VormString item;
  if (!SplitFirst(rest, item, ',')) return false;
  VormString name;
  if (!SplitFirst(item, name, '=')) return false;
  // The caret is dropped as in the parsing of an Assignment, so that the constant is read from its
  // own first character.
  if (!item.isEmpty() && item.c_str()[0] == '^') item.removeLeading(1);
  VormStatus status;
  ConstantPrimary constant(status, item, 0);
  if (!status.isOk()) return false;
  VormString text = constant.getValue().toString();
  if (text.isEmpty()) return false;
  const RemoteSchemaServices& services = GetRemoteSchemaServices();
  auto resolve = kdvi ? services.resolveKdviOpenClass : services.resolveDaskinOpenClass;
  // A resolver that has not been registered counts as not resolved.
  return resolve != nullptr && resolve(domain, text);
}
