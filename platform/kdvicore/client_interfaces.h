// The interfaces of the outside data-services core (KDVICore.Session) that
// the add-in calls: the session and its domains, artifacts, their types,
// properties, relationships, locators and picture formats, the filters and
// sort orders that restrict and order related artifacts, and the change and
// display states of artifacts.
//
// Each interface keeps its operations at the vtable slots the core serves
// (IUnknown 0-2, IDispatch 3-6, then the interface's own); slots that no
// caller uses yet are placeholders answering E_NOTIMPL. The raw_ operations
// return an HRESULT; the wrappers without prefix raise a _com_error that
// carries the interface's identifier on a failing result, as the smart
// pointers of the core's type library do.
//
// The core owns this contract as it owns the one its adapters answer
// (adapter_interfaces.h); both are the header-only target
// vorm_kdvicore_interfaces, which its clients declare.
#pragma once

#include <string>
#include <tuple>
#include <type_traits>

#include "platform/com/comdef.h"
#include "platform/com/raisingcall.h"

struct ICoreSession;
struct IDomain;
struct IDomainCollection;
struct IArtifact;
struct IArtifactText;
struct IArtifactChange;
struct IArtifactCollection;
struct IArtifactIterator;
struct IArtifactState;
struct IArtifactType;
struct IArtifactTypeCollection;
struct IArtifactFilter;
struct IArtifactSortOrder;
struct IArtifactLocator;
struct IArgument;
struct IArgumentCollection;
struct ILocatorSource;
struct IConditionFilter;
struct IPictureFormat;
struct IPictureFormatCollection;
struct IProperty;
struct IPropertyCollection;
struct IRelationship;
struct IRelationshipCollection;

_COM_SMARTPTR_TYPEDEF(ICoreSession, uuidof<ICoreSession>());
_COM_SMARTPTR_TYPEDEF(IDomain, uuidof<IDomain>());
_COM_SMARTPTR_TYPEDEF(IDomainCollection, uuidof<IDomainCollection>());
_COM_SMARTPTR_TYPEDEF(IArtifact, uuidof<IArtifact>());
_COM_SMARTPTR_TYPEDEF(IArtifactText, uuidof<IArtifactText>());
_COM_SMARTPTR_TYPEDEF(IArtifactChange, uuidof<IArtifactChange>());
_COM_SMARTPTR_TYPEDEF(IArtifactCollection, uuidof<IArtifactCollection>());
_COM_SMARTPTR_TYPEDEF(IArtifactIterator, uuidof<IArtifactIterator>());
_COM_SMARTPTR_TYPEDEF(IArtifactState, uuidof<IArtifactState>());
_COM_SMARTPTR_TYPEDEF(IArtifactType, uuidof<IArtifactType>());
_COM_SMARTPTR_TYPEDEF(IArtifactTypeCollection, uuidof<IArtifactTypeCollection>());
_COM_SMARTPTR_TYPEDEF(IArtifactFilter, uuidof<IArtifactFilter>());
_COM_SMARTPTR_TYPEDEF(IArtifactSortOrder, uuidof<IArtifactSortOrder>());
_COM_SMARTPTR_TYPEDEF(IArtifactLocator, uuidof<IArtifactLocator>());
_COM_SMARTPTR_TYPEDEF(IArgument, uuidof<IArgument>());
_COM_SMARTPTR_TYPEDEF(IArgumentCollection, uuidof<IArgumentCollection>());
_COM_SMARTPTR_TYPEDEF(ILocatorSource, uuidof<ILocatorSource>());
_COM_SMARTPTR_TYPEDEF(IConditionFilter, uuidof<IConditionFilter>());
_COM_SMARTPTR_TYPEDEF(IPictureFormat, uuidof<IPictureFormat>());
_COM_SMARTPTR_TYPEDEF(IPictureFormatCollection, uuidof<IPictureFormatCollection>());
_COM_SMARTPTR_TYPEDEF(IProperty, uuidof<IProperty>());
_COM_SMARTPTR_TYPEDEF(IPropertyCollection, uuidof<IPropertyCollection>());
_COM_SMARTPTR_TYPEDEF(IRelationship, uuidof<IRelationship>());
_COM_SMARTPTR_TYPEDEF(IRelationshipCollection, uuidof<IRelationshipCollection>());

#define VORM_PLACEHOLDER_SLOT(n) \
  virtual HRESULT Slot##n##_() { return E_NOTIMPL; }

// Filter operator codes of AddCondition.
enum ArtifactFilterOperator : long {
  FilterEqual = 0,
  FilterNotEqual = 1,
  FilterLess = 2,
  FilterLessOrEqual = 3,
  FilterGreater = 4,
  FilterGreaterOrEqual = 5,
  FilterMatches = 6,
  FilterNotMatches = 7,
  FilterIn = 10,
  FilterIsClass = 12,
};

struct IArtifactFilter : IDispatch {
  static constexpr IID iid = VORM_GUID("{5211CDFD-694E-4BD5-800F-C44058491A86}");
  virtual HRESULT get_Expression(BSTR* expression) = 0;  // 7
  virtual HRESULT put_Expression(BSTR expression) = 0;   // 8
  VORM_PLACEHOLDER_SLOT(9)
  VORM_PLACEHOLDER_SLOT(10)
  VORM_PLACEHOLDER_SLOT(11)
  VORM_PLACEHOLDER_SLOT(12)
  VORM_PLACEHOLDER_SLOT(13)
  // A new group (an OR group when `orGroup` is 1) whose conditions restrict
  // the artifacts.
  virtual HRESULT raw_AddGroup(long orGroup, IArtifactFilter** group) = 0;  // 14
  // Called on a group; `value` holds a text. `result` is released at once.
  virtual HRESULT raw_AddCondition(BSTR attribute, long op, VARIANT value, IUnknown** result) = 0;  // 15
  // A group whose outcome is already known stops restricting the artifacts.
  virtual HRESULT raw_AddFilter(IArtifactFilter* group) = 0;  // 16

  _bstr_t GetExpression();
  void SetExpression(const _bstr_t& expression);
  IArtifactFilterPtr AddGroup(long orGroup);
  IUnknownPtr AddCondition(const _bstr_t& attribute, long op, const _variant_t& value);
  HRESULT AddFilter(IArtifactFilter* group);
};

// The same three operations at the same slots, on the core's second filter.
struct IConditionFilter : IDispatch {
  static constexpr IID iid = VORM_GUID("{B2B4FB7D-3080-42FC-9459-E678F4B80AB1}");
  VORM_PLACEHOLDER_SLOT(7)
  VORM_PLACEHOLDER_SLOT(8)
  VORM_PLACEHOLDER_SLOT(9)
  VORM_PLACEHOLDER_SLOT(10)
  VORM_PLACEHOLDER_SLOT(11)
  VORM_PLACEHOLDER_SLOT(12)
  VORM_PLACEHOLDER_SLOT(13)
  virtual HRESULT raw_AddGroup(long orGroup, IConditionFilter** group) = 0;                         // 14
  virtual HRESULT raw_AddCondition(BSTR attribute, long op, VARIANT value, IUnknown** result) = 0;  // 15
  virtual HRESULT raw_AddFilter(IConditionFilter* group) = 0;                                       // 16

  IConditionFilterPtr AddGroup(long orGroup);
  IUnknownPtr AddCondition(const _bstr_t& attribute, long op, const _variant_t& value);
  HRESULT AddFilter(IConditionFilter* group);
};

// How an artifact is ordered among the related artifacts of one request:
// comma-separated property names, each optionally followed by ASC or DESC.
struct IArtifactSortOrder : IDispatch {
  static constexpr IID iid = VORM_GUID("{05A2D57D-BCA8-45A1-A577-11C7B1D88C15}");
  virtual HRESULT get_SortKeys(BSTR* keys) = 0;    // 7
  virtual HRESULT raw_SetSortKeys(BSTR keys) = 0;  // 8

  _bstr_t GetSortKeys();
  void SetSortKeys(const _bstr_t& keys);
};

struct IProperty : IDispatch {
  static constexpr IID iid = VORM_GUID("{A250A266-1D0F-4975-A60A-02B2F383D260}");
  VORM_PLACEHOLDER_SLOT(7)
  VORM_PLACEHOLDER_SLOT(8)
  VORM_PLACEHOLDER_SLOT(9)
  VORM_PLACEHOLDER_SLOT(10)
  VORM_PLACEHOLDER_SLOT(11)
  VORM_PLACEHOLDER_SLOT(12)
  VORM_PLACEHOLDER_SLOT(13)
  virtual HRESULT get_Name(BSTR* name) = 0;  // 14

  _bstr_t GetName();
};

// Collections count from 0; an item is asked for by a VARIANT holding a
// four-byte integer (or, where the comment says so, a name).
struct IPropertyCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{48BDE54E-DE5F-4074-9D0A-BBA4263A4293}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Count(long* count) = 0;                         // 8
  virtual HRESULT get_Item(VARIANT index, IProperty** property) = 0;  // 9: an index or a name

  long GetCount();
  IPropertyPtr GetItem(const _variant_t& index);
};

struct IRelationship : IDispatch {
  static constexpr IID iid = VORM_GUID("{4DC664E8-180C-49C7-997E-BC08E5EC2B49}");
  VORM_PLACEHOLDER_SLOT(7)
  // 0: one related artifact, 1: many.
  virtual HRESULT get_Multiplicity(long* multiplicity) = 0;  // 8
  VORM_PLACEHOLDER_SLOT(9)
  virtual HRESULT get_TargetType(IArtifactType** type) = 0;  // 10
  VORM_PLACEHOLDER_SLOT(11)
  VORM_PLACEHOLDER_SLOT(12)
  virtual HRESULT raw_CreateFilter(IArtifactFilter** filter) = 0;  // 13
  // The keys set on the order apply to the next request for this
  // relationship's artifacts.
  virtual HRESULT raw_CreateSortOrder(IArtifactSortOrder** order) = 0;  // 14
  VORM_PLACEHOLDER_SLOT(15)
  virtual HRESULT get_Name(BSTR* name) = 0;  // 16

  long GetMultiplicity();
  IArtifactTypePtr GetTargetType();
  IArtifactFilterPtr CreateFilter();
  IArtifactSortOrderPtr CreateSortOrder();
  _bstr_t GetName();
};

struct IRelationshipCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{31AF97F8-EA95-40D1-AEB5-E1051D24679E}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Count(long* count) = 0;                                 // 8
  virtual HRESULT get_Item(VARIANT index, IRelationship** relationship) = 0;  // 9: an index or a name

  long GetCount();
  IRelationshipPtr GetItem(const _variant_t& index);
};

struct IPictureFormat : IDispatch {
  static constexpr IID iid = VORM_GUID("{04FECCBB-8EBD-4590-9208-2734D8899DC5}");
  VORM_PLACEHOLDER_SLOT(7)
  VORM_PLACEHOLDER_SLOT(8)
  // The picture type word: "WMF", "JPG", "PNG", "BMP", "ASIS", ...
  virtual HRESULT get_Name(BSTR* name) = 0;  // 9

  _bstr_t GetName();
};

struct IPictureFormatCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{394B0916-F72B-4C16-A17A-E9A96E09AED4}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Count(long* count) = 0;                            // 8
  virtual HRESULT get_Item(VARIANT index, IPictureFormat** format) = 0;  // 9: an index or a name

  long GetCount();
  IPictureFormatPtr GetItem(const _variant_t& index);
};

// Where a locator leads: its domain.
struct ILocatorSource : IDispatch {
  static constexpr IID iid = VORM_GUID("{F65B6E8A-578E-4D61-AEC3-002414D4BAC7}");
  virtual HRESULT get_Name(BSTR* name) = 0;  // 7

  _bstr_t GetName();
};

// Argument kinds (IArgument::Kind) that carry a log-in.
enum ArgumentKind : long {
  ArgumentUserName = 6,
  ArgumentPassword = 7,
};

// One argument of a locator.
struct IArgument : IDispatch {
  static constexpr IID iid = VORM_GUID("{4531F4E8-3AB9-4B2D-B9F4-8D73032AFBE7}");
  virtual HRESULT get_Name(BSTR* name) = 0;  // 7
  // The type whose locator segment the argument belongs to.
  virtual HRESULT get_TypeName(BSTR* name) = 0;  // 8
  // Non-zero for an argument bound to a property that identifies the artifact.
  virtual HRESULT get_IsKey(long* key) = 0;              // 9
  virtual HRESULT get_Value(VARIANT* value) = 0;         // 10
  virtual HRESULT put_Value(VARIANT value) = 0;          // 11
  virtual HRESULT get_DefaultValue(VARIANT* value) = 0;  // 12
  VORM_PLACEHOLDER_SLOT(13)
  virtual HRESULT get_Kind(long* kind) = 0;  // 14

  _bstr_t GetName();
  _bstr_t GetTypeName();
  long GetIsKey();
  _variant_t GetValue();
  void PutValue(const _variant_t& value);
  _variant_t GetDefaultValue();
  long GetKind();
};

struct IArgumentCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{8E497EFC-CADC-4587-BC37-D9F6772083B6}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Count(long* count) = 0;                         // 8
  virtual HRESULT get_Item(VARIANT index, IArgument** argument) = 0;  // 9

  long GetCount();
  IArgumentPtr GetItem(const _variant_t& index);
};

// A locator: the segments that lead from a domain to an artifact, each a
// type with its arguments. The object is the last segment; Next leads to
// the segment before it (the container's), none after the first. Arguments
// and GetText cover the segments from the first up to this one.
struct IArtifactLocator : IDispatch {
  static constexpr IID iid = VORM_GUID("{E0AD0892-E1D3-4364-9C64-395B43D82CAC}");
  virtual HRESULT get_Source(ILocatorSource** source) = 0;  // 7
  VORM_PLACEHOLDER_SLOT(8)
  VORM_PLACEHOLDER_SLOT(9)
  virtual HRESULT get_Next(IArtifactLocator** next) = 0;  // 10
  VORM_PLACEHOLDER_SLOT(11)
  // "<Domain>|Type(Argument='value', ...)|...": arguments without a value
  // are left out.
  virtual HRESULT raw_GetText(long kind, BSTR* text) = 0;  // 12
  VORM_PLACEHOLDER_SLOT(13)
  VORM_PLACEHOLDER_SLOT(14)
  virtual HRESULT get_Arguments(IArgumentCollection** arguments) = 0;  // 15

  ILocatorSourcePtr GetSource();
  IArtifactLocatorPtr GetNext();
  _bstr_t GetText(long kind);
  IArgumentCollectionPtr GetArguments();
};

// Locator kinds: the identity of an artifact along its containers, and the
// way it is opened.
enum LocatorKind : long {
  LocatorIdentity = 1,
  LocatorConnect = 2,
};

struct IArtifactType : IDispatch {
  static constexpr IID iid = VORM_GUID("{8042BDAC-AE27-43BB-8EE7-766E003496CB}");
  VORM_PLACEHOLDER_SLOT(7)
  // A locator with empty values, or none when artifacts of the type cannot
  // be located.
  virtual HRESULT raw_GetLocatorTemplate(long kind, IArtifactLocator** locator) = 0;  // 8
  VORM_PLACEHOLDER_SLOT(9)
  // Members include those of the base types, theirs first.
  virtual HRESULT get_Properties(IPropertyCollection** properties) = 0;                        // 10
  virtual HRESULT get_Relationships(long flags, IRelationshipCollection** relationships) = 0;  // 11
  VORM_PLACEHOLDER_SLOT(12)
  VORM_PLACEHOLDER_SLOT(13)
  virtual HRESULT get_BaseType(IArtifactType** base) = 0;  // 14
  VORM_PLACEHOLDER_SLOT(15)
  VORM_PLACEHOLDER_SLOT(16)
  virtual HRESULT get_PictureFormats(IPictureFormatCollection** formats) = 0;  // 17
  virtual HRESULT get_Name(BSTR* name) = 0;                                    // 18

  IArtifactLocatorPtr GetLocatorTemplate(long kind);
  IPropertyCollectionPtr GetProperties();
  IRelationshipCollectionPtr GetRelationships(long flags);
  IArtifactTypePtr GetBaseType();
  IPictureFormatCollectionPtr GetPictureFormats();
  _bstr_t GetName();
};

struct IArtifactTypeCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{9C4EA5DC-C891-4717-9074-635A2F506C94}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Count(long* count) = 0;                         // 8
  virtual HRESULT get_Item(VARIANT index, IArtifactType** type) = 0;  // 9: an index or a name

  long GetCount();
  IArtifactTypePtr GetItem(const _variant_t& index);
};

// Whether an artifact changed in its tool since it was last acknowledged.
struct IArtifactChange : IDispatch {
  static constexpr IID iid = VORM_GUID("{4FB72787-9D87-48D1-9280-B1ACF2C9BEDF}");
  virtual HRESULT get_IsChanged(long* changed) = 0;  // 7
  virtual HRESULT raw_Acknowledge() = 0;             // 8
  // 0 nothing to do, 3 the whole domain is out of date, others: the
  // artifact changed.
  virtual HRESULT get_ChangeKind(long* kind) = 0;  // 9

  long GetIsChanged();
  void Acknowledge();
  long GetChangeKind();
};

// Showing an artifact in its tool.
struct IArtifactState : IDispatch {
  static constexpr IID iid = VORM_GUID("{AACE3764-74AF-4FDF-8C01-793FC218B885}");
  virtual HRESULT raw_CanShowDetails(long* can) = 0;  // 7
  virtual HRESULT raw_ShowDetails() = 0;              // 8

  long CanShowDetails();
  // The success code of the call.
  HRESULT ShowDetails();
};

struct IArtifactIterator : IDispatch {
  static constexpr IID iid = VORM_GUID("{807AE9F4-B2E9-4AF5-9CAC-9F39D9BA2662}");
  virtual HRESULT get_AtEnd(long* atEnd) = 0;  // 7
  // The next artifact; S_FALSE and none after the last.
  virtual HRESULT raw_Next(IArtifact** artifact) = 0;  // 8

  long GetAtEnd();
  IArtifactPtr Next();
};

struct IArtifactCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{DC105846-6902-4B6D-9409-8ADD90020595}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Count(long* count) = 0;                         // 8
  virtual HRESULT get_Item(VARIANT index, IArtifact** artifact) = 0;  // 9
  virtual HRESULT get_Iterator(IArtifactIterator** iterator) = 0;     // 10

  long GetCount();
  IArtifactPtr GetItem(const _variant_t& index);
  IArtifactIteratorPtr GetIterator();
};

struct IArtifact : IDispatch {
  static constexpr IID iid = VORM_GUID("{24A9DAB3-CE90-4EB3-9E74-163450757609}");
  virtual HRESULT get_Domain(IDomain** domain) = 0;          // 7
  virtual HRESULT get_Container(IArtifact** container) = 0;  // 8: none at the top
  virtual HRESULT get_Type(IArtifactType** type) = 0;        // 9
  // The types the artifact offers as a container of its own.
  virtual HRESULT get_ArtifactTypes(IArtifactTypeCollection** types) = 0;     // 10
  virtual HRESULT raw_GetLocator(long kind, IArtifactLocator** locator) = 0;  // 11
  virtual HRESULT raw_GetLocatorText(long kind, BSTR* text) = 0;              // 12
  virtual HRESULT get_ChangeState(IArtifactChange** change) = 0;              // 13
  virtual HRESULT get_State(IArtifactState** state) = 0;                      // 14
  VORM_PLACEHOLDER_SLOT(15)
  virtual HRESULT get_Id(BSTR* id) = 0;  // 16
  VORM_PLACEHOLDER_SLOT(17)
  VORM_PLACEHOLDER_SLOT(18)
  VORM_PLACEHOLDER_SLOT(19)
  // VT_EMPTY when the artifact has no value for the property.
  virtual HRESULT raw_GetPropertyValue(IProperty* property, VARIANT* value) = 0;  // 20
  // `filter` may be null; `value` goes to the adapter unchanged.
  virtual HRESULT raw_GetRelatedArtifacts(IRelationship* relationship, IArtifactFilter* filter, long value,
                                          IArtifactCollection** artifacts) = 0;  // 21
  VORM_PLACEHOLDER_SLOT(22)
  VORM_PLACEHOLDER_SLOT(23)
  VORM_PLACEHOLDER_SLOT(24)
  // `parameters` and the result are locator-path texts: File(Path=...) and
  // Format(Width=... Height=... UnitsPerInch=...).
  virtual HRESULT raw_RenderPicture(IPictureFormat* format, BSTR parameters, BSTR* result) = 0;  // 25

  IDomainPtr GetDomain();
  IArtifactPtr GetContainer();
  IArtifactTypePtr GetType();
  IArtifactTypeCollectionPtr GetArtifactTypes();
  IArtifactLocatorPtr GetLocator(long kind);
  _bstr_t GetLocatorText(long kind);
  IArtifactChangePtr GetChangeState();
  IArtifactStatePtr GetState();
  _bstr_t GetId();
  _variant_t GetPropertyValue(IProperty* property);
  IArtifactCollectionPtr GetRelatedArtifacts(IRelationship* relationship, IArtifactFilter* filter, long value);
  _bstr_t RenderPicture(IPictureFormat* format, const _bstr_t& parameters);
};

// One adapter's domain.
struct IDomain : IDispatch {
  static constexpr IID iid = VORM_GUID("{44E2FEA9-76E7-4276-9345-02D6A1AB6F6E}");
  virtual HRESULT get_Name(BSTR* name) = 0;                                // 7
  virtual HRESULT get_Description(BSTR* text) = 0;                         // 8
  virtual HRESULT get_ArtifactTypes(IArtifactTypeCollection** types) = 0;  // 9

  _bstr_t GetName();
  _bstr_t GetDescription();
  IArtifactTypeCollectionPtr GetArtifactTypes();
};

struct IDomainCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{CBAA4CCB-1FC4-481D-9A7A-FCEA6985197C}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Count(long* count) = 0;                     // 8
  virtual HRESULT get_Item(VARIANT index, IDomain** domain) = 0;  // 9: an index or a name

  long GetCount();
  IDomainPtr GetItem(const _variant_t& index);
};

// The session of KDVICore.Session.
struct ICoreSession : IDispatch {
  static constexpr IID iid = VORM_GUID("{77E76B1D-E526-4702-B13A-9F5AAF45402D}");
  virtual HRESULT get_Domains(IDomainCollection** domains) = 0;  // 7
  VORM_PLACEHOLDER_SLOT(8)
  // The artifact a locator text names, or none (S_OK) when its tool has no
  // such artifact. A log-in that is missing or refused fails with
  // E_ACCESSDENIED.
  virtual HRESULT raw_ResolveLocator(BSTR text, IArtifact** artifact) = 0;  // 9

  IDomainCollectionPtr GetDomains();
  IArtifactPtr ResolveLocator(const _bstr_t& text);
};

// The core's own calls after IArtifact's, for a client in the same process:
// an artifact's texts as the core writes them (UTF-8), without the BSTR
// that IArtifact's calls make of them and the client turns back. Found by
// QueryInterface on an artifact; not part of the COM contract, so a client
// that meets an artifact without it takes IArtifact's calls. It extends
// IArtifact so that an artifact answers both through one vtable.
struct IArtifactText : IArtifact {
  static constexpr IID iid = VORM_GUID("{0010727C-B604-4991-A794-C536A98327EC}");
  // The text raw_GetLocatorText turns into its BSTR.
  virtual HRESULT LocatorTextUtf8(long kind, std::string* text) = 0;
  // raw_GetPropertyValue's value. A text the adapter hands over as UTF-8
  // comes in `text` as the BSTR would read (*isText TRUE, `value` empty);
  // any other value in `value`, as raw_GetPropertyValue gives it.
  virtual HRESULT PropertyValueUtf8(IProperty* property, VARIANT* value, std::string* text, BOOL* isText) = 0;
};

#undef VORM_PLACEHOLDER_SLOT

namespace vorm::remote {
using vorm::com::CheckResult;
using vorm::com::Raw;
using vorm::com::Read;
}  // namespace vorm::remote

// --- Wrappers ---

inline _bstr_t IArtifactFilter::GetExpression() { return vorm::remote::Read(this, &IArtifactFilter::get_Expression); }
inline void IArtifactFilter::SetExpression(const _bstr_t& expression) {
  vorm::remote::CheckResult(put_Expression(vorm::remote::Raw(expression)), this, iid);
}
inline IArtifactFilterPtr IArtifactFilter::AddGroup(long orGroup) {
  return vorm::remote::Read(this, &IArtifactFilter::raw_AddGroup, orGroup);
}
inline IUnknownPtr IArtifactFilter::AddCondition(const _bstr_t& attribute, long op, const _variant_t& value) {
  return vorm::remote::Read(this, &IArtifactFilter::raw_AddCondition, vorm::remote::Raw(attribute), op,
                            static_cast<VARIANT>(value));
}
inline HRESULT IArtifactFilter::AddFilter(IArtifactFilter* group) {
  HRESULT hr = raw_AddFilter(group);
  vorm::remote::CheckResult(hr, this, iid);
  return hr;
}

inline IConditionFilterPtr IConditionFilter::AddGroup(long orGroup) {
  return vorm::remote::Read(this, &IConditionFilter::raw_AddGroup, orGroup);
}
inline IUnknownPtr IConditionFilter::AddCondition(const _bstr_t& attribute, long op, const _variant_t& value) {
  return vorm::remote::Read(this, &IConditionFilter::raw_AddCondition, vorm::remote::Raw(attribute), op,
                            static_cast<VARIANT>(value));
}
inline HRESULT IConditionFilter::AddFilter(IConditionFilter* group) {
  HRESULT hr = raw_AddFilter(group);
  vorm::remote::CheckResult(hr, this, iid);
  return hr;
}

inline _bstr_t IArtifactSortOrder::GetSortKeys() { return vorm::remote::Read(this, &IArtifactSortOrder::get_SortKeys); }
inline void IArtifactSortOrder::SetSortKeys(const _bstr_t& keys) {
  vorm::remote::CheckResult(raw_SetSortKeys(vorm::remote::Raw(keys)), this, iid);
}

inline _bstr_t IProperty::GetName() { return vorm::remote::Read(this, &IProperty::get_Name); }

inline long IPropertyCollection::GetCount() { return vorm::remote::Read(this, &IPropertyCollection::get_Count); }
inline IPropertyPtr IPropertyCollection::GetItem(const _variant_t& index) {
  return vorm::remote::Read(this, &IPropertyCollection::get_Item, static_cast<VARIANT>(index));
}

inline long IRelationship::GetMultiplicity() { return vorm::remote::Read(this, &IRelationship::get_Multiplicity); }
inline IArtifactTypePtr IRelationship::GetTargetType() {
  return vorm::remote::Read(this, &IRelationship::get_TargetType);
}
inline IArtifactFilterPtr IRelationship::CreateFilter() {
  return vorm::remote::Read(this, &IRelationship::raw_CreateFilter);
}
inline IArtifactSortOrderPtr IRelationship::CreateSortOrder() {
  return vorm::remote::Read(this, &IRelationship::raw_CreateSortOrder);
}
inline _bstr_t IRelationship::GetName() { return vorm::remote::Read(this, &IRelationship::get_Name); }

inline long IRelationshipCollection::GetCount() {
  return vorm::remote::Read(this, &IRelationshipCollection::get_Count);
}
inline IRelationshipPtr IRelationshipCollection::GetItem(const _variant_t& index) {
  return vorm::remote::Read(this, &IRelationshipCollection::get_Item, static_cast<VARIANT>(index));
}

inline _bstr_t IPictureFormat::GetName() { return vorm::remote::Read(this, &IPictureFormat::get_Name); }

inline long IPictureFormatCollection::GetCount() {
  return vorm::remote::Read(this, &IPictureFormatCollection::get_Count);
}
inline IPictureFormatPtr IPictureFormatCollection::GetItem(const _variant_t& index) {
  return vorm::remote::Read(this, &IPictureFormatCollection::get_Item, static_cast<VARIANT>(index));
}

inline _bstr_t ILocatorSource::GetName() { return vorm::remote::Read(this, &ILocatorSource::get_Name); }

inline _bstr_t IArgument::GetName() { return vorm::remote::Read(this, &IArgument::get_Name); }
inline _bstr_t IArgument::GetTypeName() { return vorm::remote::Read(this, &IArgument::get_TypeName); }
inline long IArgument::GetIsKey() { return vorm::remote::Read(this, &IArgument::get_IsKey); }
inline _variant_t IArgument::GetValue() { return vorm::remote::Read(this, &IArgument::get_Value); }
inline void IArgument::PutValue(const _variant_t& value) {
  vorm::remote::CheckResult(put_Value(static_cast<VARIANT>(value)), this, iid);
}
inline _variant_t IArgument::GetDefaultValue() { return vorm::remote::Read(this, &IArgument::get_DefaultValue); }
inline long IArgument::GetKind() { return vorm::remote::Read(this, &IArgument::get_Kind); }

inline long IArgumentCollection::GetCount() { return vorm::remote::Read(this, &IArgumentCollection::get_Count); }
inline IArgumentPtr IArgumentCollection::GetItem(const _variant_t& index) {
  return vorm::remote::Read(this, &IArgumentCollection::get_Item, static_cast<VARIANT>(index));
}

inline ILocatorSourcePtr IArtifactLocator::GetSource() {
  return vorm::remote::Read(this, &IArtifactLocator::get_Source);
}
inline IArtifactLocatorPtr IArtifactLocator::GetNext() { return vorm::remote::Read(this, &IArtifactLocator::get_Next); }
inline _bstr_t IArtifactLocator::GetText(long kind) {
  return vorm::remote::Read(this, &IArtifactLocator::raw_GetText, kind);
}
inline IArgumentCollectionPtr IArtifactLocator::GetArguments() {
  return vorm::remote::Read(this, &IArtifactLocator::get_Arguments);
}

inline IArtifactLocatorPtr IArtifactType::GetLocatorTemplate(long kind) {
  return vorm::remote::Read(this, &IArtifactType::raw_GetLocatorTemplate, kind);
}
inline IPropertyCollectionPtr IArtifactType::GetProperties() {
  return vorm::remote::Read(this, &IArtifactType::get_Properties);
}
inline IRelationshipCollectionPtr IArtifactType::GetRelationships(long flags) {
  return vorm::remote::Read(this, &IArtifactType::get_Relationships, flags);
}
inline IArtifactTypePtr IArtifactType::GetBaseType() { return vorm::remote::Read(this, &IArtifactType::get_BaseType); }
inline IPictureFormatCollectionPtr IArtifactType::GetPictureFormats() {
  return vorm::remote::Read(this, &IArtifactType::get_PictureFormats);
}
inline _bstr_t IArtifactType::GetName() { return vorm::remote::Read(this, &IArtifactType::get_Name); }

inline long IArtifactTypeCollection::GetCount() {
  return vorm::remote::Read(this, &IArtifactTypeCollection::get_Count);
}
inline IArtifactTypePtr IArtifactTypeCollection::GetItem(const _variant_t& index) {
  return vorm::remote::Read(this, &IArtifactTypeCollection::get_Item, static_cast<VARIANT>(index));
}

inline long IArtifactChange::GetIsChanged() { return vorm::remote::Read(this, &IArtifactChange::get_IsChanged); }
inline void IArtifactChange::Acknowledge() { vorm::remote::CheckResult(raw_Acknowledge(), this, iid); }
inline long IArtifactChange::GetChangeKind() { return vorm::remote::Read(this, &IArtifactChange::get_ChangeKind); }

inline long IArtifactState::CanShowDetails() { return vorm::remote::Read(this, &IArtifactState::raw_CanShowDetails); }
inline HRESULT IArtifactState::ShowDetails() {
  HRESULT hr = raw_ShowDetails();
  vorm::remote::CheckResult(hr, this, iid);
  return hr;
}

inline long IArtifactIterator::GetAtEnd() { return vorm::remote::Read(this, &IArtifactIterator::get_AtEnd); }
inline IArtifactPtr IArtifactIterator::Next() { return vorm::remote::Read(this, &IArtifactIterator::raw_Next); }

inline long IArtifactCollection::GetCount() { return vorm::remote::Read(this, &IArtifactCollection::get_Count); }
inline IArtifactPtr IArtifactCollection::GetItem(const _variant_t& index) {
  return vorm::remote::Read(this, &IArtifactCollection::get_Item, static_cast<VARIANT>(index));
}
inline IArtifactIteratorPtr IArtifactCollection::GetIterator() {
  return vorm::remote::Read(this, &IArtifactCollection::get_Iterator);
}

inline IDomainPtr IArtifact::GetDomain() { return vorm::remote::Read(this, &IArtifact::get_Domain); }
inline IArtifactPtr IArtifact::GetContainer() { return vorm::remote::Read(this, &IArtifact::get_Container); }
inline IArtifactTypePtr IArtifact::GetType() { return vorm::remote::Read(this, &IArtifact::get_Type); }
inline IArtifactTypeCollectionPtr IArtifact::GetArtifactTypes() {
  return vorm::remote::Read(this, &IArtifact::get_ArtifactTypes);
}
inline IArtifactLocatorPtr IArtifact::GetLocator(long kind) {
  return vorm::remote::Read(this, &IArtifact::raw_GetLocator, kind);
}
inline _bstr_t IArtifact::GetLocatorText(long kind) {
  return vorm::remote::Read(this, &IArtifact::raw_GetLocatorText, kind);
}
inline IArtifactChangePtr IArtifact::GetChangeState() { return vorm::remote::Read(this, &IArtifact::get_ChangeState); }
inline IArtifactStatePtr IArtifact::GetState() { return vorm::remote::Read(this, &IArtifact::get_State); }
inline _bstr_t IArtifact::GetId() { return vorm::remote::Read(this, &IArtifact::get_Id); }
inline _variant_t IArtifact::GetPropertyValue(IProperty* property) {
  return vorm::remote::Read(this, &IArtifact::raw_GetPropertyValue, property);
}
inline IArtifactCollectionPtr IArtifact::GetRelatedArtifacts(IRelationship* relationship, IArtifactFilter* filter,
                                                             long value) {
  return vorm::remote::Read(this, &IArtifact::raw_GetRelatedArtifacts, relationship, filter, value);
}
inline _bstr_t IArtifact::RenderPicture(IPictureFormat* format, const _bstr_t& parameters) {
  return vorm::remote::Read(this, &IArtifact::raw_RenderPicture, format, vorm::remote::Raw(parameters));
}

inline _bstr_t IDomain::GetName() { return vorm::remote::Read(this, &IDomain::get_Name); }
inline _bstr_t IDomain::GetDescription() { return vorm::remote::Read(this, &IDomain::get_Description); }
inline IArtifactTypeCollectionPtr IDomain::GetArtifactTypes() {
  return vorm::remote::Read(this, &IDomain::get_ArtifactTypes);
}

inline long IDomainCollection::GetCount() { return vorm::remote::Read(this, &IDomainCollection::get_Count); }
inline IDomainPtr IDomainCollection::GetItem(const _variant_t& index) {
  return vorm::remote::Read(this, &IDomainCollection::get_Item, static_cast<VARIANT>(index));
}

inline IDomainCollectionPtr ICoreSession::GetDomains() { return vorm::remote::Read(this, &ICoreSession::get_Domains); }
inline IArtifactPtr ICoreSession::ResolveLocator(const _bstr_t& text) {
  return vorm::remote::Read(this, &ICoreSession::raw_ResolveLocator, vorm::remote::Raw(text));
}
