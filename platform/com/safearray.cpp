// SAFEARRAY: a descriptor with the bounds of each dimension and a block of
// elements.
//
// Layout, as Automation keeps it: the descriptor's bounds are stored in
// reverse (rgsabound[0] is the last dimension), while an index vector lists
// the dimensions in order (indices[0] is dimension 1). Elements lie with
// dimension 1 varying fastest, so SafeArrayRedim, which changes the last
// dimension, only adds or drops elements at the end. The element type is
// kept in the four bytes before the descriptor (FADF_HAVEVARTYPE).
//
// Elements are copied in and out: SafeArrayPutElement copies a BSTR,
// AddRefs an interface and copies a VARIANT (releasing what the element held);
// SafeArrayGetElement hands out a copy the caller frees, writing its out
// parameter without freeing what was in it.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/com/interfaces.h"
#include "platform/com/variant_internal.h"

namespace {

constexpr std::size_t kPrefix = 16;  // keeps the descriptor aligned

// A size of 0 marks a type that arrays cannot hold; Allocate refuses it.
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
      return 8;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_DISPATCH:
      return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_UNKNOWN:
      return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_VARIANT:
      return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
      return FADF_HAVEVARTYPE;
  }
}

// The bounds through a pointer: the descriptor holds cDims of them, more
// than its declared one.
SAFEARRAYBOUND* Bounds(SAFEARRAY* sa) { return sa->rgsabound; }

// The start of the allocation that holds the descriptor. Only this address may go to free, not the
// descriptor's own.
unsigned char* Block(SAFEARRAY* sa) { return reinterpret_cast<unsigned char*>(sa) - kPrefix; }

VARTYPE StoredType(SAFEARRAY* sa) {
  VARTYPE vt;
  std::memcpy(&vt, reinterpret_cast<unsigned char*>(sa) - sizeof(DWORD), sizeof vt);
  return vt;
}

// The element kind: from the stored type, else from the feature flags.
VARTYPE KindOf(SAFEARRAY* sa) {
  if (sa->fFeatures & FADF_HAVEVARTYPE) return StoredType(sa);
  if (sa->fFeatures & FADF_BSTR) return VT_BSTR;
  if (sa->fFeatures & FADF_VARIANT) return VT_VARIANT;
  if (sa->fFeatures & FADF_DISPATCH) return VT_DISPATCH;
  if (sa->fFeatures & FADF_UNKNOWN) return VT_UNKNOWN;
  return VT_EMPTY;
}

// One dimension without elements makes the whole count 0. The product is not checked here, because
// Allocate and SafeArrayRedim refuse sizes that would overflow.
std::size_t CellCount(SAFEARRAY* sa) {
  std::size_t cells = 1;
  for (USHORT i = 0; i < sa->cDims; ++i) cells *= Bounds(sa)[i].cElements;
  return cells;
}

unsigned char* Cell(SAFEARRAY* sa, std::size_t index) {
  return static_cast<unsigned char*>(sa->pvData) + index * sa->cbElements;
}

// Releases the cells from `from` up to but not including `to`. Plain numbers own nothing and are
// just zeroed.
void ReleaseCells(SAFEARRAY* sa, std::size_t from, std::size_t to) {
  const VARTYPE kind = KindOf(sa);
  for (std::size_t i = from; i < to; ++i) {
    unsigned char* cell = Cell(sa, i);
    switch (kind) {
      case VT_BSTR: {
        BSTR s;
        std::memcpy(&s, cell, sizeof s);
        SysFreeString(s);
        break;
      }
      case VT_DISPATCH:
      case VT_UNKNOWN: {
        IUnknown* p;
        std::memcpy(&p, cell, sizeof p);
        if (p) p->Release();
        break;
      }
      case VT_VARIANT:
        VariantClear(reinterpret_cast<VARIANT*>(cell));
        break;
      default:
        break;
    }
  }
  // Zeroed cells count as empty (null BSTR, null interface, VT_EMPTY), so a second release of them
  // does nothing. The test also skips arrays whose pvData is null.
  if (to > from) std::memset(Cell(sa, from), 0, (to - from) * sa->cbElements);
}

// Turns an index vector into a cell number, dimension 1 first. With 3 elements from 1 and 4
// elements from 0, indices {2, 3} give 1 * 1 + 3 * 3 = cell 10. The null check on the array also
// serves the element functions that call this.
HRESULT Offset(SAFEARRAY* sa, const LONG* indices, std::size_t& offset) {
  if (!sa || !indices) return E_INVALIDARG;
  offset = 0;
  std::size_t stride = 1;
  for (USHORT i = 0; i < sa->cDims; ++i) {
    const SAFEARRAYBOUND& b = Bounds(sa)[sa->cDims - 1 - i];
    // Worked out in 64 bits: index 2147483647 with lower bound -1 is 2147483648, which a LONG
    // cannot hold.
    const long long relative = static_cast<long long>(indices[i]) - b.lLbound;
    if (relative < 0 || relative >= static_cast<long long>(b.cElements)) return DISP_E_BADINDEX;
    offset += static_cast<std::size_t>(relative) * stride;
    stride *= b.cElements;
  }
  return S_OK;
}

// Copies the element `from` into the uninitialised `to`.
HRESULT CopyCell(VARTYPE kind, ULONG size, const unsigned char* from, unsigned char* to) {
  switch (kind) {
    case VT_BSTR: {
      BSTR source, copy;
      std::memcpy(&source, from, sizeof source);
      HRESULT hr = vorm::com::CopyBstr(source, &copy);
      if (FAILED(hr)) return hr;
      std::memcpy(to, &copy, sizeof copy);
      return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IUnknown* p;
      std::memcpy(&p, from, sizeof p);
      if (p) p->AddRef();
      std::memcpy(to, &p, sizeof p);
      return S_OK;
    }
    case VT_VARIANT: {
      auto* dest = reinterpret_cast<VARIANT*>(to);
      // VariantCopy clears its destination first, so the raw memory must become a valid empty
      // VARIANT before the call.
      VariantInit(dest);
      return VariantCopy(dest, reinterpret_cast<const VARIANT*>(from));
    }
    default:
      std::memcpy(to, from, size);
      return S_OK;
  }
}

// Makes two blocks, one for prefix and descriptor and one for the elements. An unsupported type,
// no dimensions, an overflowing size and a lack of memory all give null.
SAFEARRAY* Allocate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
  const ULONG size = ElementSize(vt);
  if (!bounds || dims == 0 || dims > std::numeric_limits<USHORT>::max() || size == 0) return nullptr;
  std::size_t cells = 1;
  for (UINT i = 0; i < dims; ++i) {
    // Dividing the limit keeps the test itself from overflowing, and checking cElements first
    // keeps a zero out of the division.
    if (bounds[i].cElements && cells > std::numeric_limits<std::size_t>::max() / size / bounds[i].cElements)
      return nullptr;
    cells *= bounds[i].cElements;
  }
  // SAFEARRAY already declares one bound, so three dimensions need room for two more.
  const std::size_t descriptor = sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<unsigned char*>(std::calloc(1, kPrefix + descriptor));
  if (!block) return nullptr;
  auto* sa = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
  // The type goes to bytes 12 and 13 of the 16-byte prefix, the place StoredType reads.
  std::memcpy(block + kPrefix - sizeof(DWORD), &vt, sizeof vt);
  sa->cDims = static_cast<USHORT>(dims);
  sa->fFeatures = FeaturesOf(vt);
  sa->cbElements = size;
  sa->cLocks = 0;
  // The caller lists dimension 1 first. With three dimensions, bounds[0] lands in rgsabound[2].
  for (UINT i = 0; i < dims; ++i) Bounds(sa)[dims - 1 - i] = bounds[i];
  sa->pvData = nullptr;
  if (cells) {
    // The memory must start zeroed: SafeArrayPutElement and ReleaseCells treat whatever a cell
    // holds as an element to release. An array without cells keeps pvData null.
    sa->pvData = std::calloc(cells, size);
    if (!sa->pvData) {
      std::free(block);
      return nullptr;
    }
  }
  return sa;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds) { return Allocate(vt, dims, bounds); }

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
  // The count comes first in SAFEARRAYBOUND, the reverse of the parameter order.
  SAFEARRAYBOUND bound = {elements, lowerBound};
  return Allocate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* sa) {
  if (!sa) return S_OK;
  // Checked before anything is freed, because a lock means that someone may still hold a pointer
  // to the data.
  if (sa->cLocks) return DISP_E_ARRAYISLOCKED;
  if (sa->pvData) ReleaseCells(sa, 0, CellCount(sa));
  std::free(sa->pvData);
  std::free(Block(sa));
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* sa, SAFEARRAY** copy) {
  if (!copy) return E_INVALIDARG;
  *copy = nullptr;
  if (!sa) return S_OK;
  const VARTYPE kind = KindOf(sa);
  std::vector<SAFEARRAYBOUND> bounds(sa->cDims);
  // Turned back into dimension order, since Allocate reverses the bounds again. Both arrays then
  // share one layout, and cell i copies straight to cell i.
  for (USHORT i = 0; i < sa->cDims; ++i) bounds[i] = Bounds(sa)[sa->cDims - 1 - i];
  SAFEARRAY* result = Allocate(kind, sa->cDims, bounds.data());
  if (!result) return E_OUTOFMEMORY;
  const std::size_t cells = CellCount(sa);
  for (std::size_t i = 0; i < cells; ++i) {
    HRESULT hr = CopyCell(kind, sa->cbElements, Cell(sa, i), Cell(result, i));
    if (FAILED(hr)) {
      // Cells not yet reached are still zero, so destroying the half-filled copy releases only
      // what was copied into it.
      SafeArrayDestroy(result);
      return hr;
    }
  }
  *copy = result;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* sa) { return sa ? sa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* sa) { return sa ? sa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* sa, VARTYPE* vt) {
  if (!sa || !vt) return E_INVALIDARG;
  const VARTYPE kind = KindOf(sa);
  // VT_EMPTY is KindOf's answer for an array with neither a stored type nor a telling flag.
  if (kind == VT_EMPTY) return E_INVALIDARG;
  *vt = kind;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* sa, UINT dim, LONG* lower) {
  if (!sa || !lower) return E_INVALIDARG;
  // Dimensions count from 1. In a two-dimensional array, dimension 1 is rgsabound[1] and dimension
  // 2 is rgsabound[0].
  if (dim < 1 || dim > sa->cDims) return DISP_E_BADINDEX;
  *lower = Bounds(sa)[sa->cDims - dim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* sa, UINT dim, LONG* upper) {
  if (!sa || !upper) return E_INVALIDARG;
  if (dim < 1 || dim > sa->cDims) return DISP_E_BADINDEX;
  // Five elements from lower bound 1 give an upper bound of 5. An empty dimension from 0 gives -1,
  // one below its lower bound.
  const SAFEARRAYBOUND& b = Bounds(sa)[sa->cDims - dim];
  *upper = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

// Hands out the address of the cell itself, without a copy or a lock. A later SafeArrayRedim or
// SafeArrayDestroy can make it invalid.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* sa, LONG* indices, void** element) {
  if (!element) return E_INVALIDARG;
  std::size_t offset;
  HRESULT hr = Offset(sa, indices, offset);
  if (FAILED(hr)) return hr;
  *element = Cell(sa, offset);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* sa, LONG* indices, void* value) {
  if (!value) return E_INVALIDARG;
  std::size_t offset;
  HRESULT hr = Offset(sa, indices, offset);
  if (FAILED(hr)) return hr;
  SafeArrayLock(sa);
  hr = CopyCell(KindOf(sa), sa->cbElements, Cell(sa, offset), static_cast<unsigned char*>(value));
  SafeArrayUnlock(sa);
  return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* sa, LONG* indices, void* value) {
  std::size_t offset;
  HRESULT hr = Offset(sa, indices, offset);
  if (FAILED(hr)) return hr;
  unsigned char* cell = Cell(sa, offset);
  const VARTYPE kind = KindOf(sa);
  // BSTRs and interfaces are passed as themselves, everything else by address.
  if (!value && kind != VT_BSTR && kind != VT_DISPATCH && kind != VT_UNKNOWN) return E_INVALIDARG;
  // Releasing the old element can run foreign code. While the lock is held, SafeArrayRedim and
  // SafeArrayDestroy refuse, so the cell stays where it is.
  SafeArrayLock(sa);
  switch (kind) {
    case VT_BSTR: {
      BSTR copy, old;
      // The copy is made before the old string is freed: a failed copy leaves the element
      // unchanged, and storing the element's own string works.
      hr = vorm::com::CopyBstr(static_cast<BSTR>(value), &copy);
      if (SUCCEEDED(hr)) {
        std::memcpy(&old, cell, sizeof old);
        std::memcpy(cell, &copy, sizeof copy);
        SysFreeString(old);
      }
      break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      auto* fresh = static_cast<IUnknown*>(value);
      IUnknown* old;
      // AddRef comes before the old Release, so that storing the same object again cannot drop its
      // last reference.
      if (fresh) fresh->AddRef();
      std::memcpy(&old, cell, sizeof old);
      std::memcpy(cell, &fresh, sizeof fresh);
      if (old) old->Release();
      break;
    }
    case VT_VARIANT:
      hr = VariantCopy(reinterpret_cast<VARIANT*>(cell), static_cast<const VARIANT*>(value));
      break;
    default:
      std::memcpy(cell, value, sa->cbElements);
      break;
  }
  SafeArrayUnlock(sa);
  return hr;
}

// A lock is a plain count that stops resizing and destroying. It does not keep other threads out
// or prevent reads and writes of elements.
HRESULT SafeArrayLock(SAFEARRAY* sa) {
  if (!sa) return E_INVALIDARG;
  ++sa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* sa) {
  if (!sa) return E_INVALIDARG;
  // Refused at zero, where the count would otherwise wrap and leave the array locked.
  if (sa->cLocks == 0) return E_UNEXPECTED;
  --sa->cLocks;
  return S_OK;
}

// The array stays locked until SafeArrayUnaccessData, which keeps the pointer valid meanwhile. An
// array without cells gives a null pointer and S_OK.
HRESULT SafeArrayAccessData(SAFEARRAY* sa, void** data) {
  if (!sa || !data) return E_INVALIDARG;
  SafeArrayLock(sa);
  *data = sa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* sa) { return SafeArrayUnlock(sa); }

HRESULT SafeArrayRedim(SAFEARRAY* sa, SAFEARRAYBOUND* lastDimBound) {
  if (!sa || !lastDimBound) return E_INVALIDARG;
  if (sa->cLocks) return DISP_E_ARRAYISLOCKED;
  const std::size_t oldCells = CellCount(sa);
  // Starts at 1 because rgsabound[0] is the last dimension, the one being replaced. Going from 3 x
  // 4 to 3 x 6, others is 3 and the cells grow from 12 to 18.
  std::size_t others = 1;
  for (USHORT i = 1; i < sa->cDims; ++i) others *= Bounds(sa)[i].cElements;
  const std::size_t newCount = lastDimBound->cElements;
  if (newCount && others > std::numeric_limits<std::size_t>::max() / sa->cbElements / newCount)
    return E_OUTOFMEMORY;
  const std::size_t newCells = others * newCount;
  // Must come before the realloc, which would cut these cells off with their strings and
  // references unreleased.
  if (newCells < oldCells) ReleaseCells(sa, newCells, oldCells);
  // Freed explicitly, because what realloc does with a size of 0 depends on the implementation.
  if (newCells == 0) {
    std::free(sa->pvData);
    sa->pvData = nullptr;
  } else if (newCells != oldCells) {
    void* data = std::realloc(sa->pvData, newCells * sa->cbElements);
    if (!data) {
      // A failed realloc leaves the old block intact and the bounds are not yet changed, so the
      // array stays as it was.
      if (newCells > oldCells) return E_OUTOFMEMORY;
      data = sa->pvData;  // a shrink that could not move keeps the larger block
    }
    sa->pvData = data;
    // Added memory has undefined content and must be zeroed to count as empty elements, here cells
    // 12 to 17 of the 3 x 6 case.
    if (newCells > oldCells) std::memset(Cell(sa, oldCells), 0, (newCells - oldCells) * sa->cbElements);
  }
  // Written last, once nothing can fail. It also runs when the count is unchanged, so a new lower
  // bound alone renumbers the existing elements.
  Bounds(sa)[0] = *lastDimBound;
  return S_OK;
}
