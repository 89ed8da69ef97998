// Interface questions shared by the adapter's calls into the model server.
#include "adapters/modelserver/slotcall.h"

namespace zeltpask {

IUnknownPtr QueryOptional(IUnknown* object, REFIID iid) {
  if (object == nullptr) return nullptr;
  IUnknown* answer = nullptr;
  const HRESULT hr = object->QueryInterface(iid, reinterpret_cast<void**>(&answer));
  if (hr == E_NOINTERFACE) return nullptr;
  if (FAILED(hr)) _com_issue_error(hr);
  return IUnknownPtr(answer, false);
}

bool SameObject(IUnknown* a, IUnknown* b) {
  const IUnknownPtr left = QueryOptional(a, IUnknown::iid);
  const IUnknownPtr right = QueryOptional(b, IUnknown::iid);
  return left && left.GetInterfacePtr() == right.GetInterfacePtr();
}

}  // namespace zeltpask
