// FRWInternalObject: one model object of an adapter, an instance of a class
// derived from it (one class per registered type). The core never sees it:
// it sees the object's artifact adapter (artifactadapter.h), which forwards
// each request to the router the object's type registered for it
// (routers.h) or, when the type registered none, to the fallback operations
// below, whose defaults answer "not handled".
//
// FRWInternalCOMObjectTmpl<I> adds the tool's COM object behind the
// internal object (its native object); FRWInternalCOMObject is the form on
// IUnknown that type classes derive from.
//
// An object holds its type and its owner (the object through which it was
// reached) counted; its artifact adapter is a back pointer that the adapter
// clears when it goes.
#pragma once

#include "adapters/framework/baseobject.h"
#include "adapters/framework/interfaces.h"

class FRWArguments;
class FRWArtifactAdapter;
class FRWArtifactAdapterCollection;
class FRWInternalGenericObjectReference;
class FRWInternalObjectReference;
class FRWInternalObjectType;
class FRWTypeDeclarationTable;
class IFRWTypeContainerBase;

class FRWInternalObject : public FRWBaseObject {
 public:
  FRWInternalObject();
  ~FRWInternalObject() override;

  // Takes the reference's type and, when it names one, its owner.
  virtual void Attach(const FRWInternalGenericObjectReference& reference);
  // The id of the object's type when it has none yet; 0 for none.
  virtual long QueryTypeId();
  // Fills `reference` with the object that contains this one (its context
  // artifact); the default leaves it empty, meaning none. An adapter may
  // override this or GetContext, its other name.
  virtual void GetContextReference(FRWInternalObjectReference& reference);
  virtual void GetContext(FRWInternalObjectReference& reference);

  // Fallbacks for members without a router; each answers whether it
  // handled the request.
  virtual bool PutProperty(const OLECHAR* name, short typeId, short propertyId, const VARIANT& value);
  virtual bool GetProperty(const OLECHAR* name, short typeId, short propertyId, VARIANT* value);
  // `filter` may be null and stays the caller's.
  virtual bool GetRelatedArtifacts(short relationshipId, short typeId, short elementTypeId,
                                   FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter, long value);
  virtual bool GetRelatedArtifact(short typeId, short relationshipId, FRWInternalObjectReference& result,
                                  FRWArguments& arguments);
  virtual bool SetRelatedArtifact(short typeId, short relationshipId, FRWInternalObject* other);
  // Declares types of the object's own (an artifact that provides types);
  // RegisterContainedTypes is its other name.
  virtual bool RegisterOwnTypes(FRWTypeDeclarationTable& table);
  virtual bool RegisterContainedTypes(FRWTypeDeclarationTable& table);

  // The tool's object behind this one, with a reference of the caller's; null for none.
  virtual IUnknownPtr GetNativeObject();
  virtual bool CanReleaseResources();
  virtual void ReleaseResources();
  virtual long GetResourceState();
  virtual bool QueryCapabilityA();
  virtual void InvokeCapabilityA();
  virtual bool QueryCapabilityB();
  virtual bool CanUnload();
  virtual void Unload();
  virtual bool CanShowDetails();
  virtual void ShowDetails();
  virtual FRWInternalObject* GetOwner() const { return owner_; }

  FRWInternalObjectType* GetType() const { return type_; }
  void SetType(FRWInternalObjectType* type) { type_ = type; }
  void SetOwner(FRWInternalObject* owner) { owner_ = owner; }

  // The type container of the object's artifact adapter, made on first use.
  IFRWTypeContainerBase* GetTypeContainer();
  // Sets the type from QueryTypeId through the adapter instance's types.
  void ResolveType();
  // Looks the type up again through the object's own artifact adapter.
  void RefreshType();
  // The registered type of a name, through the adapter instance; null or 0 for none.
  FRWInternalObjectType* LookupType(const OLECHAR* typeName) const;
  short LookupTypeId(const OLECHAR* typeName) const;
  // Makes the registered type of that name the object's type (none when
  // the name is not registered).
  void SetTypeByName(const OLECHAR* typeName);

  // The back pointer to the artifact adapter (artifactadapter.h sets it).
  FRWArtifactAdapter* GetArtifactAdapter() const { return adapter_; }
  void SetArtifactAdapter(FRWArtifactAdapter* adapter) { adapter_ = adapter; }

 private:
  FRWArtifactAdapter* adapter_ = nullptr;
  FRWObjectReference<FRWInternalObjectType> type_;
  FRWObjectReference<FRWInternalObject> owner_;
};

template <class I>
class FRWInternalCOMObjectTmpl : public FRWInternalObject {
 public:
  // The base's Attach, then the reference's native object when this object has none.
  void Attach(const FRWInternalGenericObjectReference& reference) override;
  IUnknownPtr GetNativeObject() override { return native_; }

  // Type classes override it to ask the tool object for their own interface
  // first (a failure other than E_NOINTERFACE is raised), then call their base.
  virtual HRESULT SetNativeObject(IUnknown* object) {
    native_ = object;
    return S_OK;
  }
  virtual HRESULT GetNativeInterface(I** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!native_) return S_OK;
    return native_->QueryInterface(uuidof<I>(), reinterpret_cast<void**>(object));
  }

 private:
  IUnknownPtr native_;
};

using FRWInternalCOMObject = FRWInternalCOMObjectTmpl<IUnknown>;

// Asks the reference for its native object (defined with the references).
IUnknownPtr FRWQueryNativeObject(const FRWInternalGenericObjectReference& reference);

template <class I>
void FRWInternalCOMObjectTmpl<I>::Attach(const FRWInternalGenericObjectReference& reference) {
  FRWInternalObject::Attach(reference);
  IUnknownPtr native = FRWQueryNativeObject(reference);
  if (native && !native_) SetNativeObject(native);
}
