// Model-server objects made for a test: each answers the interfaces it is
// given, and each operation of an interface is a handler at its slot, so
// a test sets exactly the answers (and failures) it needs. Calls reach the
// handlers through real vtables, as the adapter's slot calls reach the
// server. Unset operations answer E_NOTIMPL.
//
// A FakeWorld owns every object it made; it must outlive whatever holds
// their pointers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/comdef.h"

namespace zptest {

class FakeObject {
 public:
  // Receives the operation's arguments after the interface pointer.
  using Handler = std::function<HRESULT(void** arguments)>;

  FakeObject();
  FakeObject(const FakeObject&) = delete;
  FakeObject& operator=(const FakeObject&) = delete;

  // Answers `iid` from now on.
  FakeObject& Answer(REFIID iid);
  // The object's interface of `iid` (not counted); null when it has none.
  IUnknown* As(REFIID iid);
  IUnknown* Unknown() { return As(IUnknown::iid); }

  FakeObject& On(REFIID iid, int slot, Handler handler);
  // A text (null: a missing text), a number, a flag, a double, an object.
  FakeObject& Text(REFIID iid, int slot, const char16_t* text);
  FakeObject& Long(REFIID iid, int slot, long value);
  FakeObject& Short(REFIID iid, int slot, short value);
  FakeObject& Real(REFIID iid, int slot, double value);
  FakeObject& Object(REFIID iid, int slot, IUnknown* object);
  FakeObject& Fail(REFIID iid, int slot, HRESULT hr);
  // Asked for `iid`, the object fails with `hr` (a server in trouble)
  // instead of answering or saying it has no such interface.
  FakeObject& FailQuery(REFIID iid, HRESULT hr);

  // How often a slot of an interface was called.
  int Calls(REFIID iid, int slot) const;
  long References() const { return refs_; }

  // Called through the vtables.
  HRESULT Dispatch(REFIID iid, int slot, void** arguments);
  HRESULT QueryInterface(REFIID iid, void** out);
  ULONG AddRef() { return ++refs_; }
  ULONG Release() { return --refs_; }

  // One interface of the object: a real object of a class derived from
  // IUnknown whose vtable pointer is set to the fake's table of slots
  // (laid out as the compiler lays out a vtable, so that checks of the
  // dynamic type still see an IUnknown).
  struct Face final : IUnknown {
    Face(FakeObject* owner, REFIID iid);
    HRESULT QueryInterface(REFIID riid, void** object) override { return owner->QueryInterface(riid, object); }
    ULONG AddRef() override { return owner->AddRef(); }
    ULONG Release() override { return owner->Release(); }
    FakeObject* owner;
    IID iid;
  };

 private:
  std::vector<std::unique_ptr<Face>> faces_;
  std::map<std::pair<std::string, int>, Handler> handlers_;
  std::map<std::pair<std::string, int>, int> calls_;
  std::map<std::string, HRESULT> failedQueries_;
  long refs_ = 0;
};

class FakeWorld {
 public:
  FakeObject& Make();
  // An element of a kind: IUMLElement, the model-object interface with its
  // kind, and the further interfaces given.
  FakeObject& Element(const char16_t* kind, std::initializer_list<IID> interfaces = {});
  // An element collection over the items (counted from 1).
  FakeObject& Collection(std::vector<FakeObject*> items);
  // A reference in a state, designating an element through a document.
  FakeObject& Reference(long state, FakeObject* element, FakeObject* document, const char16_t* text = u"ref");

 private:
  std::vector<std::unique_ptr<FakeObject>> objects_;
};

}  // namespace zptest
