// The COM objects of the model server over one model fixture: a model
// state per opened model file, one element object per element (answering
// IJYLModelObject and, as tear-offs, the element interfaces of its kind),
// element, reference and point collections, references, model documents,
// kinds, units and searches.
//
// Inside the server a failure is thrown as ServerError (its text becomes
// the error information); Guard, around every method body, turns it into
// the HRESULT, and nothing escapes a COM method.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tools/modelserver/client_interfaces.h"
#include "platform/com/atl/dispatchless.h"
#include "platform/com/atl/text.h"
#include "platform/com/atl/module.h"
#include "platform/tools/modelserver/fixture.h"

namespace vorm::modelserver {

class ServerError : public std::runtime_error {
 public:
  ServerError(HRESULT hr, const std::string& text) : std::runtime_error(text), hr_(hr) {}
  HRESULT hr() const { return hr_; }

 private:
  HRESULT hr_;
};

// Error information for a failure of `iid`; returns hr.
HRESULT Report(HRESULT hr, const std::string& text, REFIID iid);

template <class F>
HRESULT Guard(REFIID iid, F&& body) {
  try {
    return body();
  } catch (const ServerError& error) {
    return Report(error.hr(), error.what(), iid);
  } catch (const FixtureError& error) {
    return Report(E_FAIL, error.what(), iid);
  } catch (const nlohmann::json::exception& error) {
    return Report(DISP_E_TYPEMISMATCH, std::string("The model holds a value of another kind: ") + error.what(), iid);
  } catch (const std::bad_alloc&) {
    return Report(E_OUTOFMEMORY, "The model server ran out of memory", iid);
  }
}

using vorm::atl::Narrow;
using vorm::atl::Widen;

using vorm::atl::Dispatchless;

template <class T>
HRESULT Out(T** out, _com_ptr_t<T> object) {
  if (out == nullptr) return E_POINTER;
  *out = object.Detach();
  return S_OK;
}

inline HRESULT OutText(BSTR* out, const std::string& text) {
  if (out == nullptr) return E_POINTER;
  *out = Widen(text);
  return S_OK;
}

template <class T>
HRESULT OutValue(T* out, T value) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

// An object of interface I with its own reference count; Make gives one
// reference. Answers IUnknown, IDispatch (without type information) and I.
template <class I>
class Object : public Dispatchless<I>, public ISupportErrorInfo {
 public:
  static constexpr const IID& kIid = I::iid;
  Object() { vorm::atl::ThisModule().Lock(); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { vorm::atl::ThisModule().Unlock(); }

  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (riid == ISupportErrorInfo::iid) {
      *out = static_cast<ISupportErrorInfo*>(this);
    } else if (riid == IUnknown::iid || riid == IDispatch::iid || riid == I::iid) {
      *out = static_cast<I*>(this);
    } else {
      return QueryOther(riid, out);
    }
    AddRef();
    return S_OK;
  }
  // Every method leaves error information on failure.
  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Interfaces beyond I; `out` takes a reference when answered.
  virtual HRESULT QueryOther(REFIID, void**) { return E_NOINTERFACE; }

 private:
  std::atomic<ULONG> references_{1};
};

template <class P, class T, class... A>
_com_ptr_t<P> Make(A&&... arguments) {
  return _com_ptr_t<P>(static_cast<P*>(new T(std::forward<A>(arguments)...)), false);
}

class ElementObject;

// One opened model: its fixture, whether it is loaded, and the element
// objects alive (so that two look-ups of an element give the same COM
// identity while either is held).
class ModelState : public std::enable_shared_from_this<ModelState> {
 public:
  explicit ModelState(std::shared_ptr<const ModelFixture> fixture);
  ModelState(const ModelState&) = delete;
  ModelState& operator=(const ModelState&) = delete;

  const ModelFixture& fixture() const { return *fixture_; }
  // The element's primary interface (IUMLElement, as IDispatch); throws
  // ServerError when the model has no such element.
  IDispatchPtr Element(const std::string& id);
  IJYLModelObjectPtr ModelObject(const std::string& id);
  IJYLModelDocumentPtr Document();
  bool loaded() const;
  void Load();
  // Throws the failure the fixture names for a server operation.
  void CheckFailure(const std::string& operation) const;

  // Element objects take part in the count of their model's lock.
  std::mutex& lock() const { return lock_; }
  void Forget(const std::string& id);

 private:
  ElementObject* Find(const std::string& id);

  std::shared_ptr<const ModelFixture> fixture_;
  mutable std::mutex lock_;
  bool loaded_;
  std::map<std::string, ElementObject*> live_;
};

using ModelRef = std::shared_ptr<ModelState>;

// A fixture value read as a whole number: `fallback` when there is none;
// a number beyond a long is DISP_E_OVERFLOW, a value of another kind the
// JSON library's type error (which Guard answers as DISP_E_TYPEMISMATCH).
long WholeNumber(const nlohmann::json* value, long fallback = 0);

// The model state of a fixture file: the one already open for that path,
// else a new one. Throws FixtureError.
ModelRef OpenModelState(const std::string& path);

// The element behind an interface pointer of ours, or null.
const ElementEntry* EntryOf(IUnknown* object, ModelRef* model = nullptr);

IJYLElementCollectionPtr MakeElementCollection(const ModelRef& model, std::vector<std::string> ids);

}  // namespace vorm::modelserver
