/*
 * Creates a domain's adapter on first need and keeps what it declares, the client objects made
 * from that and the artifacts alive. load() has the adapter declare its types through the
 * registrar site into model_; type() then has ensureMembers() ask for a type's members the first
 * time they are needed. Client objects are cached with a reference, artifacts by bare pointer, so
 * an artifact that dies has to be taken out with forget(). One recursive mutex guards this state,
 * because the methods call each other and an adapter may call back while it registers types. end()
 * is final: checkOpen() throws from then on.
 */
#include "platform/kdvicore/domain.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "platform/com/runtime.h"
#include "platform/kdvicore/artifact.h"
#include "platform/kdvicore/clientobjects.h"
#include "platform/kdvicore/siteobjects.h"

namespace vorm::kdvi {
namespace {

enum MemberKind : long { PropertyMember = 1, RelationshipMember = 2, FormatMember = 3 };

// Packs type, kind and id into one key for memberObjects_: type 3, RelationshipMember and id 5
// give 0x03020005. The mask keeps the sign bits of a negative id out of the other two fields.
long MemberKey(short typeId, MemberKind kind, short id) {
  return (static_cast<long>(typeId) << 24) | (static_cast<long>(kind) << 16) | (id & 0xFFFF);
}

std::string Hex(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  return code;
}

// Searches only the members the type itself declares. An inherited member has to be asked for with
// the id of its base type, which findProperty hands out as declaringType.
template <class Def>
const Def& Member(const std::vector<Def>& members, short id, const TypeDef& type, const char* what) {
  for (const Def& member : members)
    if (member.id == id) return member;
  throw CoreError(E_INVALIDARG, "Type '" + type.name + "' has no " + what + " " + std::to_string(id));
}

}  // namespace

Domain::Domain(AdapterRegistration registration) : registration_(std::move(registration)) {}

Domain::~Domain() = default;

bool Domain::answersTo(std::string_view name) const {
  return SameName(registration_.name, name);
}

void Domain::checkOpen() const {
  if (ended_) throw CoreError(E_UNEXPECTED, "The data-services session of domain '" + name() + "' has ended");
}

void Domain::load() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  checkOpen();
  if (loaded_) return;
  const std::string& connect = registration_.connectData;
  if (connect.empty())
    throw CoreError(REGDB_E_CLASSNOTREG, "The registration of domain '" + name() + "' names no adapter (ConnectData)");
  CLSID clsid;
  HRESULT hr = CLSIDFromString(_bstr_t(connect.c_str()), &clsid);
  if (FAILED(hr))
    throw CoreError(hr, "The adapter '" + connect + "' of domain '" + name() + "' is not a registered class");
  IUnknownPtr adapter;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::iid, reinterpret_cast<void**>(&adapter));
  if (FAILED(hr))
    throw CoreError(hr, "The adapter '" + connect + "' of domain '" + name() + "' cannot be created (" + Hex(hr) + ")");
  IAdapterInstance2Ptr instance;
  ITypeContainerPtr container;
  adapter->QueryInterface(IAdapterInstance2::iid, reinterpret_cast<void**>(&instance));
  adapter->QueryInterface(ITypeContainer::iid, reinterpret_cast<void**>(&container));
  if (!instance || !container)
    throw CoreError(E_NOINTERFACE,
                    "The class '" + connect + "' of domain '" + name() + "' is not a data-service adapter");
  // This interface is optional: an adapter without it still loads, and checker_ stays null.
  ITypeContainer2Ptr checker;
  adapter->QueryInterface(ITypeContainer2::iid, reinterpret_cast<void**>(&checker));

  // The site gets a weak pointer because the domain keeps the site in site_; a shared one would
  // make a cycle that keeps both alive.
  IUnknownPtr site = MakeRegistrarSite(weak_from_this());
  model_ = TypeModel();
  CheckAdapter(instance->SetCore(site), name(), "SetCore");
  try {
    CheckAdapter(container->RegisterTypes(site), name(), "RegisterTypes");
  } catch (const AdapterFailure&) {  // undone, then reported as it came
    instance->SetCore(nullptr);
    model_ = TypeModel();
    throw;
  }
  // The members are set only after both adapter calls have succeeded, so a load that throws leaves
  // loaded_ false and the next request starts over with an empty model.
  site_ = site;
  instance_ = instance;
  container_ = container;
  // Ids are given out in sequence, so this count marks where the adapter's own types end. Types
  // that artifacts add later in typesOf get higher ids and stay out of domainTypes().
  domainTypeCount_ = model_.size();
  ownTypeContainers_.clear();
  checker_ = checker;
  loaded_ = true;
}

void Domain::end() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (ended_) return;
  // Set before the adapter is called, so that a request coming back during Disconnect is refused
  // and a second end() returns at once.
  ended_ = true;
  if (loaded_) {
    IAdapterInstance3Ptr three;
    instance_->QueryInterface(IAdapterInstance3::iid, reinterpret_cast<void**>(&three));
    HRESULT hr = three ? three->Disconnect() : S_OK;
    // A failure is only logged, here and below, because the rest of the teardown has to run
    // whatever the adapter answers.
    if (FAILED(hr)) std::cerr << "*** KDVICore " << name() << ": Disconnect failed (" << Hex(hr) << ")\n";
    hr = instance_->SetCore(nullptr);
    if (FAILED(hr)) std::cerr << "*** KDVICore " << name() << ": SetCore(NULL) failed (" << Hex(hr) << ")\n";
  }
  // The client objects hold the domain: dropping them here ends the cycle.
  typeObjects_.clear();
  memberObjects_.clear();
  memberLists_.clear();
  checker_ = nullptr;
  container_ = nullptr;
  instance_ = nullptr;
  site_ = nullptr;
}

// The caller holds the mutex and has loaded the domain. The first line is the quick way out once
// the whole chain is registered.
void Domain::ensureMembers(short id) {
  if (!model_.findInChain(id, [](const TypeDef& type) { return !type.membersRegistered; })) return;
  std::vector<short> ids;
  // Inserting at the front reverses the chain, so base types register their members before the
  // types built on them: a chain of 7, 4, 1 is worked through as 1, 4, 7. Ids are kept instead of
  // pointers because the model may change during the calls.
  for (const TypeDef* type : model_.chain(id)) ids.insert(ids.begin(), type->id);
  for (short each : ids) {
    TypeDef* type = model_.find(each);
    if (type == nullptr || type->membersRegistered) continue;
    // Marked before the call, so that a nested request for the same type does not register its
    // members twice. A failure takes the mark back, and a later request tries again.
    type->membersRegistered = true;
    const auto own = ownTypeContainers_.find(each);
    ITypeContainer* container = own != ownTypeContainers_.end() ? own->second.GetInterfacePtr() : container_.GetInterfacePtr();
    // The container counts types from 1: kFirstTypeId is passed as 1, the id after it as 2.
    HRESULT hr = container->RegisterTypeMembers(each - TypeModel::kFirstTypeId + 1);
    if (FAILED(hr)) model_.find(each)->membersRegistered = false;
    CheckAdapter(hr, name(), "RegisterTypeMembers");
  }
}

std::vector<short> Domain::domainTypes() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  load();
  std::vector<short> ids;
  for (std::size_t i = 0; i < domainTypeCount_; ++i) ids.push_back(static_cast<short>(TypeModel::kFirstTypeId + i));
  return ids;
}

void Domain::noteDeclared(short id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // declaring_ is set only while typesOf runs an artifact's RegisterTypes; at other times a
  // declaration is not noted. An id declared twice in one pass is listed once, at its first place.
  if (declaring_ != nullptr && id > 0 && std::find(declaring_->begin(), declaring_->end(), id) == declaring_->end())
    declaring_->push_back(id);
}

// The artifact declares its types through the domain's registrar, so that a
// type it declares again keeps the domain's id and its own types get ids no
// other type has; the members of its own types are asked of it.
std::vector<short> Domain::typesOf(IArtifactAdapter* adapter) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  load();
  ITypeContainerPtr container;
  if (adapter != nullptr) adapter->QueryInterface(ITypeContainer::iid, reinterpret_cast<void**>(&container));
  BOOL provides = FALSE;
  if (container) CheckAdapter(container->ProvidesTypes(&provides), name(), "ProvidesTypes");
  // Still FALSE when there is no adapter or it has no type container, so those cases get the
  // domain's types too.
  if (!provides) return domainTypes();
  std::vector<short> declared;
  const std::size_t known = model_.size();
  declaring_ = &declared;
  const HRESULT hr = container->RegisterTypes(site_);
  // Cleared before anything below can throw, since it points to a local vector.
  declaring_ = nullptr;
  // Only types new to the model get this artifact as their container. If 10 were known and there
  // are now 12, these are the ones at index 10 and 11; a type declared again keeps the container
  // it had. This runs before hr is checked, so types added by a pass that then failed have their
  // container as well.
  for (std::size_t i = known; i < model_.size(); ++i)
    ownTypeContainers_[static_cast<short>(TypeModel::kFirstTypeId + i)] = container;
  // The artifact may have added members to types already listed (a
  // database its record types as relationships): lists are made anew.
  memberLists_.clear();
  CheckAdapter(hr, name(), "RegisterTypes of an artifact");
  return declared;
}

const TypeDef& Domain::type(short id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  load();
  if (model_.find(id) == nullptr)
    throw CoreError(E_INVALIDARG, "Domain '" + name() + "' has no type " + std::to_string(id));
  ensureMembers(id);
  // Looked up again, because registering members can change the model.
  return *model_.find(id);
}

const TypeDef& Domain::typeNamed(std::string_view typeName) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  load();
  short id = model_.lookup(typeName);
  if (id == 0)
    throw CoreError(E_INVALIDARG, "Domain '" + name() + "' has no artifact type '" + std::string(typeName) + "'");
  return type(id);
}

IArtifactTypePtr Domain::typeObject(short id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Does not load the domain, unlike type(), and does not register members: the id has to be in
  // the model already.
  checkOpen();
  if (model_.find(id) == nullptr)
    throw CoreError(E_INVALIDARG, "Domain '" + name() + "' has no type " + std::to_string(id));
  std::size_t index = static_cast<std::size_t>(id - TypeModel::kFirstTypeId);
  // Slots follow the ids, with kFirstTypeId at 0. The model can grow after the first resize, when
  // an artifact declares types, so the size is checked at each call.
  if (typeObjects_.size() <= index) typeObjects_.resize(model_.size());
  if (!typeObjects_[index]) typeObjects_[index] = Make<IArtifactType, TypeObject>(shared_from_this(), id);
  return typeObjects_[index];
}

template <class I, class Make>
_com_ptr_t<I> Domain_MemberObject(std::unordered_map<long, IUnknownPtr>& cache, long key, Make make) {
  // The reference stays good if make() adds other entries, as an unordered_map does not move its
  // elements. If make() throws, the entry stays null and the next request makes the object.
  IUnknownPtr& held = cache[key];
  if (!held) held = make();
  _com_ptr_t<I> result;
  held->QueryInterface(I::iid, reinterpret_cast<void**>(&result));
  return result;
}

IPropertyPtr Domain::propertyObject(short typeId, short propertyId) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const TypeDef& owner = type(typeId);
  const PropertyDef& property = Member(owner.properties, propertyId, owner, "property");
  return Domain_MemberObject<IProperty>(memberObjects_, MemberKey(typeId, PropertyMember, propertyId), [&] {
    return IUnknownPtr(Make<IProperty, PropertyObject>(MemberRef{shared_from_this(), typeId, propertyId, property.name},
                                                       property.name));
  });
}

IUnknownPtr Domain::memberList(short typeId, long kind, const std::function<IUnknownPtr()>& make) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  checkOpen();
  // Called for its effect: it loads the domain and registers the members of the whole chain, which
  // must be there before make() collects them, as the list is then kept.
  type(typeId);
  IUnknownPtr& held = memberLists_[(static_cast<long>(typeId) << 24) | (kind << 16)];
  if (!held) held = make();
  return held;
}

IRelationshipPtr Domain::relationshipObject(short typeId, short relationshipId) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const TypeDef& owner = type(typeId);
  const RelationshipDef& relationship = Member(owner.relationships, relationshipId, owner, "relationship");
  return Domain_MemberObject<IRelationship>(memberObjects_, MemberKey(typeId, RelationshipMember, relationshipId), [&] {
    return IUnknownPtr(Make<IRelationship, RelationshipObject>(
        MemberRef{shared_from_this(), typeId, relationshipId, relationship.name}, relationship.multiplicity,
        relationship.targetType));
  });
}

IPictureFormatPtr Domain::formatObject(short typeId, short formatId) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const TypeDef& owner = type(typeId);
  const FormatDef& format = Member(owner.formats, formatId, owner, "picture format");
  return Domain_MemberObject<IPictureFormat>(memberObjects_, MemberKey(typeId, FormatMember, formatId), [&] {
    return IUnknownPtr(
        Make<IPictureFormat, FormatObject>(MemberRef{shared_from_this(), typeId, formatId, format.name}, format.word));
  });
}

// Made anew at each call and not cached, unlike the type and member objects.
IDomainPtr Domain::domainObject() { return Make<IDomain, DomainObject>(shared_from_this()); }

const PropertyDef* Domain::findProperty(short typeId, std::string_view propertyName, short& declaringType) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  type(typeId);
  std::vector<const TypeDef*> chain = model_.chain(typeId);
  // The exact pass covers the whole chain before case is ignored. Asked for "Name", a type with
  // "NAME" whose base has "Name" gives the base's property. When nothing matches, declaringType is
  // left as it was.
  for (bool exact : {true, false})
    for (const TypeDef* each : chain)
      for (const PropertyDef& property : each->properties)
        if (exact ? property.name == propertyName : SameName(property.name, propertyName)) {
          declaringType = each->id;
          return &property;
        }
  return nullptr;
}

namespace {

// The locator of the type itself for a kind (Domain::chooseLocator), or null.
const LocatorDef* PreferredLocator(const TypeDef& type, long kind) {
  const LocatorDef* absolute = nullptr;
  const LocatorDef* relative = nullptr;
  for (const LocatorDef& locator : type.locators) {
    if (locator.absolute && absolute == nullptr) absolute = &locator;
    if (!locator.absolute && relative == nullptr) relative = &locator;
  }
  // Each kind falls back on the other sort of locator, so the result is null only for a type that
  // declares none. Among several of one sort the first declared wins.
  return kind == LocatorIdentity ? (relative ? relative : absolute) : (absolute ? absolute : relative);
}

}  // namespace

const LocatorDef* Domain::chooseLocator(short typeId, long kind, short& locatorType) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  type(typeId);
  const LocatorDef* chosen = nullptr;
  // The nearest type with any locator ends the search, even if a base has the preferred sort: for
  // the identity kind, a type with only an absolute locator gives that one although its base has a
  // relative one.
  model_.findInChain(typeId, [&](const TypeDef& each) {
    chosen = PreferredLocator(each, kind);
    if (chosen != nullptr) locatorType = each.id;
    return chosen != nullptr;
  });
  return chosen;
}

IArtifactPtr Domain::wrap(IUnknown* object, IArtifact* container, const Located* located) {
  IUnknownPtr identity;
  IArtifactAdapterPtr adapter;
  // COM gives the same IUnknown pointer for an object each time it is asked, whichever interface
  // one starts from, so this pointer can serve as the key of artifacts_.
  object->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&identity));
  object->QueryInterface(IArtifactAdapter::iid, reinterpret_cast<void**>(&adapter));
  if (!identity || !adapter)
    throw CoreError(E_NOINTERFACE, "The adapter of domain '" + name() + "' returned an object that is no artifact");
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  checkOpen();
  ArtifactObject* artifact = nullptr;
  // The table holds no reference, so an entry may be an artifact whose last reference is already
  // gone. TryAddRef then fails, and a new artifact takes over the entry.
  if (auto it = artifacts_.find(identity.GetInterfacePtr()); it != artifacts_.end() && it->second->TryAddRef()) {
    artifact = it->second;
  } else {
    short typeId = 0;
    CheckAdapter(adapter->GetTypeId(&typeId), name(), "GetTypeId");
    if (model_.find(typeId) == nullptr)
      throw CoreError(E_FAIL, "The adapter of domain '" + name() + "' returned an artifact of the undeclared type " +
                                  std::to_string(typeId));
    artifact = static_cast<ArtifactObject*>(
        Make<IArtifact, ArtifactObject>(shared_from_this(), adapter, identity, typeId).Detach());
    artifacts_[identity.GetInterfacePtr()] = artifact;
  }
  // Takes over the reference from TryAddRef or Make without adding one. It comes before adopt so
  // that the reference is released if a later step throws.
  IArtifactPtr result(static_cast<IArtifact*>(artifact), false);
  artifact->adopt(container, located);
  // An artifact keeps the first segment it was located by; being located again by another does not
  // change its key.
  if (located != nullptr && artifact->segmentKey().empty())
    remember(artifact, located->typeId, WriteSegment(located->segment));
  return result;
}

void Domain::remember(ArtifactObject* artifact, short locatorType, const std::string& segmentText) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The locator's type id goes before the text, as in "12:" and then the segment, so equal
  // segments of different types stay apart. heldArtifact must build its key the same way.
  std::string key = std::to_string(locatorType) + ":" + segmentText;
  bySegment_[key] = artifact;
  artifact->setSegmentKey(std::move(key));
}

// A report makes the artifacts of a relationship's items by the hundred
// thousand and lets them go as it writes them; the table's buckets, which
// only grow, would stay to the end of the run. When the artifacts alive are
// far fewer than the buckets, the table is made to their measure (a cost of
// their number, paid once each time the table has shrunk eightfold).
void Domain::releaseSpareBuckets() {
  constexpr std::size_t kFewBuckets = 1024;
  // With 8192 buckets the table shrinks at 1023 artifacts or fewer, not at 1024; a table of up to
  // 1024 buckets is left alone.
  if (artifacts_.bucket_count() > kFewBuckets && artifacts_.size() < artifacts_.bucket_count() / 8)
    artifacts_.rehash(0);
}

void Domain::forget(ArtifactObject* artifact) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The entry may belong to a successor that wrap made while this artifact was dying, so it is
  // erased only if it still points here. The same holds for bySegment_ below, where remember may
  // have put another artifact under the key.
  if (auto it = artifacts_.find(artifact->identity()); it != artifacts_.end() && it->second == artifact) {
    artifacts_.erase(it);
    releaseSpareBuckets();
  }
  if (const std::string& key = artifact->segmentKey(); !key.empty())
    if (auto it = bySegment_.find(key); it != bySegment_.end() && it->second == artifact) bySegment_.erase(it);
}

IArtifactAdapterPtr Domain::heldArtifact(short typeId, const std::string& segmentText) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = bySegment_.find(std::to_string(typeId) + ":" + segmentText);
  if (it == bySegment_.end() || !it->second->TryAddRef()) return nullptr;
  // Takes over the reference from TryAddRef, so the artifact stays alive while its adapter is
  // read. The pointer returned has a reference of its own and outlives the holder.
  IArtifactPtr holder(static_cast<IArtifact*>(it->second), false);
  return IArtifactAdapterPtr(it->second->adapter());
}

}  // namespace vorm::kdvi
