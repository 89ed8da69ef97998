// Locators as the clients see them: a chain of segments shared by its
// segment objects and arguments, so that a value put through one argument
// shows in every text of the chain.
#include "platform/kdvicore/clientobjects.h"

namespace vorm::kdvi {
namespace {

class SourceObject : public Object<Dispatchless<ILocatorSource>, ReportsErrors> {
 public:
  explicit SourceObject(std::string name) : name_(std::move(name)) {}
  HRESULT get_Name(BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = Widen(name_);
    return S_OK;
  }

 private:
  std::string name_;
};

// Keeps its place in the chain as two indexes and a share in the chain, not a pointer to the
// argument, so it stays usable after the client has released the locator object it came from.
class ArgumentObject : public Object<Dispatchless<IArgument>, ReportsErrors> {
 public:
  ArgumentObject(std::shared_ptr<LocatorChain> chain, std::size_t segment, std::size_t index)
      : chain_(std::move(chain)), segment_(segment), index_(index) {}

  HRESULT get_Name(BSTR* name) override { return text(argument().name, name); }
  HRESULT get_TypeName(BSTR* name) override { return text(argument().typeName, name); }
  HRESULT get_IsKey(long* key) override { return number(argument().key ? 1 : 0, key); }
  HRESULT get_Value(VARIANT* value) override { return copy(argument().value, value); }
  HRESULT put_Value(VARIANT value) override {
    return Guard(IArgument::iid, [&] {
      // The copy is made before the chain's own value is touched; only a finished copy replaces
      // it.
      _variant_t copied(value);
      argument().value = copied;
      return S_OK;
    });
  }
  HRESULT get_DefaultValue(VARIANT* value) override { return copy(argument().defaultValue, value); }
  HRESULT get_Kind(long* kind) override { return number(argument().kind, kind); }

 private:
  // Looked up anew for each call and without a range check, so segments and arguments must not be
  // removed from a chain once argument objects exist for it.
  ChainArgument& argument() { return chain_->segments[segment_].arguments[index_]; }
  static HRESULT text(const std::string& value, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = Widen(value);
    return S_OK;
  }
  static HRESULT number(long value, long* out) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
  }
  static HRESULT copy(const _variant_t& value, VARIANT* out) {
    if (out == nullptr) return E_POINTER;
    // VariantCopy clears its target first, so a variant the caller has not initialised must be
    // made empty before it.
    VariantInit(out);
    return VariantCopy(out, &value);
  }

  std::shared_ptr<LocatorChain> chain_;
  std::size_t segment_;
  std::size_t index_;
};

}  // namespace

// Writes the domain and the outermost `count` segments, clipped to the chain's length: with
// Directory and File in the chain, a count of 1 gives the text of the Directory alone.
std::string ChainText(const LocatorChain& chain, std::size_t count) {
  LocatorText text;
  text.domain = chain.domain;
  for (std::size_t i = 0; i < count && i < chain.segments.size(); ++i) {
    LocatorSegment segment;
    segment.type = chain.segments[i].typeName;
    // An argument that is still VT_EMPTY has no value yet and is left out, not written as an empty
    // quoted text.
    for (const ChainArgument& argument : chain.segments[i].arguments)
      if (argument.value.vt != VT_EMPTY) segment.arguments.push_back({argument.name, ValueText(argument.value)});
    text.segments.push_back(std::move(segment));
  }
  return WriteLocatorText(text);
}

HRESULT LocatorObject::get_Source(ILocatorSource** source) {
  return Guard(IArtifactLocator::iid, [&] {
    if (source == nullptr) return E_POINTER;
    *source = Make<ILocatorSource, SourceObject>(chain_->domain).Detach();
    return S_OK;
  });
}

// Walks outwards by dropping the innermost segment: an object with count_ 3 gives one with 2, then
// 1, then null. They share one chain_, so nothing is copied.
HRESULT LocatorObject::get_Next(IArtifactLocator** next) {
  return Guard(IArtifactLocator::iid, [&] {
    if (next == nullptr) return E_POINTER;
    *next = count_ > 1 ? Make<IArtifactLocator, LocatorObject>(chain_, count_ - 1).Detach() : nullptr;
    return S_OK;
  });
}

HRESULT LocatorObject::raw_GetText(long, BSTR* text) {
  return Guard(IArtifactLocator::iid, [&] {
    if (text == nullptr) return E_POINTER;
    *text = Widen(ChainText(*chain_, count_));
    return S_OK;
  });
}

HRESULT LocatorObject::get_Arguments(IArgumentCollection** arguments) {
  return Guard(IArtifactLocator::iid, [&] {
    if (arguments == nullptr) return E_POINTER;
    std::vector<IArgumentPtr> items;
    std::vector<std::string> names;
    // One flat list over the segments this object covers, outermost first. Both vectors grow
    // together, so a name has the same index as its argument. count_ must not exceed the number of
    // segments here.
    for (std::size_t s = 0; s < count_; ++s) {
      for (std::size_t a = 0; a < chain_->segments[s].arguments.size(); ++a) {
        items.push_back(Make<IArgument, ArgumentObject>(chain_, s, a));
        names.push_back(chain_->segments[s].arguments[a].name);
      }
    }
    *arguments =
        Make<IArgumentCollection, ListObject<IArgumentCollection, IArgument>>(std::move(items), std::move(names))
            .Detach();
    return S_OK;
  });
}

}  // namespace vorm::kdvi
