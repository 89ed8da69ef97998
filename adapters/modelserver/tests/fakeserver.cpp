// Test model-server objects (fakeserver.h).
#include "adapters/modelserver/tests/fakeserver.h"

#include <array>
#include <typeinfo>
#include <utility>

#include "adapters/modelserver/element.h"
#include "adapters/modelserver/serverids.h"

namespace zptest {
namespace {

// Builds COM-style objects whose calls run through a hand-made vtable into handlers chosen by a
// test. A call on an interface pointer lands in the trampoline of its slot, which finds the Face
// and its owner; slots 0 to 2 go to the owner's identity and counting methods, later ones to
// Dispatch. Dispatch looks up the handler by interface and slot. The setters are all built on On,
// and FakeWorld combines them into elements, collections and references. Release only lowers a
// count, so lifetime rests with the world.
constexpr int kSlots = 160;

// The raw bytes of the id serve as an ordered map key; the explicit length keeps zero bytes from
// cutting it short.
std::string Key(REFIID iid) {
  return std::string(reinterpret_cast<const char*>(&iid), sizeof(IID));
}

}  // namespace

namespace {

// Every slot shares one shape: the interface pointer and up to six words of
// arguments, which the handler reads as the operation declares them.
template <int N>
HRESULT Trampoline(void* self, void* a, void* b, void* c, void* d, void* e, void* f) {
  auto* face = static_cast<FakeObject::Face*>(self);
  if constexpr (N == 0) {
    return face->owner->QueryInterface(*static_cast<const IID*>(a), static_cast<void**>(b));
  } else if constexpr (N == 1) {
    return static_cast<HRESULT>(face->owner->AddRef());
  } else if constexpr (N == 2) {
    return static_cast<HRESULT>(face->owner->Release());
  } else {
    // Six words are forwarded whatever the operation takes, so a handler must read only the
    // arguments its operation declares.
    void* arguments[] = {a, b, c, d, e, f};
    return face->owner->Dispatch(face->iid, N, arguments);
  }
}

// The offset to the top and the type of the object, then the slots.
template <int... N>
std::array<void*, 2 + sizeof...(N)> MakeTable(std::integer_sequence<int, N...>) {
  // Slot n sits at index n + 2, so QueryInterface, slot 0, is the third entry.
  return {nullptr, const_cast<std::type_info*>(&typeid(FakeObject::Face)), reinterpret_cast<void*>(&Trampoline<N>)...};
}

const std::array<void*, 2 + kSlots> kTable = MakeTable(std::make_integer_sequence<int, kSlots>());

}  // namespace

// The body runs after the compiler has set its own vtable pointer, so this write wins. It skips
// the two leading entries to point at slot 0, and calls through the interface then reach the
// trampolines instead of the overrides in Face.
FakeObject::Face::Face(FakeObject* owner, REFIID iid) : owner(owner), iid(iid) {
  *reinterpret_cast<void* const**>(this) = kTable.data() + 2;
}

FakeObject::FakeObject() { Answer(IUnknown::iid); }

FakeObject& FakeObject::Answer(REFIID iid) {
  // One face per interface keeps its pointer stable across repeated calls, and holding faces by
  // unique_ptr keeps pointers valid when the vector grows.
  if (!As(iid)) faces_.push_back(std::make_unique<Face>(this, iid));
  return *this;
}

IUnknown* FakeObject::As(REFIID iid) {
  for (const auto& face : faces_)
    if (face->iid == iid) return reinterpret_cast<IUnknown*>(face.get());
  return nullptr;
}

FakeObject& FakeObject::FailQuery(REFIID iid, HRESULT hr) {
  failedQueries_[Key(iid)] = hr;
  return *this;
}

HRESULT FakeObject::QueryInterface(REFIID iid, void** out) {
  // Checked before the faces, so a set failure wins even for an interface the object answers; As
  // ignores it.
  if (const auto failed = failedQueries_.find(Key(iid)); failed != failedQueries_.end()) {
    *out = nullptr;
    return failed->second;
  }
  *out = As(iid);
  if (*out == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

FakeObject& FakeObject::On(REFIID iid, int slot, Handler handler) {
  Answer(iid);
  // Setting a slot again replaces its handler, which lets a test override a default.
  handlers_[{Key(iid), slot}] = std::move(handler);
  return *this;
}

HRESULT FakeObject::Dispatch(REFIID iid, int slot, void** arguments) {
  // Counted before the lookup, so calls to unset operations show up in Calls too.
  ++calls_[{Key(iid), slot}];
  const auto it = handlers_.find({Key(iid), slot});
  return it == handlers_.end() ? E_NOTIMPL : it->second(arguments);
}

int FakeObject::Calls(REFIID iid, int slot) const {
  const auto it = calls_.find({Key(iid), slot});
  return it == calls_.end() ? 0 : it->second;
}

FakeObject& FakeObject::Text(REFIID iid, int slot, const char16_t* text) {
  // Only the pointer is captured, so the text must outlive the handler; each call allocates a
  // fresh string for the caller.
  return On(iid, slot, [text](void** a) {
    *static_cast<BSTR*>(a[0]) = text ? SysAllocString(text) : nullptr;
    return S_OK;
  });
}

FakeObject& FakeObject::Long(REFIID iid, int slot, long value) {
  return On(iid, slot, [value](void** a) {
    *static_cast<long*>(a[0]) = value;
    return S_OK;
  });
}

FakeObject& FakeObject::Short(REFIID iid, int slot, short value) {
  return On(iid, slot, [value](void** a) {
    *static_cast<short*>(a[0]) = value;
    return S_OK;
  });
}

FakeObject& FakeObject::Real(REFIID iid, int slot, double value) {
  return On(iid, slot, [value](void** a) {
    *static_cast<double*>(a[0]) = value;
    return S_OK;
  });
}

FakeObject& FakeObject::Object(REFIID iid, int slot, IUnknown* object) {
  return On(iid, slot, [object](void** a) {
    // The caller receives a counted pointer, while the handler itself holds an uncounted one.
    if (object) object->AddRef();
    *static_cast<IUnknown**>(a[0]) = object;
    return S_OK;
  });
}

FakeObject& FakeObject::Fail(REFIID iid, int slot, HRESULT hr) {
  return On(iid, slot, [hr](void**) { return hr; });
}

FakeObject& FakeWorld::Make() {
  objects_.push_back(std::make_unique<FakeObject>());
  return *objects_.back();
}

FakeObject& FakeWorld::Element(const char16_t* kind, std::initializer_list<IID> interfaces) {
  // This reference survives the next Make, since the world's vector moves only the owning
  // pointers.
  FakeObject& kindObject = Make().Text(zeltpask::IID_Kind, zeltpask::slot::kKindName, kind);
  FakeObject& element = Make().Answer(zeltpask::IID_UMLElement);
  element.Object(zeltpask::IID_ModelObject, zeltpask::slot::kObjectKind, kindObject.As(zeltpask::IID_Kind));
  // By default an element has no container and no model.
  element.Object(zeltpask::IID_UMLElement, zeltpask::slot::kElementContainer, nullptr);
  element.Object(zeltpask::IID_UMLElement, zeltpask::slot::kElementModel, nullptr);
  for (const IID& iid : interfaces) element.Answer(iid);
  return element;
}

FakeObject& FakeWorld::Collection(std::vector<FakeObject*> items) {
  FakeObject& collection = Make();
  const long count = static_cast<long>(items.size());
  collection.Long(zeltpask::IID_ElementCollection, zeltpask::slot::kCollectionCount, count);
  // The items are copied into the handler, so count and contents stay as they were here.
  collection.On(zeltpask::IID_ElementCollection, zeltpask::slot::kCollectionItem, [items](void** a) {
    const auto index = reinterpret_cast<intptr_t>(a[0]);
    // With three items, 1 gives items[0] and 3 gives items[2]; 0 and 4 fail and leave the output
    // untouched.
    if (index < 1 || index > static_cast<intptr_t>(items.size())) return E_INVALIDARG;
    IUnknown* item = items[index - 1]->Unknown();
    item->AddRef();
    *static_cast<IUnknown**>(a[1]) = item;
    return S_OK;
  });
  return collection;
}

FakeObject& FakeWorld::Reference(long state, FakeObject* element, FakeObject* document, const char16_t* text) {
  using namespace zeltpask;
  FakeObject& reference = Make();
  reference.Long(IID_Reference, slot::kReferenceState, state).Text(IID_Reference, slot::kReferenceText, text);
  // A null document, or one that does not answer IID_ModelDocument, is reported as a successful
  // call with a null result.
  reference.Object(IID_Reference, slot::kReferenceDocument, document ? document->As(IID_ModelDocument) : nullptr);
  reference.Object(IID_Reference, slot::kReferenceElement, element ? element->Unknown() : nullptr);
  return reference;
}

}  // namespace zptest
