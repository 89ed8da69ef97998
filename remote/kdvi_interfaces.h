// The interfaces of the outside data-services core (KDVICore.Session) that
// the add-in calls: artifacts, their types, properties and relationships,
// and the filters that restrict related artifacts.
//
// Each interface keeps its operations at the vtable slots the core serves
// (IUnknown 0-2, IDispatch 3-6, then the interface's own); slots that no
// caller uses yet are placeholders answering E_NOTIMPL. The raw_ operations
// return an HRESULT; the wrappers without prefix raise a _com_error that
// carries the interface's identifier on a failing result, as the smart
// pointers of the core's type library do.
#pragma once

#include "platform/com/comdef.h"

struct IArtifact;
struct IArtifactType;
struct IArtifactFilter;
struct IConditionFilter;
struct IProperty;
struct IPropertyCollection;
struct IRelationship;
struct IRelationshipCollection;
// Declared with the remote domains that use them.
struct IArtifactLocator;
struct IArtifactSortOrder;
struct IArtifactCollection;
struct IArtifactTypeCollection;
struct IDomain;

_COM_SMARTPTR_TYPEDEF(IArtifact, uuidof<IArtifact>());
_COM_SMARTPTR_TYPEDEF(IArtifactType, uuidof<IArtifactType>());
_COM_SMARTPTR_TYPEDEF(IArtifactFilter, uuidof<IArtifactFilter>());
_COM_SMARTPTR_TYPEDEF(IConditionFilter, uuidof<IConditionFilter>());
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
  virtual HRESULT get_Multiplicity(long* multiplicity) = 0;  // 8
  VORM_PLACEHOLDER_SLOT(9)
  virtual HRESULT get_TargetType(IArtifactType** type) = 0;  // 10
  VORM_PLACEHOLDER_SLOT(11)
  VORM_PLACEHOLDER_SLOT(12)
  virtual HRESULT raw_CreateFilter(IArtifactFilter** filter) = 0;       // 13
  virtual HRESULT raw_CreateSortOrder(IArtifactSortOrder** order) = 0;  // 14
  VORM_PLACEHOLDER_SLOT(15)
  virtual HRESULT get_Name(BSTR* name) = 0;  // 16

  IArtifactFilterPtr CreateFilter();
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

struct IArtifactType : IDispatch {
  static constexpr IID iid = VORM_GUID("{8042BDAC-AE27-43BB-8EE7-766E003496CB}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT raw_GetLocatorTemplate(long kind, IArtifactLocator** locator) = 0;  // 8
  VORM_PLACEHOLDER_SLOT(9)
  virtual HRESULT get_Properties(IPropertyCollection** properties) = 0;                        // 10
  virtual HRESULT get_Relationships(long flags, IRelationshipCollection** relationships) = 0;  // 11
  VORM_PLACEHOLDER_SLOT(12)
  VORM_PLACEHOLDER_SLOT(13)
  virtual HRESULT get_BaseType(IArtifactType** base) = 0;  // 14
  VORM_PLACEHOLDER_SLOT(15)
  VORM_PLACEHOLDER_SLOT(16)
  VORM_PLACEHOLDER_SLOT(17)
  virtual HRESULT get_Name(BSTR* name) = 0;  // 18

  IPropertyCollectionPtr GetProperties();
  IRelationshipCollectionPtr GetRelationships(long flags);
  _bstr_t GetName();
};

struct IArtifact : IDispatch {
  static constexpr IID iid = VORM_GUID("{24A9DAB3-CE90-4EB3-9E74-163450757609}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Container(IArtifact** container) = 0;  // 8
  virtual HRESULT get_Type(IArtifactType** type) = 0;        // 9
  VORM_PLACEHOLDER_SLOT(10)
  VORM_PLACEHOLDER_SLOT(11)
  virtual HRESULT raw_GetLocatorText(long kind, BSTR* text) = 0;  // 12
  VORM_PLACEHOLDER_SLOT(13)
  VORM_PLACEHOLDER_SLOT(14)
  VORM_PLACEHOLDER_SLOT(15)
  virtual HRESULT get_Id(BSTR* id) = 0;  // 16

  IArtifactTypePtr GetType();
  _bstr_t GetId();
};

#undef VORM_PLACEHOLDER_SLOT

namespace vorm::remote {

// Raises the failing result as a _com_error carrying the interface's
// identifier (and the object's error information when it offers some).
inline void CheckResult(HRESULT hr, IUnknown* object, REFIID iid) {
  if (FAILED(hr)) _com_issue_errorex(hr, object, iid);
}

}  // namespace vorm::remote

inline _bstr_t IArtifactFilter::GetExpression() {
  BSTR text = nullptr;
  vorm::remote::CheckResult(get_Expression(&text), this, iid);
  return _bstr_t(text, false);
}
inline void IArtifactFilter::SetExpression(const _bstr_t& expression) {
  vorm::remote::CheckResult(put_Expression(static_cast<BSTR>(static_cast<OLECHAR*>(expression))), this, iid);
}
inline IArtifactFilterPtr IArtifactFilter::AddGroup(long orGroup) {
  IArtifactFilter* group = nullptr;
  vorm::remote::CheckResult(raw_AddGroup(orGroup, &group), this, iid);
  return IArtifactFilterPtr(group, false);
}
inline IUnknownPtr IArtifactFilter::AddCondition(const _bstr_t& attribute, long op, const _variant_t& value) {
  IUnknown* result = nullptr;
  vorm::remote::CheckResult(raw_AddCondition(static_cast<BSTR>(static_cast<OLECHAR*>(attribute)), op, value, &result),
                            this, iid);
  return IUnknownPtr(result, false);
}
inline HRESULT IArtifactFilter::AddFilter(IArtifactFilter* group) {
  HRESULT hr = raw_AddFilter(group);
  vorm::remote::CheckResult(hr, this, iid);
  return hr;
}

inline IConditionFilterPtr IConditionFilter::AddGroup(long orGroup) {
  IConditionFilter* group = nullptr;
  vorm::remote::CheckResult(raw_AddGroup(orGroup, &group), this, iid);
  return IConditionFilterPtr(group, false);
}
inline IUnknownPtr IConditionFilter::AddCondition(const _bstr_t& attribute, long op, const _variant_t& value) {
  IUnknown* result = nullptr;
  vorm::remote::CheckResult(raw_AddCondition(static_cast<BSTR>(static_cast<OLECHAR*>(attribute)), op, value, &result),
                            this, iid);
  return IUnknownPtr(result, false);
}
inline HRESULT IConditionFilter::AddFilter(IConditionFilter* group) {
  HRESULT hr = raw_AddFilter(group);
  vorm::remote::CheckResult(hr, this, iid);
  return hr;
}

inline _bstr_t IProperty::GetName() {
  BSTR text = nullptr;
  vorm::remote::CheckResult(get_Name(&text), this, iid);
  return _bstr_t(text, false);
}

inline long IPropertyCollection::GetCount() {
  long count = 0;
  vorm::remote::CheckResult(get_Count(&count), this, iid);
  return count;
}
inline IPropertyPtr IPropertyCollection::GetItem(const _variant_t& index) {
  IProperty* item = nullptr;
  vorm::remote::CheckResult(get_Item(index, &item), this, iid);
  return IPropertyPtr(item, false);
}

inline IArtifactFilterPtr IRelationship::CreateFilter() {
  IArtifactFilter* filter = nullptr;
  vorm::remote::CheckResult(raw_CreateFilter(&filter), this, iid);
  return IArtifactFilterPtr(filter, false);
}
inline _bstr_t IRelationship::GetName() {
  BSTR text = nullptr;
  vorm::remote::CheckResult(get_Name(&text), this, iid);
  return _bstr_t(text, false);
}

inline long IRelationshipCollection::GetCount() {
  long count = 0;
  vorm::remote::CheckResult(get_Count(&count), this, iid);
  return count;
}
inline IRelationshipPtr IRelationshipCollection::GetItem(const _variant_t& index) {
  IRelationship* item = nullptr;
  vorm::remote::CheckResult(get_Item(index, &item), this, iid);
  return IRelationshipPtr(item, false);
}

inline IPropertyCollectionPtr IArtifactType::GetProperties() {
  IPropertyCollection* properties = nullptr;
  vorm::remote::CheckResult(get_Properties(&properties), this, iid);
  return IPropertyCollectionPtr(properties, false);
}
inline IRelationshipCollectionPtr IArtifactType::GetRelationships(long flags) {
  IRelationshipCollection* relationships = nullptr;
  vorm::remote::CheckResult(get_Relationships(flags, &relationships), this, iid);
  return IRelationshipCollectionPtr(relationships, false);
}
inline _bstr_t IArtifactType::GetName() {
  BSTR text = nullptr;
  vorm::remote::CheckResult(get_Name(&text), this, iid);
  return _bstr_t(text, false);
}

inline IArtifactTypePtr IArtifact::GetType() {
  IArtifactType* type = nullptr;
  vorm::remote::CheckResult(get_Type(&type), this, iid);
  return IArtifactTypePtr(type, false);
}
inline _bstr_t IArtifact::GetId() {
  BSTR text = nullptr;
  vorm::remote::CheckResult(get_Id(&text), this, iid);
  return _bstr_t(text, false);
}
