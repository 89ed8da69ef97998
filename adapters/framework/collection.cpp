// Data sources and the relationship result.
#include "adapters/framework/collection.h"

#include <mutex>
#include <utility>

#include "adapters/framework/adapterinstance.h"
#include "adapters/framework/artifactadapter.h"

// Builds the result of one relationship request and keeps its items alive. Each Add form first
// fills a reference, and only one that resolves goes on to AddReference, which stores it in the
// data source, attaches it to its object where asked, and holds the artifact adapter the object
// has by then. HandedOver later drops that hold. The lock covers only the table of held adapters,
// not the data source.
bool FRWVectorCollection::GetAt(long index, FRWInternalObjectReference& reference) {
  // With three entries, indexes 0 to 2 are answered; 3 and -1 give false and leave the caller's
  // reference as it was.
  if (index < 0 || index >= GetCount()) return false;
  if (const FRWInternalObjectReference* entry = entries_[static_cast<size_t>(index)].get()) {
    reference.Assign(*entry);
  } else {
    // The answer is still true, so a caller reusing one reference across slots does not see the
    // previous item again.
    reference.Clear();
  }
  return true;
}

bool FRWVectorCollection::Add(std::unique_ptr<FRWInternalObjectReference> reference) {
  entries_.push_back(std::move(reference));
  return true;
}

void FRWVectorCollection::Reserve(long count) {
  // A negative count cast to size_t would become a huge request, and reserve would throw.
  if (count > 0) entries_.reserve(static_cast<size_t>(count));
}

FRWArtifactAdapterCollection::FRWArtifactAdapterCollection(short typeId, FRWArtifactAdapter* context)
    : context_(context), typeId_(typeId), source_(new FRWVectorCollection) {
  // Counted only after the initialiser list has allocated the source: if that allocation throws,
  // no reference on the context is left behind.
  if (context_) context_->GetUnknown()->AddRef();
}

FRWArtifactAdapterCollection::~FRWArtifactAdapterCollection() {
  // The context goes last, because the held adapters and the references were built with it as
  // their default container.
  held_.clear();
  source_ = nullptr;
  if (context_) context_->GetUnknown()->Release();
}

IFRWTypeContainerBase* FRWArtifactAdapterCollection::ContextContainer() const {
  return context_ ? static_cast<IFRWTypeContainerBase*>(context_) : nullptr;
}

bool FRWArtifactAdapterCollection::AddReference(std::unique_ptr<FRWInternalObjectReference> reference,
                                                FRWInternalObject* attach) {
  // The plain pointer is taken before the move empties the unique_ptr. The vector moves only its
  // pointers when it grows, so the reference keeps its address.
  FRWInternalObjectReference* added = reference.get();
  if (!source_ || !source_->Add(std::move(reference))) return false;
  // Attaching waits until the source has accepted the reference, so a refused one leaves the
  // object unattached.
  if (attach) attach->Attach(*added);
  HoldAdapterOf(added->GetObject());
  return true;
}

void FRWArtifactAdapterCollection::HoldAdapterOf(FRWInternalObject* object) {
  FRWArtifactAdapter* adapter = object ? object->GetArtifactAdapter() : nullptr;
  if (!adapter) return;
  std::lock_guard<std::mutex> lock(heldLock_);
  // An object added twice keeps one entry and one count, since try_emplace builds no second
  // pointer for a known key; a single HandedOver then releases it.
  held_.try_emplace(adapter, adapter->GetUnknown());
}

void FRWArtifactAdapterCollection::HandedOver(FRWArtifactAdapter* adapter) {
  // Declared before the lock, hence destroyed after it; swapping the two lines would run the
  // release with heldLock_ still taken.
  IUnknownPtr released;  // let go of outside the lock: the adapter may go with it
  std::lock_guard<std::mutex> lock(heldLock_);
  const auto it = held_.find(adapter);
  if (it == held_.end()) return;
  released = std::move(it->second);
  held_.erase(it);
}

bool FRWArtifactAdapterCollection::AddObjectOfType(const OLECHAR* typeName, FRWInternalObject* object,
                                                   FRWInternalObject* owner, IFRWTypeContainerBase* container) {
  auto reference = std::make_unique<FRWInternalObjectReference>();
  if (!reference->SetTypeByName(typeName, object, owner, container ? container : ContextContainer())) return false;
  return AddReference(std::move(reference), object);
}

bool FRWArtifactAdapterCollection::AddObjectOfTypeId(short typeId, FRWInternalObject* object, FRWInternalObject* owner,
                                                     IFRWTypeContainerBase* container) {
  auto reference = std::make_unique<FRWInternalObjectReference>();
  if (!reference->SetTypeById(typeId, object, owner, container ? container : ContextContainer())) return false;
  return AddReference(std::move(reference), object);
}

bool FRWArtifactAdapterCollection::AddNewObject(FRWInternalObjectType* type, FRWInternalObject* object,
                                                FRWInternalObject* owner, IFRWTypeContainerBase* container) {
  auto reference = std::make_unique<FRWInternalObjectReference>();
  if (!reference->Set(type, object, owner, container ? container : ContextContainer())) return false;
  return AddReference(std::move(reference), object);
}

bool FRWArtifactAdapterCollection::AddObject(FRWInternalObject* object) {
  auto reference = std::make_unique<FRWInternalObjectReference>();
  if (!reference->SetFromObject(object)) return false;
  return AddReference(std::move(reference), nullptr);
}

bool FRWArtifactAdapterCollection::AddNativeObjectOfType(const OLECHAR* typeName, IUnknown* native,
                                                         FRWInternalObject* owner) {
  auto reference = std::make_unique<FRWInternalObjectReference>();
  if (!reference->SetNativeByTypeName(typeName, native, owner, ContextContainer())) return false;
  return AddReference(std::move(reference), nullptr);
}

bool FRWArtifactAdapterCollection::AddNativeObjectOfTypeId(short typeId, IUnknown* native, FRWInternalObject* owner) {
  IFRWTypeContainerBase* container = ContextContainer();
  // The type is looked up here, before SetNative, so without a context the adapter instance stands
  // in as container.
  if (!container) container = FRWAdapterInstance::GetInstance();
  auto reference = std::make_unique<FRWInternalObjectReference>();
  if (!reference->SetNative(container ? container->GetTypeById(typeId) : nullptr, native, owner, container)) {
    return false;
  }
  return AddReference(std::move(reference), nullptr);
}
