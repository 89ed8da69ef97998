/*
 * Implements the objects the core hands to adapters. Through the registrar an adapter fills its
 * domain's type model and writes its log lines; the model calls pass through one of two helpers
 * that check the out pointer, revive the weakly held domain and lock its mutex. A locator sink
 * collects an object's locator values and turns them into segment text, by which the domain finds
 * an artifact it already holds. Argument lists and related filters carry the values of a single
 * request the other way, from the core to the adapter. The Make functions at the end give the rest
 * of the core plain IUnknown pointers to these objects.
 */
#include "platform/kdvicore/siteobjects.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

#include "platform/kdvicore/client_interfaces.h"
#include "platform/kdvicore/comobject.h"
#include "platform/kdvicore/registrations.h"
#include "platform/secrets/secrets.h"

namespace vorm::kdvi {
namespace {

// T is deduced from both arguments, so the value must have exactly the type of the out parameter:
// GetTraceLevel passes 0L and 1L for a long, and GetTypeIdBase names short itself.
template <class T>
HRESULT Put(T value, T* out) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

// Holds the domain weakly, so an adapter that keeps its registrar does not keep the domain alive.
// Once the domain is gone, the model calls fail with E_UNEXPECTED, while the log still works and
// names the domain "?". The trace file's name is read when the object is made; a later change in
// the registry does not reach it.
class RegistrarSite : public Object<ITypeRegistrar, IAdapterLog> {
 public:
  explicit RegistrarSite(std::weak_ptr<Domain> domain)
      : domain_(std::move(domain)), traceFile_(ReadTraceFile()) {}

  HRESULT DeclareType(BSTR name, short baseTypeId, BYTE abstractType, BYTE, short* typeId) override {
    const HRESULT hr = Registering(
        typeId, [&](TypeModel& model) { return model.declare(Narrow(name), baseTypeId, abstractType != 0); });
    // Registering has released the mutex by now, so noteDeclared runs outside that lock and only
    // for a declaration that succeeded. The domain may have ended in between, hence the second
    // lock() of the weak pointer.
    if (SUCCEEDED(hr) && typeId != nullptr)
      if (std::shared_ptr<Domain> domain = domain_.lock()) domain->noteDeclared(*typeId);
    return hr;
  }
  // The parameters without names are accepted and not kept.
  HRESULT RegisterProperty(short typeId, BSTR name, VARTYPE valueType, long flags, long, long writable, long,
                           short* propertyId) override {
    return Registering(propertyId, [&](TypeModel& model) {
      return model.addProperty(typeId, Narrow(name), valueType, flags, writable != 0);
    });
  }
  HRESULT LookupType(BSTR name, short* typeId) override {
    return Registering(typeId, [&](TypeModel& model) { return model.lookup(Narrow(name)); });
  }
  HRESULT RegistrarCall10(long, BSTR, short* result) override { return NotAvailable(result); }
  HRESULT GetTypeName(short typeId, BSTR* name) override {
    return Naming(name, [&](TypeModel& model) { return Type(model, typeId).name; });
  }
  HRESULT GetPropertyName(short typeId, short propertyId, BSTR* name) override {
    return Naming(name, [&](TypeModel& model) {
      const PropertyDef* property = Type(model, typeId).property(propertyId);
      if (property == nullptr) throw CoreError(E_INVALIDARG, "No property " + std::to_string(propertyId));
      return property->name;
    });
  }
  HRESULT GetRelationshipName(long typeId, long relationshipId, BSTR* name) override {
    return Naming(name, [&](TypeModel& model) {
      const TypeDef& type = Type(model, static_cast<short>(typeId));
      // Ids count from 1 and the vector from 0: with three relationships 1 to 3 are valid, and 3
      // reads index 2. The test for less than 1 comes first so that a negative id is not cast to a
      // huge unsigned number.
      if (relationshipId < 1 || static_cast<std::size_t>(relationshipId) > type.relationships.size())
        throw CoreError(E_INVALIDARG, "No relationship " + std::to_string(relationshipId));
      return type.relationships[relationshipId - 1].name;
    });
  }
  HRESULT GetTypeIdBase(short* typeId) override { return Put<short>(TypeModel::kFirstTypeId, typeId); }
  // A locator the model refuses is not an error: the call succeeds and `accepted` is 0. The fields
  // `absolute` and `contextTypeId` keep their defaults here, while the relative form sets both.
  HRESULT RegisterAbsoluteLocator(long locatorId, short typeId, long value, long* accepted) override {
    return Registering(accepted, [&](TypeModel& model) {
      LocatorDef locator;
      locator.id = locatorId;
      locator.value = value;
      return model.addLocator(typeId, std::move(locator)) ? 1L : 0L;
    });
  }
  HRESULT RegisterRelativeLocator(long locatorId, short typeId, short contextTypeId, long value,
                                  long* accepted) override {
    return Registering(accepted, [&](TypeModel& model) {
      LocatorDef locator;
      locator.id = locatorId;
      locator.absolute = false;
      locator.contextTypeId = contextTypeId;
      locator.value = value;
      return model.addLocator(typeId, std::move(locator)) ? 1L : 0L;
    });
  }
  // A key argument has no name of its own: it takes the name of the property, which must therefore
  // be registered first. A property that is not found gives `accepted` 0 with a success code.
  HRESULT RegisterLocatorKey(long locatorId, short typeId, long argumentNumber, short propertyId, VARIANT defaultValue,
                             long optional, long* accepted) override {
    return Registering(accepted, [&](TypeModel& model) {
      short declaringType = 0;
      const PropertyDef* property = model.keyProperty(typeId, propertyId, declaringType);
      if (property == nullptr) return 0L;
      ArgumentDef argument;
      argument.number = argumentNumber;
      argument.name = property->name;
      argument.key = true;
      argument.propertyId = propertyId;
      argument.propertyTypeId = declaringType;
      argument.defaultValue = _variant_t(defaultValue);
      // Only the value 1 makes an argument optional; any other value, -1 included, leaves it
      // required.
      argument.optional = optional == 1;
      return model.addArgument(typeId, locatorId, std::move(argument)) ? 1L : 0L;
    });
  }
  // The argument's VARTYPE comes first, its entry value (6 a user name, 7 a
  // password) after it: the kind is read from the second, so that an
  // argument of another type (a date is 7) is never taken for a password.
  HRESULT RegisterLocatorArgument(long locatorId, short typeId, long argumentNumber, BSTR name, long, long entryValue,
                                  long, VARIANT defaultValue, long optional, long* accepted) override {
    return Registering(accepted, [&](TypeModel& model) {
      ArgumentDef argument;
      argument.number = argumentNumber;
      argument.name = Narrow(name);
      argument.kind = entryValue;
      argument.defaultValue = _variant_t(defaultValue);
      argument.optional = optional == 1;
      return model.addArgument(typeId, locatorId, std::move(argument)) ? 1L : 0L;
    });
  }
  // The target type is passed on by its name and not looked up here. The id the adapter receives
  // is what addRelationship returns, not the 0 in the first field.
  HRESULT RegisterRelationship(short typeId, BSTR name, long mode, long multiplicity, long settable,
                               BSTR targetTypeName, long, long, short* relationshipId) override {
    return Registering(relationshipId, [&](TypeModel& model) {
      return model.addRelationship(typeId, {0, Narrow(name), mode, multiplicity, settable, Narrow(targetTypeName)});
    });
  }
  HRESULT RegisterGraphicFormat(short typeId, BSTR name, BSTR category, BSTR formatWord, short* formatId) override {
    return Registering(formatId, [&](TypeModel& model) {
      FormatDef format{0, Narrow(name), Narrow(category), Narrow(formatWord)};
      // An adapter that gives no format word gets the format's name in its place, so requests can
      // still name the format.
      if (format.word.empty()) format.word = format.name;
      return model.addFormat(typeId, std::move(format));
    });
  }
  // An unknown property gives 0 with a success code, so the adapter has to test the id and not
  // just the result. LookupRelationship answers -1 in the same case.
  HRESULT LookupProperty(short typeId, BSTR name, short* propertyId) override {
    return Registering(propertyId, [&](TypeModel& model) {
      short declaringType = 0;
      const PropertyDef* property = model.lookupProperty(typeId, Narrow(name), declaringType);
      return property != nullptr ? property->id : short{0};
    });
  }
  HRESULT LookupRelationship(long typeId, BSTR name, short* relationshipId) override {
    return Registering(relationshipId, [&](TypeModel& model) {
      const TypeDef* type = model.find(static_cast<short>(typeId));
      // Compared exactly, case included, unlike the argument names in the sinks and lists below.
      const std::string wanted = Narrow(name);
      if (type != nullptr)
        for (const RelationshipDef& relationship : type->relationships)
          if (relationship.name == wanted) return relationship.id;
      // Written as a short because both returns of the lambda must have the same type for its
      // return type to be deduced.
      return short{-1};
    });
  }
  // Sets the type's identifyingProperty, and RegisterTypeTextB its identifyingArgument; a second
  // call replaces the first text. An unknown type gives `success` 0 and no error.
  HRESULT RegisterTypeTextA(short typeId, long, BSTR text, long* success) override {
    return Registering(success, [&](TypeModel& model) {
      TypeDef* type = model.find(typeId);
      if (type == nullptr) return 0L;
      type->identifyingProperty = Narrow(text);
      return 1L;
    });
  }
  HRESULT RegisterTypeTextB(short typeId, long, BSTR text, long* success) override {
    return Registering(success, [&](TypeModel& model) {
      TypeDef* type = model.find(typeId);
      if (type == nullptr) return 0L;
      type->identifyingArgument = Narrow(text);
      return 1L;
    });
  }
  // Defined further down, because it needs the complete LocatorSinkObject.
  HRESULT CreateLocatorSink(BSTR typeName, long, IUnknown** sink) override;
  HRESULT RegistrarCall30(BSTR, long* result) override { return NotAvailable(result); }

  // The log: adapters' error lines go to standard error. With a trace file
  // set, tracing is on, and every trace and error line of the adapters is
  // appended to that file too.
  HRESULT GetTraceLevel(long* level) override { return Put(traceFile_.empty() ? 0L : 1L, level); }
  HRESULT Trace(BSTR line) override {
    AppendTrace("", line);
    return S_OK;
  }
  HRESULT TraceError(BSTR line) override {
    std::cerr << "*** KDVICore " << DomainName() << ": " << Narrow(line) << "\n";
    AppendTrace("error: ", line);
    return S_OK;
  }

 private:
  std::string DomainName() const {
    std::shared_ptr<Domain> domain = domain_.lock();
    return domain ? domain->name() : std::string("?");
  }
  // One line: the domain, the kind, the adapter's text. Lines of all
  // domains and threads go to the one file whole.
  void AppendTrace(const char* kind, BSTR line) const {
    if (traceFile_.empty()) return;
    // One mutex for the whole process, not one per registrar: the registrars open the same file
    // separately, and a mutex of their own would not keep their lines apart.
    static std::mutex writing;
    std::lock_guard<std::mutex> held(writing);
    // Opened for this one line. Being declared after `held`, the stream is destroyed first, so the
    // line is flushed and the file closed before another thread may write.
    std::ofstream out(traceFile_, std::ios::app);
    out << DomainName() << ": " << kind << Narrow(line) << "\n";
  }
  // The returned pointer keeps the domain alive for as long as the caller works with it.
  std::shared_ptr<Domain> Open() {
    std::shared_ptr<Domain> domain = domain_.lock();
    if (!domain) throw CoreError(E_UNEXPECTED, "The data-services session of this adapter has ended");
    return domain;
  }
  static const TypeDef& Type(TypeModel& model, short id) {
    const TypeDef* type = model.find(id);
    if (type == nullptr) throw CoreError(E_INVALIDARG, "No type " + std::to_string(id) + " was declared");
    return *type;
  }
  // Runs `entry` on the model and stores its result. A null `out` is refused before `entry` runs,
  // so nothing is registered whose id the adapter could not learn. If `entry` throws, `*out` is
  // left as it was.
  template <class T, class F>
  HRESULT Registering(T* out, F entry) {
    return Guard(ITypeRegistrar::iid, [&] {
      if (out == nullptr) return E_POINTER;
      std::shared_ptr<Domain> domain = Open();
      // Declared after `domain` so that it is released first: the mutex belongs to the domain,
      // which this pointer may be the last to hold. The mutex is recursive, so a thread already
      // holding it can register too.
      std::lock_guard<std::recursive_mutex> lock(domain->mutex());
      *out = entry(domain->model());
      return S_OK;
    });
  }
  // Like Registering, for calls that return a name. The out text is set to null first, so after a
  // failed lookup the adapter does not find a stray pointer to free.
  template <class F>
  HRESULT Naming(BSTR* out, F entry) {
    return Guard(ITypeRegistrar::iid, [&] {
      if (out == nullptr) return E_POINTER;
      *out = nullptr;
      std::shared_ptr<Domain> domain = Open();
      std::lock_guard<std::recursive_mutex> lock(domain->mutex());
      *out = Widen(entry(domain->model()));
      return S_OK;
    });
  }
  // Answers calls this core does not offer: the result is zeroed where there is one, and the
  // caller gets E_NOTIMPL with a description.
  template <class T>
  static HRESULT NotAvailable(T* out) {
    if (out != nullptr) *out = 0;
    return Report(E_NOTIMPL, "This registrar call is not available in this data-services core", ITypeRegistrar::iid);
  }

  std::weak_ptr<Domain> domain_;
  const std::string traceFile_;
};

// Keeps a reference to the adapter's artifact and hands out a further one on each call; Detach
// passes that reference to the caller, who has to release it.
class ArtifactSinkObject : public Object<IArtifactSink> {
 public:
  explicit ArtifactSinkObject(IArtifactAdapterPtr adapter) : adapter_(std::move(adapter)) {}
  HRESULT GetArtifactUnknown(IUnknown** artifact) override {
    if (artifact == nullptr) return E_POINTER;
    *artifact = IUnknownPtr(adapter_).Detach();
    return S_OK;
  }

 private:
  IArtifactAdapterPtr adapter_;
};

// Filled by an adapter's type callback with an object's locator values; it
// names the type's identity locator (ReadValue) and finds the artifact the
// core already holds for those values.
class LocatorSinkObject : public Object<ILocatorSink> {
 public:
  LocatorSinkObject(std::shared_ptr<Domain> domain, short typeId, const LocatorDef& locator, std::string typeName)
      : domain_(std::move(domain)), typeId_(typeId), locator_(locator) {
    // The arguments of locator_, those of segment_ and the flags in given_ run in parallel, one
    // index for the same argument in all three. The flags are needed because the text alone cannot
    // tell an argument set to an empty value from one never set.
    segment_.type = std::move(typeName);
    for (const ArgumentDef& argument : locator_.arguments) segment_.arguments.push_back({argument.name, ""});
    given_.assign(locator_.arguments.size(), false);
  }

  HRESULT ReadValue(long* value) override { return Put(locator_.id, value); }
  // Finds the argument by its registered number, not by its position. A number the locator does
  // not have fails with E_INVALIDARG.
  HRESULT SetKeyValue(long keyId, VARIANT value) override {
    return Guard(ILocatorSink::iid,
                 [&] { return set(index([&](const ArgumentDef& a) { return a.number == keyId; }), value); });
  }
  HRESULT SetArgumentValue(BSTR name, VARIANT value) override {
    return Guard(ILocatorSink::iid, [&] {
      const std::string wanted = Narrow(name);
      return set(index([&](const ArgumentDef& a) { return SameName(a.name, wanted); }), value);
    });
  }
  // Turns a name into the number that SetKeyValue takes. An unknown name gives 0 and success,
  // whereas SetArgumentValue fails for it.
  HRESULT FindArgument(BSTR name, long* value) override {
    if (value == nullptr) return E_POINTER;
    const std::string wanted = Narrow(name);
    const ArgumentDef* argument = locator_.find(wanted);
    *value = argument != nullptr ? argument->number : 0;
    return S_OK;
  }
  HRESULT ReadText(BSTR* text) override {
    if (text == nullptr) return E_POINTER;
    *text = Widen(WriteSegment(written()));
    return S_OK;
  }
  HRESULT SinkCall8(IUnknown** object) override {
    if (object != nullptr) *object = nullptr;
    return Report(E_NOTIMPL, "This locator-sink call is not available in this data-services core", ILocatorSink::iid);
  }
  HRESULT GetArtifactSink(IArtifactSink** sink) override {
    return Guard(ILocatorSink::iid, [&] {
      if (sink == nullptr) return E_POINTER;
      *sink = nullptr;
      // The lookup goes by text, so the segment must be spelled the same way each time. Names and
      // order come from the locator's definition, not from the adapter's calls: for arguments A
      // and B, setting B and then A still gives A first.
      IArtifactAdapterPtr held = domain_->heldArtifact(typeId_, WriteSegment(written()));
      // QueryInterface takes the adapter's reference before the temporary pointer drops its own at
      // the end of the statement. With no held artifact the sink stays null and the call still
      // succeeds.
      if (held) MakeArtifactSink(held)->QueryInterface(IArtifactSink::iid, reinterpret_cast<void**>(sink));
      return S_OK;
    });
  }

 private:
  template <class P>
  std::size_t index(P matches) const {
    for (std::size_t i = 0; i < locator_.arguments.size(); ++i)
      if (matches(locator_.arguments[i])) return i;
    throw CoreError(E_INVALIDARG, "The locator of type '" + segment_.type + "' has no such argument");
  }
  // Values are kept as text, whatever type the adapter passed; setting an argument again replaces
  // its value.
  HRESULT set(std::size_t i, const VARIANT& value) {
    segment_.arguments[i].value = ValueText(value);
    given_[i] = true;
    return S_OK;
  }
  // A password the adapter sets is left out, as the core keeps its located
  // artifacts without one (Canonical in locate.cpp): it names no other
  // artifact.
  LocatorSegment written() const {
    LocatorSegment out;
    out.type = segment_.type;
    for (std::size_t i = 0; i < given_.size(); ++i)
      if (given_[i] && locator_.arguments[i].kind != ArgumentPassword) out.arguments.push_back(segment_.arguments[i]);
    return out;
  }

  std::shared_ptr<Domain> domain_;
  short typeId_;
  LocatorDef locator_;
  LocatorSegment segment_;
  std::vector<bool> given_;
};

HRESULT RegistrarSite::CreateLocatorSink(BSTR typeName, long, IUnknown** sink) {
  return Guard(ITypeRegistrar::iid, [&] {
    if (sink == nullptr) return E_POINTER;
    *sink = nullptr;
    std::shared_ptr<Domain> domain = Open();
    std::lock_guard<std::recursive_mutex> lock(domain->mutex());
    const TypeDef& type = domain->typeNamed(Narrow(typeName));
    // The sink takes its type id and name from this variable as it stands after chooseLocator, not
    // from `type`, so both have to be read after that call.
    short locatorType = type.id;
    const LocatorDef* chosen = domain->chooseLocator(type.id, LocatorIdentity, locatorType);
    // Copied while the mutex is held, since the sink lives on after it is released. Without an
    // identity locator the definition has no arguments: the text is then the type name with "()",
    // and setting a value fails.
    const LocatorDef locator = chosen != nullptr ? *chosen : LocatorDef{};
    const std::string name = domain->model().find(locatorType)->name;
    *sink = Make<ILocatorSink, LocatorSinkObject>(domain, locatorType, locator, name).Detach();
    return S_OK;
  });
}

// The arguments of one locate call, one value for each argument of the locator's definition, at
// the same index.
class ArgumentListObject : public Object<IArgumentList, IArgumentList2> {
 public:
  ArgumentListObject(const LocatorDef& locator, const LocatorSegment& given) : locator_(locator) {
    for (const ArgumentDef& argument : locator_.arguments) {
      // A value from the locator text wins over the default and arrives as a string, so Mode=2
      // reaches the adapter as "2"; a default keeps the type it was registered with. Given
      // arguments that the definition does not know are passed over.
      const std::string* value = given.find(argument.name);
      values_.push_back(value != nullptr ? _variant_t(value->c_str()) : argument.defaultValue);
    }
  }
  // The list lives for the adapter's locate call: a password's text goes
  // with it, overwritten.
  ~ArgumentListObject() {
    // Runs before the members are destroyed, while the strings are still allocated. The length is
    // taken in bytes, as SysStringLen would count characters and cover only part of the text. A
    // value of another type holds no string to overwrite.
    for (std::size_t i = 0; i < values_.size(); ++i)
      if (locator_.arguments[i].kind == ArgumentPassword && values_[i].vt == VT_BSTR && values_[i].bstrVal != nullptr)
        vorm::secrets::WipeBytes(values_[i].bstrVal, SysStringByteLen(values_[i].bstrVal));
  }

  HRESULT GetArgument(long argumentId, VARIANT* value) override {
    return Guard(IArgumentList::iid,
                 [&] { return copy(at([&](const ArgumentDef& a) { return a.number == argumentId; }), value); });
  }
  HRESULT GetNamedArgument(BSTR name, VARIANT* value) override {
    return Guard(IArgumentList::iid, [&] {
      const std::string wanted = Narrow(name);
      return copy(at([&](const ArgumentDef& a) { return SameName(a.name, wanted); }), value);
    });
  }
  // Replaces the whole value, type included, so GetArgument then returns it as the adapter gave
  // it. An unknown number throws before anything is changed.
  HRESULT SetArgument(long argumentId, VARIANT value) override {
    return Guard(IArgumentList2::iid, [&] {
      values_[at([&](const ArgumentDef& a) { return a.number == argumentId; })] = _variant_t(value);
      return S_OK;
    });
  }
  HRESULT SetNamedArgument(BSTR name, VARIANT value) override {
    return Guard(IArgumentList2::iid, [&] {
      const std::string wanted = Narrow(name);
      values_[at([&](const ArgumentDef& a) { return SameName(a.name, wanted); })] = _variant_t(value);
      return S_OK;
    });
  }

 private:
  template <class P>
  std::size_t at(P matches) const {
    for (std::size_t i = 0; i < locator_.arguments.size(); ++i)
      if (matches(locator_.arguments[i])) return i;
    throw CoreError(E_INVALIDARG, "The locator has no such argument");
  }
  // The caller gets its own copy and has to clear it; changing that copy does not change the list.
  HRESULT copy(std::size_t i, VARIANT* value) {
    if (value == nullptr) return E_POINTER;
    VariantInit(value);
    return VariantCopy(value, &values_[i]);
  }

  LocatorDef locator_;
  std::vector<_variant_t> values_;
};

// Carries a number, a filter and sort keys to the adapter unchanged; it does no filtering or
// sorting itself.
class RelatedFilterObject : public Object<IRelatedArtifactFilter> {
 public:
  RelatedFilterObject(long value, IArtifactFilter* filter, std::string sortKeys)
      : value_(value), filter_(filter), sortKeys_(std::move(sortKeys)) {}
  HRESULT FilterValue(long* value) override { return Put(value_, value); }
  HRESULT FilterObjectA(IUnknown** object) override {
    if (object == nullptr) return E_POINTER;
    *object = IUnknownPtr(filter_).Detach();
    return S_OK;
  }
  HRESULT FilterObjectB(IUnknown** object) override;

 private:
  long value_;
  IArtifactFilterPtr filter_;
  std::string sortKeys_;
};

// A sort order that only carries its keys, for the adapter to read.
class PassedSortOrder : public Object<Dispatchless<IArtifactSortOrder>, ReportsErrors> {
 public:
  explicit PassedSortOrder(std::string keys) : keys_(std::move(keys)) {}
  HRESULT get_SortKeys(BSTR* keys) override {
    if (keys == nullptr) return E_POINTER;
    *keys = Widen(keys_);
    return S_OK;
  }
  HRESULT raw_SetSortKeys(BSTR keys) override {
    keys_ = Narrow(keys);
    return S_OK;
  }

 private:
  std::string keys_;
};

// Without sort keys the object is null and the call succeeds. Otherwise each call makes a new sort
// order, so an adapter that sets other keys on one does not change what the next call returns.
HRESULT RelatedFilterObject::FilterObjectB(IUnknown** object) {
  if (object == nullptr) return E_POINTER;
  *object = sortKeys_.empty()
                ? nullptr
                : static_cast<IUnknown*>(Make<IArtifactSortOrder, PassedSortOrder>(sortKeys_).Detach());
  return S_OK;
}

}  // namespace

IUnknownPtr MakeRegistrarSite(std::weak_ptr<Domain> domain) {
  // Detach gives up the new object's one reference and `false` makes the pointer take it over
  // without adding another; with `true` the object would never be freed. The other Make functions
  // do the same.
  return IUnknownPtr(static_cast<IUnknown*>(Make<ITypeRegistrar, RegistrarSite>(std::move(domain)).Detach()), false);
}

IUnknownPtr MakeArgumentList(const LocatorDef& locator, const LocatorSegment& given) {
  return IUnknownPtr(static_cast<IUnknown*>(Make<IArgumentList, ArgumentListObject>(locator, given).Detach()), false);
}

IUnknownPtr MakeRelatedFilter(long value, IArtifactFilter* filter, const std::vector<SortKey>& keys) {
  std::string text;
  // Builds the text an adapter reads: Name descending and then Size ascending gives "Name DESC,
  // Size". No keys give an empty text, for which FilterObjectB returns null.
  for (const SortKey& key : keys) text += (text.empty() ? "" : ", ") + key.property + (key.descending ? " DESC" : "");
  return IUnknownPtr(static_cast<IUnknown*>(Make<IRelatedArtifactFilter, RelatedFilterObject>(value, filter, text).Detach()),
                     false);
}

IUnknownPtr MakeArtifactSink(IArtifactAdapterPtr adapter) {
  return IUnknownPtr(static_cast<IUnknown*>(Make<IArtifactSink, ArtifactSinkObject>(std::move(adapter)).Detach()), false);
}

}  // namespace vorm::kdvi
