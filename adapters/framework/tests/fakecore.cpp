/*
 * Stands in for the core in memory: registration calls append to plain vectors that a test reads
 * back, and lookups are answered from those same vectors. Ids are never stored. A type id is the
 * type's position plus kTypeIdBase, and a property, relationship or graphic id is a 1-based
 * position among the entries of its type, so registration order decides them. A locator sink
 * gathers the written keys and arguments into one text, and that text is the key into the core's
 * held artifacts. The free functions at the end build artifact sinks and argument lists for tests,
 * handing each over with a single reference.
 */
#include "adapters/framework/tests/fakecore.h"

#include <algorithm>

#include "adapters/framework/tests/test_helpers.h"
#include "platform/com/atl/error.h"

namespace frwtest {

namespace {

std::string Text(BSTR text) { return A(text); }

// Takes the first reference on behalf of the caller, who must pass it on or adopt it without
// another AddRef, or the object leaks.
template <class T>
T* Make() {
  auto* object = new vorm::atl::ComObject<T>();
  object->AddRef();
  return object;
}

class FakeArtifactSink : public vorm::atl::ObjectRoot, public IArtifactSink {
 public:
  VORM_BEGIN_INTERFACE_TABLE(FakeArtifactSink)
  VORM_INTERFACE(IArtifactSink)
  VORM_END_INTERFACE_TABLE()
  HRESULT GetArtifactUnknown(IUnknown** artifact) override {
    *artifact = held.GetInterfacePtr();
    // The caller gets a reference of its own. With nothing held it gets null and still S_OK, so
    // the pointer has to be checked as well as the result.
    if (*artifact) (*artifact)->AddRef();
    return S_OK;
  }
  IUnknownPtr held;
};

// A proxy of the core's around an artifact: its own identity, every
// interface asked of the artifact.
class ArtifactProxy final : public IUnknown {
 public:
  // The count starts at zero, so the proxy must go straight into a counting pointer, as
  // MakeArtifactSink does; that pointer's AddRef makes it 1.
  explicit ArtifactProxy(IUnknown* artifact) : artifact_(artifact) {}
  HRESULT QueryInterface(REFIID riid, void** out) override {
    // Only the identity query is answered here. Other interfaces come from the artifact itself, so
    // asking one of those for IUnknown leads to the artifact's identity and not back to the proxy.
    if (riid == IUnknown::iid) {
      *out = this;
      AddRef();
      return S_OK;
    }
    return artifact_->QueryInterface(riid, out);
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied first because refs_ no longer exists once the object has deleted itself.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> refs_{0};
  IUnknownPtr artifact_;
};

// Builds the locator as text, starting from the type name and adding one "|name=value" part per
// call in call order. "Folder" followed by Path "/docs" gives "Folder|Path=/docs"; the same
// arguments in another order give a different text and so a different lookup.
class FakeLocatorSink : public vorm::atl::ObjectRoot, public ILocatorSink, public ISupportErrorInfo {
 public:
  VORM_BEGIN_INTERFACE_TABLE(FakeLocatorSink)
  VORM_INTERFACE(ILocatorSink)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  HRESULT ReadValue(long* value) override {
    *value = 7;
    return S_OK;
  }
  HRESULT SetKeyValue(long keyId, VARIANT value) override {
    // Keys are written by number, so key 1 with value "a.txt" adds "|1=a.txt".
    locator += "|" + std::to_string(keyId) + "=" + A(_bstr_t(_variant_t(value)));
    return S_OK;
  }
  HRESULT SetArgumentValue(BSTR name, VARIANT value) override {
    // Checked before the text grows, so a refused argument leaves the locator as it was. The
    // setting is read from the core on each call and not cleared here; it applies until the test
    // resets it.
    if (FAILED(core->sinkFailure)) {
      return vorm::atl::ReportError(GUID_NULL, core->sinkFailureText, ILocatorSink::iid, core->sinkFailure);
    }
    locator += "|" + Text(name) + "=" + A(_bstr_t(_variant_t(value)));
    return S_OK;
  }
  HRESULT FindArgument(BSTR, long* value) override {
    *value = 1;
    return S_OK;
  }
  HRESULT ReadText(BSTR* text) override {
    *text = SysAllocString(W(locator).c_str());
    return S_OK;
  }
  HRESULT SinkCall8(IUnknown**) override { return E_NOTIMPL; }
  HRESULT GetArtifactSink(IArtifactSink** sink) override {
    *sink = nullptr;
    // Recorded before the lookup, so locators that match no held artifact show up too.
    core->sinkWrites.push_back(locator);
    auto found = core->held.find(locator);
    // An unknown locator is no failure: the answer is S_OK with a null sink.
    if (found == core->held.end()) return S_OK;
    *sink = MakeArtifactSink(found->second, false).Detach();
    return S_OK;
  }
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return riid == ILocatorSink::iid ? S_OK : S_FALSE; }

  FakeCore* core = nullptr;  // not counted: the core outlives its sinks in the tests
  std::string locator;
};

class FakeArguments : public vorm::atl::ObjectRoot, public IArgumentList, public IArgumentList2 {
 public:
  VORM_BEGIN_INTERFACE_TABLE(FakeArguments)
  VORM_INTERFACE2(IUnknown, IArgumentList)
  VORM_INTERFACE(IArgumentList)
  VORM_INTERFACE_FUNCTION(IArgumentList2::iid, &FakeArguments::QueryWritable)
  VORM_END_INTERFACE_TABLE()

  HRESULT GetArgument(long argumentId, VARIANT* value) override {
    // Ids count from 1: id 1 reads positional[0], while 0, negative ids and ids past the end
    // answer DISP_E_BADINDEX.
    if (argumentId < 1 || static_cast<size_t>(argumentId) > positional.size()) return DISP_E_BADINDEX;
    // VariantCopy clears its destination first, so the caller must pass an initialised VARIANT.
    return VariantCopy(value, &positional[static_cast<size_t>(argumentId - 1)]);
  }
  HRESULT GetNamedArgument(BSTR name, VARIANT* value) override {
    auto found = named.find(Text(name));
    if (found == named.end()) return DISP_E_MEMBERNOTFOUND;
    return VariantCopy(value, &found->second);
  }
  HRESULT SetArgument(long argumentId, VARIANT value) override {
    if (argumentId < 1) return E_INVALIDARG;
    // Writing past the end grows the list, leaving the gap as empty variants: setting argument 3
    // on a list of one gives three values, the second VT_EMPTY.
    if (positional.size() < static_cast<size_t>(argumentId)) positional.resize(static_cast<size_t>(argumentId));
    positional[static_cast<size_t>(argumentId - 1)] = value;
    return S_OK;
  }
  HRESULT SetNamedArgument(BSTR name, VARIANT value) override {
    named[Text(name)] = value;
    return S_OK;
  }

  std::vector<_variant_t> positional;
  std::map<std::string, _variant_t> named;
  bool writable = true;

 private:
  static HRESULT QueryWritable(void* object, REFIID, void** out) {
    auto* self = static_cast<FakeArguments*>(object);
    // A read-only list hides the writing interface altogether, so the adapter learns of it from
    // the query and not from a failing setter.
    if (!self->writable) return E_NOINTERFACE;
    *out = static_cast<IArgumentList2*>(self);
    static_cast<IArgumentList2*>(self)->AddRef();
    return S_OK;
  }
};

}  // namespace

FakeCore* FakeCore::Create() { return Make<FakeCore>(); }

HRESULT FakeCore::QueryRegistrar(void* object, REFIID, void** out) {
  auto* self = static_cast<FakeCore*>(object);
  // Read at each query, so a test can withdraw the interface at any time; references already
  // handed out keep working.
  if (!self->answerRegistrar) return E_NOINTERFACE;
  *out = static_cast<ITypeRegistrar*>(self);
  static_cast<ITypeRegistrar*>(self)->AddRef();
  return S_OK;
}

HRESULT FakeCore::QueryLog(void* object, REFIID, void** out) {
  auto* self = static_cast<FakeCore*>(object);
  if (!self->answerLog) return E_NOINTERFACE;
  *out = static_cast<IAdapterLog*>(self);
  static_cast<IAdapterLog*>(self)->AddRef();
  return S_OK;
}

std::string FakeCore::TypeName(short typeId) const {
  // With a base of 100, id 102 is types[2]. An id below the base wraps to a huge index here, but
  // the comparison with kTypeIdBase rejects it first. Unknown ids give an empty name.
  const size_t index = static_cast<size_t>(typeId - kTypeIdBase);
  return typeId >= kTypeIdBase && index < types.size() ? types[index].name : std::string();
}

// Must run after the new entry is appended, since the id is the number of entries the type now
// has. With entries for types 100, 101 and 100, the last one gets id 2.
short FakeCore::MemberId(std::vector<DeclaredMember>& members, short typeId, const std::string&) {
  short count = 0;
  for (const DeclaredMember& member : members) count += member.typeId == typeId ? 1 : 0;
  return static_cast<short>(count);
}

HRESULT FakeCore::DeclareType(BSTR name, short baseTypeId, BYTE abstractType, BYTE ownTypes, short* typeId) {
  // A refusal is told by id 0 with S_OK, not by a failing HRESULT.
  if (std::find(refused.begin(), refused.end(), Text(name)) != refused.end()) {
    *typeId = 0;
    return S_OK;
  }
  // A name declared before keeps its id, as the core keeps it.
  LookupType(name, typeId);
  if (*typeId != 0) return S_OK;
  // Appended before the id is computed, so the first type gets 100 + 1 - 1 = 100.
  types.push_back({Text(name), baseTypeId, abstractType != 0, ownTypes != 0});
  *typeId = static_cast<short>(kTypeIdBase + types.size() - 1);
  return S_OK;
}

HRESULT FakeCore::RegisterProperty(short typeId, BSTR name, VARTYPE, long flags, long, long writable, long reserved,
                                   short* propertyId) {
  if (std::find(refused.begin(), refused.end(), Text(name)) != refused.end()) {
    *propertyId = 0;
    return S_OK;
  }
  // Unlike a type, a property name registered twice for one type is appended again and gets a new
  // id.
  properties.push_back({typeId, Text(name), flags, writable, reserved});
  *propertyId = MemberId(properties, typeId, Text(name));
  return S_OK;
}

HRESULT FakeCore::LookupType(BSTR name, short* typeId) {
  *typeId = 0;
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i].name == Text(name)) *typeId = static_cast<short>(kTypeIdBase + i);
  }
  return S_OK;
}

HRESULT FakeCore::GetTypeName(short typeId, BSTR* name) {
  *name = SysAllocString(W(TypeName(typeId)).c_str());
  return S_OK;
}

namespace {

// The inverse of MemberId: walks to the id-th entry of the type. The type test comes first so that
// entries of other types do not advance the count. An id of 0 or past the end gives an empty name.
std::string MemberName(const std::vector<DeclaredMember>& members, long typeId, long id) {
  long seen = 0;
  for (const DeclaredMember& member : members) {
    if (member.typeId == typeId && ++seen == id) return member.name;
  }
  return {};
}

}  // namespace

HRESULT FakeCore::GetPropertyName(short typeId, short propertyId, BSTR* name) {
  *name = SysAllocString(W(MemberName(properties, typeId, propertyId)).c_str());
  return S_OK;
}

// The name comes back as it was stored, with its target: "Children->Item", not "Children".
HRESULT FakeCore::GetRelationshipName(long typeId, long relationshipId, BSTR* name) {
  *name = SysAllocString(W(MemberName(relationships, typeId, relationshipId)).c_str());
  return S_OK;
}

HRESULT FakeCore::GetTypeIdBase(short* typeId) {
  *typeId = kTypeIdBase;
  return S_OK;
}

HRESULT FakeCore::RegisterAbsoluteLocator(long locatorId, short typeId, long, long* accepted) {
  locators.push_back("absolute " + std::to_string(locatorId) + " " + TypeName(typeId));
  *accepted = 1;
  return S_OK;
}

HRESULT FakeCore::RegisterRelativeLocator(long locatorId, short typeId, short contextTypeId, long, long* accepted) {
  locators.push_back("relative " + std::to_string(locatorId) + " " + TypeName(typeId) + " in " +
                     TypeName(contextTypeId));
  *accepted = 1;
  return S_OK;
}

HRESULT FakeCore::RegisterLocatorKey(long locatorId, short typeId, long argumentNumber, short propertyId, VARIANT,
                                     long, long* accepted) {
  // The property's name is resolved now, so the property must be registered before the key, or the
  // recorded text ends without a name.
  locators.push_back("key " + std::to_string(locatorId) + " " + TypeName(typeId) + " " +
                     std::to_string(argumentNumber) + " " + MemberName(properties, typeId, propertyId));
  *accepted = 1;
  return S_OK;
}

HRESULT FakeCore::RegisterLocatorArgument(long locatorId, short typeId, long argumentNumber, BSTR name, long, long,
                                          long, VARIANT, long optional, long* accepted) {
  locators.push_back("argument " + std::to_string(locatorId) + " " + TypeName(typeId) + " " +
                     std::to_string(argumentNumber) + " " + Text(name) + (optional ? " optional" : ""));
  *accepted = 1;
  return S_OK;
}

HRESULT FakeCore::RegisterRelationship(short typeId, BSTR name, long mode, long, long settable, BSTR target,
                                       long reserved, long, short* relationshipId) {
  relationships.push_back({typeId, Text(name) + "->" + Text(target), mode, settable, reserved});
  *relationshipId = MemberId(relationships, typeId, Text(name));
  return S_OK;
}

HRESULT FakeCore::RegisterGraphicFormat(short typeId, BSTR name, BSTR, BSTR formatWord, short* formatId) {
  graphics.push_back({typeId, Text(name) + " " + Text(formatWord), 0, 0, 0});
  *formatId = MemberId(graphics, typeId, Text(name));
  return S_OK;
}

// Counts as MemberId does, so both agree on ids. Only the type's own entries are searched: a
// property declared on the base type gives 0.
HRESULT FakeCore::LookupProperty(short typeId, BSTR name, short* propertyId) {
  *propertyId = 0;
  long seen = 0;
  for (const DeclaredMember& member : properties) {
    if (member.typeId != typeId) continue;
    ++seen;
    if (member.name == Text(name)) *propertyId = static_cast<short>(seen);
  }
  return S_OK;
}

HRESULT FakeCore::RegisterTypeTextA(short typeId, long value, BSTR text, long* success) {
  locators.push_back("identified " + TypeName(typeId) + " " + std::to_string(value) + " by property " + Text(text));
  *success = 1;
  return S_OK;
}

HRESULT FakeCore::RegisterTypeTextB(short typeId, long value, BSTR text, long* success) {
  locators.push_back("identified " + TypeName(typeId) + " " + std::to_string(value) + " by argument " + Text(text));
  *success = 1;
  return S_OK;
}

HRESULT FakeCore::CreateLocatorSink(BSTR typeName, long, IUnknown** sink) {
  FakeLocatorSink* made = Make<FakeLocatorSink>();
  made->core = this;
  // The type name comes first in the text, before the adapter writes its parts.
  made->locator = Text(typeName);
  *sink = static_cast<ILocatorSink*>(made);
  return S_OK;
}

HRESULT FakeCore::GetTraceLevel(long* level) {
  *level = traceLevel;
  return S_OK;
}

HRESULT FakeCore::Trace(BSTR line) {
  traces.push_back(Text(line));
  return S_OK;
}

HRESULT FakeCore::TraceError(BSTR line) {
  errors.push_back(Text(line));
  return S_OK;
}

IArtifactSinkPtr MakeArtifactSink(IUnknown* artifact, bool wrap) {
  FakeArtifactSink* sink = Make<FakeArtifactSink>();
  // With wrap the sink holds the proxy, which in turn keeps the artifact alive; without it the
  // sink counts the artifact directly.
  sink->held = wrap ? IUnknownPtr(new ArtifactProxy(artifact)) : IUnknownPtr(artifact);
  // Passing false adopts the reference taken in Make instead of adding a second.
  return IArtifactSinkPtr(sink, false);
}

IUnknownPtr MakeArguments(std::vector<_variant_t> positional, std::map<std::string, _variant_t> named,
                          bool writable) {
  FakeArguments* list = Make<FakeArguments>();
  list->positional = std::move(positional);
  list->named = std::move(named);
  list->writable = writable;
  return IUnknownPtr(static_cast<IArgumentList*>(list), false);
}

// Works only on lists from MakeArguments, because the interface pointer is cast down to
// FakeArguments. Returns a copy of the positional values; named ones are not included.
std::vector<_variant_t> ArgumentValues(IUnknown* arguments) {
  IArgumentListPtr list(arguments);
  return static_cast<FakeArguments*>(static_cast<IArgumentList*>(list.GetInterfacePtr()))->positional;
}

}  // namespace frwtest
