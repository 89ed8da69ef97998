// One adapter's domain inside the core: the adapter (created when first
// needed), what it registered (TypeModel), the client objects of its types
// and members (made once), and the artifacts alive, found again by their
// adapter object so that one tool object is one artifact.
//
// Everything a request needs after loading is in memory: a property read is
// a map-free vector lookup and one call of the artifact's adapter.
//
// Failures throw (comobject.h); a failed load leaves the domain unloaded,
// so that the next request tries again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/kdvicore/adapter_interfaces.h"
#include "platform/kdvicore/locatortext.h"
#include "platform/kdvicore/registrations.h"
#include "platform/kdvicore/typemodel.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::kdvi {

class ArtifactObject;

// A locator as the clients see it: segments with their arguments' values.
struct ChainArgument {
  std::string name;
  std::string typeName;
  bool key = false;
  long kind = 0;
  bool optional = false;
  _variant_t value;  // VT_EMPTY: not given, left out of the text
  _variant_t defaultValue;
};
struct ChainSegment {
  std::string typeName;
  std::vector<ChainArgument> arguments;
};
struct LocatorChain {
  std::string domain;
  std::vector<ChainSegment> segments;
};
// The text of the first `count` segments.
std::string ChainText(const LocatorChain& chain, std::size_t count);

// How an artifact was located: its segment of the locator text.
struct Located {
  long locatorId = 0;
  short typeId = 0;
  LocatorSegment segment;
};

// An artifact's locator text of one kind as written, with what it was
// written from: the values of its own segment's keys and the text of its
// container's locator. While those stay the same the text does too, so a
// kept one is checked, not written again, on later requests.
struct WrittenLocator {
  long kind = 0;
  short contextTypeId = 0;                          // the relative locator's; 0 for an absolute one
  bool located = false;                             // whether a located segment gave values
  std::vector<std::pair<ArgumentDef, _variant_t>> keys;  // key argument, value read
  std::shared_ptr<const std::string> outer;       // none for an absolute locator
  std::string text;
};

class Domain : public std::enable_shared_from_this<Domain> {
 public:
  explicit Domain(AdapterRegistration registration);
  ~Domain();
  Domain(const Domain&) = delete;
  Domain& operator=(const Domain&) = delete;

  const std::string& name() const { return registration_.name; }
  const AdapterRegistration& registration() const { return registration_; }
  bool answersTo(std::string_view name) const;

  void load();
  // Disconnects and drops the adapter; the domain answers no more requests.
  void end();

  std::recursive_mutex& mutex() { return mutex_; }
  TypeModel& model() { return model_; }
  // The type with its members (and its base types' members) registered.
  const TypeDef& type(short id);
  const TypeDef& typeNamed(std::string_view name);

  // The types the adapter declared for the domain, in order of declaration.
  std::vector<short> domainTypes();
  // The types an artifact offers: when its adapter provides types of its
  // own, those it declares (the domain's types it declares again, then its
  // own), asked of it at each call; else the domain's types.
  std::vector<short> typesOf(IArtifactAdapter* adapter);
  // A type the registrar was asked to declare (every declaration, the ones
  // that give a type already known included).
  void noteDeclared(short id);

  // Client objects, one per type or member while the domain is open.
  IArtifactTypePtr typeObject(short id);
  IPropertyPtr propertyObject(short typeId, short propertyId);
  IRelationshipPtr relationshipObject(short typeId, short relationshipId);
  IPictureFormatPtr formatObject(short typeId, short formatId);
  IDomainPtr domainObject();
  // A type's member collection of one kind (its own and its base types'
  // members), made by `make` on first use and kept while the domain is open:
  // a type's members do not change once they are registered, and a report
  // asks for them once per value it reads.
  IUnknownPtr memberList(short typeId, long kind, const std::function<IUnknownPtr()>& make);

  // Locating (locate.cpp).
  IArtifactPtr resolve(const LocatorText& text);
  // The template of a type's locator for a kind; none when it has none.
  std::shared_ptr<LocatorChain> templateFor(short typeId, long kind);
  // An artifact's own locator.
  std::shared_ptr<LocatorChain> locatorOf(ArtifactObject& artifact, long kind);
  // The text of an artifact's own locator: the text of locatorOf. A
  // container's text is kept and written again only when a key value or
  // its own container's text changed.
  std::string locatorTextOf(ArtifactObject& artifact, long kind);
  // A property's value from the adapter's own UTF-8 call, as the text of the
  // BSTR GetProperty would give; false when the adapter has no such call or
  // no text for the property (GetProperty then gives its value).
  bool adapterText(ArtifactObject& artifact, short typeId, short propertyId, std::string& text);
  // The artifact the core holds for a locator segment a sink was given.
  IArtifactAdapterPtr heldArtifact(short typeId, const std::string& segmentText);

  // The artifact of an adapter object: the one alive, else a new one.
  IArtifactPtr wrap(IUnknown* adapter, IArtifact* container, const Located* located);
  void forget(ArtifactObject* artifact);
  void remember(ArtifactObject* artifact, short locatorType, const std::string& segmentText);

  // The property of a type's chain by name (exactly, else ignoring case).
  const PropertyDef* findProperty(short typeId, std::string_view name, short& declaringType);
  // The locator of a type (or of its nearest base type that has one) for a
  // kind: the identity kind prefers a relative locator, the connect kind an
  // absolute one. `locatorType` receives the type that declared it.
  const LocatorDef* chooseLocator(short typeId, long kind, short& locatorType);

 private:
  void checkOpen() const;
  void releaseSpareBuckets();
  void ensureMembers(short id);
  std::shared_ptr<LocatorChain> templateAt(short typeId, long kind, int depth);
  std::shared_ptr<LocatorChain> locatorAt(ArtifactObject& artifact, long kind, int depth);
  std::shared_ptr<const std::string> locatorTextAt(ArtifactObject& artifact, long kind, int depth);
  std::string writeLocator(ArtifactObject& artifact, long kind, int depth, WrittenLocator* written);
  bool stillWritten(ArtifactObject& artifact, const WrittenLocator& written, int depth);
  void checkDepth(int depth);
  std::shared_ptr<const LocatorDef> ownLocator(ArtifactObject& artifact, long kind, int depth, short& locatorType);
  ArtifactObject& containerOf(ArtifactObject& artifact);
  // The nearest container of the artifact that is of the context type, on
  // which a relative locator's text starts.
  ArtifactObject& contextOf(ArtifactObject& artifact, short contextTypeId, int depth);
  // A key's value as the adapter gives it; empty when it has none.
  _variant_t keyValue(ArtifactObject& artifact, const ArgumentDef& key);
  ChainSegment templateSegment(short locatorType, const LocatorDef& locator);
  const LocatorDef& pickLocator(short typeId, const LocatorSegment& given, ArtifactObject* context, short& locatorType);

  // The locator ownLocator chose last, as copied at a model revision: the
  // records of a report ask for the same one each.
  struct ChosenLocator {
    short typeId = 0;
    long kind = 0;
    std::uint64_t revision = 0;
    short locatorType = 0;
    std::shared_ptr<const LocatorDef> locator;
  };

  AdapterRegistration registration_;
  std::recursive_mutex mutex_;
  ChosenLocator chosen_;
  bool loaded_ = false;
  bool ended_ = false;
  IUnknownPtr site_;  // the registrar and log the adapter holds
  IAdapterInstance2Ptr instance_;
  ITypeContainerPtr container_;
  std::size_t domainTypeCount_ = 0;  // the types the adapter instance declared
  // The artifact whose own types these are registers their members.
  std::unordered_map<short, ITypeContainerPtr> ownTypeContainers_;
  std::vector<short>* declaring_ = nullptr;  // the ids a pass of own types declared
  ITypeContainer2Ptr checker_;
  TypeModel model_;
  std::vector<IArtifactTypePtr> typeObjects_;
  std::unordered_map<long, IUnknownPtr> memberObjects_;  // (type, kind, id) -> object
  std::unordered_map<long, IUnknownPtr> memberLists_;    // (type, kind) -> collection
  std::unordered_map<IUnknown*, ArtifactObject*> artifacts_;
  std::unordered_map<std::string, ArtifactObject*> bySegment_;
};

}  // namespace vorm::kdvi
