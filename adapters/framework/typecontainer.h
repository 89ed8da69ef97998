// IFRWTypeContainerBase: the type-container behaviour (ITypeContainer and
// ITypeContainer2) that the adapter instance and every artifact adapter
// share. On the instance, locators are absolute; on an artifact adapter
// they start from that artifact's object. The container also turns the
// references its locators fill into internal objects and artifact adapters.
//
// Unknown type ids give E_INVALIDARG; a locator that finds nothing S_FALSE
// with a null artifact; every other failure the HRESULT and error
// information of errors.h.
#pragma once

#include <memory>
#include <mutex>

#include "adapters/framework/collection.h"
#include "adapters/framework/registration.h"

class FRWAdapterInstance;

class IFRWTypeContainerBase : public ITypeContainer, public ITypeContainer2 {
 public:
  virtual ~IFRWTypeContainerBase();

  // ITypeContainer
  HRESULT LocateArtifact(short typeId, long locatorId, IUnknown* arguments, IArtifactAdapter** artifact) final;
  HRESULT RegisterTypes(IUnknown* registrar) final;
  HRESULT RegisterTypeMembers(long typeIndex) final;
  HRESULT ProvidesTypes(BOOL* provides) final;
  // ITypeContainer2
  HRESULT CheckLocatorArguments(short typeId, long locatorId, IUnknown* arguments) final;

  virtual FRWInternalObjectType* GetTypeById(short typeId);
  virtual FRWInternalObjectType* GetTypeByName(const OLECHAR* typeName);
  // Declares the container's types: the adapter's type list on the
  // instance, the artifact's own types on an artifact adapter.
  virtual HRESULT RegisterTypes(FRWTypeDeclarationTable& table) = 0;
  virtual bool ProvidesOwnTypes() = 0;
  virtual bool RunLocator(FRWInternalObjectType* type, long locatorId, FRWArguments& arguments,
                          FRWInternalObjectReference& result) = 0;

  // The artifact adapter this container is, or null for the instance.
  virtual FRWArtifactAdapter* AsArtifactAdapter() { return nullptr; }
  // The adapter instance this container belongs to.
  virtual FRWAdapterInstance& ContainerInstance() = 0;
  // Holds and lets go of a COM reference on the container.
  void RetainContainer() { static_cast<ITypeContainer*>(this)->AddRef(); }
  void ReleaseContainer() { static_cast<ITypeContainer*>(this)->Release(); }

  FRWTypeTable* GetTypeTable() const { return table_.get(); }
  bool HasTypeTable() const { return table_ != nullptr; }

 protected:
  // The internal object an artifact adapter stands for (null on the instance).
  virtual FRWInternalObject* ContainerObject() { return nullptr; }

 private:
  std::unique_ptr<FRWTypeTable> table_;
};
