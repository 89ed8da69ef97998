// FRWArtifactAdapter: the COM face of one internal object towards the core
// (IArtifactAdapter_Unload, ITypeContainer, ITypeContainer2,
// ISupportErrorInfo). Each request goes to the router the object's type
// registered for the member asked for, else to the object's fallback. The
// adapter finds, once, the artifact that contains its object (its context),
// and serves as type container for types its object declares.
//
// Every method runs through FRWComMethod (errors.h): a failure reaches the
// core as an HRESULT with error information, and the artifact stays usable.
// Out values are initialised before anything can fail.
//
// Objects the core hands back (another artifact, the artifact behind a
// sink) are recognised as this library's own by asking them for a private
// interface that only this library's artifact adapters answer.
#pragma once

#include <string>

#include "adapters/framework/typecontainer.h"
#include "platform/com/atl/object.h"
#include "platform/com/atl/objectroot.h"

// Answered only by this library's artifact adapters.
struct IFRWArtifactAdapterPrivate : IUnknown {
  static constexpr IID iid = VORM_GUID("{5B0E8E0C-61C4-4F0B-9E73-2D6A4C9F81A7}");
  // The adapter itself when `library` is this library's token, else null.
  virtual FRWArtifactAdapter* FrameworkAdapter(const void* library) = 0;
};

// This library's artifact adapter behind a COM object, or null.
FRWArtifactAdapter* FRWArtifactAdapterFromUnknown(IUnknown* object);

class FRWArtifactAdapter : public vorm::atl::ObjectRoot,
                           public IArtifactAdapterText,
                           public IFRWTypeContainerBase,
                           public ISupportErrorInfo,
                           public IFRWArtifactAdapterPrivate {
 public:
  FRWArtifactAdapter();
  ~FRWArtifactAdapter() override;

  VORM_BEGIN_INTERFACE_TABLE(FRWArtifactAdapter)
  VORM_INTERFACE2(IArtifactAdapter, IArtifactAdapter_Unload)
  VORM_INTERFACE(IArtifactAdapter_Unload)
  VORM_INTERFACE(IArtifactAdapterText)
  VORM_INTERFACE(ITypeContainer)
  VORM_INTERFACE(ITypeContainer2)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_INTERFACE(IFRWArtifactAdapterPrivate)
  VORM_END_INTERFACE_TABLE()

  // IArtifactAdapter
  HRESULT GetArtifact(IUnknown** contextArtifact) override;
  HRESULT PutProperty(short typeId, short propertyId, VARIANT value) override;
  HRESULT GetProperty(short typeId, short propertyId, VARIANT* value) override;
  HRESULT GetRelatedArtifact(short typeId, short relationshipId, IUnknown* arguments,
                             IArtifactAdapter** artifact) override;
  HRESULT SetRelatedArtifact(short typeId, short relationshipId, long value, IUnknown* other) override;
  HRESULT GetTypeId(short* typeId) override;
  HRESULT GetRelatedArtifacts(short typeId, short elementTypeId, short relationshipId, IUnknown* filter, long value,
                              IArtifactAdapterCollection** collection) override;
  HRESULT GetNativeObject(IUnknown** object) override;
  HRESULT GetGraphic(short formatId, BSTR target, BSTR arguments, BSTR* result) override;
  HRESULT CanReleaseResources(BOOL* can) override;
  HRESULT ReleaseResources() override;
  HRESULT GetResourceState(long* state) override;
  HRESULT QueryCapabilityA(BOOL* capable) override;
  HRESULT InvokeCapabilityA() override;
  HRESULT QueryCapabilityB(BOOL* capable) override;
  HRESULT CanShowDetails(BOOL* can) override;
  HRESULT ShowDetails() override;
  HRESULT SetCookie(long cookie) override;
  HRESULT GetCookie(long* cookie) override;
  HRESULT GetContextArtifact(IArtifactAdapter** container) override;
  HRESULT InvokeMethod(short typeId, short methodId, IUnknown* arguments, VARIANT* result) override;
  // IArtifactAdapter_Unload
  HRESULT CanUnload(BOOL* can) override;
  HRESULT Unload() override;
  // ISupportErrorInfo: S_OK for IArtifactAdapter, ITypeContainer and ISupportErrorInfo.
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;
  // IFRWArtifactAdapterPrivate
  FRWArtifactAdapter* FrameworkAdapter(const void* library) override;
  // IArtifactAdapterText: the text of a property whose router reads one, in
  // UTF-8 for a core in this process: a report reads most values as texts,
  // and a BSTR made for each only to be converted back cost time and memory.
  HRESULT GetPropertyUtf8(short typeId, short propertyId, std::string* text) override;

  // The container slots.
  FRWInternalObjectType* GetTypeById(short typeId) override;
  FRWInternalObjectType* GetTypeByName(const OLECHAR* typeName) override;
  HRESULT RegisterTypes(FRWTypeDeclarationTable& table) override;
  bool ProvidesOwnTypes() override;
  bool RunLocator(FRWInternalObjectType* type, long locatorId, FRWArguments& arguments,
                  FRWInternalObjectReference& result) override;
  FRWArtifactAdapter* AsArtifactAdapter() override { return this; }
  FRWAdapterInstance& ContainerInstance() override { return *instance_; }

  // Makes `object` this adapter's object and `instance` its instance (one
  // reference each).
  void Init(FRWInternalObject* object, FRWAdapterInstance* instance);
  FRWAdapterInstance* GetInstance() const { return instance_; }
  FRWInternalObject* GetObject() const { return object_; }
  // The adapter's own IUnknown (its IArtifactAdapter face), uncounted.
  IUnknown* GetUnknown() { return static_cast<IArtifactAdapter*>(static_cast<IArtifactAdapter_Unload*>(this)); }
  IArtifactAdapterPtr GetArtifactAdapterInterface() {
    return IArtifactAdapterPtr(static_cast<IArtifactAdapter_Unload*>(this));
  }
  // The type container through which this adapter was located, when that
  // was not the instance (counted).
  void SetLocatingContainer(IFRWTypeContainerBase* container);
  // The container for type lookups and the references this adapter builds.
  IFRWTypeContainerBase* TypeContainer();
  // The artifact adapter of the object's context, resolved once; null when none.
  FRWArtifactAdapter* ContextAdapter();

 protected:
  FRWInternalObject* ContainerObject() override { return object_; }

 private:
  bool ResolveContext();
  HRESULT RegisterEnclosing(FRWTypeDeclarationTable& table, int depth);
  HRESULT RegisterOwnTypes(FRWTypeDeclarationTable& table);
  // Hands the core the artifact adapter of a filled reference; S_FALSE when none comes.
  HRESULT ArtifactOfReference(FRWInternalObjectReference& reference, IArtifactAdapter** artifact);

  FRWObjectReference<FRWInternalObject> object_;
  FRWAdapterInstance* instance_ = nullptr;         // one reference on its IAdapterInstance face
  FRWArtifactAdapter* context_ = nullptr;          // one COM reference
  FRWObjectReference<FRWArtifactSink> contextSink_;
  long cookie_ = 0;
  IFRWTypeContainerBase* locating_ = nullptr;      // one COM reference
};

// The COM object of an artifact adapter. References are counted atomically
// whatever the type (the core may call from any thread); each object
// holds one lock on the module while it lives.
using FRWArtifactAdapterObject = vorm::atl::ComObject<FRWArtifactAdapter>;

// The COM collection of related artifacts handed to the core.
class IFRWArtifactAdapterCollection : public vorm::atl::ObjectRoot,
                                      public IArtifactAdapterCollection,
                                      public ISupportErrorInfo {
 public:
  explicit IFRWArtifactAdapterCollection(FRWArtifactAdapterCollection* collection) : collection_(collection) {}

  VORM_BEGIN_INTERFACE_TABLE(IFRWArtifactAdapterCollection)
  VORM_INTERFACE(IArtifactAdapterCollection)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  HRESULT Item(long index, IArtifactAdapter** artifact) override;
  HRESULT GetCount(long* count) override;
  HRESULT GetEnumerator(IUnknown** enumerator) override;
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

 private:
  FRWObjectReference<FRWArtifactAdapterCollection> collection_;
};
