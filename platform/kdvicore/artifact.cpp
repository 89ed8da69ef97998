#include "platform/kdvicore/artifact.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/kdvicore/clientobjects.h"
#include "platform/kdvicore/filterexpression.h"
#include "platform/kdvicore/siteobjects.h"

namespace vorm::kdvi {
namespace {

// Whether an artifact passes a filter; a filter that cannot be applied to
// it (a pattern that does not compile) fails the call that asked.
bool PassesFilter(const FilterNode& tree, const IArtifactPtr& artifact) {
  ArtifactObject* each = OwnObject<ArtifactObject>(artifact);
  FilterSubject subject;
  subject.property = [each](const std::string& name) { return each->propertyText(name); };
  subject.isKindOf = [each](const std::string& type) {
    for (const TypeDef* t : each->domain().model().chain(each->typeId()))
      if (t->name == type) return true;
    return false;
  };
  try {
    return Passes(tree, subject);
  } catch (const std::invalid_argument& error) {
    throw CoreError(E_INVALIDARG, std::string("The filter cannot be applied: ") + error.what());
  }
}

using Keep = std::function<bool(const IArtifactPtr&)>;

// What a collection of related artifacts hands out: the artifacts made
// already (once an order has looked at each), or the adapter's collection,
// whose items become artifacts only when they are asked for, so that a
// relationship of millions of items costs nothing before its first item and
// only the artifacts the client holds after.
//
// A filter the core applies itself is applied the same way, as the items
// are asked for: the adapter's items are walked only as far as the item
// asked for, each refused one goes at once, and of those that passed only
// their places among the adapter's items are kept (and the last one found,
// which is the next asked for). Counting walks the rest once; an item
// already passed is asked of the adapter again by its place.
class RelatedItems {
 public:
  explicit RelatedItems(std::vector<IArtifactPtr> made) : made_(std::move(made)), count_(made_.size()) {}
  RelatedItems(std::shared_ptr<Domain> domain, IArtifactAdapterCollectionPtr items, long count, Keep keep = nullptr)
      : domain_(std::move(domain)),
        items_(std::move(items)),
        count_(static_cast<std::size_t>(std::max(count, 0L))),
        keep_(std::move(keep)) {}

  // Whether there is an item at an index. Throws the adapter's failure and
  // the filter's.
  bool has(std::size_t index) {
    if (!keep_) return index < count_;
    std::lock_guard<std::mutex> held(lock_);
    return findPassed(index);
  }
  std::size_t size() {
    if (!keep_) return count_;
    std::lock_guard<std::mutex> held(lock_);
    findPassed(count_);
    return passed_.size();
  }
  // The item at an index, null when the adapter hands it out empty (one it
  // could not resolve, which it logged): it is left out of what is walked.
  IArtifactPtr at(std::size_t index) {
    if (!items_) return made_[index];
    if (!keep_) return adapterItem(index);
    std::lock_guard<std::mutex> held(lock_);
    if (!findPassed(index)) return IArtifactPtr();
    if (index + 1 == passed_.size() && last_) return last_;
    return adapterItem(passed_[index]);
  }
  // The item at an index, which must be there.
  IArtifactPtr made(std::size_t index) {
    IArtifactPtr artifact = at(index);
    if (!artifact)
      throw CoreError(E_POINTER, "The adapter of domain '" + domain_->name() + "' gave no artifact at index " +
                                     std::to_string(index) + " of " + std::to_string(count_));
    return artifact;
  }
  // Every item of an unfiltered collection that `keep` takes (all without
  // it), the empty ones left out. Items are made one at a time and one not
  // taken goes at once, so a filter that drops most of a long list never
  // holds the whole of it.
  std::vector<IArtifactPtr> all(const Keep& keep) {
    std::vector<IArtifactPtr> items;
    if (!items_) {
      std::copy_if(made_.begin(), made_.end(), std::back_inserter(items),
                   [&](const IArtifactPtr& artifact) { return !keep || keep(artifact); });
      return items;
    }
    if (!keep) items.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i)
      if (IArtifactPtr artifact = adapterItem(i); artifact && (!keep || keep(artifact)))
        items.push_back(std::move(artifact));
    return items;
  }

 private:
  IArtifactPtr adapterItem(std::size_t index) const {
    IArtifactAdapter* item = nullptr;
    CheckAdapter(items_->Item(static_cast<long>(index), &item), domain_->name(), "IArtifactAdapterCollection::Item");
    IUnknownPtr holder(item, false);
    if (!holder) return IArtifactPtr();
    return domain_->wrap(holder, nullptr, nullptr);
  }
  // Walks the adapter's items until the item at `index` of those that pass
  // is found (true) or the adapter has no more (false). Called locked.
  bool findPassed(std::size_t index) {
    while (passed_.size() <= index && walked_ < count_) {
      const std::size_t place = walked_++;
      IArtifactPtr artifact = adapterItem(place);
      if (!artifact || !keep_(artifact)) continue;
      passed_.push_back(place);
      last_ = std::move(artifact);
    }
    return index < passed_.size();
  }

  std::vector<IArtifactPtr> made_;
  std::shared_ptr<Domain> domain_;
  IArtifactAdapterCollectionPtr items_;
  std::size_t count_;
  // A filtered walk: the filter, how far the adapter's items were walked,
  // the places of those that passed and the last of them. The lock keeps
  // the walk whole when iterators of one collection are used at once.
  Keep keep_;
  std::mutex lock_;
  std::size_t walked_ = 0;
  std::vector<std::size_t> passed_;
  IArtifactPtr last_;
};

using Artifacts = std::shared_ptr<RelatedItems>;

class IteratorObject : public Object<Dispatchless<IArtifactIterator>, ReportsErrors> {
 public:
  explicit IteratorObject(Artifacts items) : items_(std::move(items)) {}
  HRESULT get_AtEnd(long* atEnd) override {
    return Guard(IArtifactIterator::iid, [&] {
      if (atEnd == nullptr) return E_POINTER;
      *atEnd = items_->has(next_) ? 0 : 1;
      return S_OK;
    });
  }
  HRESULT raw_Next(IArtifact** artifact) override {
    return Guard(IArtifactIterator::iid, [&] {
      if (artifact == nullptr) return E_POINTER;
      *artifact = nullptr;
      IArtifactPtr item;
      while (!item && items_->has(next_)) item = items_->at(next_++);
      if (!item) return S_FALSE;
      *artifact = item.Detach();
      return S_OK;
    });
  }

 private:
  Artifacts items_;
  std::size_t next_ = 0;
};

class CollectionObject : public Object<Dispatchless<IArtifactCollection>, ReportsErrors> {
 public:
  explicit CollectionObject(Artifacts items) : items_(std::move(items)) {}
  HRESULT get_Count(long* count) override {
    return Guard(IArtifactCollection::iid, [&] {
      if (count == nullptr) return E_POINTER;
      *count = static_cast<long>(items_->size());
      return S_OK;
    });
  }
  HRESULT get_Item(VARIANT index, IArtifact** artifact) override {
    return Guard(IArtifactCollection::iid, [&] {
      if (artifact == nullptr) return E_POINTER;
      *artifact = nullptr;
      std::optional<long> at = IndexOf(index);
      if (!at || *at < 0 || !items_->has(static_cast<std::size_t>(*at)))
        throw CoreError(E_INVALIDARG, "No artifact at that index among " + std::to_string(items_->size()));
      *artifact = items_->made(static_cast<std::size_t>(*at)).Detach();
      return S_OK;
    });
  }
  HRESULT get_Iterator(IArtifactIterator** iterator) override {
    if (iterator == nullptr) return E_POINTER;
    *iterator = Make<IArtifactIterator, IteratorObject>(items_).Detach();
    return S_OK;
  }

 private:
  Artifacts items_;
};

// The change state follows the adapter's resource state: 0 is unchanged,
// any other value is the kind of change, until it is acknowledged.
class ChangeObject : public Object<Dispatchless<IArtifactChange>, ReportsErrors> {
 public:
  explicit ChangeObject(IArtifactPtr artifact)
      : holder_(std::move(artifact)), artifact_(OwnObject<ArtifactObject>(holder_)) {}
  HRESULT get_IsChanged(long* changed) override {
    return Read(changed, [&](long state) { return state != artifact_->acknowledged() ? 1L : 0L; });
  }
  HRESULT raw_Acknowledge() override {
    long ignored = 0;
    return Read(&ignored, [&](long state) {
      artifact_->acknowledge(state);
      return state;
    });
  }
  HRESULT get_ChangeKind(long* kind) override {
    return Read(kind, [&](long state) { return state != artifact_->acknowledged() ? state : 0L; });
  }

 private:
  template <class F>
  HRESULT Read(long* out, F answer) {
    return Guard(IArtifactChange::iid, [&] {
      if (out == nullptr) return E_POINTER;
      long state = 0;
      CheckAdapter(artifact_->adapter()->GetResourceState(&state), artifact_->domain().name(), "GetResourceState");
      *out = answer(state);
      return S_OK;
    });
  }
  IArtifactPtr holder_;
  ArtifactObject* artifact_;
};

class StateObject : public Object<Dispatchless<IArtifactState>, ReportsErrors> {
 public:
  explicit StateObject(IArtifactPtr artifact)
      : holder_(std::move(artifact)), artifact_(OwnObject<ArtifactObject>(holder_)) {}
  HRESULT raw_CanShowDetails(long* can) override {
    return Guard(IArtifactState::iid, [&] {
      if (can == nullptr) return E_POINTER;
      BOOL answer = FALSE;
      CheckAdapter(artifact_->adapter()->CanShowDetails(&answer), artifact_->domain().name(), "CanShowDetails");
      *can = answer == TRUE ? 1 : 0;
      return S_OK;
    });
  }
  HRESULT raw_ShowDetails() override {
    return Guard(IArtifactState::iid, [&] {
      HRESULT hr = artifact_->adapter()->ShowDetails();
      CheckAdapter(hr, artifact_->domain().name(), "ShowDetails");
      return hr;
    });
  }

 private:
  IArtifactPtr holder_;
  ArtifactObject* artifact_;
};

template <class T>
T& Own(IUnknown* object, Domain& domain, const char* what) {
  T* own = OwnObject<T>(object);
  if (own == nullptr) throw CoreError(E_INVALIDARG, std::string("The ") + what + " was not made by the core");
  if (own->ref().domain.get() != &domain)
    throw CoreError(E_INVALIDARG, std::string("The ") + what + " '" + own->ref().name + "' belongs to domain '" +
                                      own->ref().domain->name() + "', not to '" + domain.name() + "'");
  return *own;
}

// The filter's tree: the core's own, or read from another filter's text.
std::shared_ptr<FilterNode> FilterTree(IArtifactFilter* filter) {
  if (filter == nullptr) return nullptr;
  if (FilterObject* own = OwnObject<FilterObject>(filter)) return own->root();
  BSTR text = nullptr;
  HRESULT hr = filter->get_Expression(&text);
  _bstr_t holder(text, false);
  if (FAILED(hr)) throw CoreError(hr, "The filter's expression cannot be read");
  try {
    return ParseFilter(Narrow(text));
  } catch (const LocatorSyntaxError& error) {
    throw CoreError(E_INVALIDARG, error.what());
  }
}

}  // namespace

ArtifactObject::ArtifactObject(std::shared_ptr<Domain> domain, IArtifactAdapterPtr adapter, IUnknownPtr identity,
                               short typeId)
    : typeId_(typeId), domain_(std::move(domain)), adapter_(std::move(adapter)), identity_(std::move(identity)) {}

ArtifactObject::~ArtifactObject() { domain_->forget(this); }

std::mutex& ArtifactObject::lock() const {
  // Never destroyed: an artifact a client's static holds may go while the
  // process ends, after this library's statics.
  static auto* const locks = new std::array<std::mutex, 64>;
  // Artifacts are allocated at least 16 bytes apart: the bits below that
  // are the same for all of them.
  return (*locks)[(reinterpret_cast<std::uintptr_t>(this) >> 4) % locks->size()];
}

ArtifactObject::Rare& ArtifactObject::rare() {
  if (!rare_) rare_ = std::make_unique<Rare>();
  return *rare_;
}

// An artifact located inside itself (an adapter that answers a locator with
// its own context) keeps the containers it has: held as its own container,
// it would never be released and its containers would never end.
void ArtifactObject::adopt(IArtifact* container, const Located* located) {
  std::lock_guard<std::mutex> held(lock());
  if (container != nullptr && container != static_cast<IArtifact*>(this) && !container_) container_ = container;
  if (located != nullptr && !(rare_ && rare_->located))
    rare().located = std::make_unique<LocatedEntry>(LocatedEntry{*located, {}});
}

std::optional<Located> ArtifactObject::located() {
  std::lock_guard<std::mutex> held(lock());
  return rare_ && rare_->located ? std::optional<Located>(rare_->located->located) : std::nullopt;
}

bool ArtifactObject::isLocated() {
  std::lock_guard<std::mutex> held(lock());
  return rare_ && rare_->located;
}

const std::string& ArtifactObject::segmentKey() const {
  static const std::string none;
  std::lock_guard<std::mutex> held(lock());
  return rare_ && rare_->located ? rare_->located->segmentKey : none;
}

void ArtifactObject::setSegmentKey(std::string key) {
  std::lock_guard<std::mutex> held(lock());
  if (rare_ && rare_->located) rare_->located->segmentKey = std::move(key);
}

long ArtifactObject::acknowledged() const {
  std::lock_guard<std::mutex> held(lock());
  return rare_ ? rare_->acknowledged : 0;
}

void ArtifactObject::acknowledge(long state) {
  std::lock_guard<std::mutex> held(lock());
  if (rare_ || state != 0) rare().acknowledged = state;
}

std::shared_ptr<const WrittenLocator> ArtifactObject::written(long kind) {
  std::lock_guard<std::mutex> held(lock());
  return rare_ && rare_->written && rare_->written->kind == kind ? rare_->written : nullptr;
}

void ArtifactObject::keepWritten(std::shared_ptr<const WrittenLocator> written) {
  // The text it replaces goes once the lock is let go.
  std::lock_guard<std::mutex> held(lock());
  if (rare_ || written) rare().written.swap(written);
}

IArtifactPtr ArtifactObject::container() {
  {
    std::lock_guard<std::mutex> held(lock());
    if (container_) return container_;
  }
  IUnknown* context = nullptr;
  CheckAdapter(adapter_->GetArtifact(&context), domain_->name(), "GetArtifact");
  IUnknownPtr holder(context, false);
  if (!holder || holder == identity_) return nullptr;
  IArtifactPtr found = domain_->wrap(holder, nullptr, nullptr);
  std::lock_guard<std::mutex> held(lock());
  if (!container_) container_ = found;
  return container_;
}

void ArtifactObject::checkMember(short declaringType, const char* what) {
  if (!domain_->model().isKindOf(typeId_, declaringType))
    throw CoreError(E_INVALIDARG, std::string("The ") + what + " belongs to type '" +
                                      domain_->model().find(declaringType)->name + "', not to the artifact's type '" +
                                      domain_->model().find(typeId_)->name + "'");
}

std::optional<std::string> ArtifactObject::propertyText(const std::string& name) {
  short declaring = 0;
  const PropertyDef* property = domain_->findProperty(typeId_, name, declaring);
  if (property == nullptr) return std::nullopt;
  _variant_t value;
  HRESULT hr = adapter_->GetProperty(declaring, property->id, &value.GetVARIANT());
  CheckAdapter(hr, domain_->name(), "GetProperty");
  return hr == S_OK ? ValueText(value) : std::string();
}

HRESULT ArtifactObject::get_Domain(IDomain** domain) {
  return Guard(IArtifact::iid, [&] {
    if (domain == nullptr) return E_POINTER;
    *domain = domain_->domainObject().Detach();
    return S_OK;
  });
}

HRESULT ArtifactObject::get_Container(IArtifact** container) {
  return Guard(IArtifact::iid, [&] {
    if (container == nullptr) return E_POINTER;
    *container = this->container().Detach();
    return S_OK;
  });
}

HRESULT ArtifactObject::get_Type(IArtifactType** type) {
  return Guard(IArtifact::iid, [&] {
    if (type == nullptr) return E_POINTER;
    *type = domain_->typeObject(typeId_).Detach();
    return S_OK;
  });
}

HRESULT ArtifactObject::get_ArtifactTypes(IArtifactTypeCollection** types) {
  return Guard(IArtifact::iid, [&] {
    if (types == nullptr) return E_POINTER;
    std::lock_guard<std::recursive_mutex> lock(domain_->mutex());
    const std::vector<short>* known = nullptr;
    {
      std::lock_guard<std::mutex> held(this->lock());
      if (rare_ && rare_->types) known = rare_->types.get();
    }
    if (known == nullptr) {
      auto read = std::make_unique<const std::vector<short>>(domain_->typesOf(adapter_));
      std::lock_guard<std::mutex> held(this->lock());
      Rare& kept = rare();
      if (!kept.types) kept.types = std::move(read);
      known = kept.types.get();
    }
    *types = MakeTypeList(*domain_, *known).Detach();
    return S_OK;
  });
}

HRESULT ArtifactObject::raw_GetLocator(long kind, IArtifactLocator** locator) {
  return Guard(IArtifact::iid, [&] {
    if (locator == nullptr) return E_POINTER;
    *locator = nullptr;
    std::shared_ptr<LocatorChain> chain = domain_->locatorOf(*this, kind);
    *locator = Make<IArtifactLocator, LocatorObject>(chain, chain->segments.size()).Detach();
    return S_OK;
  });
}

HRESULT ArtifactObject::raw_GetLocatorText(long kind, BSTR* text) {
  return Guard(IArtifact::iid, [&] {
    if (text == nullptr) return E_POINTER;
    *text = Widen(domain_->locatorTextOf(*this, kind));
    return S_OK;
  });
}

HRESULT ArtifactObject::QueryOther(REFIID riid, void** out) {
  if (riid != IArtifact::iid) return AnswerOwn(this, riid, out);
  AddRef();
  *out = static_cast<IArtifact*>(this);
  return S_OK;
}

// GetLocatorText's text before it becomes a BSTR; its failures are the same.
HRESULT ArtifactObject::LocatorTextUtf8(long kind, std::string* text) {
  return Guard(IArtifact::iid, [&] {
    if (text == nullptr) return E_POINTER;
    *text = domain_->locatorTextOf(*this, kind);
    return S_OK;
  });
}

HRESULT ArtifactObject::get_ChangeState(IArtifactChange** change) {
  return Guard(IArtifact::iid, [&] {
    if (change == nullptr) return E_POINTER;
    *change = Make<IArtifactChange, ChangeObject>(IArtifactPtr(static_cast<IArtifact*>(this))).Detach();
    return S_OK;
  });
}

HRESULT ArtifactObject::get_State(IArtifactState** state) {
  return Guard(IArtifact::iid, [&] {
    if (state == nullptr) return E_POINTER;
    *state = Make<IArtifactState, StateObject>(IArtifactPtr(static_cast<IArtifact*>(this))).Detach();
    return S_OK;
  });
}

// The identifying property's value when the type names one; else the
// artifact's locator text with "****" for each password (a locator never
// holds the password itself: it shows that one is asked for, as the
// add-in's identifiers do); else the type's name.
HRESULT ArtifactObject::get_Id(BSTR* id) {
  return Guard(IArtifact::iid, [&] {
    if (id == nullptr) return E_POINTER;
    for (const TypeDef* type : domain_->model().chain(typeId_)) {
      if (type->identifyingProperty.empty()) continue;
      if (std::optional<std::string> text = propertyText(type->identifyingProperty)) {
        *id = Widen(*text);
        return S_OK;
      }
    }
    std::string text;
    try {
      std::shared_ptr<LocatorChain> chain = domain_->locatorOf(*this, LocatorIdentity);
      for (ChainSegment& segment : chain->segments)
        for (ChainArgument& argument : segment.arguments)
          if (argument.kind == ArgumentPassword) argument.value = "****";
      text = ChainText(*chain, chain->segments.size());
    } catch (const CoreError&) {
      text = domain_->model().find(typeId_)->name;  // an artifact without a locator
    }
    *id = Widen(text);
    return S_OK;
  });
}

bool ArtifactObject::readProperty(IProperty* property, VARIANT* value, std::string* text) {
  VariantInit(value);
  const MemberRef& ref = Own<PropertyObject>(property, *domain_, "property").ref();
  checkMember(ref.typeId, "property");
  if (text != nullptr && domain_->adapterText(*this, ref.typeId, ref.id, *text)) return true;
  HRESULT hr = adapter_->GetProperty(ref.typeId, ref.id, value);
  CheckAdapter(hr, domain_->name(), "GetProperty");
  if (hr != S_OK) VariantClear(value);  // the artifact has no value for it
  return false;
}

HRESULT ArtifactObject::raw_GetPropertyValue(IProperty* property, VARIANT* value) {
  return Guard(IArtifact::iid, [&] {
    if (value == nullptr) return E_POINTER;
    readProperty(property, value, nullptr);
    return S_OK;
  });
}

HRESULT ArtifactObject::PropertyValueUtf8(IProperty* property, VARIANT* value, std::string* text, BOOL* isText) {
  return Guard(IArtifact::iid, [&] {
    if (value == nullptr || text == nullptr || isText == nullptr) return E_POINTER;
    *isText = FALSE;
    *isText = readProperty(property, value, text) ? TRUE : FALSE;
    return S_OK;
  });
}

HRESULT ArtifactObject::raw_GetRelatedArtifacts(IRelationship* relationship, IArtifactFilter* filter, long value,
                                                IArtifactCollection** artifacts) {
  return Guard(IArtifact::iid, [&] {
    if (artifacts == nullptr) return E_POINTER;
    *artifacts = nullptr;
    RelationshipObject& own = Own<RelationshipObject>(relationship, *domain_, "relationship");
    checkMember(own.ref().typeId, "relationship");
    const short elementType = domain_->model().lookup(own.target());
    std::shared_ptr<FilterNode> tree = FilterTree(filter);
    std::vector<SortKey> keys = own.takeSortKeys();
    IUnknownPtr passed;
    if (tree || !keys.empty()) passed = MakeRelatedFilter(value, filter, keys);

    IArtifactAdapterCollection* raw = nullptr;
    CheckAdapter(adapter_->GetRelatedArtifacts(own.ref().typeId, elementType, own.ref().id, passed, value, &raw),
                 domain_->name(), "GetRelatedArtifacts");
    IArtifactAdapterCollectionPtr collection(raw, false);
    long count = 0;
    if (collection) CheckAdapter(collection->GetCount(&count), domain_->name(), "IArtifactAdapterCollection::GetCount");
    // The adapter may have applied filter and order already; applying them
    // again changes nothing then.
    Keep passes;
    if (tree) passes = [tree](const IArtifactPtr& artifact) { return PassesFilter(*tree, artifact); };
    if (keys.empty()) {
      auto items = std::make_shared<RelatedItems>(domain_, collection, collection ? count : 0, passes);
      // The first item that passes is looked for now: a filter that cannot
      // be applied fails the request, not the walk.
      if (passes) items->has(0);
      *artifacts = Make<IArtifactCollection, CollectionObject>(std::move(items)).Detach();
      return S_OK;
    }
    std::vector<IArtifactPtr> items = RelatedItems(domain_, collection, collection ? count : 0).all(passes);
    std::vector<std::pair<std::vector<std::string>, IArtifactPtr>> rows;
    for (const IArtifactPtr& artifact : items) {
      std::vector<std::string> values;
      for (const SortKey& key : keys)
        values.push_back(OwnObject<ArtifactObject>(artifact)->propertyText(key.property).value_or(""));
      rows.emplace_back(std::move(values), artifact);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
      for (std::size_t k = 0; k < keys.size(); ++k) {
        int order = CompareValues(a.first[k], b.first[k]);
        if (order != 0) return keys[k].descending ? order > 0 : order < 0;
      }
      return false;
    });
    items.clear();
    for (auto& row : rows) items.push_back(row.second);
    *artifacts = Make<IArtifactCollection, CollectionObject>(std::make_shared<RelatedItems>(std::move(items))).Detach();
    return S_OK;
  });
}

HRESULT ArtifactObject::raw_RenderPicture(IPictureFormat* format, BSTR parameters, BSTR* result) {
  return Guard(IArtifact::iid, [&] {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (format == nullptr)
      throw CoreError(E_INVALIDARG, "No picture format was chosen for an artifact of type '" +
                                        domain_->model().find(typeId_)->name + "'");
    const MemberRef& ref = Own<FormatObject>(format, *domain_, "picture format").ref();
    checkMember(ref.typeId, "picture format");
    std::string target;
    try {
      for (const LocatorSegment& segment : ParseSegments(Narrow(parameters)))
        if (SameName(segment.type, "File"))
          if (const std::string* path = segment.find("Path")) target = *path;
    } catch (const LocatorSyntaxError& error) {
      throw CoreError(E_INVALIDARG, std::string("The picture request is not valid: ") + error.what());
    }
    _bstr_t targetText(target.c_str());
    CheckAdapter(adapter_->GetGraphic(ref.id, targetText, parameters, result), domain_->name(), "GetGraphic");
    return S_OK;
  });
}

}  // namespace vorm::kdvi
