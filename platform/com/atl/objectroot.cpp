#include "platform/com/atl/objectroot.h"

namespace vorm::atl {

HRESULT ObjectRoot::QueryThroughTable(void* object, const InterfaceEntry* table, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!table || !table[0].cast) return E_NOINTERFACE;
  if (riid == IUnknown::iid) {
    IUnknown* identity = table[0].cast(object);
    identity->AddRef();
    *out = identity;
    return S_OK;
  }
  for (const InterfaceEntry* e = table; e->cast || e->query; ++e) {
    if (!e->iid) {
      // A chain: answers what it can, else the search goes on.
      if (e->query(object, riid, out) == S_OK) return S_OK;
      *out = nullptr;
      continue;
    }
    if (*e->iid != riid) continue;
    if (e->cast) {
      // Every interface starts with IUnknown's slots; AddRef reaches the
      // object's own count, or the outer object's when it is aggregated.
      IUnknown* p = e->cast(object);
      p->AddRef();
      *out = p;
      return S_OK;
    }
    HRESULT hr = e->query(object, riid, out);
    if (hr == S_OK) return S_OK;
    *out = nullptr;
    // A row named this interface and refused it: the object does not have it.
    return FAILED(hr) ? hr : E_NOINTERFACE;
  }
  return E_NOINTERFACE;
}

IUnknown* ObjectRoot::IdentityThroughTable(void* object, const InterfaceEntry* table) {
  if (!table || !table[0].cast) return nullptr;
  return table[0].cast(object);
}

}  // namespace vorm::atl
