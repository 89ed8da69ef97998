// The domain object of data-service domains (kdviobject.h).
#include "remote/kdvi/kdviobject.h"

#include <exception>
#include <typeinfo>

#include "base/messageids.h"
#include "domains/domainhandle.h"
#include "remote/kdvi/attributes.h"
#include "remote/kdvi/comtext.h"
#include "remote/kdvi/credentials.h"
#include "remote/kdvi/locate.h"
#include "remote/kdvi/related.h"
#include "remote/kdvi/values.h"

namespace vorm::kdvi {

namespace {

// Ties one data-services artifact to its class and locator text and answers the domain framework's
// questions about it. The artifact enters through a constructor: handed over, located from the id
// text, or located from OPEN arguments. Later calls reset the caller's status to OK and pass the
// artifact on to the attribute, relation and display helpers. An object can exist without an
// artifact; it then answers with undefined values instead of failing. makeRemote takes a general
// domain object back to this type.
constexpr const char* kUndefinedId = "undefined";

// The class of the artifact's type in the asked class's domain; the asked
// class when the type has no class there or cannot be read.
VormClass ClassOfArtifact(IArtifact* artifact, const VormClass& asked) {
  // Starts as the asked class, which is also the answer after a failed lookup. The kind test in
  // the OPEN constructor then compares the class with itself. The lookup has its own status, so
  // its failure does not reach the caller's.
  VormClass found = asked;
  try {
    VormStatus lookup;
    GetArtifactClass(lookup, artifact, asked.getDomain(), found);
    if (!lookup.isOk()) return asked;
  } catch (const _com_error&) {
    return asked;
  } catch (const std::exception&) {
    return asked;
  }
  return found;
}

}  // namespace

VormKDVIObject::VormKDVIObject(VormStatus& status, const VormClass& cls, const VormString& idText, IArtifact* artifact)
    : class_(cls) {
  setIdText(idText);
  // An object of the undefined class keeps its id text, but nothing is located for it.
  if (cls == VormClass::undefinedClass()) return;
  if (artifact != nullptr) {
    artifact_ = artifact;
    return;
  }
  try {
    // A failed locate arrives as a thrown VormStatus. It is kept on the object and copied to the
    // caller, and the object goes on without an artifact.
    artifact_ = LocateArtifactByID(idText);
  } catch (const VormStatus& thrown) {
    setStatus(thrown);
    status = thrown;
  }
}

VormKDVIObject::VormKDVIObject(VormStatus& status, const VormClass& cls,
                               const KQ_TCollection<VormAttributeValue>& arguments, int mode) {
  status = OkStatus();
  LocatedArtifact located = LoadArtifact(mode, cls, arguments, status);
  if (status.isOk() && located.artifact) {
    // An OPEN on a base class (the file system's DirectoryObject) opens an
    // object of the class its type has, so that tests of its class (a file
    // or a folder) see what it is. An object of another class (a folder
    // asked for as a file) is refused here, where the OPEN can name both
    // classes, rather than at the first member the class does not have.
    VormClass found = ClassOfArtifact(located.artifact, cls);
    if (found.isKindOf(cls)) {
      // Class, text and artifact are set together, after the kind test. A refused or failed OPEN
      // therefore leaves the class at its default and the artifact empty.
      class_ = found;
      setIdText(located.requestText);
      artifact_ = located.artifact;
      return;
    }
    status = VormStatus(kStatusNotOfClass, kMsgNotExternalObject, found.getName(), cls.getName());
    // The request text can carry login arguments, so it is masked before it goes to the log.
    Log("*** VormKDVIObject: OPEN " + MaskPasswordText(located.requestText).str() + ": " + status.getText().str() +
        "\n");
  }
  // Reached by a failed load, by a load that gave no artifact, and by a refused class. The text is
  // not empty, so getObjectId answers "undefined" without asking the core.
  setIdText(kUndefinedId);
  setStatus(status);
}

// The id text is held by a unique_ptr and has to be made anew for the copy. The artifact is
// shared: both objects refer to the same core object.
VormKDVIObject::VormKDVIObject(const VormKDVIObject& other)
    : VormAbstractObject(other), class_(other.class_), artifact_(other.artifact_) {
  setIdText(other.idText());
}

VormKDVIObject& VormKDVIObject::operator=(const VormKDVIObject& other) {
  if (this == &other) return *this;
  VormAbstractObject::operator=(other);
  class_ = other.class_;
  setIdText(other.idText());
  artifact_ = other.artifact_;
  return *this;
}

VormKDVIObject::~VormKDVIObject() = default;

const VormString& VormKDVIObject::idText() const {
  // A reference must be returned even when there is no text, so the empty string has to outlive
  // the call.
  static const VormString none;
  return idText_ ? *idText_ : none;
}

void VormKDVIObject::setIdText(const VormString& text) {
  // A null pointer is the one form of "no text"; getObjectId tests for it to decide whether to ask
  // the artifact.
  idText_ = text.isEmpty() ? nullptr : std::make_unique<const VormString>(text);
}

VormKDVIObject* VormKDVIObject::makeRemote(VormStatus& status, const VormClass& cls, VormAbstractObject& object) {
  status = OkStatus();
  // The common case, asked for every value a report shows: an object of
  // this very class, which castTo answers with itself.
  VormAbstractObject* cast = object.castTo(cls);
  // The exact type test spares the dynamic_cast below, which still accepts derived classes. The
  // null test must come first, since typeid of a dereferenced null pointer throws.
  if (cast != nullptr && typeid(*cast) == typeid(VormKDVIObject)) return static_cast<VormKDVIObject*>(cast);
  auto* remote = dynamic_cast<VormKDVIObject*>(cast);
  if (remote != nullptr) return remote;
  VormStatus classStatus;
  status = VormStatus(kStatusNotOfClass, kMsgNotExternalObject, object.getClass(classStatus).getName(), cls.getName());
  Log("*** VormKDVIObject::makeRemote: " + status.getText().str() + "\n");
  return nullptr;
}

VormClass VormKDVIObject::getClass(VormStatus& status) {
  status = OkStatus();
  return class_;
}

// The copy is allocated with new and passes to the caller.
VormAbstractObject* VormKDVIObject::clone() const { return new VormKDVIObject(*this); }

VormAbstractObject* VormKDVIObject::castTo(const VormClass& cls) {
  // The asked class's domain alone decides; class_ is not consulted. The stricter test of class
  // against class is made in the OPEN constructor.
  return cls.getDomain().isExternal() ? this : nullptr;
}

// A show that does nothing (no artifact, or a tool that cannot show it)
// succeeds, whatever the caller's status held before.
void VormKDVIObject::display(VormStatus& status) {
  status = OkStatus();
  DisplayArtifact(status, artifact_);
}

VormString VormKDVIObject::getObjectId() {
  if (idText_ || !artifact_) return idText();
  VormStatus status;
  VormString id = CurrentObjectID(status, artifact_);
  // There is no status parameter here, so a failure of the core leaves as a thrown VormStatus,
  // which callers must expect.
  if (!status.isOk()) throw status;
  return id;
}

IArtifact* VormKDVIObject::getKdviArtifact() {
  // The returned pointer carries a reference of its own, which the caller must release. artifact()
  // lends the pointer without one.
  if (artifact_) artifact_->AddRef();
  return artifact_.GetInterfacePtr();
}

void VormKDVIObject::makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) {
  status = OkStatus();
  if (!artifact_) return;
  try {
    VormStatus classStatus;
    VormClass cls = getClass(classStatus);
    IArgumentCollectionPtr arguments = artifact_->GetLocator(LocatorIdentity)->GetArguments();
    for (long i = 0; arguments && i < arguments->GetCount(); ++i) {
      IArgumentPtr argument = arguments->GetItem(_variant_t(i));
      // Key arguments alone identify the artifact; the others are left out of the list.
      if (argument->GetIsKey() == 0) continue;
      VormString text = VariantToText(argument->GetValue()).text;
      VormStatus lookup;
      VormDomainHandle domain(cls.getDomain().getName(), lookup);
      // A domain or class that cannot be found ends the listing with the status still OK;
      // arguments added before it stay in the list.
      if (!lookup.isOk()) return;
      VormClass argumentClass(domain, Text(argument->GetTypeName()), lookup);
      if (!lookup.isOk()) return;
      VormAttribute attribute(Text(argument->GetName()), VormValue::String, argumentClass);
      list.AddItem(VormAttributeValue(attribute, VormValue(text, false)));
    }
  } catch (const _com_error& error) {
    status = CoreErrorStatus(kMsgWhileListingArguments, error);
  } catch (const std::exception&) {
    status = UnexpectedErrorStatus(kMsgWhileListingArguments);
  }
}

void VormKDVIObject::convertFileNameArguments(KQ_TCollection<VormAttributeValue>& list, bool relative) {
  ConvertFileNameKindArguments(list, relative);
}

VormAttributeValue VormKDVIObject::getAttributeValue(VormStatus& status, const VormAttribute& attribute) {
  status = OkStatus();
  if (!artifact_) return VormAttributeValue();
  return GetAttributeValue(artifact_, attribute, status);
}

VormValue VormKDVIObject::getValue(VormStatus& status, const VormAttribute& attribute) {
  status = OkStatus();
  if (!artifact_) return VormValue();
  return GetValue(artifact_, attribute, status);
}

VormAttributeValue VormKDVIObject::getGraphicAttributeValue(VormStatus& status, const VormAttribute& attribute,
                                                            const VormGraphic& graphic) {
  status = OkStatus();
  VormAttributeValue value;
  GetGraphicAttributeValue(artifact_, attribute, graphic, value, status);
  // The helper may have filled part of the value before it failed, so a failure gives a fresh
  // undefined one.
  return status.isOk() ? value : VormAttributeValue();
}

VormObject VormKDVIObject::getUnaryRelatedObject(VormStatus& status, const VormRelation& relation) {
  status = OkStatus();
  VormKDVIObject related;
  GetUnaryRelatedObject(artifact_, relation, related, status);
  if (!status.isOk()) return VormObject();
  VormObject result;
  related.makeObject(result);
  return result;
}

VormObjectSet& VormKDVIObject::getNaryRelatedObjects(VormStatus& status, VormObjectSet& result,
                                                     const VormRelation& relation, const VormString& filter,
                                                     const VormString& sortKeys) {
  status = OkStatus();
  GetNaryRelatedObjects(artifact_, relation, filter, sortKeys, result, status);
  // A set filled halfway is emptied, so a failure does not pass for a short but complete answer.
  if (!status.isOk()) result.assign(VormObjectSet());
  return result;
}

void VormKDVIObject::refreshDomain(const VormString& domain) {
  // The status stays local: the caller does not learn whether the refresh succeeded.
  VormStatus status;
  RefreshDomain(domain, status);
}

void VormKDVIObject::cleanDomain(const VormString& domain) {
  VormStatus status;
  CleanDomain(domain, status);
}

}  // namespace vorm::kdvi
