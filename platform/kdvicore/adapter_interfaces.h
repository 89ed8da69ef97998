// The contract between the data-services core and its adapters: the
// interfaces an adapter implements (adapter instance, type containers,
// artifact adapters and their collections) and the interfaces of the core
// that adapters call back (type registrar, adapter log, locator and
// artifact sinks, argument lists, related-artifact filters).
//
// No type library describes them: both sides bind by IID and by vtable slot,
// so the order of the virtual functions is the contract. Slot numbers in the
// comments count IUnknown's three methods as 0-2. Core slots that no adapter
// calls are placeholders answering E_NOTIMPL, so that an implementation of
// the core keeps the table in shape. Every method returns an HRESULT and
// hands its results back through out-parameters; a BSTR or interface
// returned that way belongs to the receiver.
//
// The contract belongs to the core, which defines what its adapters answer;
// it is the one statement of it for both sides. The core implements its half
// here in platform/kdvicore; the adapter framework (adapters/framework, which
// includes this header through its own interfaces.h) implements the other.
// Neither links the other's library: they meet only through COM.
#pragma once

#include <string>

#include "platform/com/comdef.h"
#include "platform/com/interfaces.h"

struct IArtifactAdapter;
struct IArtifactAdapterCollection;

#define VORM_ADAPTER_SLOT(n) \
  virtual HRESULT Slot##n##_() { return E_NOTIMPL; }

// ---------------------------------------------------------------------------
// Implemented by the adapter.

// Asked for only to recognise an adapter instance.
struct IAdapterInstance : IUnknown {
  static constexpr IID iid = VORM_GUID("{E11F720F-E552-4126-837B-81BCE55C2F83}");
};

struct IAdapterInstance2 : IUnknown {
  static constexpr IID iid = VORM_GUID("{8BB08BD6-4F39-41B7-85ED-7BB35E10E431}");
  // Attach to the core (null: detach). The adapter asks the object for
  // ITypeRegistrar and IAdapterLog; either may be missing.
  virtual HRESULT SetCore(IUnknown* core) = 0;  // 3
};

struct IAdapterInstance3 : IAdapterInstance2 {
  static constexpr IID iid = VORM_GUID("{BCA70BCE-4D20-4EA1-B0DE-BC28F748BA9A}");
  // The core is about to drop the adapter: close the connection to the tool.
  virtual HRESULT Disconnect() = 0;  // 4
};

struct ITypeContainer : IUnknown {
  static constexpr IID iid = VORM_GUID("{ED6406A3-7214-493A-A232-4509724130F8}");
  virtual HRESULT LocateArtifact(short typeId, long locatorId, IUnknown* arguments,
                                 IArtifactAdapter** artifact) = 0;  // 3
  virtual HRESULT RegisterTypes(IUnknown* registrar) = 0;           // 4
  // `typeIndex` counts the declared types from 1, in order of declaration.
  virtual HRESULT RegisterTypeMembers(long typeIndex) = 0;  // 5
  virtual HRESULT ProvidesTypes(BOOL* provides) = 0;        // 6
};

struct ITypeContainer2 : IUnknown {
  static constexpr IID iid = VORM_GUID("{CEEECC4D-FA9B-4B83-A531-DA4E105059FF}");
  // S_OK when the arguments suit the locator, S_FALSE when not.
  virtual HRESULT CheckLocatorArguments(short typeId, long locatorId, IUnknown* arguments) = 0;  // 3
};

// The face of one tool object towards the core.
struct IArtifactAdapter : IUnknown {
  static constexpr IID iid = VORM_GUID("{98EE40B5-4679-4855-BC56-8F104A99D7D2}");
  virtual HRESULT GetArtifact(IUnknown** contextArtifact) = 0;                                  // 3
  virtual HRESULT PutProperty(short typeId, short propertyId, VARIANT value) = 0;               // 4
  virtual HRESULT GetProperty(short typeId, short propertyId, VARIANT* value) = 0;              // 5
  virtual HRESULT GetRelatedArtifact(short typeId, short relationshipId, IUnknown* arguments,
                                     IArtifactAdapter** artifact) = 0;                           // 6
  virtual HRESULT SetRelatedArtifact(short typeId, short relationshipId, long value,
                                     IUnknown* other) = 0;                                       // 7
  virtual HRESULT GetTypeId(short* typeId) = 0;                                                 // 8
  virtual HRESULT GetRelatedArtifacts(short typeId, short elementTypeId, short relationshipId,
                                      IUnknown* filter, long value,
                                      IArtifactAdapterCollection** collection) = 0;              // 9
  virtual HRESULT GetNativeObject(IUnknown** object) = 0;                                       // 10
  virtual HRESULT GetGraphic(short formatId, BSTR target, BSTR arguments, BSTR* result) = 0;    // 11
  virtual HRESULT CanReleaseResources(BOOL* can) = 0;                                           // 12
  virtual HRESULT ReleaseResources() = 0;                                                       // 13
  virtual HRESULT GetResourceState(long* state) = 0;                                            // 14
  virtual HRESULT QueryCapabilityA(BOOL* capable) = 0;                                          // 15
  virtual HRESULT InvokeCapabilityA() = 0;                                                      // 16
  virtual HRESULT QueryCapabilityB(BOOL* capable) = 0;                                          // 17
  virtual HRESULT CanShowDetails(BOOL* can) = 0;                                                // 18
  virtual HRESULT ShowDetails() = 0;                                                            // 19
  virtual HRESULT SetCookie(long cookie) = 0;                                                   // 20
  virtual HRESULT GetCookie(long* cookie) = 0;                                                  // 21
  virtual HRESULT GetContextArtifact(IArtifactAdapter** container) = 0;                         // 22
  virtual HRESULT InvokeMethod(short typeId, short methodId, IUnknown* arguments,
                               VARIANT* result) = 0;                                             // 23
};

struct IArtifactAdapter_Unload : IArtifactAdapter {
  static constexpr IID iid = VORM_GUID("{41C44FAC-E4E5-428C-BCFB-57C0384359DE}");
  virtual HRESULT CanUnload(BOOL* can) = 0;  // 24
  virtual HRESULT Unload() = 0;              // 25
};

// An adapter's own call after IArtifactAdapter_Unload's, for the core in
// the same process: a property's value as the UTF-8 text the adapter would
// make its BSTR of, without the BSTR. S_OK with the text; S_FALSE when the
// property has no such text (GetProperty then gives its value); a failure
// as GetProperty's. Found by QueryInterface; not part of the COM contract,
// so the core reads GetProperty of an adapter without it. It extends the
// adapter's interface so that an adapter answers both through one vtable.
struct IArtifactAdapterText : IArtifactAdapter_Unload {
  static constexpr IID iid = VORM_GUID("{99224267-A715-4C12-8AD2-67BBEC789DD5}");
  virtual HRESULT GetPropertyUtf8(short typeId, short propertyId, std::string* text) = 0;
};

struct IArtifactAdapterCollection : IUnknown {
  static constexpr IID iid = VORM_GUID("{6651D4C1-F3A7-4BA0-A3F5-F381DA3103D6}");
  // `index` counts from 0.
  virtual HRESULT Item(long index, IArtifactAdapter** artifact) = 0;  // 3
  virtual HRESULT GetCount(long* count) = 0;                          // 4
  // Always E_NOTIMPL.
  virtual HRESULT GetEnumerator(IUnknown** enumerator) = 0;  // 5
};

// ---------------------------------------------------------------------------
// Implemented by the core.

struct ITypeRegistrar : IUnknown {
  static constexpr IID iid = VORM_GUID("{8405A455-8760-4FCC-B8AA-55A35F1CEB37}");
  virtual HRESULT DeclareType(BSTR name, short baseTypeId, BYTE abstractType, BYTE ownTypes,
                              short* typeId) = 0;  // 3
  // `propertyId` 0: refused.
  virtual HRESULT RegisterProperty(short typeId, BSTR name, VARTYPE valueType, long flags, long further,
                                   long writable, long reserved, short* propertyId) = 0;  // 4
  VORM_ADAPTER_SLOT(5)
  VORM_ADAPTER_SLOT(6)
  VORM_ADAPTER_SLOT(7)
  VORM_ADAPTER_SLOT(8)
  // `typeId` 0 or less: unknown.
  virtual HRESULT LookupType(BSTR name, short* typeId) = 0;  // 9
  // A call of the test-manager adapter's contract, whose shape is fixed
  // here; the test-manager adapter of this tree does not make it, and this
  // core answers E_NOTIMPL.
  virtual HRESULT RegistrarCall10(long value, BSTR text, short* result) = 0;           // 10
  virtual HRESULT GetTypeName(short typeId, BSTR* name) = 0;                           // 11
  virtual HRESULT GetPropertyName(short typeId, short propertyId, BSTR* name) = 0;     // 12
  virtual HRESULT GetRelationshipName(long typeId, long relationshipId, BSTR* name) = 0;  // 13
  // The base from which a new type table numbers its entries.
  virtual HRESULT GetTypeIdBase(short* typeId) = 0;  // 14
  virtual HRESULT RegisterAbsoluteLocator(long locatorId, short typeId, long value, long* accepted) = 0;  // 15
  virtual HRESULT RegisterRelativeLocator(long locatorId, short typeId, short contextTypeId, long value,
                                          long* accepted) = 0;  // 16
  virtual HRESULT RegisterLocatorKey(long locatorId, short typeId, long argumentNumber, short propertyId,
                                     VARIANT defaultValue, long optional, long* accepted) = 0;  // 17
  virtual HRESULT RegisterLocatorArgument(long locatorId, short typeId, long argumentNumber, BSTR name,
                                          long valueType, long entryValue, long further, VARIANT defaultValue,
                                          long optional, long* accepted) = 0;  // 18
  // `relationshipId` 0: refused.
  virtual HRESULT RegisterRelationship(short typeId, BSTR name, long mode, long multiplicity, long settable,
                                       BSTR targetTypeName, long reserved, long lastFlag,
                                       short* relationshipId) = 0;  // 19
  VORM_ADAPTER_SLOT(20)
  VORM_ADAPTER_SLOT(21)
  VORM_ADAPTER_SLOT(22)
  // `formatId` 0: refused. `formatWord` is a picture type word ("WMF", "PNG", ...).
  virtual HRESULT RegisterGraphicFormat(short typeId, BSTR name, BSTR category, BSTR formatWord,
                                        short* formatId) = 0;  // 23
  VORM_ADAPTER_SLOT(24)
  // `propertyId` 0: the type has no such property.
  virtual HRESULT LookupProperty(short typeId, BSTR name, short* propertyId) = 0;  // 25
  // `relationshipId` -1: the type has no such relationship.
  virtual HRESULT LookupRelationship(long typeId, BSTR name, short* relationshipId) = 0;  // 26
  // The identifying property of a type, by the property's name (A) or by a
  // locator argument's name (B); `value` is a locator or argument number.
  virtual HRESULT RegisterTypeTextA(short typeId, long value, BSTR text, long* success) = 0;  // 27
  virtual HRESULT RegisterTypeTextB(short typeId, long value, BSTR text, long* success) = 0;  // 28
  virtual HRESULT CreateLocatorSink(BSTR typeName, long flags, IUnknown** sink) = 0;         // 29
  // A call of the test-manager adapter's contract, as call 10 above: not
  // made by any adapter of this tree; this core answers E_NOTIMPL.
  virtual HRESULT RegistrarCall30(BSTR text, long* result) = 0;  // 30
};

struct IAdapterLog : IUnknown {
  static constexpr IID iid = VORM_GUID("{319CBA5C-2ABE-43ED-A608-69309824E33E}");
  // Tracing is on when the level equals 1.
  virtual HRESULT GetTraceLevel(long* level) = 0;  // 3
  virtual HRESULT Trace(BSTR line) = 0;            // 4
  virtual HRESULT TraceError(BSTR line) = 0;       // 5
};

struct IArtifactSink : IUnknown {
  static constexpr IID iid = VORM_GUID("{FE118085-05A2-453E-879D-446807333AE2}");
  // The artifact's object: one of the adapter's own artifact adapters.
  virtual HRESULT GetArtifactUnknown(IUnknown** artifact) = 0;  // 3
};

// Filled by a type's callback to name an artifact by its locator.
struct ILocatorSink : IUnknown {
  static constexpr IID iid = VORM_GUID("{F2617C71-183B-4197-B8BC-D21CB1FA2185}");
  virtual HRESULT ReadValue(long* value) = 0;                        // 3
  virtual HRESULT SetKeyValue(long keyId, VARIANT value) = 0;        // 4
  virtual HRESULT SetArgumentValue(BSTR name, VARIANT value) = 0;    // 5
  virtual HRESULT FindArgument(BSTR name, long* value) = 0;          // 6
  virtual HRESULT ReadText(BSTR* text) = 0;                          // 7
  // A call of the test-manager adapter's contract, as the registrar's calls
  // 10 and 30: not made by any adapter of this tree; this core answers
  // E_NOTIMPL.
  virtual HRESULT SinkCall8(IUnknown** object) = 0;  // 8
  // The artifact the core already holds for the locator written so far, or
  // null when it holds none.
  virtual HRESULT GetArtifactSink(IArtifactSink** sink) = 0;  // 9
};

// The arguments of a locator, relationship or method call.
struct IArgumentList : IUnknown {
  static constexpr IID iid = VORM_GUID("{393DE9CE-78FC-4D25-BFC3-7626AC5358CD}");
  VORM_ADAPTER_SLOT(3)
  VORM_ADAPTER_SLOT(4)
  virtual HRESULT GetArgument(long argumentId, VARIANT* value) = 0;     // 5
  virtual HRESULT GetNamedArgument(BSTR name, VARIANT* value) = 0;      // 6
};

// Asked of the same object when an argument is written.
struct IArgumentList2 : IUnknown {
  static constexpr IID iid = VORM_GUID("{1E217BAF-151A-407D-92B9-639F7AB6C7DA}");
  VORM_ADAPTER_SLOT(3)
  VORM_ADAPTER_SLOT(4)
  virtual HRESULT GetArgument(long argumentId, VARIANT* value) = 0;  // 5
  virtual HRESULT GetNamedArgument(BSTR name, VARIANT* value) = 0;   // 6
  virtual HRESULT SetArgument(long argumentId, VARIANT value) = 0;   // 7
  virtual HRESULT SetNamedArgument(BSTR name, VARIANT value) = 0;    // 8
};

// The filter handed to IArtifactAdapter::GetRelatedArtifacts. The framework
// passes it on unchanged; the change-request adapter reads it.
struct IRelatedArtifactFilter : IUnknown {
  static constexpr IID iid = VORM_GUID("{E25637CE-5E64-453F-A705-A406687D6D15}");
  VORM_ADAPTER_SLOT(3)
  virtual HRESULT FilterValue(long* value) = 0;            // 4
  virtual HRESULT FilterObjectA(IUnknown** object) = 0;    // 5
  virtual HRESULT FilterObjectB(IUnknown** object) = 0;    // 6
};

_COM_SMARTPTR_TYPEDEF(IAdapterInstance2, uuidof<IAdapterInstance2>());
_COM_SMARTPTR_TYPEDEF(IAdapterInstance3, uuidof<IAdapterInstance3>());
_COM_SMARTPTR_TYPEDEF(ITypeContainer, uuidof<ITypeContainer>());
_COM_SMARTPTR_TYPEDEF(ITypeContainer2, uuidof<ITypeContainer2>());
_COM_SMARTPTR_TYPEDEF(IArtifactAdapter, uuidof<IArtifactAdapter>());
_COM_SMARTPTR_TYPEDEF(IArtifactAdapterText, uuidof<IArtifactAdapterText>());
_COM_SMARTPTR_TYPEDEF(IArtifactAdapter_Unload, uuidof<IArtifactAdapter_Unload>());
_COM_SMARTPTR_TYPEDEF(IArtifactAdapterCollection, uuidof<IArtifactAdapterCollection>());
_COM_SMARTPTR_TYPEDEF(ITypeRegistrar, uuidof<ITypeRegistrar>());
_COM_SMARTPTR_TYPEDEF(IAdapterLog, uuidof<IAdapterLog>());
_COM_SMARTPTR_TYPEDEF(IArtifactSink, uuidof<IArtifactSink>());
_COM_SMARTPTR_TYPEDEF(ILocatorSink, uuidof<ILocatorSink>());
_COM_SMARTPTR_TYPEDEF(IArgumentList, uuidof<IArgumentList>());
_COM_SMARTPTR_TYPEDEF(IArgumentList2, uuidof<IArgumentList2>());
_COM_SMARTPTR_TYPEDEF(IRelatedArtifactFilter, uuidof<IRelatedArtifactFilter>());
