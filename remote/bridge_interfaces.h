// The interfaces of the remote data bridge (Daskin_COM.Session) that the
// add-in calls. Their operations sit at the same slots as those of the
// data-services core's counterparts; the identifiers are the bridge's own.
// As in kdvi_interfaces.h, unused slots are placeholders answering
// E_NOTIMPL and the wrappers without prefix raise a _com_error on failure.
#pragma once

#include "platform/com/comdef.h"

struct IBridgeArtifact;
struct IBridgeArtifactChange;
struct IBridgeDomain;
struct IBridgeDomainCollection;
struct IBridgeProperty;
struct IBridgePropertyCollection;
struct IBridgeRelationship;
struct IBridgeRelationshipCollection;
struct IBridgeType;
struct IBridgeTypeCollection;
struct IDaskinSession;
// Declared with the remote domains that use them.
struct IBridgeLocator;
struct IBridgePictureFormatCollection;

_COM_SMARTPTR_TYPEDEF(IBridgeArtifact, uuidof<IBridgeArtifact>());
_COM_SMARTPTR_TYPEDEF(IBridgeArtifactChange, uuidof<IBridgeArtifactChange>());
_COM_SMARTPTR_TYPEDEF(IBridgeDomain, uuidof<IBridgeDomain>());
_COM_SMARTPTR_TYPEDEF(IBridgeDomainCollection, uuidof<IBridgeDomainCollection>());
_COM_SMARTPTR_TYPEDEF(IBridgeProperty, uuidof<IBridgeProperty>());
_COM_SMARTPTR_TYPEDEF(IBridgePropertyCollection, uuidof<IBridgePropertyCollection>());
_COM_SMARTPTR_TYPEDEF(IBridgeRelationship, uuidof<IBridgeRelationship>());
_COM_SMARTPTR_TYPEDEF(IBridgeRelationshipCollection, uuidof<IBridgeRelationshipCollection>());
_COM_SMARTPTR_TYPEDEF(IBridgeType, uuidof<IBridgeType>());
_COM_SMARTPTR_TYPEDEF(IBridgeTypeCollection, uuidof<IBridgeTypeCollection>());
_COM_SMARTPTR_TYPEDEF(IDaskinSession, uuidof<IDaskinSession>());

#define VORM_PLACEHOLDER_SLOT(n) \
  virtual HRESULT Slot##n##_() { return E_NOTIMPL; }

struct IDaskinSession : IDispatch {
  static constexpr IID iid = VORM_GUID("{FCB16309-4A22-47A7-B998-924835B7E974}");
  virtual HRESULT get_Domains(IBridgeDomainCollection** domains) = 0;  // 7
};

struct IBridgeDomainCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{15B154B8-5BD6-4953-B0EA-94B0EC3B4A15}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Count(long* count) = 0;                           // 8
  virtual HRESULT get_Item(VARIANT index, IBridgeDomain** domain) = 0;  // 9
};

struct IBridgeDomain : IDispatch {
  static constexpr IID iid = VORM_GUID("{3049E43D-A66F-4274-ADC7-BFADA8A69DA9}");
  virtual HRESULT get_Name(BSTR* name) = 0;                              // 7
  virtual HRESULT get_Description(BSTR* text) = 0;                       // 8
  virtual HRESULT get_ArtifactTypes(IBridgeTypeCollection** types) = 0;  // 9
};

struct IBridgeTypeCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{A981E975-66D2-4228-917F-B670E623E5FA}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Count(long* count) = 0;                       // 8
  virtual HRESULT get_Item(VARIANT index, IBridgeType** type) = 0;  // 9
};

struct IBridgeProperty : IDispatch {
  static constexpr IID iid = VORM_GUID("{A8335543-3DF9-4315-AB6F-A44DB1E39D60}");
  virtual HRESULT get_Name(BSTR* name) = 0;                   // 7
  virtual HRESULT get_DeclaringType(IBridgeType** type) = 0;  // 8

  _bstr_t GetName();
};

struct IBridgePropertyCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{A26DF9C1-7CF5-4A19-A700-A79A3BB09980}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Count(long* count) = 0;                               // 8
  virtual HRESULT get_Item(VARIANT index, IBridgeProperty** property) = 0;  // 9: an integer index

  long GetCount();
  IBridgePropertyPtr GetItem(const _variant_t& index);
};

struct IBridgeRelationship : IDispatch {
  static constexpr IID iid = VORM_GUID("{819A6A9E-7CBD-405B-BDA7-E8B7118709EB}");
  virtual HRESULT get_Name(BSTR* name) = 0;                  // 7
  virtual HRESULT get_Multiplicity(long* multiplicity) = 0;  // 8
  VORM_PLACEHOLDER_SLOT(9)
  virtual HRESULT get_TargetType(IBridgeType** type) = 0;  // 10
  VORM_PLACEHOLDER_SLOT(11)
  VORM_PLACEHOLDER_SLOT(12)
  VORM_PLACEHOLDER_SLOT(13)
  VORM_PLACEHOLDER_SLOT(14)
  VORM_PLACEHOLDER_SLOT(15)
  virtual HRESULT get_DeclaringType(IBridgeType** type) = 0;  // 16

  _bstr_t GetName();
};

struct IBridgeRelationshipCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{51058E46-2921-41D8-A5A9-ACBB2B3D9C42}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Count(long* count) = 0;                                       // 8
  virtual HRESULT get_Item(VARIANT index, IBridgeRelationship** relationship) = 0;  // 9: an integer index

  long GetCount();
  IBridgeRelationshipPtr GetItem(const _variant_t& index);
};

struct IBridgeType : IDispatch {
  static constexpr IID iid = VORM_GUID("{E48F2FBE-38A7-4D50-A82A-97C8C6B08CA5}");
  virtual HRESULT get_Name(BSTR* name) = 0;                                         // 7
  virtual HRESULT raw_GetLocatorTemplate(long kind, IBridgeLocator** locator) = 0;  // 8
  VORM_PLACEHOLDER_SLOT(9)
  virtual HRESULT get_Properties(IBridgePropertyCollection** properties) = 0;                        // 10
  virtual HRESULT get_Relationships(long flags, IBridgeRelationshipCollection** relationships) = 0;  // 11
  VORM_PLACEHOLDER_SLOT(12)
  VORM_PLACEHOLDER_SLOT(13)
  virtual HRESULT get_BaseTypes(IBridgeTypeCollection** bases) = 0;  // 14
  VORM_PLACEHOLDER_SLOT(15)
  VORM_PLACEHOLDER_SLOT(16)
  virtual HRESULT get_PictureFormats(IBridgePictureFormatCollection** formats) = 0;  // 17

  IBridgePropertyCollectionPtr GetProperties();
  IBridgeRelationshipCollectionPtr GetRelationships(long flags);
};

struct IBridgeArtifactChange : IDispatch {
  static constexpr IID iid = VORM_GUID("{0CE3F48E-BA4F-4B0F-8EF0-8997A24E0D97}");
  virtual HRESULT get_IsChanged(long* changed) = 0;  // 7
  virtual HRESULT raw_Acknowledge() = 0;             // 8
  virtual HRESULT get_ChangeKind(long* kind) = 0;    // 9
};

struct IBridgeArtifact : IDispatch {
  static constexpr IID iid = VORM_GUID("{3CB02DA8-AF3C-482E-B0A1-20590F2ADD9A}");
  VORM_PLACEHOLDER_SLOT(7)
  virtual HRESULT get_Container(IBridgeArtifact** container) = 0;        // 8
  virtual HRESULT get_Type(IBridgeType** type) = 0;                      // 9
  virtual HRESULT get_ArtifactTypes(IBridgeTypeCollection** types) = 0;  // 10
  VORM_PLACEHOLDER_SLOT(11)
  virtual HRESULT raw_GetLocatorText(long kind, BSTR* text) = 0;        // 12
  virtual HRESULT get_ChangeState(IBridgeArtifactChange** change) = 0;  // 13
};

#undef VORM_PLACEHOLDER_SLOT

inline _bstr_t IBridgeProperty::GetName() {
  BSTR text = nullptr;
  HRESULT hr = get_Name(&text);
  if (FAILED(hr)) _com_issue_errorex(hr, this, iid);
  return _bstr_t(text, false);
}

inline long IBridgePropertyCollection::GetCount() {
  long count = 0;
  HRESULT hr = get_Count(&count);
  if (FAILED(hr)) _com_issue_errorex(hr, this, iid);
  return count;
}
inline IBridgePropertyPtr IBridgePropertyCollection::GetItem(const _variant_t& index) {
  IBridgeProperty* item = nullptr;
  HRESULT hr = get_Item(index, &item);
  if (FAILED(hr)) _com_issue_errorex(hr, this, iid);
  return IBridgePropertyPtr(item, false);
}

inline _bstr_t IBridgeRelationship::GetName() {
  BSTR text = nullptr;
  HRESULT hr = get_Name(&text);
  if (FAILED(hr)) _com_issue_errorex(hr, this, iid);
  return _bstr_t(text, false);
}

inline long IBridgeRelationshipCollection::GetCount() {
  long count = 0;
  HRESULT hr = get_Count(&count);
  if (FAILED(hr)) _com_issue_errorex(hr, this, iid);
  return count;
}
inline IBridgeRelationshipPtr IBridgeRelationshipCollection::GetItem(const _variant_t& index) {
  IBridgeRelationship* item = nullptr;
  HRESULT hr = get_Item(index, &item);
  if (FAILED(hr)) _com_issue_errorex(hr, this, iid);
  return IBridgeRelationshipPtr(item, false);
}

inline IBridgePropertyCollectionPtr IBridgeType::GetProperties() {
  IBridgePropertyCollection* properties = nullptr;
  HRESULT hr = get_Properties(&properties);
  if (FAILED(hr)) _com_issue_errorex(hr, this, iid);
  return IBridgePropertyCollectionPtr(properties, false);
}
inline IBridgeRelationshipCollectionPtr IBridgeType::GetRelationships(long flags) {
  IBridgeRelationshipCollection* relationships = nullptr;
  HRESULT hr = get_Relationships(flags, &relationships);
  if (FAILED(hr)) _com_issue_errorex(hr, this, iid);
  return IBridgeRelationshipCollectionPtr(relationships, false);
}
