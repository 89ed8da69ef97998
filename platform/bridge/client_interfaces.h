// The interfaces of the remote data bridge (Daskin_COM.Session) that the
// add-in calls. The bridge server owns the contract, so it is declared with
// the server, as vorm_bridge_interfaces, which the remote domains declare.
// Their operations sit at the same slots as those of the data-services
// core's counterparts where both have them; the identifiers are the
// bridge's own. Unused slots are placeholders answering E_NOTIMPL; the
// wrappers without prefix raise a _com_error on failure.
#pragma once

#include <tuple>
#include <type_traits>

#include "platform/com/comdef.h"
#include "platform/com/raisingcall.h"

// Lets the add-in call the bridge's COM objects through typed vtable interfaces and smart
// pointers. A session lists domains or resolves a locator text to an artifact; from an artifact
// the caller reaches its type, container, locator and change state, and passes relationships,
// properties and picture formats back in to get related artifacts, values and pictures.
// Declaration order fixes the slots, so a virtual method added, dropped or moved shifts the calls
// behind it onto the wrong server method. Pointer types come first, then the interfaces, then the
// inline wrappers, because the interfaces refer to each other in circles.
struct IBridgeArgument;
struct IBridgeArgumentCollection;
struct IBridgeArtifact;
struct IBridgeArtifactChange;
struct IBridgeArtifactCollection;
struct IBridgeArtifactIterator;
struct IBridgeDetails;
struct IBridgeDomain;
struct IBridgeDomainCollection;
struct IBridgeFilter;
struct IBridgeLocator;
struct IBridgeLocatorSource;
struct IBridgePictureFormat;
struct IBridgePictureFormatCollection;
struct IBridgeProperty;
struct IBridgePropertyCollection;
struct IBridgeRelationship;
struct IBridgeRelationshipCollection;
struct IBridgeSortOrder;
struct IBridgeType;
struct IBridgeTypeCollection;
struct IDaskinSession;

// The macro appends Ptr to the interface name, so IBridgeArgument gives IBridgeArgumentPtr, a
// smart pointer that releases its reference when it goes. The wrappers declared below return these
// types, and the collection macro pastes the same suffix onto its item name, so a new interface
// needs its line here before either can use it.
_COM_SMARTPTR_TYPEDEF(IBridgeArgument, uuidof<IBridgeArgument>());
_COM_SMARTPTR_TYPEDEF(IBridgeArgumentCollection, uuidof<IBridgeArgumentCollection>());
_COM_SMARTPTR_TYPEDEF(IBridgeArtifact, uuidof<IBridgeArtifact>());
_COM_SMARTPTR_TYPEDEF(IBridgeArtifactChange, uuidof<IBridgeArtifactChange>());
_COM_SMARTPTR_TYPEDEF(IBridgeArtifactCollection, uuidof<IBridgeArtifactCollection>());
_COM_SMARTPTR_TYPEDEF(IBridgeArtifactIterator, uuidof<IBridgeArtifactIterator>());
_COM_SMARTPTR_TYPEDEF(IBridgeDetails, uuidof<IBridgeDetails>());
_COM_SMARTPTR_TYPEDEF(IBridgeDomain, uuidof<IBridgeDomain>());
_COM_SMARTPTR_TYPEDEF(IBridgeDomainCollection, uuidof<IBridgeDomainCollection>());
_COM_SMARTPTR_TYPEDEF(IBridgeFilter, uuidof<IBridgeFilter>());
_COM_SMARTPTR_TYPEDEF(IBridgeLocator, uuidof<IBridgeLocator>());
_COM_SMARTPTR_TYPEDEF(IBridgeLocatorSource, uuidof<IBridgeLocatorSource>());
_COM_SMARTPTR_TYPEDEF(IBridgePictureFormat, uuidof<IBridgePictureFormat>());
_COM_SMARTPTR_TYPEDEF(IBridgePictureFormatCollection, uuidof<IBridgePictureFormatCollection>());
_COM_SMARTPTR_TYPEDEF(IBridgeProperty, uuidof<IBridgeProperty>());
_COM_SMARTPTR_TYPEDEF(IBridgePropertyCollection, uuidof<IBridgePropertyCollection>());
_COM_SMARTPTR_TYPEDEF(IBridgeRelationship, uuidof<IBridgeRelationship>());
_COM_SMARTPTR_TYPEDEF(IBridgeRelationshipCollection, uuidof<IBridgeRelationshipCollection>());
_COM_SMARTPTR_TYPEDEF(IBridgeSortOrder, uuidof<IBridgeSortOrder>());
_COM_SMARTPTR_TYPEDEF(IBridgeType, uuidof<IBridgeType>());
_COM_SMARTPTR_TYPEDEF(IBridgeTypeCollection, uuidof<IBridgeTypeCollection>());
_COM_SMARTPTR_TYPEDEF(IDaskinSession, uuidof<IDaskinSession>());

// The bridge's ProgID and the display name of its session moniker (the
// server's name, a colon and the path of its session class).
inline constexpr const char16_t* kBridgeProgId = u"Daskin_COM.Session";
inline constexpr const char16_t* kBridgeMonikerName =
    u"Daskin_COM_Server:com.ozt.vakt.daskin.client.tmfo.impl.SessionStub";

// Locator argument kinds that carry credentials.
inline constexpr long kBridgeUserNameKind = 6;
inline constexpr long kBridgePasswordKind = 7;

// Takes up one vtable slot. The number merely makes the method name unique; the slot itself comes
// from the place among the virtual methods, so a wrong number compiles without complaint. Counting
// starts at 7 because IUnknown takes slots 0 to 2 and IDispatch 3 to 6.
#define VORM_PLACEHOLDER_SLOT(n) \
  virtual HRESULT Slot##n##_() { return E_NOTIMPL; }

// Collections count from 0; Item takes a VT_I4 position.
#define VORM_BRIDGE_COLLECTION(Name, Item, guid)                      \
  struct Name : IDispatch {                                           \
    static constexpr IID iid = VORM_GUID(guid);                       \
    VORM_PLACEHOLDER_SLOT(7)                                          \
    virtual HRESULT get_Count(long* count) = 0;             /* 8 */   \
    virtual HRESULT get_Item(VARIANT index, Item** item) = 0; /* 9 */ \
    long GetCount();                                                  \
    Item##Ptr GetItem(const _variant_t& index);                       \
  };

struct IDaskinSession : IDispatch {
  // The identifier lives in the interface so that generic code and the wrappers below can name it
  // as iid. It has to stay equal to the server's: QueryInterface with an identifier the object
  // does not know fails, however well the slots match.
  static constexpr IID iid = VORM_GUID("{FCB16309-4A22-47A7-B998-924835B7E974}");
  virtual HRESULT get_Domains(IBridgeDomainCollection** domains) = 0;  // 7
  // Holds raw_ResolveLocator at slot 9. Without it the call would go to slot 8 of the server's
  // object, and the compiler could not notice.
  VORM_PLACEHOLDER_SLOT(8)
  // E_ACCESSDENIED when the bridge wants (other) credentials.
  virtual HRESULT raw_ResolveLocator(BSTR text, IBridgeArtifact** artifact) = 0;  // 9

  IBridgeDomainCollectionPtr GetDomains();
  IBridgeArtifactPtr ResolveLocator(const _bstr_t& text);
};

// Expands to a whole interface: a placeholder at 7, get_Count at 8, get_Item at 9, and the
// wrappers GetCount and GetItem, the latter returning IBridgeDomainPtr. With a count of 3 the
// valid positions are 0, 1 and 2.
VORM_BRIDGE_COLLECTION(IBridgeDomainCollection, IBridgeDomain, "{15B154B8-5BD6-4953-B0EA-94B0EC3B4A15}")

struct IBridgeDomain : IDispatch {
  static constexpr IID iid = VORM_GUID("{3049E43D-A66F-4274-ADC7-BFADA8A69DA9}");
  virtual HRESULT get_Name(BSTR* name) = 0;                              // 7
  virtual HRESULT get_Description(BSTR* text) = 0;                       // 8
  virtual HRESULT get_ArtifactTypes(IBridgeTypeCollection** types) = 0;  // 9

  _bstr_t GetName();
  _bstr_t GetDescription();
  // A domain may answer no type collection at all, a case the fixture keeps apart from an empty
  // collection, so the result needs a check before it is counted.
  IBridgeTypeCollectionPtr GetArtifactTypes();
};

VORM_BRIDGE_COLLECTION(IBridgeTypeCollection, IBridgeType, "{A981E975-66D2-4228-917F-B670E623E5FA}")

struct IBridgeProperty : IDispatch {
  static constexpr IID iid = VORM_GUID("{A8335543-3DF9-4315-AB6F-A44DB1E39D60}");
  virtual HRESULT get_Name(BSTR* name) = 0;                   // 7
  virtual HRESULT get_DeclaringType(IBridgeType** type) = 0;  // 8

  _bstr_t GetName();
  IBridgeTypePtr GetDeclaringType();
};

VORM_BRIDGE_COLLECTION(IBridgePropertyCollection, IBridgeProperty, "{A26DF9C1-7CF5-4A19-A700-A79A3BB09980}")

struct IBridgeFilter : IDispatch {
  static constexpr IID iid = VORM_GUID("{915277D4-3381-43A4-B07D-6005581D2F59}");
  virtual HRESULT get_Expression(BSTR* expression) = 0;  // 7
  VORM_PLACEHOLDER_SLOT(8)
  virtual HRESULT raw_SetExpression(BSTR expression) = 0;  // 9

  // Replaces the expression of a filter that came from IBridgeRelationship::CreateFilter. The
  // filter takes effect when it is handed to IBridgeArtifact::GetRelatedArtifacts.
  void SetExpression(const _bstr_t& expression);
};

// Laid out like IBridgeFilter: read at slot 7, placeholder at 8, write at 9. The two are still
// separate interfaces with their own identifiers, so one cannot stand in for the other.
struct IBridgeSortOrder : IDispatch {
  static constexpr IID iid = VORM_GUID("{3A96A9EC-C08F-4CDF-8B3A-393C6CCE8FA6}");
  virtual HRESULT get_SortKeys(BSTR* keys) = 0;  // 7
  VORM_PLACEHOLDER_SLOT(8)
  virtual HRESULT raw_SetSortKeys(BSTR keys) = 0;  // 9

  void SetSortKeys(const _bstr_t& keys);
};

struct IBridgeRelationship : IDispatch {
  static constexpr IID iid = VORM_GUID("{819A6A9E-7CBD-405B-BDA7-E8B7118709EB}");
  virtual HRESULT get_Name(BSTR* name) = 0;                  // 7
  virtual HRESULT get_Multiplicity(long* multiplicity) = 0;  // 8: 0 or 2 one, 1 many
  VORM_PLACEHOLDER_SLOT(9)
  virtual HRESULT get_TargetType(IBridgeType** type) = 0;          // 10
  VORM_PLACEHOLDER_SLOT(11)
  virtual HRESULT raw_CreateFilter(IBridgeFilter** filter) = 0;    // 12
  virtual HRESULT raw_CreateSortOrder(IBridgeSortOrder** order) = 0;  // 13
  VORM_PLACEHOLDER_SLOT(14)
  VORM_PLACEHOLDER_SLOT(15)
  virtual HRESULT get_DeclaringType(IBridgeType** type) = 0;  // 16

  _bstr_t GetName();
  // Compare with 1 to find a relationship to many. A test for non-zero would be wrong, since 2
  // means one target just as 0 does.
  long GetMultiplicity();
  IBridgeTypePtr GetTargetType();
  // The relationship itself makes its filters and sort orders; the caller then fills them through
  // SetExpression and SetSortKeys.
  IBridgeFilterPtr CreateFilter();
  IBridgeSortOrderPtr CreateSortOrder();
  // Can differ from the type whose GetRelationships listed the relationship, as an inherited one
  // names the type that declares it.
  IBridgeTypePtr GetDeclaringType();
};

VORM_BRIDGE_COLLECTION(IBridgeRelationshipCollection, IBridgeRelationship, "{51058E46-2921-41D8-A5A9-ACBB2B3D9C42}")

struct IBridgePictureFormat : IDispatch {
  // The name is at slot 9 here, at 8 in IBridgeLocatorSource and at 7 in IBridgeType, so a
  // get_Name declaration cannot be copied from one interface to another without its placeholders.
  static constexpr IID iid = VORM_GUID("{4AE39ED3-8F10-48ED-8090-E058A0F6FC33}");
  VORM_PLACEHOLDER_SLOT(7)
  VORM_PLACEHOLDER_SLOT(8)
  virtual HRESULT get_Name(BSTR* name) = 0;  // 9

  _bstr_t GetName();
};

VORM_BRIDGE_COLLECTION(IBridgePictureFormatCollection, IBridgePictureFormat, "{A447FCE9-57AF-41AC-AA02-B70F0B240B23}")

struct IBridgeLocatorSource : IDispatch {
  static constexpr IID iid = VORM_GUID("{26B7315F-FC88-4AFE-996A-3A988B6DE6A4}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Name(BSTR* name) = 0;  // 8: the tool the locator belongs to

  _bstr_t GetName();
};

// One named value inside a locator segment. The value can be written, while the name, type name,
// key flag, default and kind can be read but not set through this interface.
struct IBridgeArgument : IDispatch {
  static constexpr IID iid = VORM_GUID("{6290ADBC-71C3-4244-B49D-9E9FB986C9AF}");
  virtual HRESULT get_Name(BSTR* name) = 0;              // 7
  virtual HRESULT get_TypeName(BSTR* name) = 0;          // 8
  virtual HRESULT get_IsKey(long* key) = 0;              // 9
  virtual HRESULT get_Value(VARIANT* value) = 0;         // 10
  virtual HRESULT put_Value(VARIANT value) = 0;          // 11
  virtual HRESULT get_DefaultValue(VARIANT* value) = 0;  // 12
  VORM_PLACEHOLDER_SLOT(13)
  virtual HRESULT get_Kind(long* kind) = 0;  // 14: 6 user name, 7 password

  _bstr_t GetName();
  _bstr_t GetTypeName();
  // A long used as a flag: 0 is no, anything else yes. Test it for non-zero instead of comparing
  // it with 1.
  long GetIsKey();
  _variant_t GetValue();
  void PutValue(const _variant_t& value);
  _variant_t GetDefaultValue();
  // Matches kBridgeUserNameKind and kBridgePasswordKind for the two arguments that carry a log-in.
  // An argument of another kind is not a credential.
  long GetKind();
};

VORM_BRIDGE_COLLECTION(IBridgeArgumentCollection, IBridgeArgument, "{27D8DEEE-E86F-4485-8415-BDDF6264428C}")

// A locator is a chain of segments, the artifact's own first; its text is
// "<Domain>|Segment(Key='value',...)|..." from the segment on inwards.
struct IBridgeLocator : IDispatch {
  static constexpr IID iid = VORM_GUID("{9526F9E6-2F3D-4B35-AF46-BC67A0BB3735}");
  virtual HRESULT get_Source(IBridgeLocatorSource** source) = 0;  // 7
  VORM_PLACEHOLDER_SLOT(8)
  VORM_PLACEHOLDER_SLOT(9)
  virtual HRESULT get_Next(IBridgeLocator** next) = 0;  // 10: null for the last segment
  VORM_PLACEHOLDER_SLOT(11)
  virtual HRESULT raw_GetText(long kind, BSTR* text) = 0;  // 12
  VORM_PLACEHOLDER_SLOT(13)
  VORM_PLACEHOLDER_SLOT(14)
  virtual HRESULT get_Arguments(IBridgeArgumentCollection** arguments) = 0;  // 15

  IBridgeLocatorSourcePtr GetSource();
  // Walks the chain one segment further. Starting at the artifact's own segment, a loop ends when
  // the pointer comes back null, which is a normal answer and raises nothing, so test it before
  // use.
  IBridgeLocatorPtr GetNext();
  _bstr_t GetText(long kind);
  // Holds the arguments of this segment alone; to reach those of the whole locator, a caller has
  // to follow GetNext and ask each segment in turn.
  IBridgeArgumentCollectionPtr GetArguments();
};

struct IBridgeType : IDispatch {
  static constexpr IID iid = VORM_GUID("{E48F2FBE-38A7-4D50-A82A-97C8C6B08CA5}");
  virtual HRESULT get_Name(BSTR* name) = 0;                                         // 7
  virtual HRESULT raw_GetLocatorTemplate(long kind, IBridgeLocator** locator) = 0;  // 8: 1 constructor, 2 connector
  VORM_PLACEHOLDER_SLOT(9)
  virtual HRESULT get_Properties(IBridgePropertyCollection** properties) = 0;                        // 10
  virtual HRESULT get_Relationships(long flags, IBridgeRelationshipCollection** relationships) = 0;  // 11
  VORM_PLACEHOLDER_SLOT(12)
  VORM_PLACEHOLDER_SLOT(13)
  virtual HRESULT get_BaseTypes(IBridgeTypeCollection** bases) = 0;  // 14
  VORM_PLACEHOLDER_SLOT(15)
  VORM_PLACEHOLDER_SLOT(16)
  virtual HRESULT get_PictureFormats(IBridgePictureFormatCollection** formats) = 0;  // 17

  _bstr_t GetName();
  // Kind 1 asks for the constructor template and kind 2 for the connector. A type without a
  // constructor has no template of kind 1, so a caller must be ready for a null pointer.
  IBridgeLocatorPtr GetLocatorTemplate(long kind);
  IBridgePropertyCollectionPtr GetProperties();
  // Unlike the other property getters of this interface it takes an input, the flags, which go to
  // the server unchanged.
  IBridgeRelationshipCollectionPtr GetRelationships(long flags);
  // A collection because a type can have more than one base.
  IBridgeTypeCollectionPtr GetBaseTypes();
  // An entry of this collection is what IBridgeArtifact::RenderPicture takes as its format.
  IBridgePictureFormatCollectionPtr GetPictureFormats();
};

// Reports whether an artifact changed and what the change calls for. Flag and kind are separate
// answers: an artifact can be marked as changed and still have kind 0, which leaves nothing to do,
// so a caller has to look at both.
struct IBridgeArtifactChange : IDispatch {
  static constexpr IID iid = VORM_GUID("{0CE3F48E-BA4F-4B0F-8EF0-8997A24E0D97}");
  virtual HRESULT get_IsChanged(long* changed) = 0;  // 7
  virtual HRESULT raw_Acknowledge() = 0;             // 8
  virtual HRESULT get_ChangeKind(long* kind) = 0;    // 9: 3 the whole domain, 0 nothing to do

  long GetIsChanged();
  void Acknowledge();
  long GetChangeKind();
};

// Comes from IBridgeArtifact::GetDetails, which is null for an artifact without details, so there
// are three cases to tell apart: no object, an object that cannot show anything, and one that can.
struct IBridgeDetails : IDispatch {
  static constexpr IID iid = VORM_GUID("{8B6B185F-C168-497A-AF9C-827E44242985}");
  virtual HRESULT raw_CanShowDetails(long* can) = 0;  // 7
  virtual HRESULT raw_ShowDetails() = 0;              // 8: S_OK shown, S_FALSE declined

  long CanShowDetails();
  // The one wrapper here that hands back the HRESULT, because both of its success codes carry
  // meaning. SUCCEEDED is true for S_OK and S_FALSE alike, so compare with S_OK to learn whether
  // the details were shown.
  HRESULT ShowDetails();
};

// A forward walk over artifacts: GetHasMore tells whether there is another one, and Next hands it
// out. Keep calling in that order, as the loop has no count to go by.
struct IBridgeArtifactIterator : IDispatch {
  static constexpr IID iid = VORM_GUID("{FB33FF2B-6E92-4BD1-B5CF-3BFF5C4300D7}");
  virtual HRESULT get_HasMore(long* more) = 0;               // 7
  virtual HRESULT raw_Next(IBridgeArtifact** artifact) = 0;  // 8

  long GetHasMore();
  IBridgeArtifactPtr Next();
};

// Written out by hand because it goes on past slot 9, where the collection macro stops. Artifacts
// can be fetched by position from 0 or through an iterator.
struct IBridgeArtifactCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{0464320E-76B4-47D0-907A-4FCDB9698825}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Count(long* count) = 0;                               // 8
  virtual HRESULT get_Item(VARIANT index, IBridgeArtifact** artifact) = 0;  // 9
  VORM_PLACEHOLDER_SLOT(10)
  VORM_PLACEHOLDER_SLOT(11)
  virtual HRESULT get_Iterator(IBridgeArtifactIterator** iterator) = 0;  // 12

  long GetCount();
  IBridgeArtifactPtr GetItem(const _variant_t& index);
  IBridgeArtifactIteratorPtr GetIterator();
};

struct IBridgeArtifact : IDispatch {
  static constexpr IID iid = VORM_GUID("{3CB02DA8-AF3C-482E-B0A1-20590F2ADD9A}");
  virtual HRESULT get_Domain(IBridgeDomain** domain) = 0;                     // 7
  virtual HRESULT get_Container(IBridgeArtifact** container) = 0;             // 8: null at the top
  virtual HRESULT get_Type(IBridgeType** type) = 0;                           // 9
  virtual HRESULT get_ArtifactTypes(IBridgeTypeCollection** types) = 0;       // 10
  virtual HRESULT raw_GetLocator(long kind, IBridgeLocator** locator) = 0;    // 11
  virtual HRESULT raw_GetLocatorText(long kind, BSTR* text) = 0;              // 12
  virtual HRESULT get_ChangeState(IBridgeArtifactChange** change) = 0;        // 13
  virtual HRESULT get_Details(IBridgeDetails** details) = 0;                  // 14: null when none
  virtual HRESULT get_DisplayName(BSTR* name) = 0;                            // 15
  VORM_PLACEHOLDER_SLOT(16)
  VORM_PLACEHOLDER_SLOT(17)
  // VT_EMPTY when the artifact has no value for the property.
  virtual HRESULT raw_GetPropertyValue(IBridgeProperty* property, VARIANT* value) = 0;  // 18
  virtual HRESULT raw_GetRelatedArtifacts(IBridgeRelationship* relationship, IBridgeFilter* filter, long flags,
                                          IBridgeArtifactCollection** artifacts) = 0;  // 19
  VORM_PLACEHOLDER_SLOT(20)
  // A request text in ("Default()|File(Path='...')|Format(...)"), the
  // answer text out, in the same form.
  virtual HRESULT raw_RenderPicture(IBridgePictureFormat* format, BSTR request, BSTR* answer) = 0;  // 21

  IBridgeDomainPtr GetDomain();
  // Climbing from container to container ends with a null pointer at the top, so a loop must test
  // for it.
  IBridgeArtifactPtr GetContainer();
  IBridgeTypePtr GetType();
  IBridgeTypeCollectionPtr GetArtifactTypes();
  IBridgeLocatorPtr GetLocator(long kind);
  // Gives the text in one call where the segments and their arguments are not needed; GetLocator
  // gives the objects for that.
  _bstr_t GetLocatorText(long kind);
  IBridgeArtifactChangePtr GetChangeState();
  IBridgeDetailsPtr GetDetails();
  _bstr_t GetDisplayName();
  // A missing value is no failure: the result then has type VT_EMPTY. Check the type before
  // converting it.
  _variant_t GetPropertyValue(IBridgeProperty* property);
  // The relationship and filter are plain pointers that the caller keeps alive during the call;
  // the returned smart pointer owns the collection. There is no parameter for a sort order.
  IBridgeArtifactCollectionPtr GetRelatedArtifacts(IBridgeRelationship* relationship, IBridgeFilter* filter,
                                                   long flags);
  // Read the path and sizes from the answer instead of assuming those of the request: the answer
  // may name another path than the one asked for, and may lack UnitsPerInch.
  _bstr_t RenderPicture(IBridgePictureFormat* format, const _bstr_t& request);
};

#undef VORM_PLACEHOLDER_SLOT
#undef VORM_BRIDGE_COLLECTION


// Read takes the object, the raw method and its inputs, and returns what the method wrote to its
// last parameter, which is why the out pointer is missing from the call. The bodies wait until
// this point because a pointer to an item can be handled once the item's interface is fully
// defined. The cast passes a plain VARIANT whose contents still belong to the _variant_t.
#define VORM_BRIDGE_COLLECTION_WRAPPERS(Name, Item)                                                            \
  inline long Name::GetCount() { return vorm::com::Read(this, &Name::get_Count); }                        \
  inline Item##Ptr Name::GetItem(const _variant_t& index) {                                                    \
    return vorm::com::Read(this, &Name::get_Item, static_cast<VARIANT>(index));                           \
  }
// IBridgeArtifactCollection, the last in this list, is not made by the collection macro, but its
// get_Count and get_Item have the same signatures, so the same bodies serve it.
VORM_BRIDGE_COLLECTION_WRAPPERS(IBridgeDomainCollection, IBridgeDomain)
VORM_BRIDGE_COLLECTION_WRAPPERS(IBridgeTypeCollection, IBridgeType)
VORM_BRIDGE_COLLECTION_WRAPPERS(IBridgePropertyCollection, IBridgeProperty)
VORM_BRIDGE_COLLECTION_WRAPPERS(IBridgeRelationshipCollection, IBridgeRelationship)
VORM_BRIDGE_COLLECTION_WRAPPERS(IBridgePictureFormatCollection, IBridgePictureFormat)
VORM_BRIDGE_COLLECTION_WRAPPERS(IBridgeArgumentCollection, IBridgeArgument)
VORM_BRIDGE_COLLECTION_WRAPPERS(IBridgeArtifactCollection, IBridgeArtifact)
#undef VORM_BRIDGE_COLLECTION_WRAPPERS

#define VORM_BRIDGE_GET(Type, Name, Member, Result) \
  inline Result Type::Name() { return vorm::com::Read(this, &Type::Member); }
#define VORM_BRIDGE_GET1(Type, Name, Member, Result, Param) \
  inline Result Type::Name(Param p) { return vorm::com::Read(this, &Type::Member, p); }

VORM_BRIDGE_GET(IDaskinSession, GetDomains, get_Domains, IBridgeDomainCollectionPtr)
inline IBridgeArtifactPtr IDaskinSession::ResolveLocator(const _bstr_t& text) {
  // A refusal with E_ACCESSDENIED arrives as a raised _com_error and not as a null artifact. A
  // caller that wants to ask for a log-in and try again has to catch it and look at the code.
  return vorm::com::Read(this, &IDaskinSession::raw_ResolveLocator, vorm::com::Raw(text));
}
// Becomes inline _bstr_t IBridgeDomain::GetName() { return vorm::com::Read(this,
// &IBridgeDomain::get_Name); }. VORM_BRIDGE_GET1 does the same with one input between object and
// out value. A wrapper declared above but left out of this list compiles and then fails to link
// once it is called.
VORM_BRIDGE_GET(IBridgeDomain, GetName, get_Name, _bstr_t)
VORM_BRIDGE_GET(IBridgeDomain, GetDescription, get_Description, _bstr_t)
VORM_BRIDGE_GET(IBridgeDomain, GetArtifactTypes, get_ArtifactTypes, IBridgeTypeCollectionPtr)
VORM_BRIDGE_GET(IBridgeProperty, GetName, get_Name, _bstr_t)
VORM_BRIDGE_GET(IBridgeProperty, GetDeclaringType, get_DeclaringType, IBridgeTypePtr)
inline void IBridgeFilter::SetExpression(const _bstr_t& expression) {
  // There is no out value for Read to return, so the HRESULT goes straight to CheckResult, along
  // with the object and interface it came from. Dropping that call would lose a failure silently.
  vorm::com::CheckResult(raw_SetExpression(vorm::com::Raw(expression)), this, iid);
}
inline void IBridgeSortOrder::SetSortKeys(const _bstr_t& keys) {
  vorm::com::CheckResult(raw_SetSortKeys(vorm::com::Raw(keys)), this, iid);
}
// CreateFilter and CreateSortOrder below use the getter macro too, since all it needs is a method
// whose single parameter is the out pointer.
VORM_BRIDGE_GET(IBridgeRelationship, GetName, get_Name, _bstr_t)
VORM_BRIDGE_GET(IBridgeRelationship, GetMultiplicity, get_Multiplicity, long)
VORM_BRIDGE_GET(IBridgeRelationship, GetTargetType, get_TargetType, IBridgeTypePtr)
VORM_BRIDGE_GET(IBridgeRelationship, CreateFilter, raw_CreateFilter, IBridgeFilterPtr)
VORM_BRIDGE_GET(IBridgeRelationship, CreateSortOrder, raw_CreateSortOrder, IBridgeSortOrderPtr)
VORM_BRIDGE_GET(IBridgeRelationship, GetDeclaringType, get_DeclaringType, IBridgeTypePtr)
VORM_BRIDGE_GET(IBridgePictureFormat, GetName, get_Name, _bstr_t)
VORM_BRIDGE_GET(IBridgeLocatorSource, GetName, get_Name, _bstr_t)
VORM_BRIDGE_GET(IBridgeArgument, GetName, get_Name, _bstr_t)
VORM_BRIDGE_GET(IBridgeArgument, GetTypeName, get_TypeName, _bstr_t)
VORM_BRIDGE_GET(IBridgeArgument, GetIsKey, get_IsKey, long)
VORM_BRIDGE_GET(IBridgeArgument, GetValue, get_Value, _variant_t)
VORM_BRIDGE_GET(IBridgeArgument, GetDefaultValue, get_DefaultValue, _variant_t)
VORM_BRIDGE_GET(IBridgeArgument, GetKind, get_Kind, long)
inline void IBridgeArgument::PutValue(const _variant_t& value) {
  // Passes the VARIANT by value as the slot demands. It shares its string or object with the
  // _variant_t, which remains the owner and clears it.
  vorm::com::CheckResult(put_Value(static_cast<VARIANT>(value)), this, iid);
}
VORM_BRIDGE_GET(IBridgeLocator, GetSource, get_Source, IBridgeLocatorSourcePtr)
VORM_BRIDGE_GET(IBridgeLocator, GetNext, get_Next, IBridgeLocatorPtr)
VORM_BRIDGE_GET1(IBridgeLocator, GetText, raw_GetText, _bstr_t, long)
VORM_BRIDGE_GET(IBridgeLocator, GetArguments, get_Arguments, IBridgeArgumentCollectionPtr)
VORM_BRIDGE_GET(IBridgeType, GetName, get_Name, _bstr_t)
VORM_BRIDGE_GET1(IBridgeType, GetLocatorTemplate, raw_GetLocatorTemplate, IBridgeLocatorPtr, long)
VORM_BRIDGE_GET(IBridgeType, GetProperties, get_Properties, IBridgePropertyCollectionPtr)
VORM_BRIDGE_GET1(IBridgeType, GetRelationships, get_Relationships, IBridgeRelationshipCollectionPtr, long)
VORM_BRIDGE_GET(IBridgeType, GetBaseTypes, get_BaseTypes, IBridgeTypeCollectionPtr)
VORM_BRIDGE_GET(IBridgeType, GetPictureFormats, get_PictureFormats, IBridgePictureFormatCollectionPtr)
VORM_BRIDGE_GET(IBridgeArtifactChange, GetIsChanged, get_IsChanged, long)
VORM_BRIDGE_GET(IBridgeArtifactChange, GetChangeKind, get_ChangeKind, long)
inline void IBridgeArtifactChange::Acknowledge() { vorm::com::CheckResult(raw_Acknowledge(), this, iid); }
VORM_BRIDGE_GET(IBridgeDetails, CanShowDetails, raw_CanShowDetails, long)
inline HRESULT IBridgeDetails::ShowDetails() {
  // The result is kept in a variable because it is needed twice, for the check and for the caller.
  // S_FALSE is a success code, so a declined dialog passes CheckResult and is returned instead of
  // raised.
  HRESULT hr = raw_ShowDetails();
  vorm::com::CheckResult(hr, this, iid);
  return hr;
}
VORM_BRIDGE_GET(IBridgeArtifactIterator, GetHasMore, get_HasMore, long)
VORM_BRIDGE_GET(IBridgeArtifactIterator, Next, raw_Next, IBridgeArtifactPtr)
VORM_BRIDGE_GET(IBridgeArtifactCollection, GetIterator, get_Iterator, IBridgeArtifactIteratorPtr)
VORM_BRIDGE_GET(IBridgeArtifact, GetDomain, get_Domain, IBridgeDomainPtr)
VORM_BRIDGE_GET(IBridgeArtifact, GetContainer, get_Container, IBridgeArtifactPtr)
VORM_BRIDGE_GET(IBridgeArtifact, GetType, get_Type, IBridgeTypePtr)
VORM_BRIDGE_GET(IBridgeArtifact, GetArtifactTypes, get_ArtifactTypes, IBridgeTypeCollectionPtr)
VORM_BRIDGE_GET1(IBridgeArtifact, GetLocator, raw_GetLocator, IBridgeLocatorPtr, long)
VORM_BRIDGE_GET1(IBridgeArtifact, GetLocatorText, raw_GetLocatorText, _bstr_t, long)
VORM_BRIDGE_GET(IBridgeArtifact, GetChangeState, get_ChangeState, IBridgeArtifactChangePtr)
VORM_BRIDGE_GET(IBridgeArtifact, GetDetails, get_Details, IBridgeDetailsPtr)
VORM_BRIDGE_GET(IBridgeArtifact, GetDisplayName, get_DisplayName, _bstr_t)
VORM_BRIDGE_GET1(IBridgeArtifact, GetPropertyValue, raw_GetPropertyValue, _variant_t, IBridgeProperty*)
inline IBridgeArtifactCollectionPtr IBridgeArtifact::GetRelatedArtifacts(IBridgeRelationship* relationship,
                                                                         IBridgeFilter* filter, long flags) {
  // Three inputs are more than the getter macros allow for, so the call is spelled out; the order
  // must be that of raw_GetRelatedArtifacts.
  return vorm::com::Read(this, &IBridgeArtifact::raw_GetRelatedArtifacts, relationship, filter, flags);
}
inline _bstr_t IBridgeArtifact::RenderPicture(IBridgePictureFormat* format, const _bstr_t& request) {
  // Written by hand because the request has to be turned from a _bstr_t into the raw BSTR on the
  // way in. The answer comes back as a _bstr_t, which frees it.
  return vorm::com::Read(this, &IBridgeArtifact::raw_RenderPicture, format, vorm::com::Raw(request));
}
#undef VORM_BRIDGE_GET
#undef VORM_BRIDGE_GET1
