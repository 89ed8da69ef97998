// FRWAdapterInstance: the base of every adapter's COM instance object. It
// holds the link with the core (its type registrar and log), the adapter's
// type table, its message resources, and the count of live artifact
// adapters that brackets all access to the tool behind the adapter: the
// first artifact adapter to come alive calls OnBeginAccess, the last to go
// OnEndAccess.
//
// The newest living instance of a process is the process-wide one
// (GetInstance), which every artifact adapter and internal object reaches;
// when it goes, the one made before it, if that still lives, is again.
//
// One lock per instance guards its shared state (the live count and its
// hooks, type tables, the artifact adapters of internal objects, resolved
// contexts), since the core may call from any thread. Adapter code (the
// hooks, locators, routers) runs under it only where it changes that state.
//
// A concrete adapter derives from it, adds its class id (see module.h of
// the COM layer), gives its string table to the constructor, and overrides
// RegisterTypes and the hooks it needs.
#pragma once

#include <mutex>

#include "adapters/framework/artifactadapter.h"
#include "adapters/framework/resources.h"

class FRWAdapterInstance : public vorm::atl::ObjectRoot,
                           public IFRWTypeContainerBase,
                           public IAdapterInstance,
                           public IAdapterInstance3,
                           public ISupportErrorInfo {
 public:
  // `ownStrings` is the adapter's string table (the framework adds 501 to 518).
  explicit FRWAdapterInstance(FRWStringTable ownStrings = {});
  ~FRWAdapterInstance() override;

  VORM_BEGIN_INTERFACE_TABLE(FRWAdapterInstance)
  VORM_INTERFACE(IAdapterInstance)
  VORM_INTERFACE2(IAdapterInstance2, IAdapterInstance3)
  VORM_INTERFACE(IAdapterInstance3)
  VORM_INTERFACE(ITypeContainer)
  VORM_INTERFACE(ITypeContainer2)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_INTERFACE_AGGREGATE(IMarshal::iid, marshaler_)
  VORM_END_INTERFACE_TABLE()

  // Makes the free-threaded marshaler that lets the core call from any thread.
  HRESULT FinalConstruct();

  // IAdapterInstance2 / IAdapterInstance3
  HRESULT SetCore(IUnknown* core) override;
  HRESULT Disconnect() override;
  // ISupportErrorInfo: S_OK for IArtifactAdapter, ITypeContainer and ISupportErrorInfo.
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

  // The container slots: the instance's own table, absolute locators.
  bool ProvidesOwnTypes() override { return true; }
  bool RunLocator(FRWInternalObjectType* type, long locatorId, FRWArguments& arguments,
                  FRWInternalObjectReference& result) override;
  FRWAdapterInstance& ContainerInstance() override { return *this; }

  // The adapter's hooks.
  HRESULT RegisterTypes(FRWTypeDeclarationTable& table) override = 0;
  using IFRWTypeContainerBase::RegisterTypes;
  virtual IUnknown* GetControllingUnknown() { return static_cast<IAdapterInstance*>(this); }
  virtual void OnDisconnect() {}
  virtual void OnBeginAccess() {}
  virtual void OnEndAccess() {}

  // The process-wide instance, null when none lives.
  static FRWAdapterInstance* GetInstance();

  bool IsTracing();
  void Trace(const OLECHAR* text);
  void TraceError(const OLECHAR* text);
  ITypeRegistrar* GetRegistrar() const { return registrar_; }

  // The live artifact adapters (see above).
  void IncrementInternalObjectInstanceCount();
  void DecrementInternalObjectInstanceCount();
  void ResetInternalObjectInstanceCount();
  long InternalObjectInstanceCount();

  // The core's artifact for the object a reference names (kept in the
  // reference), or null.
  FRWArtifactSink* ArtifactForObject(FRWInternalObjectReference& reference);
  FRWInternalObject* FindExistingObject(FRWInternalObjectReference& reference);
  FRWInternalObject* CreateInternalObject(FRWInternalGenericObjectReference& reference);
  FRWInternalObject* ResolveReference(FRWInternalObjectReference& reference);
  // The artifact adapter of an internal object, made on first use.
  FRWArtifactAdapter* GetArtifactAdapter(FRWInternalObject* object);
  bool CreateArtifactAdapter(FRWInternalObject* object);
  // The registered type of a name (null for none).
  FRWInternalObjectType* FindTypeByName(const OLECHAR* typeName) { return GetTypeByName(typeName); }

  // When set (by the concrete adapter's constructor), artifact adapters
  // look types up at the instance only.
  bool TypesAtInstanceOnly() const { return typesAtInstanceOnly_; }
  void SetTypesAtInstanceOnly(bool only) { typesAtInstanceOnly_ = only; }

  FRWResourceHolder& Resources() { return resources_; }
  // The lock of the instance's shared state (recursive).
  std::recursive_mutex& StateMutex() { return stateMutex_; }

 private:
  IUnknown* marshaler_ = nullptr;  // owned
  ITypeRegistrarPtr registrar_;
  IAdapterLogPtr log_;
  FRWResourceHolder resources_;
  bool typesAtInstanceOnly_ = false;
  long liveAdapters_ = 0;
  std::recursive_mutex stateMutex_;
};

// Holds an instance's lock for a scope.
using FRWInstanceLock = std::lock_guard<std::recursive_mutex>;
