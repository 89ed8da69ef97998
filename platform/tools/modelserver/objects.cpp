// The element objects and what hangs on them: element interfaces served as
// tear-offs from the member lists of client_interfaces.h, collections,
// references, points, documents, kinds, units and searches.
#include "platform/tools/modelserver/objects.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <utility>

#include "platform/com/atl/error.h"
#include "platform/com/oleauto.h"
#include "platform/win/winerror.h"
#include "platform/tools/modelserver/containment.h"

namespace vorm::modelserver {

// The error is reported under the server's own class id, whichever object raised it, while iid
// names the interface the failed call belongs to.
HRESULT Report(HRESULT hr, const std::string& text, REFIID iid) {
  return vorm::atl::ReportError(ModelServer::CLSID_JYLServer, text, iid, hr);
}

vorm::atl::ErrorAnswer AnswerServerError(const ServerError& error) { return {error.hr(), error.what()}; }
// JSON exceptions carry no HRESULT of their own, so they share DISP_E_TYPEMISMATCH. This is why
// the readers below can call get on a value without testing its kind first.
vorm::atl::ErrorAnswer AnswerJsonError(const nlohmann::json::exception& error) {
  return {DISP_E_TYPEMISMATCH, std::string("The model holds a value of another kind: ") + error.what()};
}

namespace {

// Asked of our own objects only: the element object behind an interface.
constexpr IID kElementSelfIid = VORM_GUID("{B6F0E0A4-2C5D-4E8B-9F17-6A3D2C4E1B90}");

// Turns a client's position, counted from 1, into a vector index. With 3 items, position 3 gives
// 2, while 0 and 4 throw E_INVALIDARG; an empty collection refuses whatever it is asked for.
// Testing for less than 1 first keeps a negative number from becoming a huge size_t in the second
// comparison.
long Position(long index, size_t count) {
  if (index < 1 || static_cast<size_t>(index) > count)
    throw ServerError(E_INVALIDARG, "No item at position " + std::to_string(index) + " of a collection of " +
                                        std::to_string(count));
  return index - 1;
}

// Collections count from 1.
class ElementCollection : public Object<IJYLElementCollection> {
 public:
  // The ids are not looked up here. One that names no element still counts in get_Count and fails
  // when get_Item asks the model for it.
  ElementCollection(ModelRef model, std::vector<std::string> ids) : model_(std::move(model)), ids_(std::move(ids)) {}
  HRESULT get_Item(long index, IDispatch** element) override {
    return Guard(kIid, [&] { return Out(element, model_->Element(ids_[Position(index, ids_.size())])); });
  }
  HRESULT get_Count(long* count) override { return OutValue(count, static_cast<long>(ids_.size())); }

 private:
  ModelRef model_;
  std::vector<std::string> ids_;
};

class KindObject : public Object<IJYLKind> {
 public:
  explicit KindObject(std::string name) : name_(std::move(name)) {}
  HRESULT get_Name(BSTR* name) override { return OutText(name, name_); }

 private:
  std::string name_;
};

// Closing a unit is accepted and changes nothing: the fixture stays loaded.
class UnitObject : public Object<IJYLUnit> {
 public:
  HRESULT raw_CloseEx(long) override { return S_OK; }
};

class PointObject : public Object<IJYLPoint> {
 public:
  PointObject(long x, long y) : x_(x), y_(y) {}
  HRESULT get_Coordinates(long* x, long* y) override {
    // Both pointers are tested before either is written, so a failed call leaves the caller's
    // values as they were.
    if (x == nullptr || y == nullptr) return E_POINTER;
    *x = x_;
    *y = y_;
    return S_OK;
  }

 private:
  long x_, y_;
};

using PointList = std::vector<std::pair<long, long>>;

class PointCollection : public Object<IJYLPointCollection> {
 public:
  explicit PointCollection(PointList points) : points_(std::move(points)) {}
  HRESULT get_Item(long index, IJYLPoint** point) override {
    return Guard(kIid, [&] {
      const auto& [x, y] = points_[Position(index, points_.size())];
      return Out(point, Make<IJYLPoint, PointObject>(x, y));
    });
  }
  HRESULT get_Count(long* count) override { return OutValue(count, static_cast<long>(points_.size())); }

 private:
  PointList points_;
};

// A reference in the fixture: an element id (state 2), or an object with
// "element", "state", "text" and "broken" (its element cannot be found).
class ReferenceObject : public Object<IJYLReference> {
 public:
  // The short form, a plain id, keeps the defaults of state_ and broken_. In the long form each
  // key may be missing; a value that is neither text nor object makes value.value throw the
  // library's type_error out of the constructor.
  ReferenceObject(ModelRef model, const nlohmann::json& value) : model_(std::move(model)) {
    if (value.is_string()) {
      element_ = value.get<std::string>();
    } else {
      element_ = value.value("element", std::string());
      auto state = value.find("state");
      state_ = WholeNumber(state == value.end() ? nullptr : &*state, kReferenceResolvable);
      broken_ = value.value("broken", false);
      text_ = value.value("text", std::string());
    }
    // A reference without a text shows its element id, which is also what the message of
    // get_Element then names.
    if (text_.empty()) text_ = element_;
  }
  HRESULT get_State(long* state) override { return OutValue(state, state_); }
  HRESULT get_Text(BSTR* text) override { return OutText(text, text_); }
  HRESULT get_ModelDocument(IJYLModelDocument** document) override {
    return Guard(kIid, [&] { return Out(document, model_->Document()); });
  }
  HRESULT get_Element(IDispatch** element) override {
    return Guard(kIid, [&] {
      // The state is tested before broken_ and the lookup: an empty or dangling reference succeeds
      // with a null element even when it is marked broken or names an unknown id.
      if (state_ == kReferenceEmpty || state_ == kReferenceDangling) return Out(element, IDispatchPtr());
      if (broken_ || model_->fixture().Find(element_) == nullptr)
        throw ServerError(E_FAIL, "The reference [" + text_ + "] cannot be resolved");
      return Out(element, model_->Element(element_));
    });
  }

 protected:
  // A reference in the state "is the element" answers as that element.
  HRESULT QueryOther(REFIID riid, void** out) override {
    // The lookup comes before ModelObject because that throws for an unknown id, and there is no
    // Guard around this query. The pointer handed out belongs to the element object and already
    // carries its reference.
    if (riid != IJYLModelObject::iid || state_ != kReferenceIsElement || model_->fixture().Find(element_) == nullptr)
      return E_NOINTERFACE;
    *out = model_->ModelObject(element_).Detach();
    return S_OK;
  }

 private:
  ModelRef model_;
  std::string element_;
  std::string text_;
  long state_ = kReferenceResolvable;
  bool broken_ = false;
};

class ReferenceCollection : public Object<IJYLReferenceCollection> {
 public:
  ReferenceCollection(ModelRef model, std::vector<nlohmann::json> items)
      : model_(std::move(model)), items_(std::move(items)) {}
  // A ReferenceObject is made at each call, so reading one position twice gives two objects. A
  // malformed item fails when it is read here and does not spoil its neighbours.
  HRESULT get_Item(long index, IJYLReference** reference) override {
    return Guard(kIid, [&] {
      return Out(reference, Make<IJYLReference, ReferenceObject>(model_, items_[Position(index, items_.size())]));
    });
  }
  HRESULT get_Count(long* count) override { return OutValue(count, static_cast<long>(items_.size())); }

 private:
  ModelRef model_;
  std::vector<nlohmann::json> items_;
};

// The criteria only record what they were told: the search answers the
// subject's fixture list whatever they say.
class CriteriaObject : public Object<IJYLSearchCriteria> {
 public:
  HRESULT raw_Restrict(long) override { return S_OK; }
  HRESULT raw_RestrictFurther(long, long, long) override { return S_OK; }
};

class SearchObject : public Object<IJYLElementSearch> {
 public:
  explicit SearchObject(ModelRef model) : model_(std::move(model)) {}
  // Walks the whole model and compares the stored qualified name exactly, case included. That name
  // is present even where the fixture omits it, as DeriveFromContainment fills it in for named
  // elements. Elements sharing a name are all returned, in fixture order, and no match gives an
  // empty collection.
  HRESULT raw_FindElements(BSTR name, long, long, IJYLElementCollection** found) override {
    return Guard(kIid, [&] {
      const std::string wanted = Narrow(name);
      std::vector<std::string> ids;
      for (const ElementEntry& entry : model_->fixture().elements) {
        auto fqn = entry.values.find("FullyQualifiedName");
        if (fqn != entry.values.end() && fqn->is_string() && fqn->get<std::string>() == wanted) ids.push_back(entry.id);
      }
      return Out(found, MakeElementCollection(model_, std::move(ids)));
    });
  }
  HRESULT raw_NewCriteria(long, long, IJYLSearchCriteria** criteria) override {
    return Guard(kIid, [&] { return Out(criteria, Make<IJYLSearchCriteria, CriteriaObject>()); });
  }
  // The fixture lists what a search about an element finds, under the key
  // "SearchResult" of that element.
  HRESULT raw_Search(IJYLModelObject* subject, IJYLSearchCriteria* criteria, IJYLElementCollection** found) override {
    return Guard(kIid, [&] {
      if (criteria == nullptr) throw ServerError(E_POINTER, "A search needs its criteria");
      std::vector<std::string> ids;
      // A null subject, or an object that is not one of this server's elements, has no entry and
      // finds nothing, which is an empty collection and not an error.
      if (const ElementEntry* entry = EntryOf(subject)) {
        auto listed = entry->values.find("SearchResult");
        if (listed != entry->values.end()) ids = listed->get<std::vector<std::string>>();
      }
      return Out(found, MakeElementCollection(model_, std::move(ids)));
    });
  }

 private:
  ModelRef model_;
};

// Keeps no state of its own beyond the model: ModelState::Document makes a new one at each call,
// and what one document loads shows in the others of that ModelState.
class DocumentObject : public Object<IJYLModelDocument> {
 public:
  explicit DocumentObject(ModelRef model) : model_(std::move(model)) {}
  HRESULT get_Path(BSTR* path) override { return OutText(path, model_->fixture().path); }
  HRESULT get_RootElement(IDispatch** model) override {
    return Guard(kIid, [&] { return Out(model, model_->Element(model_->fixture().root)); });
  }
  HRESULT get_IsLoaded(VARIANT_BOOL* loaded) override {
    return OutValue(loaded, model_->loaded() ? VARIANT_TRUE : VARIANT_FALSE);
  }
  HRESULT raw_Load() override {
    return Guard(kIid, [&] {
      // The failure check must come first: when the fixture names a failure for "Load", the throw
      // leaves the loaded flag unchanged.
      model_->CheckFailure("Load");
      model_->Load();
      return S_OK;
    });
  }
  // Compares the GUID as text, braces and case included, and takes the first match in fixture
  // order, since reading the fixture refuses duplicate ids but not duplicate GUIDs. An element
  // "C1" without a GUID is found as "{C1}".
  HRESULT raw_FindByGuid(BSTR guid, IDispatch** element) override {
    return Guard(kIid, [&] {
      const std::string wanted = Narrow(guid);
      for (const ElementEntry& entry : model_->fixture().elements)
        if (entry.guid == wanted) return Out(element, model_->Element(entry.id));
      throw ServerError(E_FAIL, "The model has no element with the GUID " + wanted);
      return S_OK;
    });
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** out) override {
    if (riid != IJYLElementSearch::iid) return E_NOINTERFACE;
    *out = Make<IJYLElementSearch, SearchObject>(model_).Detach();
    return S_OK;
  }

 private:
  ModelRef model_;
};

// ---------------------------------------------------------------------------
// Element interfaces as tear-offs

// What every tear-off is to its element object, which owns it.
class TearOff {
 public:
  virtual ~TearOff() = default;
  virtual IUnknown* Interface() = 0;
};

}  // namespace

// One element of the model. Its identity (IUnknown) and IJYLModelObject are
// its own; each element interface it answers is a tear-off made at the
// first request and kept for the object's life; the tear-offs count on it.
class ElementObject : public vorm::atl::ServerObject<Dispatchless<IJYLModelObject>, vorm::atl::SupportsErrorInfo> {
 public:
  static constexpr const IID& kIid = IJYLModelObject::iid;
  ElementObject(ModelRef model, const ElementEntry& entry) : model_(std::move(model)), entry_(entry) {}

  // Answers its own interfaces and, as tear-offs, those of its kind.
  HRESULT InternalQueryInterface(REFIID riid, void** out);
  // The model's table holds a plain pointer to this object, so it has to be taken out before the
  // object is gone. Forget takes the model's lock, so the last reference to an element must not be
  // dropped while that lock is held.
  void FinalRelease() { model_->Forget(entry_.id, this); }

  const ElementEntry& entry() const { return entry_; }
  const ModelRef& model() const { return model_; }

  HRESULT get_Guid(BSTR* guid) override { return OutText(guid, entry_.guid); }
  HRESULT get_Kind(IJYLKind** kind) override {
    return Guard(kIid, [&] { return Out(kind, Make<IJYLKind, KindObject>(entry_.kind)); });
  }
  // Reads through Bool, so the fixture can name a failure for "CanUnload". Guid and Kind come
  // straight from the entry, and a failure listed under those names has no effect on them.
  HRESULT get_CanUnload(VARIANT_BOOL* canUnload) override { return Bool(kIid, "CanUnload", canUnload); }
  HRESULT get_Unit(IJYLUnit** unit) override {
    return Guard(kIid, [&] { return Out(unit, Make<IJYLUnit, UnitObject>()); });
  }
  // An element without a container answers a null parent with success, which is how a client
  // walking upwards finds the end.
  HRESULT get_Parent(IJYLModelObject** parent) override {
    return Guard(kIid, [&] {
      return Out(parent, entry_.container.empty() ? IJYLModelObjectPtr() : model_->ModelObject(entry_.container));
    });
  }
  HRESULT get_ContainedElements(IJYLElementCollection** elements) override {
    return Guard(kIid, [&] { return Out(elements, MakeElementCollection(model_, entry_.children)); });
  }

  // The readings of the member kinds, by fixture key.
  HRESULT Text(REFIID iid, const char* key, BSTR* out);
  HRESULT Bool(REFIID iid, const char* key, VARIANT_BOOL* out);
  HRESULT Short(REFIID iid, const char* key, short* out);
  HRESULT Long(REFIID iid, const char* key, long* out);
  HRESULT Real(REFIID iid, const char* key, double* out);
  HRESULT Variant(REFIID iid, const char* key, VARIANT* out);
  HRESULT Element(REFIID iid, const char* key, IDispatch** out);
  HRESULT Elements(REFIID iid, const char* key, IJYLElementCollection** out);
  HRESULT Reference(REFIID iid, const char* key, IJYLReference** out);
  HRESULT References(REFIID iid, const char* key, IJYLReferenceCollection** out);
  HRESULT Document(REFIID iid, const char* key, IJYLModelDocument** out);
  HRESULT Points(REFIID iid, const char* key, IJYLPointCollection** out);
  HRESULT Scoped(REFIID iid, const char* key, long scope, IJYLElementCollection** out);
  HRESULT PointCoordinate(REFIID iid, const char* key, long index, long* out);

 private:
  // The fixture value of `key` (null when absent), after the failure the
  // fixture names for it.
  const nlohmann::json* Value(const char* key) const;
  bool Answers(REFIID riid) const;
  // The IID must be one of kInterfaces, since its table row is used without a null test. Answer
  // makes sure of this by calling Answers first or by passing IUMLElement's IID.
  IUnknown* TearOffFor(REFIID riid);
  PointList PointsOf(const char* key) const;

  // QueryInterface's answer; throws bad_alloc when a tear-off cannot be made.
  HRESULT Answer(REFIID riid, void** out);

  ModelRef model_;
  // Refers into the fixture's element vector, which stays unchanged once read. model_ keeps that
  // fixture alive, so the two members belong together.
  const ElementEntry& entry_;
  // Guards tearOffs_, so that two threads asking for the same interface at once get one tear-off.
  std::mutex tearOffLock_;
  std::map<GUID, std::unique_ptr<TearOff>> tearOffs_;
};

namespace {

// The root of the Impl_ chain, reached where an interface's base is IDispatch. QueryInterface,
// AddRef and Release go to the element object, so a client sees one identity and one reference
// count whichever interface it holds, and the tear-off lives as long as the element.
template <class T>
class Impl_IDispatch : public Dispatchless<T>, public TearOff {
 public:
  explicit Impl_IDispatch(ElementObject* owner) : owner_(owner) {}
  HRESULT QueryInterface(REFIID riid, void** out) override { return owner_->QueryInterface(riid, out); }
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }
  // Answer stores this pointer in a void* as the requested interface, so it must be the address of
  // the T part. TearOff is a second base with a table of its own, and its address would not do.
  IUnknown* Interface() override { return static_cast<T*>(this); }

 protected:
  // Not counted: the element owns the tear-off, and a counted pointer back would keep both alive
  // for ever.
  ElementObject* owner_;
};

// Picks the macro for the member's kind by pasting its name and drops the slot. Kind Text with op
// Name and key Name becomes get_Name(BSTR* out), which calls the owner's Text with "Name". A new
// kind in the member lists needs both a VORM_MS_SERVE_ macro here and a reader in ElementObject.
#define VORM_MS_SERVE(slot, kind, op, key) VORM_MS_SERVE_##kind(op, key)
// The member is written as this->owner_ because it sits in a base class that depends on T, where a
// bare name is not looked up. kLevelIid is that of the interface declaring the member: one
// declared by IUMLElement passes IUMLElement's IID even when it is called through IUMLClass.
#define VORM_MS_SERVE_OUT(op, key, Reader, Type) \
  HRESULT get_##op(Type out) override { return this->owner_->Reader(kLevelIid, #key, out); }
#define VORM_MS_SERVE_Text(op, key) VORM_MS_SERVE_OUT(op, key, Text, BSTR*)
#define VORM_MS_SERVE_Bool(op, key) VORM_MS_SERVE_OUT(op, key, Bool, VARIANT_BOOL*)
#define VORM_MS_SERVE_Short(op, key) VORM_MS_SERVE_OUT(op, key, Short, short*)
#define VORM_MS_SERVE_Long(op, key) VORM_MS_SERVE_OUT(op, key, Long, long*)
#define VORM_MS_SERVE_Real(op, key) VORM_MS_SERVE_OUT(op, key, Real, double*)
#define VORM_MS_SERVE_Variant(op, key) VORM_MS_SERVE_OUT(op, key, Variant, VARIANT*)
#define VORM_MS_SERVE_Element(op, key) VORM_MS_SERVE_OUT(op, key, Element, IDispatch**)
#define VORM_MS_SERVE_Elements(op, key) VORM_MS_SERVE_OUT(op, key, Elements, IJYLElementCollection**)
#define VORM_MS_SERVE_Reference(op, key) VORM_MS_SERVE_OUT(op, key, Reference, IJYLReference**)
#define VORM_MS_SERVE_References(op, key) VORM_MS_SERVE_OUT(op, key, References, IJYLReferenceCollection**)
#define VORM_MS_SERVE_Document(op, key) VORM_MS_SERVE_OUT(op, key, Document, IJYLModelDocument**)
#define VORM_MS_SERVE_Points(op, key) VORM_MS_SERVE_OUT(op, key, Points, IJYLPointCollection**)
#define VORM_MS_SERVE_Scoped(op, key)                                     \
  HRESULT raw_##op(long scope, IJYLElementCollection** out) override { \
    return this->owner_->Scoped(kLevelIid, #key, scope, out);          \
  }
#define VORM_MS_SERVE_PointCoordinate(op, key)                  \
  HRESULT get_##op(long index, long* out) override {            \
    return this->owner_->PointCoordinate(kLevelIid, #key, index, out); \
  }
// Expands to nothing, so a skipped slot gets no override here and keeps what the base classes
// provide.
#define VORM_MS_SKIP(slot)

// One class template per interface level, deriving from its base level's:
// Impl_IUMLClass<IUMLClass> serves every level from IUMLElement down.
#define VORM_MS_LEVEL(I, B)                                      \
  template <class T>                                             \
  class Impl_##I : public Impl_##B<T> {                          \
   public:                                                       \
    using Impl_##B<T>::Impl_##B;                                 \
                                                                 \
   private:                                                      \
    static constexpr const IID& kLevelIid = I::iid;              \
                                                                 \
   public:                                                       \
    VORM_MS_MEMBERS_##I(VORM_MS_SERVE, VORM_MS_SKIP)             \
  };
// The order of the list matters: each class names its base's template, so a base interface must
// stand before those that derive from it.
VORM_MS_ELEMENT_INTERFACES(VORM_MS_LEVEL)
#undef VORM_MS_LEVEL

struct InterfaceInfo {
  const char* name;  // without its "IUML"
  const IID* iid;
  // Returns a new object that the caller owns; TearOffFor puts it straight into a unique_ptr.
  TearOff* (*make)(ElementObject* owner);
};

// The index 4 skips "IUML", so "IUMLClass" is stored as "Class", the spelling AnswersInterface
// compares. The lambda captures nothing and therefore converts to the plain function pointer in
// make.
#define VORM_MS_INFO(I, B) \
  InterfaceInfo{&#I[4], &I::iid, [](ElementObject* owner) -> TearOff* { return new Impl_##I<I>(owner); }},
const InterfaceInfo kInterfaces[] = {VORM_MS_ELEMENT_INTERFACES(VORM_MS_INFO)};
#undef VORM_MS_INFO

const InterfaceInfo* InfoByIid(REFIID iid) {
  for (const InterfaceInfo& info : kInterfaces)
    if (*info.iid == iid) return &info;
  return nullptr;
}

// A JSON null is refused here as well, so a reader for which null means "no collection" must test
// for it first, as Elements does. An item that is not a text makes the conversion throw.
std::vector<std::string> Ids(const nlohmann::json& list) {
  if (!list.is_array()) throw ServerError(DISP_E_TYPEMISMATCH, "The model holds no list where one is asked for");
  return list.get<std::vector<std::string>>();
}

}  // namespace

// Reads a number as a long and refuses one that does not fit, where a plain conversion would yield
// a wrong value. A null pointer, meaning an absent key, gives the fallback. A text or a JSON null
// passes the range test and then fails in get with the library's type_error; -2.7 becomes -2.
long WholeNumber(const nlohmann::json* value, long fallback) {
  if (value == nullptr) return fallback;
  // A long holds [-2^63, 2^63); a fraction is cut off, as the library does.
  constexpr double kBound = 9223372036854775808.0;
  // The upper test is strict because 2^63 is exact as a double but one too large, while LONG_MAX
  // as a double would round up to it. Integers need a test only when stored unsigned, as a signed
  // one already fits.
  const bool fits = value->is_number_float()
                        ? value->get<double>() >= -kBound && value->get<double>() < kBound
                        : !value->is_number_unsigned() ||
                              value->get<std::uint64_t>() <= static_cast<std::uint64_t>(LONG_MAX);
  if (!fits) throw ServerError(DISP_E_OVERFLOW, "The model holds a number too large for its member: " + value->dump());
  return value->get<long>();
}

bool ElementObject::Answers(REFIID riid) const {
  const InterfaceInfo* wanted = InfoByIid(riid);
  return wanted != nullptr && AnswersInterface(entry_, wanted->name);
}

IUnknown* ElementObject::TearOffFor(REFIID riid) {
  std::lock_guard<std::mutex> hold(tearOffLock_);
  // If make throws, the empty slot stays in the map and the next request tries again, because the
  // test is on the slot and not on the key.
  auto& slot = tearOffs_[riid];
  if (!slot) slot.reset(InfoByIid(riid)->make(this));
  return slot->Interface();
}

HRESULT ElementObject::InternalQueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // No exception may cross a COM call, so running out of memory while making a tear-off or a
  // search becomes an HRESULT.
  try {
    return Answer(riid, out);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT ElementObject::Answer(REFIID riid, void** out) {
  // These three share one pointer. For IUnknown that is the identity COM compares objects by; for
  // kElementSelfIid it is the pointer EntryOf casts back to ElementObject, so the cast below and
  // the one there must agree.
  if (riid == IUnknown::iid || riid == IJYLModelObject::iid || riid == kElementSelfIid) {
    *out = static_cast<IJYLModelObject*>(this);
  } else if (riid == ISupportErrorInfo::iid) {
    *out = static_cast<ISupportErrorInfo*>(this);
  } else if (riid == IDispatch::iid) {
    *out = TearOffFor(IUMLElement::iid);
  } else if (riid == IJYLElementSearch::iid &&
             (entry_.id == model_->fixture().root || Answers(IUMLActivityGraph::iid))) {
    *out = Make<IJYLElementSearch, SearchObject>(model_).Detach();
    // Returns before the AddRef below: the search is an object of its own and already carries the
    // caller's reference, so counting here would leave the element with a reference nobody
    // releases.
    return S_OK;
  } else if (Answers(riid)) {
    *out = TearOffFor(riid);
  } else {
    return E_NOINTERFACE;
  }
  // What reaches this line is either this object or one of its tear-offs, which count on it, so
  // one AddRef on the element is right for both.
  AddRef();
  return S_OK;
}

// A failure named for the key wins over a value stored under it. A null return means the key is
// absent, which the readers treat apart from a stored JSON null.
const nlohmann::json* ElementObject::Value(const char* key) const {
  auto failure = entry_.failures.find(key);
  if (failure != entry_.failures.end())
    throw ServerError(failure->second, "The model server cannot read " + std::string(key) + " of " + entry_.id);
  auto found = entry_.values.find(key);
  return found == entry_.values.end() ? nullptr : &*found;
}

// A value that is not a text is answered as its JSON form: 42 as "42", [1,2] as "[1,2]". An absent
// key and a null both give the empty text.
HRESULT ElementObject::Text(REFIID iid, const char* key, BSTR* out) {
  return Guard(iid, [&] {
    const nlohmann::json* value = Value(key);
    if (value == nullptr || value->is_null()) return OutText(out, "");
    return OutText(out, value->is_string() ? value->get<std::string>() : value->dump());
  });
}

HRESULT ElementObject::Bool(REFIID iid, const char* key, VARIANT_BOOL* out) {
  return Guard(iid, [&] {
    const nlohmann::json* value = Value(key);
    // A number counts as true when its whole part is not zero, so 2 is true but 0.5, cut to 0, is
    // false. An absent key is false, while a null or a text throws.
    const bool set = value != nullptr && (value->is_boolean() ? value->get<bool>() : WholeNumber(value) != 0);
    return OutValue(out, set ? VARIANT_TRUE : VARIANT_FALSE);
  });
}

HRESULT ElementObject::Short(REFIID iid, const char* key, short* out) {
  return Guard(iid, [&] {
    const nlohmann::json* value = Value(key);
    const long number = WholeNumber(value);
    // Checked before narrowing, since 70000 cast to a 16-bit short would come out as 4464.
    if (number < SHRT_MIN || number > SHRT_MAX)
      throw ServerError(DISP_E_OVERFLOW, "The model holds a number too large for its member: " + value->dump());
    return OutValue(out, static_cast<short>(number));
  });
}

HRESULT ElementObject::Long(REFIID iid, const char* key, long* out) {
  return Guard(iid, [&] {
    const nlohmann::json* value = Value(key);
    return OutValue(out, WholeNumber(value));
  });
}

HRESULT ElementObject::Real(REFIID iid, const char* key, double* out) {
  return Guard(iid, [&] {
    const nlohmann::json* value = Value(key);
    return OutValue(out, value == nullptr ? 0.0 : value->get<double>());
  });
}

// Keeps the difference between an absent key, which leaves the variant empty, and a JSON null,
// which gives VT_NULL. Integers are tested before numbers in general because is_number holds for
// both. A list or an object reaches the last branch and throws there, as it is no text.
HRESULT ElementObject::Variant(REFIID iid, const char* key, VARIANT* out) {
  return Guard(iid, [&] {
    if (out == nullptr) return E_POINTER;
    const nlohmann::json* value = Value(key);
    _variant_t result;
    if (value == nullptr) {
    } else if (value->is_null()) {
      result.ChangeType(VT_NULL);
    } else if (value->is_boolean()) {
      result = _variant_t(value->get<bool>());
    } else if (value->is_number_integer()) {
      result = _variant_t(WholeNumber(value));
    } else if (value->is_number()) {
      result = _variant_t(value->get<double>());
    } else {
      result = _variant_t(value->get<std::string>().c_str());
    }
    // The caller's variant may be uninitialised, so it is initialised and not cleared. It is
    // touched only after the result is complete, so a throw above leaves it as it was.
    VariantInit(out);
    *out = result.Detach();
    return S_OK;
  });
}

HRESULT ElementObject::Element(REFIID iid, const char* key, IDispatch** out) {
  return Guard(iid, [&] {
    const nlohmann::json* value = Value(key);
    std::string id = value != nullptr && value->is_string() ? value->get<std::string>() : "";
    // Containment answers only when the key is absent. A stored null leaves the id empty and so
    // gives a null element, which lets a fixture say that an element has no container here
    // although it lies in one.
    if (value == nullptr && std::string(key) == "Container") id = entry_.container;
    if (value == nullptr && std::string(key) == "Model") id = model_->fixture().root;
    return Out(out, id.empty() ? IDispatchPtr() : model_->Element(id));
  });
}

// There are three outcomes: an absent key gives an empty collection, a null gives no collection at
// all, and a list gives its elements. Clients can tell the first two apart.
HRESULT ElementObject::Elements(REFIID iid, const char* key, IJYLElementCollection** out) {
  return Guard(iid, [&] {
    const nlohmann::json* value = Value(key);
    if (value != nullptr && value->is_null()) return Out(out, IJYLElementCollectionPtr());
    return Out(out, MakeElementCollection(model_, value == nullptr ? std::vector<std::string>() : Ids(*value)));
  });
}

HRESULT ElementObject::Reference(REFIID iid, const char* key, IJYLReference** out) {
  return Guard(iid, [&] {
    const nlohmann::json* value = Value(key);
    if (value == nullptr || value->is_null()) return Out(out, IJYLReferencePtr());
    return Out(out, Make<IJYLReference, ReferenceObject>(model_, *value));
  });
}

HRESULT ElementObject::References(REFIID iid, const char* key, IJYLReferenceCollection** out) {
  return Guard(iid, [&] {
    const nlohmann::json* value = Value(key);
    if (value != nullptr && value->is_null()) return Out(out, IJYLReferenceCollectionPtr());
    std::vector<nlohmann::json> items;
    // The items are copied unread; their form is checked when ReferenceObject is built for one of
    // them.
    if (value != nullptr) items = value->get<std::vector<nlohmann::json>>();
    return Out(out, Make<IJYLReferenceCollection, ReferenceCollection>(model_, std::move(items)));
  });
}

HRESULT ElementObject::Document(REFIID iid, const char* key, IJYLModelDocument** out) {
  return Guard(iid, [&] {
    // Called for its throw alone, so that a failure the fixture names for this key is still
    // answered; a stored value is ignored.
    Value(key);
    return Out(out, model_->Document());
  });
}

PointList ElementObject::PointsOf(const char* key) const {
  PointList points;
  const nlohmann::json* value = Value(key);
  if (value == nullptr) return points;
  // Each point is a list of at least two numbers, so [[10,20],[30,40]] gives (10,20) and (30,40).
  // at throws for a shorter one, and numbers after the second are ignored.
  for (const auto& point : *value) points.emplace_back(WholeNumber(&point.at(0)), WholeNumber(&point.at(1)));
  return points;
}

HRESULT ElementObject::Points(REFIID iid, const char* key, IJYLPointCollection** out) {
  return Guard(iid, [&] { return Out(out, Make<IJYLPointCollection, PointCollection>(PointsOf(key))); });
}

// The fixture gives each scope's list: {"2": [...], "3": [...]}.
HRESULT ElementObject::Scoped(REFIID iid, const char* key, long scope, IJYLElementCollection** out) {
  return Guard(iid, [&] {
    const nlohmann::json* value = Value(key);
    std::vector<std::string> ids;
    if (value != nullptr) {
      // The scope is looked up as decimal text, 2 as "2". A scope the fixture does not list gives
      // an empty collection.
      auto list = value->find(std::to_string(scope));
      if (list != value->end()) ids = Ids(*list);
    }
    return Out(out, MakeElementCollection(model_, std::move(ids)));
  });
}

// "PointX" and "PointY" read the coordinates of the connector's points.
HRESULT ElementObject::PointCoordinate(REFIID iid, const char* key, long index, long* out) {
  return Guard(iid, [&] {
    // Honours a failure named for "PointX" or "PointY" itself; PointsOf then does the same for
    // "Points". With points [[10,20],[30,40]], position 2 gives 30 for "PointX" and 40 for
    // "PointY".
    Value(key);
    const PointList points = PointsOf("Points");
    const auto& [x, y] = points[Position(index, points.size())];
    return OutValue(out, std::string(key) == "PointY" ? y : x);
  });
}

// ---------------------------------------------------------------------------

ModelState::ModelState(std::shared_ptr<const ModelFixture> fixture)
    : fixture_(std::move(fixture)), loaded_(fixture_->loaded) {}

// Takes no lock: the caller must hold lock_, which is not recursive, and must keep holding it
// while it uses the pointer, since live_ does not keep objects alive.
ElementObject* ModelState::Find(const std::string& id) {
  auto found = live_.find(id);
  return found == live_.end() ? nullptr : found->second;
}

// Gives one object per element for as long as somebody holds it, so clients can compare elements
// by identity. The lock covers both the search and the making, or two threads could each create an
// object for the same id.
IJYLModelObjectPtr ModelState::ModelObject(const std::string& id) {
  const ElementEntry* entry = fixture_->Find(id);
  if (entry == nullptr) throw ServerError(E_FAIL, "The model has no element " + id);
  std::lock_guard<std::mutex> hold(lock_);
  // A live object whose last reference just went is left to its end.
  ElementObject* live = Find(id);
  // TryAddRef has already taken the reference, so the smart pointer is told not to add another. If
  // it fails, the old object is on its way out and a new one takes its place in live_ below.
  if (live != nullptr && live->TryAddRef()) return IJYLModelObjectPtr(static_cast<IJYLModelObject*>(live), false);
  IJYLModelObjectPtr created = Make<IJYLModelObject, ElementObject>(shared_from_this(), *entry);
  live_[id] = static_cast<ElementObject*>(created.GetInterfacePtr());
  return created;
}

IDispatchPtr ModelState::Element(const std::string& id) {
  IDispatchPtr element;
  // The temporary pointer from ModelObject is released at the end of this statement; the IDispatch
  // obtained counts on the same element and keeps it alive.
  const HRESULT hr = ModelObject(id)->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&element));
  if (FAILED(hr)) throw ServerError(hr, "The element " + id + " answers no element interface");
  return element;
}

IJYLModelDocumentPtr ModelState::Document() { return Make<IJYLModelDocument, DocumentObject>(shared_from_this()); }

bool ModelState::loaded() const {
  std::lock_guard<std::mutex> hold(lock_);
  return loaded_;
}

void ModelState::Load() {
  std::lock_guard<std::mutex> hold(lock_);
  loaded_ = true;
}

void ModelState::CheckFailure(const std::string& operation) const {
  auto failure = fixture_->failures.find(operation);
  if (failure != fixture_->failures.end())
    throw ServerError(failure->second, "The model server refuses " + operation + " for " + fixture_->path);
}

void ModelState::Forget(const std::string& id, const ElementObject* object) {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = live_.find(id);
  // The comparison matters when an element is asked for again while its old object is ending:
  // ModelObject has then put a new object under the id, and the old one must not remove it.
  if (found != live_.end() && found->second == object) live_.erase(found);
}

// Opens of the same file share one ModelState, and with it the element objects and the loaded
// flag, for as long as somebody holds it. The table keeps weak pointers, so after the last holder
// is gone the next open reads the file again.
ModelRef OpenModelState(const std::string& path) {
  static std::mutex lock;
  static std::map<std::string, std::weak_ptr<ModelState>> open;
  std::error_code error;
  // Brings different spellings of a path to one key, so "a/../m.json" and "m.json" share a model
  // if a is a plain directory. If the path cannot be resolved, it is used as given.
  std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
  const std::string key = error ? path : full.string();
  // Held while the file is read too, so two opens at once do not load it twice. When loading
  // throws, the entry left behind is an expired pointer and the next open tries again.
  std::lock_guard<std::mutex> hold(lock);
  if (ModelRef model = open[key].lock()) return model;
  auto model = std::make_shared<ModelState>(LoadModelFixture(key));
  open[key] = model;
  return model;
}

// Works from whichever interface of an element the caller holds, since tear-offs pass the query on
// to their element. A null or foreign object gives nullptr and leaves *model untouched.
const ElementEntry* EntryOf(IUnknown* object, ModelRef* model) {
  if (object == nullptr) return nullptr;
  IJYLModelObject* self = nullptr;
  if (FAILED(object->QueryInterface(kElementSelfIid, reinterpret_cast<void**>(&self))) || self == nullptr)
    return nullptr;
  auto* element = static_cast<ElementObject*>(self);
  if (model != nullptr) *model = element->model();
  const ElementEntry* entry = &element->entry();
  self->Release();  // the model keeps the entry for as long as the caller's object lives
  return entry;
}

IJYLElementCollectionPtr MakeElementCollection(const ModelRef& model, std::vector<std::string> ids) {
  return Make<IJYLElementCollection, ElementCollection>(model, std::move(ids));
}

}  // namespace vorm::modelserver
