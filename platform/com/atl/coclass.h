// CoClass<T, &CLSID_X>: what makes T a creatable class of a module: its
// class identifier, its creator and class-object creator (for the object
// map) and its error reporting.
//
// A class is not aggregatable and gets an ordinary class factory unless it
// says otherwise inside its body:
//   VORM_DECLARE_AGGREGATABLE(T)            alone or inside an outer object
//   VORM_DECLARE_CLASSFACTORY_SINGLETON(T)  one object for every CreateInstance
#pragma once

#include <string>

#include "platform/com/atl/classfactory.h"
#include "platform/com/atl/error.h"
#include "platform/com/atl/object.h"

namespace vorm::atl {

template <class T, const CLSID* Clsid>
class CoClass {
 public:
  static const CLSID& ObjectClsid() { return *Clsid; }

  static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) {
    return CreateObject<T>(outer, riid, object);
  }
  static HRESULT CreateClassObject(Module& module, CreatorFunction creator, IUnknown** classObject) {
    return ClassFactory::Create(module, creator, classObject);
  }

  // Reports a failure of a method of `iid` (see ReportError) and returns hr.
  static HRESULT Error(const std::string& description, REFIID iid = GUID_NULL, HRESULT hr = 0) {
    return ReportError(*Clsid, description, iid, hr);
  }
  static HRESULT Error(const std::string& description, HRESULT hr) {
    return ReportError(*Clsid, description, GUID_NULL, hr);
  }
};

}  // namespace vorm::atl

#define VORM_DECLARE_AGGREGATABLE(T)                                           \
  static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) { \
    return ::vorm::atl::CreateAggregatableObject<T>(outer, riid, object);      \
  }

#define VORM_DECLARE_CLASSFACTORY_SINGLETON(T)                                                        \
  static HRESULT CreateClassObject(::vorm::atl::Module& module, ::vorm::atl::CreatorFunction creator, \
                                   IUnknown** classObject) {                                          \
    return ::vorm::atl::SingletonClassFactory<T>::Create(module, creator, classObject);               \
  }
