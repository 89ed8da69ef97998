// References: how the framework and the adapters name an internal object
// before, while and after it exists. A reference is empty (no type),
// object-backed (a type and an object) or native-backed (a type, an owner
// and the tool's COM object, from which the adapter instance makes the
// internal object when it is needed).
//
// References are plain values. They hold the object, the core's artifact
// sink and the native object counted; owner, container and type are plain
// pointers, kept alive by the objects that use the reference.
//
// Building an object-backed reference for an abstract type raises
// FRWException 518; unknown types and null arguments answer false.
#pragma once

#include "adapters/framework/internalobject.h"
#include "adapters/framework/sinks.h"

class FRWInternalGenericObjectReference {
 public:
  FRWInternalGenericObjectReference() = default;
  FRWInternalGenericObjectReference(const FRWInternalGenericObjectReference& other) { CopyFrom(other); }
  FRWInternalGenericObjectReference& operator=(const FRWInternalGenericObjectReference& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  virtual ~FRWInternalGenericObjectReference() = default;

  // Container and type become null, object and artifact sink are released;
  // the owner stays.
  virtual void Clear();
  virtual void CopyFrom(const FRWInternalGenericObjectReference& other);
  // The native object of the reference, else of its internal object; null for none.
  virtual IUnknownPtr QueryNativeObject() const;

  FRWInternalObject* GetOwner() const { return owner_; }
  IFRWTypeContainerBase* GetContainer() const { return container_; }
  FRWInternalObjectType* GetType() const { return type_; }
  FRWInternalObject* GetObject() const { return object_; }
  FRWArtifactSink* GetArtifactSink() const { return sink_; }

  void SetOwnerPointer(FRWInternalObject* owner) { owner_ = owner; }
  void SetContainerPointer(IFRWTypeContainerBase* container) { container_ = container; }
  void SetType(FRWInternalObjectType* type) { type_ = type; }
  // Re-points the object alone.
  void SetObject(FRWInternalObject* object) { object_ = object; }
  void SetArtifactSink(FRWArtifactSink* sink) { sink_ = sink; }

  // An object, an artifact sink or a type is held.
  bool IsSet() const { return object_ || sink_ || type_; }
  // The container; without one, the owner's; false when both are null.
  bool SetContainer(FRWInternalObject* owner, IFRWTypeContainerBase* container);
  bool ResolveTypeId(short typeId);
  bool Set(FRWInternalObjectType* type, FRWInternalObject* object, FRWInternalObject* owner,
           IFRWTypeContainerBase* container);
  bool SetTypeById(short typeId, FRWInternalObject* object, FRWInternalObject* owner = nullptr,
                   IFRWTypeContainerBase* container = nullptr);
  bool SetTypeByName(const OLECHAR* typeName, FRWInternalObject* object, FRWInternalObject* owner = nullptr,
                     IFRWTypeContainerBase* container = nullptr);
  // Names an existing object under its own type.
  bool SetFromObject(FRWInternalObject* object);

 private:
  FRWInternalObject* owner_ = nullptr;
  IFRWTypeContainerBase* container_ = nullptr;
  FRWInternalObjectType* type_ = nullptr;
  FRWObjectReference<FRWInternalObject> object_;
  FRWObjectReference<FRWArtifactSink> sink_;
};

class FRWInternalCOMObjectReference : public FRWInternalGenericObjectReference {
 public:
  FRWInternalCOMObjectReference() = default;
  FRWInternalCOMObjectReference(const FRWInternalCOMObjectReference& other) : FRWInternalGenericObjectReference() {
    Assign(other);
  }
  FRWInternalCOMObjectReference& operator=(const FRWInternalCOMObjectReference& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  ~FRWInternalCOMObjectReference() override { native_ = nullptr; }

  void Clear() override;
  void CopyFrom(const FRWInternalGenericObjectReference& other) override;
  // False without a type; true with an object; else whether a native object is found.
  virtual bool IsResolvable() const;
  // CopyFrom, then the other reference's native object.
  virtual void Assign(const FRWInternalGenericObjectReference& other);
  IUnknownPtr QueryNativeObject() const override;

  bool SetNative(FRWInternalObjectType* type, IUnknown* native, FRWInternalObject* owner = nullptr,
                 IFRWTypeContainerBase* container = nullptr);
  bool SetNativeByTypeName(const OLECHAR* typeName, IUnknown* native, FRWInternalObject* owner = nullptr,
                           IFRWTypeContainerBase* container = nullptr);

  // Other names of the same operations.
  bool SetCOMObjectOfType(const OLECHAR* typeName, IUnknown* native, FRWInternalObject* owner = nullptr,
                          IFRWTypeContainerBase* container = nullptr) {
    return SetNativeByTypeName(typeName, native, owner, container);
  }
  IUnknownPtr GetCOMObject() const { return QueryNativeObject(); }
  void Reset() { Clear(); }

 private:
  mutable IUnknownPtr native_;
};

class FRWInternalObjectReference : public FRWInternalCOMObjectReference {
 public:
  // Other names of the same operations.
  bool SetNativeObjectByTypeName(const OLECHAR* typeName, IUnknown* native, FRWInternalObject* owner = nullptr,
                                 IFRWTypeContainerBase* container = nullptr) {
    return SetNativeByTypeName(typeName, native, owner, container);
  }
  bool SetInternalObject(FRWInternalObject* object) { return SetFromObject(object); }
  // Names an existing object under its own type (the generic reference's
  // SetObject, which re-points the object alone, is reached qualified).
  bool SetObject(FRWInternalObject* object) { return SetFromObject(object); }
};
