// The objects of the file-system object's server, made by each other: the
// file-system object hands out folders and files, they hand out the drive,
// parent folders, collections and text streams. Each maker answers a new
// reference (or the failure of making it).
#pragma once

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/com/atl/comptr.h"
#include "platform/com/atl/object.h"
#include "platform/com/comdef.h"
#include "platform/tools/scripting/scripting_interfaces.h"

namespace vorm::scripting {

// Objects for absolute paths that were found to be a folder or a file.
HRESULT MakeFolder(const std::string& path, Scripting::IFolder** folder);
HRESULT MakeFile(const std::string& path, Scripting::IFile** file);
HRESULT MakeDrive(Scripting::IDrive** drive);
HRESULT MakeFolderCollection(const std::string& path, Scripting::IFolderCollection** folders);
HRESULT MakeFileCollection(const std::string& path, Scripting::IFileCollection** files);
// An IEnumVARIANT over the items (each handed out as VT_DISPATCH).
HRESULT MakeEnumerator(std::vector<vorm::atl::ComPtr<IDispatch>> items, IUnknown** enumerator);
// A stream reading from the open file `fd` (taken over; closed with it).
HRESULT MakeTextStream(int fd, const std::string& path, Scripting::ITextStream** stream);

// A new object of class T (built on ObjectRoot) after T::Init(args...),
// answered as interface I.
template <class T, class I, class... A>
HRESULT CreateObjectAs(I** out, A&&... args) {
  if (!out) return E_POINTER;
  *out = nullptr;
  vorm::atl::ComObject<T>* object = nullptr;
  const HRESULT hr = vorm::atl::ComObject<T>::CreateInstance(&object);
  if (FAILED(hr)) return hr;
  // Held before Init, so that an Init that throws lets the object go.
  _com_ptr_t<I> held(static_cast<I*>(object));
  object->Init(std::forward<A>(args)...);
  *out = held.Detach();
  return S_OK;
}

// The interface that the last parameter of an operation receives.
template <class M>
struct ReceivedInterface;
template <class C, class... P>
struct ReceivedInterface<HRESULT (C::*)(P...)> {
  using type = std::remove_pointer_t<std::remove_pointer_t<std::tuple_element_t<sizeof...(P) - 1, std::tuple<P...>>>>;
};

// For late binding: the operations that hand out an object answer it as
// IDispatch through AsDispatch<&T::operation, argument types...>.
template <class T>
class DispatchObjects {
 public:
  template <auto Get, class... A>
  HRESULT AsDispatch(A... args, IDispatch** out) {
    if (!out) return E_POINTER;
    typename ReceivedInterface<decltype(Get)>::type* object = nullptr;
    const HRESULT hr = (static_cast<T*>(this)->*Get)(args..., &object);
    *out = object;
    return hr;
  }
};

}  // namespace vorm::scripting
