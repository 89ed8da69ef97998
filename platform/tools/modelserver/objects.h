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

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/tools/modelserver/client_interfaces.h"
#include "platform/com/atl/dispatchless.h"
#include "platform/com/atl/guard.h"
#include "platform/com/atl/serverobject.h"
#include "platform/com/atl/text.h"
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

vorm::atl::ErrorAnswer AnswerServerError(const ServerError& error);
vorm::atl::ErrorAnswer AnswerJsonError(const nlohmann::json::exception& error);

// The model server's failures, for the guard around every method body.
struct ServerErrors {
  using Rows = std::tuple<vorm::atl::Catch<ServerError, &AnswerServerError>,
                          vorm::atl::Catch<FixtureError, &vorm::atl::AnswerWhat<FixtureError, E_FAIL>>,
                          vorm::atl::Catch<nlohmann::json::exception, &AnswerJsonError>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "The model server ran out of memory";
  static HRESULT Report(HRESULT hr, const std::string& text, REFIID iid) { return modelserver::Report(hr, text, iid); }
};

template <class F>
HRESULT Guard(REFIID iid, F&& body) {
  return vorm::atl::Guard<ServerErrors>(iid, std::forward<F>(body));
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

// An object of interface I, made with one reference (Make). Answers
// IUnknown, IDispatch (without type information), I and what QueryOther
// adds; every method leaves error information on failure.
template <class I>
class Object : public vorm::atl::ServerObject<Dispatchless<I>, vorm::atl::SupportsErrorInfo> {
 public:
  static constexpr const IID& kIid = I::iid;
};

using vorm::atl::Make;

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

  // An element object on its way out leaves the table, unless a look-up
  // has already put a new one in its place.
  void Forget(const std::string& id, const ElementObject* object);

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
