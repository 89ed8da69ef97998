// The stand-in core of the adapter's tests (fakecore.h).
#include "adapters/files/tests/fakecore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/com/atl/module.h"
#include "platform/com/atl/object.h"
#include "platform/com/errorinfo.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_text.h"
#include "platform/win/modules.h"

namespace {
// The test program's own COM objects (the core's side) count here.
vorm::atl::Module g_module({});
}  // namespace
VORM_DEFINE_THIS_MODULE(g_module)

namespace folvantest {
namespace {

using vorm::testing::TextOf;

constexpr const char* kAdapterProgId = "KDVIFolvan.FolvanAdapterInstance";
constexpr short kFirstTypeId = 101;  // the core numbers types of all adapters; ours do not start at 1

// The _bstr_t works on its own copy (true), so the caller keeps ownership of the BSTR it passed;
// with false the temporary would free a string that is not ours.
std::string Narrow(BSTR text) { return TextOf(_bstr_t(text, true)); }

// Returns void because gtest's ASSERT macros need that. A failed ASSERT leaves only this function,
// so the Session constructor goes on and fails again later, at CLSIDFromProgID or
// CoCreateInstance.
void RegisterLibrary(const std::string& name) {
  const std::string path = vorm::testing::BuildLibraryFolder() + "/" + name;
  HMODULE library = LoadLibraryA(path.c_str());
  ASSERT_NE(library, nullptr) << path << ": " << vorm::win::LastLoaderError();
  auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  ASSERT_NE(reg, nullptr) << path;
  EXPECT_EQ(reg(), S_OK) << path;
  // Only the registration is needed here; CoCreateInstance finds and loads the library again by
  // what was registered.
  FreeLibrary(library);
}

// ---------------------------------------------------------------- registrar

class Registrar : public vorm::atl::ObjectRoot, public ITypeRegistrar, public IAdapterLog {
 public:
  VORM_BEGIN_INTERFACE_TABLE(Registrar)
  VORM_INTERFACE(ITypeRegistrar)
  VORM_INTERFACE(IAdapterLog)
  VORM_END_INTERFACE_TABLE()

  void Init(std::shared_ptr<Schema> schema) { schema_ = std::move(schema); }

  // Ids follow the order of declaration from kFirstTypeId: the first type gets 101, the third 101
  // + 2 = 103. The id has to be computed before the push_back, which changes the size.
  HRESULT DeclareType(BSTR name, short baseTypeId, BYTE abstractType, BYTE, short* typeId) override {
    const short id = static_cast<short>(kFirstTypeId + schema_->types.size());
    schema_->types.push_back({id, Narrow(name), baseTypeId, abstractType != 0, {}, {}, {}, {}, {}});
    *typeId = id;
    return S_OK;
  }
  HRESULT RegisterProperty(short typeId, BSTR name, VARTYPE valueType, long flags, long further, long writable, long,
                           short* propertyId) override {
    TypeRecord* type = Type(typeId);
    if (!type) return E_INVALIDARG;
    // Property ids count from 1 within their own type, so GetPropertyName can index with id - 1
    // and 0 stays free to mean "not found". The same id therefore occurs on several types and says
    // nothing without its type.
    const short id = static_cast<short>(type->properties.size() + 1);
    type->properties.push_back({id, Narrow(name), valueType, flags, further, writable});
    type->order.push_back("property " + Narrow(name));
    *propertyId = id;
    return S_OK;
  }
  // An unknown name is no error: the call succeeds and the id is 0, which no declared type has.
  HRESULT LookupType(BSTR name, short* typeId) override {
    const TypeRecord* type = schema_->Find(Narrow(name));
    *typeId = type ? type->id : 0;
    return S_OK;
  }
  HRESULT RegistrarCall10(long, BSTR, short*) override { return E_NOTIMPL; }
  HRESULT GetTypeName(short typeId, BSTR* name) override {
    const TypeRecord* type = Type(typeId);
    if (!type) return E_INVALIDARG;
    *name = _bstr_t(type->name.c_str()).copy();
    return S_OK;
  }
  HRESULT GetPropertyName(short typeId, short propertyId, BSTR* name) override {
    const TypeRecord* type = Type(typeId);
    if (!type || propertyId < 1 || propertyId > static_cast<short>(type->properties.size())) return E_INVALIDARG;
    *name = _bstr_t(type->properties[propertyId - 1].name.c_str()).copy();
    return S_OK;
  }
  HRESULT GetRelationshipName(long typeId, long relationshipId, BSTR* name) override {
    const TypeRecord* type = Type(static_cast<short>(typeId));
    if (!type || relationshipId < 1 || relationshipId > static_cast<long>(type->relationships.size()))
      return E_INVALIDARG;
    *name = _bstr_t(type->relationships[relationshipId - 1].name.c_str()).copy();
    return S_OK;
  }
  HRESULT GetTypeIdBase(short* typeId) override {
    *typeId = kFirstTypeId;
    return S_OK;
  }
  // Context 0 marks a locator that starts at the adapter itself; it cannot be mistaken for a type,
  // as type ids start at 101. Session::Locate relies on this for the first segment of a locator
  // text.
  HRESULT RegisterAbsoluteLocator(long locatorId, short typeId, long value, long* accepted) override {
    return AddLocator(locatorId, typeId, 0, value, accepted);
  }
  HRESULT RegisterRelativeLocator(long locatorId, short typeId, short contextTypeId, long value,
                                  long* accepted) override {
    return AddLocator(locatorId, typeId, contextTypeId, value, accepted);
  }
  // The locator must have been registered on the same type before its key. When no locator has
  // this id, or the argument is not number 1, the call still returns S_OK and only accepted, left
  // at 0, tells that nothing was recorded.
  HRESULT RegisterLocatorKey(long locatorId, short typeId, long argumentNumber, short propertyId, VARIANT,
                             long optional, long* accepted) override {
    TypeRecord* type = Type(typeId);
    *accepted = 0;
    if (!type) return E_INVALIDARG;
    for (LocatorRecord& locator : type->locators) {
      if (locator.id != locatorId || argumentNumber != 1) continue;
      locator.keyPropertyId = propertyId;
      locator.keyOptional = optional;
      type->order.push_back("key " + std::to_string(locatorId) + " " + std::to_string(argumentNumber) + " " +
                            PropertyName(*type, propertyId));
      *accepted = 1;
    }
    return S_OK;
  }
  HRESULT RegisterLocatorArgument(long, short, long, BSTR, long, long, long, VARIANT, long, long* accepted) override {
    *accepted = 0;
    return E_NOTIMPL;
  }
  // The target is kept by name and not resolved here, so it may name a type that is not declared
  // yet; ForEachRelated looks up its id when the relationship is followed.
  HRESULT RegisterRelationship(short typeId, BSTR name, long mode, long multiplicity, long settable,
                               BSTR targetTypeName, long, long lastFlag, short* relationshipId) override {
    TypeRecord* type = Type(typeId);
    if (!type) return E_INVALIDARG;
    const short id = static_cast<short>(type->relationships.size() + 1);
    type->relationships.push_back({id, Narrow(name), Narrow(targetTypeName), mode, multiplicity, settable, lastFlag});
    type->order.push_back("relationship " + Narrow(name));
    *relationshipId = id;
    return S_OK;
  }
  HRESULT RegisterGraphicFormat(short typeId, BSTR name, BSTR category, BSTR formatWord, short* formatId) override {
    TypeRecord* type = Type(typeId);
    if (!type) return E_INVALIDARG;
    // Format ids are the core's, across the types of the domain.
    short id = 1;
    // One more than the formats recorded so far on all types: with two on one type and one on
    // another, the next id is 1 + 2 + 1 = 4. The sum must be taken before the push_back below.
    // Picture depends on these ids being unique across types.
    for (const TypeRecord& t : schema_->types) id = static_cast<short>(id + t.formats.size());
    type->formats.push_back({id, Narrow(name), Narrow(category), Narrow(formatWord)});
    type->order.push_back("format " + Narrow(formatWord));
    *formatId = id;
    return S_OK;
  }
  // Looks on the type itself first and then up its base types, so the nearest declaration wins.
  // The walk ends at a base id that no type has. The id returned belongs to the type that declares
  // the property, which may be a base of the one asked about.
  HRESULT LookupProperty(short typeId, BSTR name, short* propertyId) override {
    *propertyId = 0;
    for (const TypeRecord* type = Type(typeId); type; type = Type(type->baseId)) {
      for (const PropertyRecord& p : type->properties) {
        if (p.name == Narrow(name)) *propertyId = p.id;
      }
      if (*propertyId) return S_OK;
    }
    return S_OK;
  }
  // Differs from LookupProperty in two ways: a missing relationship gives -1 instead of 0, and
  // base types are not searched.
  HRESULT LookupRelationship(long typeId, BSTR name, short* relationshipId) override {
    *relationshipId = -1;
    const TypeRecord* type = Type(static_cast<short>(typeId));
    if (!type) return S_OK;
    for (const RelationshipRecord& r : type->relationships) {
      if (r.name == Narrow(name)) *relationshipId = r.id;
    }
    return S_OK;
  }
  HRESULT RegisterTypeTextA(short typeId, long, BSTR text, long* success) override {
    *success = 1;
    if (TypeRecord* type = Type(typeId)) type->order.push_back("identified by " + Narrow(text));
    return S_OK;
  }
  // Recorded exactly as by RegisterTypeTextA, so the order list does not tell the two calls apart.
  HRESULT RegisterTypeTextB(short typeId, long value, BSTR text, long* success) override {
    return RegisterTypeTextA(typeId, value, text, success);
  }
  HRESULT CreateLocatorSink(BSTR, long, IUnknown** sink) override {
    *sink = nullptr;
    return E_NOTIMPL;
  }
  HRESULT RegistrarCall30(BSTR, long*) override { return E_NOTIMPL; }

  // IAdapterLog: tracing off.
  HRESULT GetTraceLevel(long* level) override {
    *level = 0;
    return S_OK;
  }
  HRESULT Trace(BSTR) override { return S_OK; }
  HRESULT TraceError(BSTR) override { return S_OK; }

 private:
  // Points into schema_->types, so the result is for use within one call: a later DeclareType may
  // grow that list and move its records. Null for an unknown id, including 0.
  TypeRecord* Type(short id) {
    for (TypeRecord& t : schema_->types) {
      if (t.id == id) return &t;
    }
    return nullptr;
  }
  static std::string PropertyName(const TypeRecord& type, short id) {
    for (const PropertyRecord& p : type.properties) {
      if (p.id == id) return p.name;
    }
    return "?" + std::to_string(id);
  }
  // Shared by both kinds of locator. The record has no key yet; RegisterLocatorKey adds it
  // afterwards. A context type other than 0 must already be declared, since its name goes into the
  // order list.
  HRESULT AddLocator(long locatorId, short typeId, short contextTypeId, long value, long* accepted) {
    TypeRecord* type = Type(typeId);
    *accepted = 0;
    if (!type) return E_INVALIDARG;
    type->locators.push_back({locatorId, contextTypeId, value});
    type->order.push_back("locator " + std::to_string(locatorId) +
                          (contextTypeId ? " in " + Type(contextTypeId)->name : std::string()));
    *accepted = 1;
    return S_OK;
  }

  // The same object the Session holds: what the adapter registers here is what Session later
  // searches to turn names into ids.
  std::shared_ptr<Schema> schema_;
};

// ---------------------------------------------------------------- arguments

class Arguments : public vorm::atl::ObjectRoot, public IArgumentList, public IArgumentList2 {
 public:
  VORM_BEGIN_INTERFACE_TABLE(Arguments)
  VORM_INTERFACE(IArgumentList)
  VORM_INTERFACE(IArgumentList2)
  VORM_END_INTERFACE_TABLE()

  void Init(std::vector<_variant_t> values) { values_ = std::move(values); }

  // Argument ids count from 1, so id 1 is values_[0]; 0 or an id past the end is refused.
  HRESULT GetArgument(long argumentId, VARIANT* value) override {
    if (argumentId < 1 || argumentId > static_cast<long>(values_.size())) return DISP_E_PARAMNOTFOUND;
    // The caller's VARIANT may be uninitialised, and VariantCopy first clears its destination;
    // without this it could try to free whatever the memory held.
    VariantInit(value);
    return VariantCopy(value, &values_[argumentId - 1]);
  }
  HRESULT GetNamedArgument(BSTR, VARIANT*) override { return DISP_E_PARAMNOTFOUND; }
  // Replaces an existing argument and never adds one. The assignment copies the value, so the
  // caller still owns what it passed.
  HRESULT SetArgument(long argumentId, VARIANT value) override {
    if (argumentId < 1 || argumentId > static_cast<long>(values_.size())) return DISP_E_PARAMNOTFOUND;
    values_[argumentId - 1] = value;
    return S_OK;
  }
  HRESULT SetNamedArgument(BSTR, VARIANT) override { return DISP_E_PARAMNOTFOUND; }

 private:
  std::vector<_variant_t> values_;
};

// Creates a COM object and fills it through Init before anyone else can see it. The result goes
// through QueryInterface because the classes made here inherit two interfaces, so a direct
// conversion to IUnknown would be ambiguous. The reference that QueryInterface adds is the one the
// returned pointer holds.
template <class T, class... A>
IUnknownPtr Make(A&&... init) {
  vorm::atl::ComObject<T>* object = nullptr;
  EXPECT_EQ(vorm::atl::ComObject<T>::CreateInstance(&object), S_OK);
  object->Init(std::forward<A>(init)...);
  IUnknownPtr unknown;
  object->QueryInterface(uuidof<IUnknown>(), reinterpret_cast<void**>(&unknown));
  return unknown;
}

// ---------------------------------------------------------------- locator texts

// Path bytes as the file-system runtime writes them in UTF-16: UTF-8 as it
// reads, any other byte b as U+DC00 + b.
_bstr_t PathText(const std::string& bytes) {
  std::u16string text;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    // The length of the sequence by its lead byte, or 0 for a byte that cannot start one. 0xC0 and
    // 0xC1 could only start overlong forms, and 0xF5 and above would pass U+10FFFF.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5                  ? 4
                                                                              : 0;
    bool valid = length > 0 && i + length <= bytes.size();
    // Keeps the payload bits of the lead byte; the loop below appends six more from each following
    // byte. For C3 A9 that is 0x03, then 0x03 << 6 | 0x29 = 0xE9, an é.
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past U+10FFFF. The surrogates matter most: the
    // bytes ED B3 BF would decode to U+DCFF, the very unit that stands for a stray byte FF, and
    // two different paths would get the same text.
    valid = valid && !(length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) &&
            !(length == 4 && (c < 0x10000 || c > 0x10FFFF));
    // Only the lead byte is consumed, and the bytes after it are tried afresh. E2 82 41 thus
    // becomes U+DCE2, U+DC82 and a plain A, instead of losing the A to the broken sequence.
    if (!valid) {
      text += static_cast<char16_t>(0xDC00 + lead);
      ++i;
      continue;
    }
    // UTF-16 needs a surrogate pair here: for U+1F600 the rest is 0xF600, which splits into 0xD800
    // + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (c >= 0x10000) {
      text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(c);
    }
    i += length;
  }
  // Passing the length keeps the text whole even if it contains a null character. The false hands
  // the new BSTR to the _bstr_t, which frees it.
  return _bstr_t(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())), false);
}

// One step of a locator text: the type to find, the name of its key property and the key's value,
// a BSTR for quoted text or a long for a number.
struct Segment {
  std::string type, key;
  _variant_t value;
};

// "Type(Key='text')|Type(Key=12)"; false for a text that does not read.
bool ParseLocator(const std::string& text, std::vector<Segment>& segments) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    Segment segment;
    const std::size_t open = text.find('(', pos);
    const std::size_t equals = text.find('=', open);
    // A find that starts at npos gives npos again, so a missing parenthesis is caught here as well
    // as a missing equals sign.
    if (open == std::string::npos || equals == std::string::npos) return false;
    segment.type = text.substr(pos, open - pos);
    segment.key = text.substr(open + 1, equals - open - 1);
    pos = equals + 1;
    if (pos < text.size() && text[pos] == '\'') {
      std::string value;
      for (++pos; pos < text.size() && text[pos] != '\''; ++pos) {
        if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
        value += text[pos];
      }
      // The text ended before the closing quote.
      if (pos >= text.size()) return false;
      ++pos;
      segment.value = PathText(value);
    } else {
      const std::size_t end = text.find(')', pos);
      if (end == std::string::npos || end == pos) return false;
      const std::string digits = text.substr(pos, end - pos);
      if (digits.find_first_not_of("-0123456789") != std::string::npos) return false;
      segment.value = std::stol(digits);
      pos = end;
    }
    if (pos >= text.size() || text[pos] != ')') return false;
    ++pos;
    segments.push_back(std::move(segment));
    if (pos < text.size()) {
      if (text[pos] != '|') return false;
      ++pos;
    }
  }
  // An empty text yields no segment and counts as unreadable. After a false result the list may
  // still hold the segments read before the error, so callers must not use it.
  return !segments.empty();
}

}  // namespace

const TypeRecord* Schema::Find(const std::string& name) const {
  for (const TypeRecord& t : types) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

// Null for an id that was never declared. The walks up the base types use this as their end, since
// a type without a declared base leads to such an id.
const TypeRecord* Schema::Find(short id) const {
  for (const TypeRecord& t : types) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

IUnknownPtr MakeArguments(std::vector<_variant_t> values) { return Make<Arguments>(std::move(values)); }

// Call this right after the failing call and only once: GetErrorInfo takes the thread's error
// object away, so a second call would find no description, and another COM call in between could
// replace it. Without an error object the description stays empty and only hr tells of the
// failure.
Failure FailureOf(HRESULT hr) {
  Failure failure{hr, {}};
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    BSTR description = nullptr;
    info->GetDescription(&description);
    failure.description = Narrow(description);
    SysFreeString(description);
    info->Release();
  }
  return failure;
}

std::string Samples(const std::string& relative) {
  const std::string folder = std::string(VORM_SOURCE_DIR) + "/examples/files";
  return relative.empty() ? folder : folder + "/" + relative;
}

// Tests that remove or replace files work on such a copy, so that the samples in the source tree
// stay as they are for the tests that read them through Samples.
std::string CopyOfSamples() {
  const std::string copy = vorm::testing::NewFolder("samples");
  std::filesystem::copy(Samples(), copy, std::filesystem::copy_options::recursive);
  return copy;
}

// ---------------------------------------------------------------- session

Session::Apartment::Apartment() { EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
// Balances CoInitialize, so it must run after the session's interface pointers are released; a
// release after it could call into a library that COM has already unloaded.
Session::Apartment::~Apartment() { CoUninitialize(); }

Session::Session() : schema_(std::make_shared<Schema>()) {
  // A static initialiser runs once per process, so the libraries are registered by the first
  // Session and later ones reuse that. It has to come before CLSIDFromProgID, which reads what the
  // registration wrote.
  static const bool registered = [] {
    RegisterLibrary("libVormScripting.so");
    RegisterLibrary("libVormImaging.so");
    RegisterLibrary("libQYXFolvan.so");
    return true;
  }();
  (void)registered;
  core_ = Make<Registrar>(schema_);
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(_bstr_t(kAdapterProgId), &clsid), S_OK);
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, 1, uuidof<IUnknown>(), reinterpret_cast<void**>(&adapter_)), S_OK);
  IAdapterInstance2Ptr instance(adapter_);
  EXPECT_TRUE(instance != nullptr);
  // EXPECT only records a failure and goes on, so the pointer is tested again before it is used.
  if (instance) {
    EXPECT_EQ(instance->SetCore(core_), S_OK);
  }
}

Session::~Session() {
  if (IAdapterInstance3Ptr instance = adapter_) {
    // Disconnect comes while the adapter still has its core; only then is the core taken away.
    EXPECT_EQ(instance->Disconnect(), S_OK);
    instance->SetCore(nullptr);
  }
}

// Must run before Locate, Property, Related or Picture, all of which work from the recorded
// schema. RegisterTypes comes first because the loop counts the types it declared, and because
// members may refer to other types, as a relative locator does to its context.
void Session::RegisterAll() {
  ITypeContainerPtr container(adapter_);
  ASSERT_TRUE(container != nullptr);
  ASSERT_EQ(container->RegisterTypes(core_), S_OK);
  // The index is the position of the type, from 1 to the number of types, and not its id, which
  // starts at 101.
  for (long index = 1; index <= static_cast<long>(schema_->types.size()); ++index)
    ASSERT_EQ(container->RegisterTypeMembers(index), S_OK) << index;
}

short Session::TypeId(const std::string& name) const {
  const TypeRecord* type = schema_->Find(name);
  return type ? type->id : 0;
}

IArtifactAdapterPtr Session::LocateWith(short typeId, long locatorId, std::vector<_variant_t> arguments,
                                        Failure* failure, IArtifactAdapter* container) {
  // Without a container the search starts at the adapter itself; otherwise the artifact found
  // before serves as the container, through the same interface.
  ITypeContainerPtr locating = container ? IUnknownPtr(container) : adapter_;
  ITypeContainer2Ptr checking(locating);
  const IUnknownPtr list = MakeArguments(std::move(arguments));
  // The check and the search get the same list object, so a value the check replaces through
  // SetArgument is the one the search sees. Only S_OK lets the search run; another success code
  // such as S_FALSE stops it too.
  HRESULT hr = checking ? checking->CheckLocatorArguments(typeId, locatorId, list) : E_NOINTERFACE;
  IArtifactAdapter* artifact = nullptr;
  if (hr == S_OK) hr = locating->LocateArtifact(typeId, locatorId, list, &artifact);
  if (hr != S_OK || !artifact) {
    if (failure) *failure = FailureOf(hr);
    if (artifact) artifact->Release();
    return nullptr;
  }
  // The reference that came with artifact passes to the smart pointer; false keeps it from adding
  // a second one, which would never be released.
  return IArtifactAdapterPtr(artifact, false);
}

// Resolves a locator text segment by segment, each one searched inside the artifact found by the
// one before. The first segment that fails ends the search, with the reason in failure:
// E_INVALIDARG and a text made here if the schema or the syntax does not fit, otherwise what the
// adapter reported.
IArtifactAdapterPtr Session::Locate(const std::string& locator, Failure* failure) {
  Failure ignored;
  Failure& out = failure ? *failure : ignored;
  std::vector<Segment> segments;
  if (!ParseLocator(locator, segments)) {
    out = {E_INVALIDARG, "the core cannot read the locator " + locator};
    return nullptr;
  }
  IArtifactAdapterPtr artifact;
  for (const Segment& segment : segments) {
    const TypeRecord* type = schema_->Find(segment.type);
    if (!type) {
      out = {E_INVALIDARG, "no type " + segment.type};
      return nullptr;
    }
    // The first segment has context 0 and so matches only absolute locators. Later ones need a
    // locator registered for exactly the type of the artifact found; a locator for a base of that
    // type does not match.
    const short contextType = artifact ? TypeOfArtifact(artifact).id : 0;
    const LocatorRecord* chosen = nullptr;
    for (const LocatorRecord& l : type->locators) {
      const PropertyRecord* key = nullptr;
      for (const TypeRecord* t = type; t && !key; t = schema_->Find(t->baseId)) {
        for (const PropertyRecord& p : t->properties) {
          // Both id and name must agree. Each type numbers its properties from 1, so while going
          // up the base types the id alone could hit an unrelated property.
          if (p.id == l.keyPropertyId && p.name == segment.key) key = &p;
        }
      }
      // The loop goes on after a match, so if several locators fit, the one registered last is
      // used.
      if (key && l.contextTypeId == contextType) chosen = &l;
    }
    if (!chosen) {
      out = {E_INVALIDARG, "no locator " + segment.type + "(" + segment.key + ")"};
      return nullptr;
    }
    artifact = LocateWith(type->id, chosen->id, {segment.value}, &out, artifact);
    if (!artifact) return nullptr;
  }
  return artifact;
}

const TypeRecord& Session::TypeOfArtifact(IArtifactAdapter* artifact) {
  short typeId = 0;
  EXPECT_EQ(artifact->GetTypeId(&typeId), S_OK);
  const TypeRecord* type = schema_->Find(typeId);
  EXPECT_NE(type, nullptr) << typeId;
  // Static because a reference to it is returned. Its values match no declared type, so after the
  // recorded failure callers find nothing instead of following a null pointer.
  static const TypeRecord none{};
  return type ? *type : none;
}

std::string Session::TypeOf(IArtifactAdapter* artifact) { return TypeOfArtifact(artifact).name; }

// Finds the member on the type or its nearest base and returns the id of the type that declares it
// along with the member's own id, since the second has a meaning only with the first. For a type
// 102 based on 101, a property 2 declared on 101 gives {101, 2}. {0, 0} means not found; has must
// return 0 for a type without the member.
template <class Has>
std::pair<short, short> Session::Declared(short typeId, Has has) {
  for (const TypeRecord* t = schema_->Find(typeId); t; t = schema_->Find(t->baseId)) {
    if (const short id = has(*t)) return {t->id, id};
  }
  return {0, 0};
}

_variant_t Session::Property(IArtifactAdapter* artifact, const std::string& name, Failure* failure) {
  const auto [typeId, propertyId] = Declared(TypeOfArtifact(artifact).id, [&](const TypeRecord& t) -> short {
    for (const PropertyRecord& p : t.properties) {
      if (p.name == name) return p.id;
    }
    return 0;
  });
  EXPECT_NE(propertyId, 0) << "no property " << name;
  VARIANT value;
  VariantInit(&value);
  const HRESULT hr = artifact->GetProperty(typeId, propertyId, &value);
  if (FAILED(hr)) {
    if (failure) *failure = FailureOf(hr);
    _variant_t error;
    // A failed read comes back as a VT_ERROR value holding the HRESULT, so it cannot be taken for
    // a property that is merely empty.
    error.vt = VT_ERROR;
    error.scode = hr;
    return error;
  }
  // Takes over the value without copying it, so that its string or object is freed exactly once.
  return _variant_t(value, false);
}

std::string Session::Text(IArtifactAdapter* artifact, const std::string& name, Failure* failure) {
  const _variant_t value = Property(artifact, name, failure);
  // Gives a readable mark instead of failing a conversion: after a failed read, which has type
  // VT_ERROR, the comparison in the test shows "<not a text: vt 10>".
  if (value.vt != VT_BSTR) return "<not a text: vt " + std::to_string(value.vt) + ">";
  return TextOf(_bstr_t(value));
}

std::vector<IArtifactAdapterPtr> Session::Related(IArtifactAdapter* artifact, const std::string& name,
                                                   Failure* failure) {
  std::vector<IArtifactAdapterPtr> related;
  // Building the smart pointer from the raw one adds a reference, so the items outlive the one
  // ForEachRelated drops after each call.
  ForEachRelated(artifact, name, failure, [&](IArtifactAdapter* item) { related.emplace_back(item); });
  return related;
}

// For callers that expect success: a failure is recorded as a test failure here instead of being
// handed back.
long Session::EachRelated(IArtifactAdapter* artifact, const std::string& name,
                          const std::function<void(IArtifactAdapter*)>& each) {
  Failure failure;
  const long count = ForEachRelated(artifact, name, &failure, each);
  EXPECT_EQ(failure.hr, S_OK);
  return count;
}

long Session::ForEachRelated(IArtifactAdapter* artifact, const std::string& name, Failure* failure,
                             const std::function<void(IArtifactAdapter*)>& each) {
  const RelationshipRecord* relationship = nullptr;
  const auto [typeId, relationshipId] = Declared(TypeOfArtifact(artifact).id, [&](const TypeRecord& t) -> short {
    for (const RelationshipRecord& r : t.relationships) {
      // Keeps the whole record as a side effect, because the target's name is needed below and
      // Declared returns only ids. Relationship ids start at 1, so a hit also ends the walk up the
      // base types.
      if (r.name == name) relationship = &r;
    }
    return relationship ? relationship->id : 0;
  });
  EXPECT_NE(relationshipId, 0) << "no relationship " << name;
  if (!relationship) return 0;
  IArtifactAdapterCollection* collection = nullptr;
  const HRESULT hr =
      artifact->GetRelatedArtifacts(typeId, TypeId(relationship->target), relationshipId, nullptr, 0, &collection);
  if (FAILED(hr) || !collection) {
    if (failure) *failure = FailureOf(hr);
    return 0;
  }
  IArtifactAdapterCollectionPtr items(collection, false);
  long count = 0;
  EXPECT_EQ(items->GetCount(&count), S_OK);
  // Items count from 0, unlike the ids and type indexes, which count from 1.
  for (long i = 0; i < count; ++i) {
    IArtifactAdapter* item = nullptr;
    EXPECT_EQ(items->Item(i, &item), S_OK) << i;
    // Owns the reference Item returned and drops it at the end of this pass. Whoever wants to keep
    // the artifact must add a reference of its own inside each; without that, large collections
    // can be walked while holding one item at a time.
    IArtifactAdapterPtr held(item, false);
    if (held) each(held);
  }
  // The count the collection reported, including any item that came back null and was not passed
  // to each.
  return count;
}

// The format is looked up by its word over all types, not just the artifact's own, and the last
// match wins if several types use the same word. A failure gives an empty string, so pass failure
// to tell it from an empty result.
std::string Session::Picture(IArtifactAdapter* artifact, const std::string& format, const std::string& target,
                             const std::string& arguments, Failure* failure) {
  short formatId = 0;
  for (const TypeRecord& t : schema_->types) {
    for (const FormatRecord& f : t.formats) {
      if (f.word == format) formatId = f.id;
    }
  }
  EXPECT_NE(formatId, 0) << "no picture format " << format;
  BSTR result = nullptr;
  const HRESULT hr = artifact->GetGraphic(formatId, _bstr_t(target.c_str()), _bstr_t(arguments.c_str()), &result);
  if (FAILED(hr)) {
    if (failure) *failure = FailureOf(hr);
    return {};
  }
  // The BSTR returned by GetGraphic is ours to free; false gives it to the _bstr_t, which does so.
  return TextOf(_bstr_t(result, false));
}

}  // namespace folvantest
