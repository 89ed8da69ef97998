// Related objects: data sources, the vector that backs most of them, and
// FRWArtifactAdapterCollection, the result of one relationship request.
// A relationship's getter adds one reference per related object; the COM
// collection the core receives (IFRWArtifactAdapterCollection,
// artifactadapter.h) then reads them on demand, making each internal object
// and its artifact adapter when the core asks for it.
//
// The collection owns what it gathered until the core is handed it: the
// references of its items, and the artifact adapters made for items while
// they were added. A read that fails part way, or items the core never asks
// for, go with the collection.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "adapters/framework/references.h"

class FRWDataSource : public FRWBaseObject {
 public:
  virtual long GetCount() = 0;
  // Copies entry `index` (from 0) into `reference`; false past the end. An
  // adapter's source may override this or GetItem, its other name.
  virtual bool GetAt(long index, FRWInternalObjectReference& reference) { return GetItem(index, reference); }
  virtual bool GetItem(long index, FRWInternalObjectReference& reference) { return false; }
  // Takes the reference; the base refuses.
  virtual bool Add(std::unique_ptr<FRWInternalObjectReference> reference) { return false; }
  virtual void Reserve(long count) {}
};

class FRWVectorCollection : public FRWDataSource {
 public:
  long GetCount() override { return static_cast<long>(entries_.size()); }
  // A slot without an entry empties `reference`.
  bool GetAt(long index, FRWInternalObjectReference& reference) override;
  bool Add(std::unique_ptr<FRWInternalObjectReference> reference) override;
  void Reserve(long count) override;

 private:
  std::vector<std::unique_ptr<FRWInternalObjectReference>> entries_;
};

class FRWArtifactAdapterCollection : public FRWBaseObject {
 public:
  // `context` is the artifact adapter whose relationship is served (may be null).
  FRWArtifactAdapterCollection(short typeId, FRWArtifactAdapter* context);
  ~FRWArtifactAdapterCollection() override;

  // Add a related object by its type's name, its type, its type id, or (an
  // object that has its type already) as it is; the native forms add the
  // tool's object, from which the internal object is made when the core
  // asks. Each answers false, adding nothing, when the reference cannot be
  // built; `container` defaults to the context artifact's.
  bool AddObjectOfType(const OLECHAR* typeName, FRWInternalObject* object, FRWInternalObject* owner = nullptr,
                       IFRWTypeContainerBase* container = nullptr);
  bool AddObjectOfTypeId(short typeId, FRWInternalObject* object, FRWInternalObject* owner = nullptr,
                         IFRWTypeContainerBase* container = nullptr);
  bool AddNewObject(FRWInternalObjectType* type, FRWInternalObject* object, FRWInternalObject* owner = nullptr,
                    IFRWTypeContainerBase* container = nullptr);
  // Another name of AddObjectOfTypeId.
  bool AddNewObject(short typeId, FRWInternalObject* object, FRWInternalObject* owner = nullptr,
                    IFRWTypeContainerBase* container = nullptr) {
    return AddObjectOfTypeId(typeId, object, owner, container);
  }
  bool AddObject(FRWInternalObject* object);
  bool AddNativeObjectOfType(const OLECHAR* typeName, IUnknown* native, FRWInternalObject* owner = nullptr);
  bool AddNativeObjectOfTypeId(short typeId, IUnknown* native, FRWInternalObject* owner = nullptr);

  FRWDataSource* GetDataSource() const { return source_; }
  // Makes `source` the collection's items (retained; the earlier released).
  void SetDataSource(FRWDataSource* source) { source_ = source; }

  short GetTypeId() const { return typeId_; }
  FRWArtifactAdapter* GetContext() const { return context_; }
  // The context artifact's type container, or null without a context.
  IFRWTypeContainerBase* ContextContainer() const;

  // Lets go of the collection's reference on an item's artifact adapter once
  // the core holds one of its own (nothing when the collection holds none).
  void HandedOver(FRWArtifactAdapter* adapter);

 private:
  bool AddReference(std::unique_ptr<FRWInternalObjectReference> reference, FRWInternalObject* attach);
  // Holds the artifact adapter an added item has (one reference each).
  void HoldAdapterOf(FRWInternalObject* object);

  FRWArtifactAdapter* context_;  // one COM reference
  short typeId_;
  FRWObjectReference<FRWDataSource> source_;
  // An item added as it is gets its artifact adapter at once (its type
  // container is looked up through it), made with no reference: held by
  // nobody, an adapter the core is never handed would keep its item, and
  // itself, alive for ever. The collection holds each until it is handed
  // over or the collection goes.
  std::mutex heldLock_;
  std::unordered_map<FRWArtifactAdapter*, IUnknownPtr> held_;
};
