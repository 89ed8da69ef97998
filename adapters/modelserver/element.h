// CElement, the root type class of the model-server adapter (type
// "Element"), the reading patterns that the type units' rows name, and the
// template that gives every class level below it its one model-server
// interface (TypeLevel).
//
// A reading first checks the interface of its class level and raises
// E_POINTER when that level is not bound (the server object lacks the
// interface); a failing server call raises its HRESULT as a COM error with
// the interface's identifier. The framework turns both into the request's
// result for the core.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "adapters/framework/references.h"
#include "adapters/modelserver/enumtexts.h"
#include "adapters/modelserver/resolve.h"
#include "adapters/modelserver/slotcall.h"
#include "adapters/modelserver/typeunit.h"
#include "platform/tools/modelserver/client_interfaces.h"

namespace zeltpask {

inline constexpr IID IID_UMLElement = VORM_GUID("{CEDF3EE8-AF71-4BA1-9944-82D549C9A03A}");

// Copies a value into the caller's VARIANT; a failing copy is raised.
HRESULT DeliverValue(VARIANT* out, const _variant_t& value);
// A text that is never null (a missing text reads as the empty text).
_bstr_t NonNullText(const _bstr_t& text);
// The text as a string to compare and join (a missing text is empty).
std::u16string TextOf(const _bstr_t& text);

class CModel;

class CElement : public FRWInternalCOMObject {
 public:
  static constexpr const IID& kOwnIid = IID_UMLElement;

  CElement() = default;
  ~CElement() override;

  HRESULT SetNativeObject(IUnknown* object) override;
  void GetContextReference(FRWInternalObjectReference& reference) override;
  bool CanUnload() override;
  void Unload() override;
  // A type whose registration failed reports that failure for every member.
  bool GetProperty(const OLECHAR* name, short typeId, short propertyId, VARIANT* value) override;
  bool GetRelatedArtifacts(short relationshipId, short typeId, short elementTypeId,
                           FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter,
                           long value) override;

  virtual const TypeDescriptor& GetTypeDescriptor() const;
  virtual HRESULT SetNativeObjectFromVariant(const VARIANT& value);
  // The element's CModel (an open model's one object).
  virtual FRWObjectReference<CElement> GetModelReference();

  IUnknown* Own() const { return element_; }

  static const TypeDescriptor& Descriptor();
  static std::span<const TypeEntry<CElement>> Members();
  static const std::vector<LocatorEntry>& Locators();
  static void Register(FRWTypeRegistration& registration) { RegisterUnit<CElement>(registration); }

  // Special members of Element.
  HRESULT GetGuid(VARIANT* value);
  HRESULT GetTypeName(VARIANT* value);
  HRESULT GetLabel(VARIANT* value);
  bool GetContainer(FRWArtifactAdapterCollection* result);
  bool GetModel(FRWArtifactAdapterCollection* result);
  bool GetContainedElements(FRWArtifactAdapterCollection* result);
  bool GetModelExplorerChildren(FRWArtifactAdapterCollection* result);
  static bool LocateByGuid(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result);
  // The element of a model with that GUID (null for none); COM errors raised.
  static IUnknownPtr FindByGuid(IUnknown* model, const _bstr_t& guid);

  // Reading patterns: member templates instantiated on the class level C
  // whose interface is read and the slot to call.
  template <class C>
  IUnknown* Level() {
    IUnknown* level = static_cast<C*>(this)->C::Own();
    if (level == nullptr) _com_issue_error(E_POINTER);
    return level;
  }
  // Each reading of a slot checks, when it is compiled, that the server's
  // contract declares that form at that slot: a reading of another width
  // would write past its value.
  template <class C, int Slot, ModelServer::SlotKind Kind>
  static constexpr bool kDeclaredAs = ModelServer::SlotKindAt(C::kOwnIid, Slot) == Kind;

  template <class C, int Slot>
  HRESULT ReadText(VARIANT* value) {
    static_assert(kDeclaredAs<C, Slot, ModelServer::SlotKind::kText>, "the contract declares no text at this slot");
    return DeliverValue(value, _variant_t(NonNullText(InvokeForText(Level<C>(), C::kOwnIid, Slot))));
  }
  template <class C, int Slot>
  HRESULT ReadBool(VARIANT* value) {
    static_assert(kDeclaredAs<C, Slot, ModelServer::SlotKind::kBool>, "the contract declares no flag at this slot");
    const VARIANT_BOOL flag = InvokeForValue<VARIANT_BOOL>(Level<C>(), C::kOwnIid, Slot);
    return DeliverValue(value, _variant_t(flag != 0));
  }
  template <class C, int Slot>
  HRESULT ReadLong(VARIANT* value) {
    static_assert(kDeclaredAs<C, Slot, ModelServer::SlotKind::kLong>, "the contract declares no long at this slot");
    return DeliverValue(value, _variant_t(static_cast<int>(InvokeForValue<long>(Level<C>(), C::kOwnIid, Slot)), VT_I4));
  }
  template <class C, int Slot>
  HRESULT ReadShort(VARIANT* value) {
    static_assert(kDeclaredAs<C, Slot, ModelServer::SlotKind::kShort>, "the contract declares no short at this slot");
    return DeliverValue(value, _variant_t(InvokeForValue<short>(Level<C>(), C::kOwnIid, Slot)));
  }
  template <class C, int Slot>
  HRESULT ReadReal(VARIANT* value) {
    static_assert(kDeclaredAs<C, Slot, ModelServer::SlotKind::kReal>, "the contract declares no real at this slot");
    return DeliverValue(value, _variant_t(InvokeForValue<double>(Level<C>(), C::kOwnIid, Slot)));
  }
  template <class C, int Slot, EnumConversion Convert>
  HRESULT ReadEnum(VARIANT* value) {
    static_assert(kDeclaredAs<C, Slot, ModelServer::SlotKind::kLong>, "the contract declares no long at this slot");
    return DeliverValue(value, Convert(InvokeForValue<long>(Level<C>(), C::kOwnIid, Slot)));
  }
  template <class C, int Slot>
  bool ReadElement(FRWArtifactAdapterCollection* result) {
    const IUnknownPtr element = InvokeForObject(Level<C>(), C::kOwnIid, Slot);
    return ResolveElementInto(AsUmlElement(element), result);
  }
  template <class C, int Slot>
  bool ReadReference(FRWArtifactAdapterCollection* result) {
    const IUnknownPtr reference = InvokeForObject(Level<C>(), C::kOwnIid, Slot);
    return ResolveElementInto(AsUmlElement(ResolveReference(reference)), result);
  }
  // One element, kept only when its object is of class K or derives from it;
  // one of another class is left out without failing: the relationship
  // promises K, and the element that points elsewhere is itself readable.
  template <class C, int Slot, class K>
  bool ReadElementOfClass(FRWArtifactAdapterCollection* result) {
    const IUnknownPtr element = InvokeForObject(Level<C>(), C::kOwnIid, Slot);
    return ResolveElementOfClassInto(element, &IsOfClass<K>, result);
  }
  // The item at a position (from 1) of an element collection, when it
  // answers K's interface and its object is of class K; fewer items give
  // nothing, no collection fails with E_POINTER.
  template <class C, int Slot, long Position, class K>
  bool ReadItemOfClass(FRWArtifactAdapterCollection* result) {
    const IUnknownPtr items = InvokeForObject(Level<C>(), C::kOwnIid, Slot);
    if (!items) _com_issue_error(E_POINTER);
    if (CollectionCount(items) < Position) return true;
    const IUnknownPtr item = QueryOptional(CollectionItem(items, Position), K::kOwnIid);
    ResolveElementOfClassInto(item, &IsOfClass<K>, result);
    return true;
  }
  template <class C, int Slot>
  bool ReadElements(FRWArtifactAdapterCollection* result) {
    return MakeElementsDataSource(InvokeForObject(Level<C>(), C::kOwnIid, Slot), result);
  }
  template <class C, int Slot>
  bool ReadReferences(FRWArtifactAdapterCollection* result) {
    return MakeReferencesDataSource(InvokeForObject(Level<C>(), C::kOwnIid, Slot), result);
  }
  // A list the server gives by scope (bits: 1 own, 2 inherited, 4 realized).
  template <class C, int Slot, long Scope>
  bool ReadScoped(FRWArtifactAdapterCollection* result) {
    return MakeElementsDataSource(InvokeForObject(Level<C>(), C::kOwnIid, Slot, Scope), result);
  }
  template <class C, int Slot, const IID& Filter>
  bool ReadFiltered(FRWArtifactAdapterCollection* result) {
    WalkElements(InvokeForObject(Level<C>(), C::kOwnIid, Slot), &Filter, result);
    return true;
  }
  // The elements that a collection of views shows (a diagram's or a
  // container view's children) answering Want and not Without; E_POINTER
  // when the server gives no collection.
  template <class C, int Slot, const IID& Want, const IID* Without = nullptr>
  bool ReadViewed(FRWArtifactAdapterCollection* result) {
    const IUnknownPtr views = InvokeForObject(Level<C>(), C::kOwnIid, Slot);
    if (!views) _com_issue_error(E_POINTER);
    WalkViewedElements(views, Want, Without, result);
    return true;
  }

 protected:
  template <class K>
  static bool IsOfClass(FRWInternalObject* object) {
    return dynamic_cast<K*>(object) != nullptr;
  }
  // The element's model-object interface (the element base interface), or null.
  IUnknownPtr ModelObject() const;

 private:
  IUnknownPtr element_;
};

// One class level with its own model-server interface.
template <class Base, const IID& Iid>
class TypeLevel : public Base {
 public:
  static constexpr const IID& kOwnIid = Iid;
  IUnknown* Own() const { return own_; }
  HRESULT SetNativeObject(IUnknown* object) override {
    own_ = nullptr;
    own_ = QueryOptional(object, Iid);
    return Base::SetNativeObject(object);
  }

 private:
  IUnknownPtr own_;
};

// What each type class declares of its unit (the tables live in the
// unit's source file).
#define ZP_TYPE_UNIT(Name, BaseText)                                                      \
 public:                                                                                   \
  static const ::zeltpask::TypeDescriptor& Descriptor() {                                 \
    static const ::zeltpask::TypeDescriptor d{u"" #Name, BaseText, u"" #Name};            \
    return d;                                                                              \
  }                                                                                        \
  static std::span<const ::zeltpask::TypeEntry<C##Name>> Members();                       \
  static const std::vector<::zeltpask::LocatorEntry>& Locators();                         \
  static void Register(FRWTypeRegistration& registration);                                \
  const ::zeltpask::TypeDescriptor& GetTypeDescriptor() const override { return Descriptor(); }

// A class level with an interface of its own and no special member.
#define ZP_LEVEL(Name, Base, iid)                                                         \
  inline constexpr IID IID_##Name = VORM_GUID(iid);                                       \
  class C##Name : public ::zeltpask::TypeLevel<C##Base, IID_##Name> {                     \
    ZP_TYPE_UNIT(Name, u"" #Base)                                                          \
  };
// A class level that reads through its base's interface.
#define ZP_PLAIN(Name, Base)                                                              \
  class C##Name : public C##Base {                                                        \
    ZP_TYPE_UNIT(Name, u"" #Base)                                                          \
  };

// In a unit's source file: the tables of a type, and the ordinary Register.
#define ZP_MEMBERS(Name, ...)                                                             \
  std::span<const TypeEntry<C##Name>> C##Name::Members() {                               \
    using R = TypeEntry<C##Name>;                                                          \
    static const R rows[] = {__VA_ARGS__, R::End()};                                       \
    return rows;                                                                           \
  }
#define ZP_NO_MEMBERS(Name)                                                               \
  std::span<const TypeEntry<C##Name>> C##Name::Members() {                               \
    static const TypeEntry<C##Name> rows[] = {TypeEntry<C##Name>::End()};                \
    return rows;                                                                           \
  }
#define ZP_NO_LOCATORS(Name)                                                              \
  const std::vector<LocatorEntry>& C##Name::Locators() { return NoLocators(); }
#define ZP_REGISTER(Name)                                                                 \
  void C##Name::Register(FRWTypeRegistration& registration) { RegisterUnit<C##Name>(registration); }

}  // namespace zeltpask
