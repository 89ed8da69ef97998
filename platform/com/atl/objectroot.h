// The root of a COM object written with these helpers: its reference count,
// a lock for its own data, the construction hooks, the outer unknown when it
// is aggregated, and QueryInterface over a static interface table.
//
// A class lists its interfaces between VORM_BEGIN_INTERFACE_TABLE(Class) and
// VORM_END_INTERFACE_TABLE(). The first entry must be a plain interface
// (VORM_INTERFACE or VORM_INTERFACE2): it is the object's IUnknown identity.
//
//   class CPage : public vorm::atl::ObjectRoot, public IPage, public ISupportErrorInfo {
//    public:
//     VORM_BEGIN_INTERFACE_TABLE(CPage)
//       VORM_INTERFACE(IPage)
//       VORM_INTERFACE2(IDispatch, IPage)             // IDispatch through IPage
//       VORM_INTERFACE(ISupportErrorInfo)
//       VORM_INTERFACE_AGGREGATE(IMarshal::iid, marshaler_)  // asks an aggregated object
//     VORM_END_INTERFACE_TABLE()
//   };
//
// The class stays abstract; ComObject<CPage> (object.h) gives it IUnknown.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/com/interfaces.h"

namespace vorm::atl {

// One row of an interface table. A plain row has `cast`, which turns the
// object (as void*, pointing at the class named in the table) into the
// interface, seen as the IUnknown every interface starts with. A function
// row has `query`, which answers (with a counted reference) or refuses the
// request itself; with a null `iid` it is asked for every interface not found
// before it (a chain to another table). A row with neither ends the table.
struct InterfaceEntry {
  const IID* iid;
  IUnknown* (*cast)(void* object);
  HRESULT (*query)(void* object, REFIID riid, void** out);
};

class ObjectRoot {
 public:
  ObjectRoot() = default;
  ObjectRoot(const ObjectRoot&) = delete;
  ObjectRoot& operator=(const ObjectRoot&) = delete;

  // Hooks for the derived class, called by ComObject and its kin: after
  // construction (a failure destroys the object) and before destruction.
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  // The lock of the object's own data.
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

  // The outer unknown when the object is aggregated, else null.
  IUnknown* OuterUnknown() const { return outer_; }
  void SetOuterUnknown(IUnknown* outer) { outer_ = outer; }

  ULONG InternalAddRef() { return static_cast<ULONG>(++refs_); }
  ULONG InternalRelease() { return static_cast<ULONG>(--refs_); }
  // Stops AddRef/Release pairs inside FinalRelease from destroying the object twice.
  void MarkDestroying() { refs_ = kDestroying; }

  // QueryInterface through a table; `object` is the class the table names.
  static HRESULT QueryThroughTable(void* object, const InterfaceEntry* table, REFIID riid, void** out);
  // The interface of the table's first row, uncounted: the object's identity.
  static IUnknown* IdentityThroughTable(void* object, const InterfaceEntry* table);

 private:
  static constexpr long kDestroying = 1L << 30;
  std::atomic<long> refs_{0};
  IUnknown* outer_ = nullptr;
  std::recursive_mutex mutex_;
};

// Row makers, used by the table macros.
template <class T, class I>
IUnknown* CastTo(void* object) {
  return static_cast<I*>(static_cast<T*>(object));
}

template <class T, class I, class Via>
IUnknown* CastVia(void* object) {
  return static_cast<I*>(static_cast<Via*>(static_cast<T*>(object)));
}

inline IUnknown* AsUnknown(IUnknown* p) { return p; }
template <class P>
IUnknown* AsUnknown(const P& smart) {
  return smart.get();
}

// Asks the object held in `Member` (an IUnknown* or a ComPtr) for the
// interface; an empty member answers E_NOINTERFACE.
template <class T, auto Member>
HRESULT QueryAggregate(void* object, REFIID riid, void** out) {
  IUnknown* inner = AsUnknown(static_cast<T*>(object)->*Member);
  if (!inner) return E_NOINTERFACE;
  return inner->QueryInterface(riid, out);
}

// Asks the table of a base class.
template <class T, class Base>
HRESULT QueryChain(void* object, REFIID riid, void** out) {
  Base* base = static_cast<T*>(object);
  return ObjectRoot::QueryThroughTable(base, Base::InterfaceTable(), riid, out);
}

}  // namespace vorm::atl

#define VORM_BEGIN_INTERFACE_TABLE(Class)                                                          \
  using InterfaceTableClass = Class;                                                               \
  HRESULT InternalQueryInterface(REFIID riid, void** out) {                                        \
    return ::vorm::atl::ObjectRoot::QueryThroughTable(this, InterfaceTable(), riid, out);          \
  }                                                                                                \
  /* The object's identity: the outer unknown when aggregated, else its own. */                    \
  IUnknown* ControllingUnknown() {                                                                 \
    if (IUnknown* outer = this->OuterUnknown()) return outer;                                      \
    return ::vorm::atl::ObjectRoot::IdentityThroughTable(this, InterfaceTable());                  \
  }                                                                                                \
  static const ::vorm::atl::InterfaceEntry* InterfaceTable() {                                     \
    static const ::vorm::atl::InterfaceEntry entries[] = {
// The interface I, which the class derives from once.
#define VORM_INTERFACE(I) {&::uuidof<I>(), &::vorm::atl::CastTo<InterfaceTableClass, I>, nullptr},
// Interface I reached through the base Via, where I is inherited more than once.
#define VORM_INTERFACE2(I, Via) {&::uuidof<I>(), &::vorm::atl::CastVia<InterfaceTableClass, I, Via>, nullptr},
// Answers the identifier `iid` (e.g. an event dispinterface) with the interface I.
#define VORM_INTERFACE_IID(iid, I) {&(iid), &::vorm::atl::CastTo<InterfaceTableClass, I>, nullptr},
// Answers `iid` from an aggregated object held in the member `member`.
#define VORM_INTERFACE_AGGREGATE(iid, member) \
  {&(iid), nullptr, &::vorm::atl::QueryAggregate<InterfaceTableClass, &InterfaceTableClass::member>},
// Asks the interface table of the base class Base.
#define VORM_INTERFACE_CHAIN(Base) {nullptr, nullptr, &::vorm::atl::QueryChain<InterfaceTableClass, Base>},
// Answers `iid` through a function HRESULT f(void* object, REFIID, void** out).
#define VORM_INTERFACE_FUNCTION(iid, function) {&(iid), nullptr, (function)},
#define VORM_END_INTERFACE_TABLE() \
  {nullptr, nullptr, nullptr}      \
  }                                \
  ;                                \
  return entries;                  \
  }
