/*
 * Answers the object model's questions about a remote domain by asking the bridge for artifacts,
 * types and relationships. A domain method first turns the abstract object it is given into a
 * VormDaskinObject, then lets that object read its artifact; the results are wrapped again as
 * values, objects or sets. Objects are opened from an id, from constructor arguments or from an
 * artifact met while walking a relationship. Bridge errors caught on the way become a VormStatus
 * for the caller, while those of a refresh or clean are only logged. A clean drops the cached
 * objects, the classes and the root artifact together, so the schema has to be loaded again
 * afterwards.
 */
#include "remote/bridge/domain.h"

#include <strings.h>

#include <exception>
#include <iostream>
#include <set>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "remote/bridge/credentials.h"
#include "remote/bridge/loader.h"
#include "remote/bridge/objectcache.h"
#include "remote/bridge/open.h"
#include "remote/bridge/values.h"

using namespace vorm::remote;

namespace {

constexpr int kStringKind = 2;
constexpr long kIdentifierKind = 1;
// The id of an object whose opening from arguments failed; it goes together with the undefined
// class and a null artifact.
const char* const kUndefinedId = "undefined";

// An empty _bstr_t can hold a null pointer, from which a std::string must not be built, so the
// length is tested first.
std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

// The domain's class named like the type, else like its nearest base type
// (depth first, in declaration order), each type name tried once.
bool FindClassOfType(IBridgeType* type, const VormDomainHandle& domain, VormClass& cls, VormStatus& status,
                     std::set<std::string>& visited) {
  const std::string name = Text(type->GetName());
  // Types can share a base. If Invoice has the bases Document and Item, and both derive from Base,
  // the order is Invoice, Document, Base, Item; the second visit to Base ends here. The same test
  // stops a type graph that leads back to itself.
  if (!visited.insert(name).second) return false;
  // The lookup writes status each time, and cls is set only on success. When the whole search
  // fails, status therefore still holds the error of the last name tried, which the callers hand
  // on as their own result.
  VormClass found(domain, name.c_str(), status);
  if (status.isOk()) {
    cls = found;
    return true;
  }
  // A null collection counts as no bases, so the search goes back to the next base of the type
  // that led here.
  IBridgeTypeCollectionPtr bases = type->GetBaseTypes();
  for (long i = 0, count = bases ? bases->GetCount() : 0; i < count; ++i)
    if (FindClassOfType(bases->GetItem(_variant_t(i)), domain, cls, status, visited)) return true;
  return false;
}

// Starts each search with an empty set of visited names, since names tried for one artifact must
// not be skipped for the next. On false, cls is unchanged and status tells why.
bool ResolveArtifactClass(IBridgeArtifact* artifact, const VormDomainHandle& domain, VormClass& cls,
                          VormStatus& status) {
  std::set<std::string> visited;
  return FindClassOfType(artifact->GetType(), domain, cls, status, visited);
}

// Gives null when the relation has no bridge relationship, which is different from an empty
// collection; callers have to test for it before they count or iterate.
IBridgeArtifactCollectionPtr WalkRelationship(IBridgeArtifact* artifact, const VormRelation& relation,
                                              const VormString& filter, const VormString& sort) {
  // The false makes the smart pointer take over the reference the getter returns instead of adding
  // one; with true, one reference would be left over on each walk.
  IBridgeRelationshipPtr relationship(relation.getBridgeRelationship(), false);
  if (!relationship) return nullptr;
  IBridgeFilterPtr condition;
  if (!filter.isEmpty()) {
    // The filter is a separate object handed to the query below; without filter text, condition
    // stays null and is passed as such.
    condition = relationship->CreateFilter();
    condition->SetExpression(_bstr_t(filter.c_str()));
  }
  // The sort order is created on the relationship and is not an argument of the query, so its keys
  // have to be set before GetRelatedArtifacts is called.
  if (!sort.isEmpty()) relationship->CreateSortOrder()->SetSortKeys(_bstr_t(sort.c_str()));
  return artifact->GetRelatedArtifacts(relationship, condition, 0);
}

// The pointer returned is the caller's own object seen as a remote one, not a new object: it must
// not be deleted and lasts no longer than that object. On null, status already holds the reason,
// so callers return their empty result without setting another.
VormDaskinObject* ObjectFor(VormStatus& status, const VormClass& cls, VormAbstractObject* object) {
  status = VormStatus();
  if (object == nullptr) {
    status = VormStatus(kStatusCommandFailed, kMsgNoObjectGiven);
    return nullptr;
  }
  return VormDaskinObject::makeRemote(status, cls, *object);
}

}  // namespace

namespace vorm::remote {

// Collects what the open needs from the class and its domain, plus the current document's folder.
// The arguments are taken by value and moved on, so a temporary list, as the object constructor
// passes, is not copied.
BridgeOpenRequest OpenRequestFor(const VormClass& cls, std::vector<BridgeOpenArgument> arguments) {
  BridgeOpenRequest request;
  // As with the relationship above, false takes over the getter's reference.
  request.type = IBridgeTypePtr(cls.getBridgeType(), false);
  request.needsLogin = cls.needsLogin();
  request.domainAlias = cls.getDomain().getAlias().c_str();
  request.documentFolder = GetCurrentDocumentFolder().c_str();
  request.arguments = std::move(arguments);
  return request;
}

// Flattens each value to its attribute's name, the name of the attribute's class, the value as
// text and the file-name flag, in the order of the list.
std::vector<BridgeOpenArgument> OpenArgumentsOf(const KQ_TCollection<VormAttributeValue>& arguments) {
  std::vector<BridgeOpenArgument> list;
  for (std::uint32_t i = 0; i < arguments.Length(); ++i) {
    const VormAttributeValue& value = *arguments.ItemAt(i);
    VormAttribute attribute = value.getAttribute();
    list.push_back({attribute.getName().c_str(), attribute.getClass().getName().c_str(), value.toString().c_str(),
                    attribute.isFileNameKind()});
  }
  return list;
}

}  // namespace vorm::remote

// --- VormDaskinDomain ---

// The bridge domain reads its alias file from the bridge's own folder, as its
// registration does: a bridge domain and a data-service domain of the same
// name must not share one file, and a domain hidden there must not show
// names from another.
VormDaskinDomain::VormDaskinDomain(VormStatus& status, IBridgeDomain* domain, const VormString& name,
                                   const VormString& description)
    : VormAbstractDomain(status, name, true, false, true),
      description_(description),
      aliases_(name, kBridgeAliasFolder),
      domain_(domain) {
  setAlias(aliases_.getAlias("", ""));
  setAka(aliases_.getAka("", ""));
}

// The clean has to happen here and not in the base destructor: the members it resets and the name
// it purges by still exist at this point.
VormDaskinDomain::~VormDaskinDomain() { clean(); }

void VormDaskinDomain::makeSchema(VormStatus& status) { BridgeDomainLoader::instance().loadSchema(*this, status); }

namespace {

// Runs the bridge's part of a refresh or clean; its failure (`what` names
// the work) is logged, never passed to the caller.
template <class Work>
void LogBridgeFailure(const VormString& domain, unsigned what, Work work) {
  // _com_error does not derive from std::exception, so it needs its own handler; it also carries
  // the bridge's error, from which a fuller status can be made.
  try {
    work();
  } catch (const _com_error& error) {
    std::cerr << BridgeErrorStatus(error, what).getText().c_str() << std::endl;
  } catch (const std::exception&) {
    VormStatus failed = UnexpectedBridgeStatus(what);
    failed.appendText(domain);
    std::cerr << failed.getText().c_str() << std::endl;
  }
}

}  // namespace

// A refresh never fails towards its caller; the cache was purged.
void VormDaskinDomain::refresh() {
  std::cerr << "--- Domain refresh: remote domain " << getName().c_str() << std::endl;
  LogBridgeFailure(getName(), kMsgBridgeRefreshingDomain, [this] {
    // The classes are dropped only if the cache reports changes; otherwise the loaded schema
    // stays. The inner clean logs a failing purge itself, under the cleaning message, so such a
    // failure does not reach the handler of the refresh.
    if (BridgeObjectCache::instance().processChanges(getName())) clean();
  });
}

void VormDaskinDomain::clean() {
  std::cerr << "--- Domain clean: remote domain " << getName().c_str() << std::endl;
  // A clean never fails towards its caller, as a refresh does not: the
  // bridge's failure to let go of its objects is logged.
  LogBridgeFailure(getName(), kMsgBridgeCleaningDomain, [this] { BridgeObjectCache::instance().purge(getName()); });
  // Runs even if the purge was logged as failed, so the domain does not keep classes of a schema
  // it is giving up.
  deleteClasses();
  // Without a root artifact, getArtifactTypes falls back to the domain's own types until a new
  // root is set.
  root_ = nullptr;
  // The OPEN whose schema was loaded is gone with the classes: the next OPEN
  // loads it again.
  setSchemaConnector(VormString());
}

// A remote domain offers no selection: the answer is an empty set with an ok status, so a caller
// does not take it for a failure.
VormObjectSet VormDaskinDomain::getSelectedObject(VormStatus& status) {
  status = VormStatus();
  return VormObjectSet();
}

// makeObject also runs if the artifact was not found; the result then stands for the given class
// and id without an artifact. Callers must go by status, not by the result.
VormObject VormDaskinDomain::makeObjectFromId(const VormClass& cls, const VormString& id, VormStatus& status) {
  VormObject result;
  VormDaskinObject(status, cls, id, nullptr).makeObject(result);
  return result;
}

// Opening can fail just as well, but then the result is made from the undefined class and the id
// "undefined", because the constructor resets its fields.
VormObject VormDaskinDomain::makeObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                                        VormStatus& status, int mode) {
  VormObject result;
  VormDaskinObject(status, cls, arguments, mode).makeObject(result);
  return result;
}

VormAttributeValue VormDaskinDomain::getGraphicAttributeValue(const VormAttribute& attribute,
                                                              VormAbstractObject& object, const VormGraphic& graphic,
                                                              VormStatus& status) {
  // The attribute's class is the one the object must be castable to; for relations, further down,
  // it is the class the relation starts from.
  VormDaskinObject* remote = ObjectFor(status, attribute.getClass(), &object);
  return remote != nullptr ? remote->getGraphicAttributeValue(attribute, graphic, status) : VormAttributeValue();
}

VormAttributeValue VormDaskinDomain::getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                                       VormStatus& status) {
  VormDaskinObject* remote = ObjectFor(status, attribute.getClass(), &object);
  return remote != nullptr ? remote->getAttributeValue(attribute, status) : VormAttributeValue();
}

VormObject VormDaskinDomain::getUnaryRelatedObject(const VormRelation& relation, VormAbstractObject& object,
                                                   VormStatus& status) {
  VormDaskinObject* remote = ObjectFor(status, relation.getFromClass(), &object);
  return remote != nullptr ? remote->getUnaryRelatedObject(relation, status) : VormObject();
}

VormObjectSet& VormDaskinDomain::getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation,
                                                       VormAbstractObject& object, VormStatus& status,
                                                       const VormString& filter, const VormString& sort) {
  VormDaskinObject* remote = ObjectFor(status, relation.getFromClass(), &object);
  // If the object is not a remote one, the set comes back as the caller passed it, with the reason
  // in status.
  return remote != nullptr ? remote->getNaryRelatedObjects(status, result, relation, filter, sort) : result;
}

// A root artifact takes precedence over the domain, since it stands for what was actually opened.
// With neither, _com_issue_error throws a _com_error and does not return, so callers need a
// handler for it.
IBridgeTypeCollectionPtr VormDaskinDomain::getArtifactTypes() {
  if (root_) return root_->GetArtifactTypes();
  if (domain_) return domain_->GetArtifactTypes();
  _com_issue_error(E_POINTER);
}

// Null is allowed and makes getArtifactTypes use the domain again.
void VormDaskinDomain::setRootArtifact(IBridgeArtifact* root) { root_ = root; }

// --- VormDaskinObject ---

VormDaskinObject::VormDaskinObject(VormStatus& status, const VormClass& cls, const VormString& id,
                                   IBridgeArtifact* artifact)
    : class_(cls), id_(id), artifact_(artifact) {
  status = VormStatus();
  // Without a usable class the object keeps its id but no artifact, even if one was passed in.
  // That is not an error: status stays ok, and the methods that read values or relations then give
  // empty results.
  if (cls.isNull() || cls == VormClass::undefinedClass()) {
    artifact_ = nullptr;
    return;
  }
  // An artifact given by the caller wins and the id is not looked up. Relationship walks pass an
  // empty id this way, and getObjectId works it out when asked.
  if (artifact_) return;
  try {
    artifact_ = FindArtifactById(id.c_str());
  } catch (const VormStatus& failure) {
    // The failure is kept on the object as well as given to the caller, so it is still known after
    // the constructor's status has gone.
    setStatus(failure);
    status = failure;
  }
}

VormDaskinObject::VormDaskinObject(VormStatus& status, const VormClass& cls,
                                   const KQ_TCollection<VormAttributeValue>& arguments, int mode) {
  status = VormStatus();
  try {
    BridgeOpenResult opened = ResolveBridgeArtifact(mode, OpenRequestFor(cls, OpenArgumentsOf(arguments)));
    class_ = cls;
    // The id comes from the open, not from the arguments, as those need not identify the object
    // that was finally opened.
    id_ = opened.id.c_str();
    artifact_ = opened.artifact;
  } catch (const VormStatus& failure) {
    status = failure;
  } catch (const std::exception&) {
    status = UnexpectedBridgeStatus(kMsgBridgeOpeningObject);
  }
  // The three fields are reset together, because an exception can leave some of them already
  // assigned. An object that failed to open thus has one recognisable state: undefined class, id
  // "undefined", no artifact.
  if (!status.isOk()) {
    class_ = VormClass::undefinedClass();
    id_ = kUndefinedId;
    artifact_ = nullptr;
  }
}

VormDaskinObject* VormDaskinObject::makeRemote(VormStatus& status, const VormClass& cls, VormAbstractObject& object) {
  // castTo may give null, which dynamic_cast passes through as null, so a refused cast and an
  // object of another kind end in the same error below.
  if (auto* remote = dynamic_cast<VormDaskinObject*>(object.castTo(cls))) {
    status = VormStatus();
    return remote;
  }
  // getClass writes a status of its own; a separate one keeps it from mixing with the error being
  // built, which names the object's class and the class wanted.
  VormStatus ignored;
  status = VormStatus(kStatusNotOfClass, kMsgNotExternalObject, object.getClass(ignored).getName(), cls.getName());
  std::cerr << "*** VormDaskinObject::makeRemote: " << status.getText().c_str() << std::endl;
  return nullptr;
}

VormClass VormDaskinObject::getClass(VormStatus& status) {
  status = VormStatus();
  return class_;
}

// The copy refers to the same bridge artifact; nothing is opened a second time.
VormAbstractObject* VormDaskinObject::clone() const { return new VormDaskinObject(*this); }

// Only the domain of cls is tested, not cls itself: any class of an external domain gives this
// same object, unconverted.
VormAbstractObject* VormDaskinObject::castTo(const VormClass& cls) {
  return cls.getDomain().isExternal() ? this : nullptr;
}

void VormDaskinObject::display(VormStatus& status) {
  status = VormStatus();
  if (!artifact_) return;
  try {
    IBridgeDetailsPtr details = artifact_->GetDetails();
    // An artifact without details, or one that cannot show them now, is passed over with an ok
    // status. Once ShowDetails is called, anything but S_OK counts as declined, including success
    // codes such as S_FALSE.
    if (details && details->CanShowDetails() != 0 && details->ShowDetails() != S_OK)
      status = VormStatus(kStatusNotAvailable, LoadResourceString(kMsgBridgeShowingObject),
                          LoadResourceString(kMsgBridgeToolDeclined));
  } catch (const _com_error& error) {
    status = BridgeErrorStatus(error, kMsgBridgeShowingObject);
  } catch (const std::exception&) {
    status = UnexpectedBridgeStatus(kMsgBridgeShowingObject);
  }
}

// An id set at construction is returned as it is. Otherwise it is derived from the artifact on
// each call and not stored. With neither id nor artifact the result is empty. Having no status
// parameter, the method throws a VormStatus on failure, which callers must expect.
VormString VormDaskinObject::getObjectId() {
  if (!id_.isEmpty() || !artifact_) return id_;
  VormStatus status;
  std::string id = GetArtifactId(artifact_, status);
  if (!status.isOk()) throw status;
  return id.c_str();
}

IBridgeArtifact* VormDaskinObject::getBridgeObject() {
  // The caller receives a reference of its own and has to release it, for instance by attaching it
  // to a smart pointer with false. Null is returned without one.
  if (artifact_) artifact_->AddRef();
  return artifact_;
}

// Rebuilds the arguments that identify the object from the key arguments of its identifier
// locator. They are appended to list, so entries already there stay, as do those added before an
// error.
void VormDaskinObject::makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) {
  status = VormStatus();
  if (!artifact_) return;
  try {
    IBridgeArgumentCollectionPtr arguments = artifact_->GetLocator(kIdentifierKind)->GetArguments();
    for (long i = 0, count = arguments->GetCount(); i < count; ++i) {
      IBridgeArgumentPtr argument = arguments->GetItem(_variant_t(i));
      // Arguments that are not keys do not help to identify the artifact and are left out.
      if (argument->GetIsKey() == 0) continue;
      bool isDate = false;
      std::string dateText;
      const std::string text = VariantToText(argument->GetValue(), isDate, dateText);
      VormStatus own;
      VormClass typeClass(class_.getDomain(), Text(argument->GetTypeName()).c_str(), own);
      if (!own.isOk()) return;
      list.Append(VormAttributeValue(VormAttribute(Text(argument->GetName()).c_str(), kStringKind, typeClass),
                                     VormString(text.c_str())));
    }
  } catch (const _com_error& error) {
    status = BridgeErrorStatus(error, kMsgBridgeObjectArguments);
  } catch (const std::exception&) {
    status = UnexpectedBridgeStatus(kMsgBridgeObjectArguments);
  }
}

// File-name arguments relative to, or absolute from, the current document's
// folder; the object's own fields play no part.
void VormDaskinObject::convertFileNameArguments(KQ_TCollection<VormAttributeValue>& list, bool relative) {
  ConvertFileNameKindArguments(list, relative);
}

// Without an artifact the value is empty and status is ok.
VormAttributeValue VormDaskinObject::getAttributeValue(const VormAttribute& attribute, VormStatus& status) {
  status = VormStatus();
  if (!artifact_) return VormAttributeValue();
  try {
    IBridgePropertyPtr property(attribute.getClass().getBridgeProperty(attribute.getName()), false);
    // If the class holds no bridge property under this name, the properties of the artifact's own
    // type are searched without regard to letter case, so "DueDate" finds "DUEDATE". The loop
    // condition ends the search at the first match.
    if (!property) {
      IBridgePropertyCollectionPtr properties = artifact_->GetType()->GetProperties();
      for (long i = 0, count = properties->GetCount(); i < count && !property; ++i) {
        IBridgePropertyPtr each = properties->GetItem(_variant_t(i));
        if (strcasecmp(Text(each->GetName()).c_str(), attribute.getName().c_str()) == 0) property = each;
      }
    }
    bool isDate = false;
    std::string dateText;
    const std::string text = VariantToText(artifact_->GetPropertyValue(property), isDate, dateText);
    VormValue value(VormString(text.c_str()), false);
    // A date keeps two forms: the converted text stays the value, and the date text becomes only
    // its label.
    if (isDate) value.setLabel(dateText.c_str());
    return VormAttributeValue(attribute, value);
  } catch (const _com_error& error) {
    status = BridgeErrorStatus(error, kMsgBridgeReadingValue);
  } catch (const std::exception&) {
    status = UnexpectedBridgeStatus(kMsgBridgeReadingValue);
  }
  return VormAttributeValue();
}

VormAttributeValue VormDaskinObject::getGraphicAttributeValue(const VormAttribute& attribute,
                                                              const VormGraphic& graphic, VormStatus& status) {
  status = VormStatus();
  try {
    // Unlike in getAttributeValue, a missing artifact is an error here: the throw lands in the
    // handler below and becomes a rendering failure.
    if (!artifact_) _com_issue_error(E_POINTER);
    const VormString userData = EnvironmentVariable(LoadResourceString(kResUserDataVariable)).getValue();
    return VormAttributeValue(attribute,
                              RenderBridgePicture(artifact_, graphic, userData, GetCurrentDocumentPath().str()));
  } catch (const _com_error& error) {
    status = BridgeErrorStatus(error, kMsgBridgeRenderingPicture);
  } catch (const VormStatus& failure) {
    status = failure;
  } catch (const std::exception&) {
    status = UnexpectedBridgeStatus(kMsgBridgeRenderingPicture);
  }
  return VormAttributeValue();
}

VormObject VormDaskinObject::getUnaryRelatedObject(const VormRelation& relation, VormStatus& status) {
  status = VormStatus();
  VormObject result;
  if (!artifact_) return result;
  try {
    IBridgeArtifactCollectionPtr related = WalkRelationship(artifact_, relation, "", "");
    // Exactly one is required. With none, or with three, the call fails instead of picking the
    // first, and a relation unknown to the bridge is reported the same way.
    if (!related || related->GetCount() != 1) {
      status = VormStatus(kStatusRegionUnavailable, kMsgNotExactlyOneRelated, Text(artifact_->GetDisplayName()).c_str(),
                          relation.getName());
      return result;
    }
    IBridgeArtifactPtr artifact = related->GetItem(_variant_t(0L));
    // The relation's target class only supplies the domain; it is replaced by the class found for
    // the artifact's actual type, which can be more specific.
    VormClass cls = relation.getToClass();
    if (!ResolveArtifactClass(artifact, cls.getDomain(), cls, status)) return result;
    VormDaskinObject object(status, cls, "", artifact);
    if (status.isOk()) object.makeObject(result);
  } catch (const _com_error& error) {
    status = BridgeErrorStatus(error, kMsgBridgeRelatedObject);
  } catch (const std::exception&) {
    status = UnexpectedBridgeStatus(kMsgBridgeRelatedObject);
  }
  return result;
}

// Appends to result, so a set that is not empty keeps its entries on success. Without an artifact
// it is returned untouched with an ok status.
VormObjectSet& VormDaskinObject::getNaryRelatedObjects(VormStatus& status, VormObjectSet& result,
                                                       const VormRelation& relation, const VormString& filter,
                                                       const VormString& sort) {
  status = VormStatus();
  if (!artifact_) return result;
  try {
    VormDomainHandle domain = relation.getToClass().getDomain();
    // A relation the bridge does not know is a failure of the walk, not an
    // empty set.
    IBridgeArtifactCollectionPtr related = WalkRelationship(artifact_, relation, filter, sort);
    if (!related) _com_issue_error(E_POINTER);
    for (IBridgeArtifactIteratorPtr walk = related->GetIterator(); walk->GetHasMore() != 0;) {
      IBridgeArtifactPtr artifact = walk->Next();
      // Each round starts from the undefined class, so one artifact's class cannot carry over to
      // the next.
      VormClass cls = VormClass::undefinedClass();
      // The break leaves status as the search set it, and the check after the handlers acts on it.
      if (!ResolveArtifactClass(artifact, domain, cls, status)) break;
      VormDaskinObject object(status, cls, "", artifact);
      if (!status.isOk()) break;
      VormObject each;
      object.makeObject(each);
      result.Append(each);
    }
  } catch (const _com_error& error) {
    status = BridgeErrorStatus(error, kMsgBridgeRelatedObjects);
  } catch (const std::exception&) {
    status = UnexpectedBridgeStatus(kMsgBridgeRelatedObjects);
  }
  // All or nothing: if the third of five artifacts has no known class, the two already appended
  // are discarded too, along with whatever the caller had in the set. A partial set could pass for
  // the complete answer.
  if (!status.isOk()) result = VormObjectSet();
  return result;
}
