// Routers: each binds one registered member of a type (a property, a
// relationship, a picture format, a locator, a method) to the code that
// serves it. FRWTypeRegistration (registration.h) makes them from the
// member functions of a type class T; the artifact adapters find them by id
// and call them with the internal object the request concerns, which the
// router converts to T. A router is only called with objects of its type or
// of types derived from it; another object raises E_INVALIDARG.
//
// Signatures of the member functions an adapter registers:
//   property getter         HRESULT T::Get(VARIANT* value)   (value starts empty)
//   property setter         HRESULT T::Put(const VARIANT& value)
//   collection getter       bool T::Get(FRWArtifactAdapterCollection* result)
//   parameterized getter    bool T::Get(FRWArtifactAdapterCollection* result,
//                                       IRelatedArtifactFilter* filter, long value)
//   single getter           bool T::Get(FRWInternalObjectReference& result, FRWArguments& arguments)
//   relationship setter     void T::Set(FRWInternalObject* target, long value)
//   picture renderer        _bstr_t T::Render(const _bstr_t& target, const _bstr_t& arguments)
//                        or void T::Render(_bstr_t& result, const _bstr_t& target, const _bstr_t& arguments)
// Locators are plain functions:
//   absolute                bool Locate(FRWArguments& arguments, FRWInternalObjectReference& result)
//   relative                bool Locate(FRWInternalObject* context, FRWArguments& arguments,
//                                       FRWInternalObjectReference& result)
//   argument check          bool Check(FRWArguments& arguments)
#pragma once

#include <string>
#include <typeinfo>

#include "adapters/framework/arguments.h"
#include "adapters/framework/internalobject.h"

// The object as T, for a router of T. An object of T itself, as nearly
// every one is, needs no search of its class's bases.
template <class T>
T* FRWRouterTarget(FRWInternalObject* object) {
  if (object != nullptr && typeid(*object) == typeid(T)) return static_cast<T*>(object);
  T* target = dynamic_cast<T*>(object);
  if (!target) _com_issue_error(E_INVALIDARG);
  return target;
}

class FRWPropertyRouter {
 public:
  virtual ~FRWPropertyRouter() = default;
  virtual bool IsWritable() { return false; }
  virtual void Put(const VARIANT& value, FRWInternalObject* object) {}
  virtual bool IsReadable() = 0;
  virtual HRESULT Get(VARIANT* value, FRWInternalObject* object) = 0;
  // The UTF-8 text Get would make its BSTR of, for a property read as
  // text; false when it has none (Get gives the value).
  virtual bool GetText(std::string& text, FRWInternalObject* object) { return false; }
};

template <class T>
class COverriddenPropertyRouter : public FRWPropertyRouter {
 public:
  using Getter = HRESULT (T::*)(VARIANT* value);
  using Setter = HRESULT (T::*)(const VARIANT& value);
  // The text Getter makes its BSTR of; false when it has none for the object.
  using TextGetter = bool (T::*)(std::string& text);
  COverriddenPropertyRouter(Getter getter, Setter setter, TextGetter text = nullptr)
      : getter_(getter), setter_(setter), text_(text) {}

  bool IsWritable() override { return setter_ != nullptr; }
  void Put(const VARIANT& value, FRWInternalObject* object) override {
    if (setter_) (FRWRouterTarget<T>(object)->*setter_)(value);
  }
  bool IsReadable() override { return getter_ != nullptr; }
  HRESULT Get(VARIANT* value, FRWInternalObject* object) override {
    return getter_ ? (FRWRouterTarget<T>(object)->*getter_)(value) : S_FALSE;
  }
  bool GetText(std::string& text, FRWInternalObject* object) override {
    return text_ && (FRWRouterTarget<T>(object)->*text_)(text);
  }

 private:
  Getter getter_;
  Setter setter_;
  TextGetter text_;
};

class FRWRelatedArtifactRouter {
 public:
  virtual ~FRWRelatedArtifactRouter() = default;
  virtual bool GetRelated(FRWInternalObject* object, FRWArtifactAdapterCollection* collection,
                          IRelatedArtifactFilter* filter, long value) = 0;
  virtual bool GetSingle(FRWInternalObject* object, FRWInternalObjectReference& result, FRWArguments& arguments) = 0;
  virtual void SetRelated(FRWInternalObject* object, FRWInternalObject* target, long value) {}
  virtual bool HasCollectionGetter() = 0;
  virtual bool HasParameterizedGetter() = 0;
  virtual bool IsSettable() = 0;

  // Other names of the same operations.
  bool GetRelatedArtifacts(FRWInternalObject* object, FRWArtifactAdapterCollection* collection,
                           IRelatedArtifactFilter* filter, long value) {
    return GetRelated(object, collection, filter, value);
  }
  bool GetRelatedArtifact(FRWInternalObject* object, FRWInternalObjectReference& result, FRWArguments& arguments) {
    return GetSingle(object, result, arguments);
  }
  void SetRelatedArtifact(FRWInternalObject* object, FRWInternalObject* target, long value) {
    SetRelated(object, target, value);
  }
  bool HasGetterWithArguments() { return HasParameterizedGetter(); }
  bool HasSingleAccess() { return IsSettable(); }
};

template <class T>
class FRWRelatedArtifactMethodRouter : public FRWRelatedArtifactRouter {
 public:
  using CollectionGetter = bool (T::*)(FRWArtifactAdapterCollection* result);
  using ParameterizedGetter = bool (T::*)(FRWArtifactAdapterCollection* result, IRelatedArtifactFilter* filter,
                                          long value);
  using SingleGetter = bool (T::*)(FRWInternalObjectReference& result, FRWArguments& arguments);
  using Setter = void (T::*)(FRWInternalObject* target, long value);

  FRWRelatedArtifactMethodRouter(CollectionGetter collection, ParameterizedGetter parameterized, SingleGetter single,
                                 Setter setter)
      : collection_(collection), parameterized_(parameterized), single_(single), setter_(setter) {}

  bool GetRelated(FRWInternalObject* object, FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter,
                  long value) override {
    if (parameterized_) return (FRWRouterTarget<T>(object)->*parameterized_)(collection, filter, value);
    if (collection_) return (FRWRouterTarget<T>(object)->*collection_)(collection);
    return false;
  }
  bool GetSingle(FRWInternalObject* object, FRWInternalObjectReference& result, FRWArguments& arguments) override {
    return single_ ? (FRWRouterTarget<T>(object)->*single_)(result, arguments) : false;
  }
  void SetRelated(FRWInternalObject* object, FRWInternalObject* target, long value) override {
    if (setter_) (FRWRouterTarget<T>(object)->*setter_)(target, value);
  }
  bool HasCollectionGetter() override { return collection_ != nullptr; }
  bool HasParameterizedGetter() override { return parameterized_ != nullptr; }
  bool IsSettable() override { return single_ != nullptr && setter_ != nullptr; }

 private:
  CollectionGetter collection_;
  ParameterizedGetter parameterized_;
  SingleGetter single_;
  Setter setter_;
};

class FRWGraphicsRouter {
 public:
  virtual ~FRWGraphicsRouter() = default;
  virtual _bstr_t Render(const _bstr_t& target, const _bstr_t& arguments, FRWInternalObject* object) = 0;
  _bstr_t GetGraphic(const _bstr_t& target, const _bstr_t& arguments, FRWInternalObject* object) {
    return Render(target, arguments, object);
  }
};

template <class T>
class FRWGraphicsMethodRouter : public FRWGraphicsRouter {
 public:
  using Renderer = _bstr_t (T::*)(const _bstr_t& target, const _bstr_t& arguments);
  using FillingRenderer = void (T::*)(_bstr_t& result, const _bstr_t& target, const _bstr_t& arguments);
  explicit FRWGraphicsMethodRouter(Renderer render) : render_(render) {}
  explicit FRWGraphicsMethodRouter(FillingRenderer fill) : fill_(fill) {}

  _bstr_t Render(const _bstr_t& target, const _bstr_t& arguments, FRWInternalObject* object) override {
    T* t = FRWRouterTarget<T>(object);
    if (render_) return (t->*render_)(_bstr_t(target), _bstr_t(arguments));
    _bstr_t result;
    if (fill_) (t->*fill_)(result, _bstr_t(target), _bstr_t(arguments));
    return result;
  }

 private:
  Renderer render_ = nullptr;
  FillingRenderer fill_ = nullptr;
};

using FRWAbsoluteLocator = bool (*)(FRWArguments& arguments, FRWInternalObjectReference& result);
using FRWRelativeLocator = bool (*)(FRWInternalObject* context, FRWArguments& arguments,
                                    FRWInternalObjectReference& result);
using FRWLocatorArgumentCheck = bool (*)(FRWArguments& arguments);

class FRWLocatorRouter {
 public:
  virtual ~FRWLocatorRouter() = default;
  virtual bool IsAbsolute() = 0;
  virtual bool IsRelative() = 0;
  virtual bool LocateAbsolute(FRWArguments& arguments, FRWInternalObjectReference& result) = 0;
  virtual bool LocateRelative(FRWInternalObject* context, FRWArguments& arguments,
                              FRWInternalObjectReference& result) = 0;

  FRWLocatorArgumentCheck GetArgumentCheck() const { return check_; }
  void SetArgumentCheck(FRWLocatorArgumentCheck check) { check_ = check; }

 private:
  FRWLocatorArgumentCheck check_ = nullptr;
};

class FRWAbsoluteLocatorMethodRouter : public FRWLocatorRouter {
 public:
  explicit FRWAbsoluteLocatorMethodRouter(FRWAbsoluteLocator locate) : locate_(locate) {}
  bool IsAbsolute() override { return true; }
  bool IsRelative() override { return false; }
  bool LocateAbsolute(FRWArguments& arguments, FRWInternalObjectReference& result) override {
    return locate_(arguments, result);
  }
  bool LocateRelative(FRWInternalObject*, FRWArguments&, FRWInternalObjectReference&) override { return false; }

 private:
  FRWAbsoluteLocator locate_;
};

class FRWRelativeLocatorMethodRouter : public FRWLocatorRouter {
 public:
  explicit FRWRelativeLocatorMethodRouter(FRWRelativeLocator locate) : locate_(locate) {}
  bool IsAbsolute() override { return false; }
  bool IsRelative() override { return true; }
  bool LocateAbsolute(FRWArguments&, FRWInternalObjectReference&) override { return false; }
  bool LocateRelative(FRWInternalObject* context, FRWArguments& arguments,
                      FRWInternalObjectReference& result) override {
    return locate_(context, arguments, result);
  }

 private:
  FRWRelativeLocator locate_;
};

// A method of a type, called by IArtifactAdapter::InvokeMethod. No
// registration member makes one; an adapter stores its own with
// FRWInternalObjectType::SetMethodRouter. An object result is written into
// `result` as the reference (the framework hands the core its artifact).
class FRWMethodRouter {
 public:
  virtual ~FRWMethodRouter() = default;
  virtual void Invoke(FRWArguments& arguments, FRWInternalObjectReference& result, VARIANT* value,
                      FRWInternalObject* object) = 0;
};
